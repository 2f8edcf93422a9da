/*
 * Finds a dialog's layout by number, builds it inside a Qt host dialog and turns the signals of
 * its controls into WM_COMMAND messages. DoModal and Create both go through CreateWindowOnly and
 * then send WM_INITDIALOG, whose default handler moves the data into the controls. OnOK takes the
 * data back through UpdateData, and EndDialog stores the result and closes or hides the host. The
 * host's accept and reject come back as IDOK and IDCANCEL commands, so Qt's own ways of closing
 * pass through the dialog's handlers first. Controls are known by the ctrlId property, and an id
 * of 0 means the widget takes no part.
 */
#include "platform/ui/Dialog.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProgramLibrary.h"
#include "platform/ui/BackingStore_p.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DialogHost_p.h"
#include "platform/ui/Help.h"
#include "platform/ui/UiFileReader_p.h"
#include "platform/ui/WinApp.h"

#include <functional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

// Beside the program: the Designer's reader of layouts (libOrvaneUiLoader.so).
constexpr char kLayoutLibrary[] = "OrvaneUiLoader";

QStringList& SearchPaths()
{
    static QStringList paths;
    return paths;
}

// A label's "&N" is a mnemonic for the control after it in the layout, as in
// the dialog templates; Qt underlines it only for a label with a buddy and
// shows the '&' as text otherwise.
bool HasMnemonic(const QString& text)
{
    // Steps over two characters at a time, so that "&&", an escaped ampersand, is passed as a
    // pair: "A&&B" has no mnemonic, "A&&&B" has one on B. An '&' at the very end counts for
    // nothing.
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
        if (text[i + 1] != u'&')
            return true;
    return false;
}

void GiveLabelsTheirBuddies(QWidget* form)
{
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widgets[i]);
        if (!label || label->buddy() || !HasMnemonic(label->text()))
            continue;
        // The buddy is the first widget after the label that takes the focus by Tab, passing over
        // labels and group boxes. When none follows, the label stays without one.
        for (qsizetype j = i + 1; j < widgets.size(); ++j) {
            QWidget* next = widgets[j];
            if (qobject_cast<QLabel*>(next) || qobject_cast<QGroupBox*>(next) || !(next->focusPolicy() & Qt::TabFocus))
                continue;
            label->setBuddy(next);
            break;
        }
    }
}

// A layout the window layer's reader does not know, read by the Designer's
// reader in its library beside the program; null, said once, when that
// library cannot be loaded.
QWidget* LoadWithDesignerReader(QIODevice* device)
{
    using Load = QWidget* (*)(QIODevice*);
    // The initializer runs on the first call only and its answer is kept, null included, so a
    // failed load is neither retried nor reported again. The library object is static too, because
    // the entry point is used long after this block ends.
    static const Load load = [] {
        static CProgramLibrary library;
        const Load entry = library.Load(kLayoutLibrary) ? reinterpret_cast<Load>(library.Resolve("OrvaneLoadLayout"))
                                                         : nullptr;
        if (!entry)
            AfxMessageBox(CString::FromUtf8("无法加载程序库 ") + CProgramLibrary::PathOf(kLayoutLibrary)
                              + CString::FromUtf8("：本对话框的布局需要它。"),
                          MB_OK | MB_ICONSTOP);
        return entry;
    }();
    return load ? load(device) : nullptr;
}

// The layout of dialog `id` as a widget of its own; null when there is none.
QWidget* LoadForm(UINT id)
{
    // Dialog 130 is looked for as ":/dialogs/130.ui" first, then as "130.ui" in the added folders,
    // in the order they were added.
    const QString name = QString::number(id) + QStringLiteral(".ui");
    QStringList candidates{QStringLiteral(":/dialogs/") + name};
    for (const QString& dir : SearchPaths())
        candidates << dir + QLatin1Char('/') + name;
    for (const QString& path : candidates) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QWidget* form = UiFileReader::Read(&file);
        // The first reader may have consumed part of the file, so it is rewound before the second
        // one tries. When both refuse it, the search goes on with the next path.
        if (!form && file.seek(0))
            form = LoadWithDesignerReader(&file);
        if (form) {
            GiveLabelsTheirBuddies(form);
            return form;
        }
    }
    return nullptr;
}

int ControlId(QObject* w)
{
    const QVariant v = w->property("ctrlId");
    return v.isValid() ? v.toInt() : 0;
}

// Tells the dialog when an edit gains or loses the focus (EN_SETFOCUS, EN_KILLFOCUS).
class EditFocusFilter : public QObject {
public:
    // Parented to the edit it watches, so it is deleted together with it.
    EditFocusFilter(QObject* parent, std::function<void(UINT)> notify) : QObject(parent), m_notify(std::move(notify)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            m_notify(EN_SETFOCUS);
        else if (e->type() == QEvent::FocusOut)
            m_notify(EN_KILLFOCUS);
        // The event is only observed: the base answers false, and the edit still handles its focus
        // change.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(UINT)> m_notify;
};

// Posts a select-all to an edit whenever it gains the focus.
class SelectOnFocusFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void CDialog::SelectTextOnFocus(int nIDC)
{
    CWnd* ctrl = GetDlgItem(nIDC);
    auto* edit = ctrl ? qobject_cast<QLineEdit*>(ctrl->GetWidget()) : nullptr;
    if (edit)
        edit->installEventFilter(new SelectOnFocusFilter(edit));
}

void CDialog::MoveLabelTo(int nIDPlace, CWnd* pWnd)
{
    CWnd* place = GetDlgItem(nIDPlace);
    if (!place || !pWnd || !place->GetWidget() || !pWnd->GetWidget())
        return;
    // Looks among the labels under the placeholder's parent for those whose buddy it is. The
    // buddies are set while the layout loads, so this works from OnInitDialog on.
    for (QLabel* label : place->GetWidget()->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == place->GetWidget())
            label->setBuddy(pWnd->GetWidget());
}

void AddDialogSearchPath(const char* folder)
{
    const QString dir = CString(folder).ToQString();
    // The order of adding is the order of searching; a folder already listed, compared as text,
    // keeps its place.
    if (!SearchPaths().contains(dir))
        SearchPaths() << dir;
}

// ---------------------------------------------------------------- DialogHost

DialogHost::DialogHost(CDialog* dlg, QWidget* parent) : QDialog(parent), m_hwnd(reinterpret_cast<HWND>(static_cast<CWnd*>(dlg))) {}

// The host keeps the dialog's handle rather than a pointer and looks it up on each use, so callers
// must test for null.
CDialog* DialogHost::Dlg() const { return static_cast<CDialog*>(CWnd::FromHandle(m_hwnd)); }

void DialogHost::accept()
{
    // QDialog::accept is not called: the window stays open unless the IDOK handler reaches
    // EndDialog, which closes it with done(). This is what lets a refused value keep the dialog
    // up.
    if (CDialog* dlg = Dlg())
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

void DialogHost::reject()
{
    if (CDialog* dlg = Dlg())
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

void DialogHost::keyPressEvent(QKeyEvent* e)
{
    CDialog* dlg = Dlg();
    if (dlg && e->key() == Qt::Key_F1) {
        // Context help for the control with the focus.
        QWidget* focus = focusWidget();
        // The focus may be on an inner part of a compound control, so climb to the nearest
        // ancestor that carries an id. If there is none, or it has no popup, the dialog's own
        // topic opens instead.
        while (focus && focus != this && !ControlId(focus))
            focus = focus->parentWidget();
        const QPoint at = QCursor::pos();
        if (focus && focus != this && dlg->ShowControlHelp(ControlId(focus), at.x(), at.y()))
            return;
        dlg->OnHelp();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool DialogHost::event(QEvent* e)
{
    if (e->type() == QEvent::Show)
        PopulateBackingStore(this);
    if (CDialog* dlg = Dlg(); dlg && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        WndHost::Translate(dlg, this, e);
    return QDialog::event(e);
}

// ---------------------------------------------------------------- CDialog

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
    // The handlers are virtual, so a member pointer taken here still reaches a derived dialog's
    // override.
    MapCommand(IDOK, &CDialog::OnOK);
    MapCommand(IDCANCEL, &CDialog::OnCancel);
    MapCommand(UINT(IDHELP_BUTTON), &CDialog::OnHelp);
}

QDialog* CDialog::Host() const { return qobject_cast<QDialog*>(GetWidget()); }

QWidget* CDialog::CreateHostWidget(QWidget*, const CREATESTRUCT&)
{
    // The owner is the top-level window around the parent, since the parent itself may be a child
    // widget.
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetWidget() ? m_pParentWnd->GetWidget()->window() : nullptr;
    return new DialogHost(this, owner);
}

QWidget* CDialog::CreateContent() { return LoadForm(m_nIDTemplate); }

BOOL CDialog::CreateWindowOnly(CWnd* pParentWnd, DWORD dwStyle)
{
    // Must be set before CreateEx, as CreateHostWidget reads it to find the owner.
    m_pParentWnd = pParentWnd;
    QWidget* form = CreateContent();
    if (!form)
        return FALSE;
    const QSize size = form->size();
    if (!CreateEx(0, nullptr, nullptr, dwStyle, CRect(0, 0, size.width(), size.height()), pParentWnd, 0)) {
        // The form has no parent yet, so it has to be deleted by hand; after setParent below the
        // host owns it.
        delete form;
        return FALSE;
    }
    QWidget* host = GetWidget();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The root of a layout may itself be a QDialog; the Qt::Widget flag makes it a plain child
    // instead of a window of its own.
    form->setParent(host, Qt::Widget);
    layout->addWidget(form);
    // A QDialog answers Escape by rejecting itself, which here would hide the embedded form and
    // leave an empty host standing.
    if (qobject_cast<QDialog*>(form) && Host())
        form->installEventFilter(new EscapeToWindowFilter(form));
    host->setWindowTitle(form->windowTitle());
    host->resize(size);
    // Controls report to the dialog as the platform's notifications.
    const HWND self = m_hWnd;
    // Packs the control id into the low word and the code into the high one: EN_CHANGE (0x0300)
    // from control 1001 (0x3E9) arrives as 0x030003E9. The dialog is captured by handle and looked
    // up at each signal; if it or the control has no window object, nothing is sent.
    auto notify = [self](QWidget* w, UINT code) {
        CWnd* dlg = CWnd::FromHandle(self);
        CWnd* ctrl = CWnd::FromWidget(w);
        if (dlg && ctrl)
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ControlId(w)), WORD(code)), reinterpret_cast<LPARAM>(ctrl->m_hWnd));
    };
    bool hasDefault = false;
    for (QWidget* w : host->findChildren<QWidget*>()) {
        // This also passes over the line edit inside a spin box or an editable combo box, which
        // has no id of its own; the outer control reports for it.
        if (!ControlId(w))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(b, &QAbstractButton::clicked, host, [w, notify] { notify(w, BN_CLICKED); });
            if (auto* p = qobject_cast<QPushButton*>(w))
                hasDefault = hasDefault || p->isDefault();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // textChanged fires for changes made by the program too, and the wiring is done before
            // WM_INITDIALOG, so filling an edit in OnInitDialog already brings EN_CHANGE to the
            // dialog.
            QObject::connect(e, &QLineEdit::textChanged, host, [w, notify] { notify(w, EN_CHANGE); });
            e->installEventFilter(new EditFocusFilter(e, [w, notify](UINT code) { notify(w, code); }));
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            QObject::connect(t, &QTextEdit::textChanged, host, [w, notify] { notify(w, EN_CHANGE); });
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            QObject::connect(p, &QPlainTextEdit::textChanged, host, [w, notify] { notify(w, EN_CHANGE); });
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            QObject::connect(s, &QSpinBox::valueChanged, host, [w, notify] { notify(w, EN_CHANGE); });
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Unlike textChanged, activated comes only from a choice by the user, so selecting an
            // entry from code sends no CBN_SELCHANGE.
            QObject::connect(c, &QComboBox::activated, host, [w, notify] { notify(w, CBN_SELCHANGE); });
            QObject::connect(c, &QComboBox::editTextChanged, host, [w, notify] { notify(w, CBN_EDITCHANGE); });
        } else if (auto* l = qobject_cast<QListWidget*>(w)) {
            QObject::connect(l, &QListWidget::currentRowChanged, host, [w, notify] { notify(w, LBN_SELCHANGE); });
            QObject::connect(l, &QListWidget::itemDoubleClicked, host, [w, notify] { notify(w, LBN_DBLCLK); });
        }
    }
    // When no button with an id is marked as default in the layout, the one with IDOK becomes it,
    // so that Enter confirms.
    if (!hasDefault && Host())
        if (CWnd* ok = GetDlgItem(IDOK))
            if (auto* p = qobject_cast<QPushButton*>(ok->GetWidget()))
                p->setDefault(true);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!CreateWindowOnly(parent))
        return -1;
    // Both are set before WM_INITDIALOG, because EndDialog may be called from there and chooses by
    // m_bModal how to close. Resetting the result also lets the same object be shown again.
    m_bModal = true;
    m_nModalResult = -1;
    CenterWindow(parent);
    SendMessage(WM_INITDIALOG);
    // EndDialog inside OnInitDialog ends the dialog before it is shown.
    const bool ended = m_nModalResult != -1;
    if (!ended && m_hWnd) {
        // The modal entry spans just the exec() call and must be popped once it returns.
        CWinApp::PushModal(this);
        CWinApp::LayOutPendingWindows();
        Host()->exec();
        CWinApp::PopModal(this);
    }
    // What exec() returns is ignored; the answer is the value EndDialog stored.
    const int result = m_nModalResult;
    m_bModal = false;
    DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A help id given by the constructor, or set earlier, is kept.
    if (!m_nIDHelp)
        m_nIDHelp = nIDTemplate;
    if (!CreateWindowOnly(pParentWnd ? pParentWnd : AfxGetMainWnd()))
        return FALSE;
    SendMessage(WM_INITDIALOG);
    // The WM_INITDIALOG handler may have destroyed the window.
    if (m_hWnd)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // Stored before done(), which ends the exec() loop after which DoModal reads it.
    m_nModalResult = nResult;
    if (QDialog* host = Host()) {
        if (m_bModal)
            host->done(nResult);
        else
            host->hide();
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // On a refusal the dialog stays open and no result is stored.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnHelp() { OpenHelpTopic(m_strHelpTopic); }

// Sent as a command rather than calling OnCancel directly, so closing the window takes the same
// route as the cancel button.
void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // The exchange ends at the first refused value, and members already taken from earlier
        // controls keep their new values, since nothing is rolled back. The exceptions are thrown
        // as pointers and must be released with Delete.
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    } catch (CNotSupportedException* e) {
        // The layout lacks a control the exchange names: a damaged resource, not a crash.
        e->Delete();
        // FALSE here also keeps OnOK from ending the dialog.
        qWarning("dialog %u: a control of the data exchange is missing from its layout", m_nIDTemplate);
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::SetHelpTopic(const char* lpszTopic, const DWORD* pPopupTable)
{
    m_strHelpTopic = lpszTopic;
    m_helpPopups.clear();
    // The table ends at a pair where both numbers are zero, so a pair with a single zero is still
    // taken: {1001, 7, 1002, 8, 0, 0} gives two entries. The pairs are copied, so the table need
    // not outlive the call, and a null table leaves the list empty.
    for (const DWORD* p = pPopupTable; p && (p[0] || p[1]); p += 2)
        m_helpPopups.emplace_back(p[0], p[1]);
}

BOOL CDialog::ShowControlHelp(int nIDC, int x, int y)
{
    // The first entry for the id decides, even when the same id is listed again.
    for (const auto& [id, popup] : m_helpPopups)
        if (id == DWORD(nIDC))
            return ShowHelpPopup(m_strHelpTopic, popup, x, y);
    return FALSE;
}

void CDialog::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    QWidget* host = GetWidget();
    if (!host || !pTarget)
        return;
    for (QWidget* w : host->findChildren<QWidget*>()) {
        const int id = ControlId(w);
        if (!id)
            continue;
        // A fresh state for each control, so nothing carries over from the one before.
        CCmdUI state;
        state.m_pOther = CWnd::FromWidget(w);
        state.m_nID = UINT(id);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------- control helpers

void CDialog::SetDlgItemText(int nID, const char* lpszString)
{
    if (CWnd* w = GetDlgItem(nID))
        w->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control gives an empty text and a length of 0.
    rString.Empty();
    if (CWnd* w = GetDlgItem(nID))
        w->GetWindowText(rString);
    return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    // The same bits read two ways: 0xFFFFFFFF is shown as "-1" when signed and as "4294967295"
    // when not.
    SetDlgItemText(nID, bSigned ? FormatString("%d", int(nValue)) : FormatString("%u", nValue));
}

UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    char* end = nullptr;
    const long long v = std::strtoll(text.GetString(), &end, 10);
    // The whole trimmed text must be a number: "12a" fails because end stops at the 'a'. Parsing
    // in 64 bits lets the range test see values that do not fit: "4294967295" passes as unsigned
    // and fails as signed. A failure answers 0, so only lpTrans tells it from a real zero; a
    // signed -5 comes back as UINT 4294967291.
    const bool ok = !text.IsEmpty() && end && *end == '\0' && (bSigned ? v >= INT32_MIN && v <= INT32_MAX : v >= 0 && v <= UINT32_MAX);
    if (lpTrans)
        *lpTrans = ok;
    return ok ? UINT(v) : 0;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck)
{
    CWnd* w = GetDlgItem(nIDButton);
    auto* b = w ? qobject_cast<QAbstractButton*>(w->GetWidget()) : nullptr;
    if (!b)
        return;
    // Only a check box has the third state; for other buttons BST_INDETERMINATE falls through and
    // unchecks them. The box stays tristate afterwards.
    if (auto* box = qobject_cast<QCheckBox*>(b); box && nCheck == BST_INDETERMINATE) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        return;
    }
    // The checked radio of a group can be unchecked, leaving none checked.
    const bool exclusive = b->autoExclusive();
    if (nCheck != BST_CHECKED && exclusive)
        b->setAutoExclusive(false);
    b->setChecked(nCheck == BST_CHECKED);
    b->setAutoExclusive(exclusive);
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* w = GetDlgItem(nIDButton);
    auto* b = w ? qobject_cast<QAbstractButton*>(w->GetWidget()) : nullptr;
    if (!b)
        return BST_UNCHECKED;
    // Tested first, because isChecked() is also true for a partially checked box.
    if (auto* box = qobject_cast<QCheckBox*>(b); box && box->checkState() == Qt::PartiallyChecked)
        return BST_INDETERMINATE;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        CWnd* w = GetDlgItem(id);
        auto* b = w ? qobject_cast<QAbstractButton*>(w->GetWidget()) : nullptr;
        if (!b)
            continue;
        const bool exclusive = b->autoExclusive();
        // An auto-exclusive group refuses to let its checked button be unchecked, so this is off
        // while the state is set and then restored. With ids 1001 to 1003 and 1002 chosen, the
        // loop clears 1001 and 1003 itself; a chosen id outside the range leaves the range
        // unchecked.
        b->setAutoExclusive(false);
        b->setChecked(id == nIDCheckButton);
        b->setAutoExclusive(exclusive);
    }
}

int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    // 0 can stand for "none checked", because an id of 0 marks a widget that is no control.
    return 0;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl && pWndCtrl->GetWidget()) {
        pWndCtrl->GetWidget()->setFocus(Qt::TabFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(pWndCtrl->GetWidget()))
            e->selectAll();
    }
}

void CDialog::NextDlgCtrl() const
{
    // focusWidget() names the child that would get the focus even while the window is inactive;
    // when there is none, the call does nothing.
    if (QWidget* f = GetWidget() ? GetWidget()->focusWidget() : nullptr)
        if (QWidget* next = f->nextInFocusChain())
            next->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() const
{
    if (QWidget* f = GetWidget() ? GetWidget()->focusWidget() : nullptr)
        if (QWidget* prev = f->previousInFocusChain())
            prev->setFocus(Qt::BacktabFocusReason);
}

void CDialog::SetDefID(UINT nID)
{
    QWidget* host = GetWidget();
    if (!host)
        return;
    // Goes over the whole set, so the former default is cleared in the same pass; an id that no
    // button carries leaves the dialog without a default.
    for (QPushButton* p : host->findChildren<QPushButton*>())
        p->setDefault(UINT(ControlId(p)) == nID);
}
