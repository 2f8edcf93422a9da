#include "platform/ui/ToolBar.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/ProgramImages.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DeferredIcon_p.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

struct ToolBarResource {
    std::vector<UINT> buttons;
    QImage strip;
    CSize imageSize;
    // A strip of the program's pictures is decoded when a bar first loads
    // it: the programs register every bar at start and show few of them.
    std::string stripName;

    const QImage& Strip()
    {
        if (!stripName.empty()) {
            strip = LoadProgramImage(stripName.c_str());
            stripName.clear();
        }
        return strip;
    }
};

std::map<UINT, ToolBarResource>& Resources()
{
    static std::map<UINT, ToolBarResource> table;
    return table;
}

const char* const kStyleProperty = "orvaneStyle";
const char* const kLeaveFilterProperty = "orvaneLeaveFilter";

// A button's update handlers act on the action at its index, found again at
// each call: a handler that turns a separator into a button (SetButtonInfo)
// replaces the action, and a state set on the old one would be lost.
class CToolCmdUI : public CCmdUI {
public:
    CToolCmdUI(const CToolBar* bar, int index) : m_bar(bar), m_index(index) {}
    void Enable(BOOL bOn) override
    {
        if (QAction* a = m_bar->ButtonAction(m_index))
            Change(a, a->isEnabled() == (bOn != FALSE), [a, bOn] { a->setEnabled(bOn); });
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        if (QAction* a = m_bar->ButtonAction(m_index))
            Change(a, a->isCheckable() && a->isChecked() == (nCheck != 0), [a, nCheck] {
                a->setCheckable(true);
                a->setChecked(nCheck != 0);
            });
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(const char*) override {}

private:
    // Most idle updates change nothing: the button then needs no guard.
    void Change(QAction* a, bool unchanged, const std::function<void()>& change) const
    {
        if (unchanged)
            change();
        else
            m_bar->ChangeButtonState(a, change);
    }

    const CToolBar* m_bar;
    int m_index;
};

bool StripHolds(const QImage& strip, CSize size, int index)
{
    return !strip.isNull() && index >= 0 && size.cx > 0 && (index + 1) * size.cx <= strip.width();
}

QIcon IconFromStrip(const QImage& strip, CSize size, int index)
{
    QImage img = strip.copy(index * size.cx, 0, size.cx, std::min<int>(size.cy, strip.height()))
                     .convertToFormat(QImage::Format_ARGB32);
    // Magenta marks the transparent pixels of tool-bar images.
    const int width = img.width();
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    return QIcon(QPixmap::fromImage(img));
}

// Tips go to the toolkit as the string table holds them, in UTF-8: by way
// of GBK they would be converted there and back.
QString FromTable(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A command's string is its status-bar prompt, then after '\n' its tool tip;
// none when it has no '\n'.
std::optional<QString> TipPart(std::string_view text)
{
    const size_t nl = text.find('\n');
    return nl == std::string_view::npos ? std::nullopt : std::optional<QString>(FromTable(text.substr(nl + 1)));
}

// The frame that owns a bar; null for none.
CFrameWnd* BarFrame(HWND bar)
{
    CWnd* wnd = CWnd::FromHandle(bar);
    CWnd* owner = wnd ? wnd->GetOwner() : nullptr;
    auto* frame = owner ? dynamic_cast<CFrameWnd*>(owner->GetTopLevelParent()) : nullptr;
    return frame ? frame : dynamic_cast<CFrameWnd*>(owner);
}

// The owner frame's status bar shows a button's prompt, or its idle prompt for 0.
void ShowBarPrompt(HWND bar, UINT nID)
{
    if (CFrameWnd* frame = BarFrame(bar))
        frame->SetMessageText(nID);
}

// The frame words a button's tip anew as the pointer comes onto it: it may
// name what the command reaches now (the printer, the shown view).
void RefreshButtonTip(HWND bar, QAction* a)
{
    CFrameWnd* frame = BarFrame(bar);
    if (!frame)
        return;
    CString tip;
    frame->GetToolTipString(a->data().toUInt(), tip);
    if (a->toolTip() != tip.ToQString())
        a->setToolTip(tip.ToQString());
}

// While only an action's state changes, its button takes that state alone:
// told of the change as a whole, the button takes its text and picture again
// and is measured anew at the next layout.
class ButtonStateOnly : public QObject {
public:
    ButtonStateOnly(QToolButton* button, QAction* action) : m_button(button), m_action(action)
    {
        if (m_button)
            m_button->installEventFilter(this);
    }
    ~ButtonStateOnly() override
    {
        if (m_button)
            m_button->removeEventFilter(this);
    }
    ButtonStateOnly(const ButtonStateOnly&) = delete;
    ButtonStateOnly& operator=(const ButtonStateOnly&) = delete;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_button || e->type() != QEvent::ActionChanged
            || static_cast<QActionEvent*>(e)->action() != m_action || m_button->defaultAction() != m_action)
            return QObject::eventFilter(watched, e);
        m_button->setCheckable(m_action->isCheckable());
        m_button->setChecked(m_action->isChecked());
        m_button->setEnabled(m_action->isEnabled());
        return true;
    }

private:
    QToolButton* m_button;
    QAction* m_action;
};

// Leaving the bar gives the status bar its idle prompt back.
class BarLeaveFilter : public QObject {
public:
    BarLeaveFilter(QObject* parent, HWND bar) : QObject(parent), m_bar(bar) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Leave)
            ShowBarPrompt(m_bar, 0);
        return QObject::eventFilter(watched, e);
    }

private:
    HWND m_bar;
};

} // namespace

void RegisterToolBarResource(UINT id, std::span<const UINT> buttons, const QImage& strip, CSize imageSize)
{
    Resources()[id] = ToolBarResource{std::vector<UINT>(buttons.begin(), buttons.end()), strip, imageSize, {}};
}

void RegisterToolBarResource(UINT id, std::span<const UINT> buttons, const char* stripName, CSize imageSize)
{
    Resources()[id] = ToolBarResource{std::vector<UINT>(buttons.begin(), buttons.end()), QImage(), imageSize, stripName ? stripName : ""};
}

// The bar's strip and the icons cut from it so far: the runtime's bar gives
// its buttons their pictures twice, the second time in another order. The
// image number of each button is kept here, not as a dynamic property of its
// action: that costs a meta-object lookup and an event per button.
struct CToolBar::ButtonPictures {
    QImage strip;
    std::map<int, QIcon> icons;
    std::map<const QAction*, int> images;

    int ImageOf(const QAction* a) const
    {
        const auto it = images.find(a);
        return it != images.end() ? it->second : 0;
    }
};

CToolBar::CToolBar() : m_pictures(std::make_unique<ButtonPictures>()) {}

CToolBar::~CToolBar() = default;

QWidget* CToolBar::CreateHostWidget(QWidget*, const CREATESTRUCT&)
{
    auto* bar = new QToolBar;
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    m_dwCtrlStyle = dwCtrlStyle;
    m_dwBarStyle = dwStyle & 0xFFFF;
    if (!CWnd::CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd))
        frame->DockControlBar(this);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

QToolBar* CToolBar::Bar() const { return qobject_cast<QToolBar*>(GetWidget()); }

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    if (!LoadBitmap(nIDResource))
        return FALSE;
    const auto& buttons = Resources().find(nIDResource)->second.buttons;
    return SetButtons(buttons.data(), int(buttons.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    auto it = Resources().find(nIDResource);
    if (it == Resources().end())
        return FALSE;
    SetStrip(it->second.Strip(), it->second.imageSize);
    return TRUE;
}

BOOL CToolBar::SetBitmap(const QImage& strip, CSize imageSize)
{
    SetStrip(strip, imageSize);
    QToolBar* bar = Bar();
    if (!bar)
        return FALSE;
    bar->setIconSize(QSize(imageSize.cx, imageSize.cy));
    for (QAction* a : bar->actions())
        if (!a->isSeparator())
            a->setIcon(ButtonIcon(m_pictures->ImageOf(a)));
    return TRUE;
}

void CToolBar::SetStrip(const QImage& strip, CSize imageSize)
{
    m_pictures->strip = strip;
    m_pictures->icons.clear();
    m_imageSize = imageSize;
}

QIcon CToolBar::ButtonIcon(int iImage)
{
    auto [it, isNew] = m_pictures->icons.try_emplace(iImage);
    if (isNew && StripHolds(m_pictures->strip, m_imageSize, iImage)) {
        // Cut when first drawn: a bar made hidden, or a button given another
        // picture before it shows, never draws it.
        it->second = QIcon(new DeferredIcon(
            [strip = m_pictures->strip, size = m_imageSize, iImage] { return IconFromStrip(strip, size, iImage); }));
    }
    return it->second;
}

QAction* CToolBar::MakeButton(UINT nID, int iImage)
{
    QToolBar* bar = Bar();
    if (nID == ID_SEPARATOR) {
        auto* sep = new QAction(bar);
        sep->setSeparator(true);
        return sep;
    }
    auto* a = new QAction(bar);
    SetButtonCommand(a, nID, iImage);
    // The command is read at each signal: SetButtonInfo may give the button another.
    const HWND self = m_hWnd;
    QObject::connect(a, &QAction::hovered, a, [self, a] {
        ShowBarPrompt(self, a->data().toUInt());
        RefreshButtonTip(self, a);
    });
    QObject::connect(a, &QAction::triggered, a, [self, a] {
        // A command from a button is input: the bars are brought up to date
        // after it, as after a key or a menu entry.
        CWinApp::NoteInput();
        auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(self));
        if (CWnd* owner = bar ? bar->GetOwner() : nullptr)
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(a->data().toUInt()), 0), 0);
    });
    return a;
}

void CToolBar::SetButtonCommand(QAction* a, UINT nID, int iImage)
{
    a->setData(uint(nID));
    m_pictures->images[a] = iImage;
    a->setIcon(ButtonIcon(iImage));
    // A string without a tip part is the tip as a whole.
    const std::string_view text = StringTableUtf8(nID);
    const std::optional<QString> tip = TipPart(text);
    a->setToolTip(tip ? *tip : FromTable(text));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    QToolBar* bar = Bar();
    if (!bar)
        return FALSE;
    bar->clear();
    m_pictures->images.clear();
    bar->setIconSize(QSize(m_imageSize.cx, m_imageSize.cy));
    if (!bar->property(kLeaveFilterProperty).toBool()) {
        bar->installEventFilter(new BarLeaveFilter(bar, m_hWnd));
        bar->setProperty(kLeaveFilterProperty, true);
    }
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        const UINT id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        bar->addAction(MakeButton(id, id == ID_SEPARATOR ? -1 : image));
        if (id != ID_SEPARATOR)
            ++image;
    }
    ApplyButtonWidthsToNew();
    return TRUE;
}

void CToolBar::ChangeButtonState(QAction* a, const std::function<void()>& change) const
{
    QToolBar* bar = Bar();
    const ButtonStateOnly stateOnly(bar ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr, a);
    change();
}

QAction* CToolBar::ButtonAction(int nIndex) const
{
    QToolBar* bar = Bar();
    if (!bar || nIndex < 0 || nIndex >= bar->actions().size())
        return nullptr;
    return bar->actions()[nIndex];
}

int CToolBar::GetButtonCount() const
{
    QToolBar* bar = Bar();
    return bar ? int(bar->actions().size()) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetButtonCount(); ++i)
        if (GetItemID(i) == nIDFind)
            return i;
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    QAction* a = ButtonAction(nIndex);
    return a && !a->isSeparator() ? a->data().toUInt() : ID_SEPARATOR;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    QAction* a = ButtonAction(nIndex);
    QWidget* w = a ? Bar()->widgetForAction(a) : nullptr;
    *lpRect = w ? CRect(w->x(), w->y(), w->x() + w->width(), w->y() + w->height()) : CRect();
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    QAction* a = ButtonAction(nIndex);
    if (!a)
        return 0;
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a))
        return TBBS_SEPARATOR;
    UINT style = a->property(kStyleProperty).toUInt() & (TBBS_CHECKBOX | TBBS_GROUP | TBBS_DROPDOWN);
    if (a->isChecked())
        style |= TBBS_CHECKED;
    if (!a->isEnabled())
        style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    QAction* a = ButtonAction(nIndex);
    if (!a || a->isSeparator())
        return;
    a->setProperty(kStyleProperty, nStyle);
    a->setCheckable((nStyle & (TBBS_CHECKBOX | TBBS_CHECKED)) != 0);
    a->setChecked((nStyle & TBBS_CHECKED) != 0);
    a->setEnabled(!(nStyle & TBBS_DISABLED));
    if ((nStyle & TBBS_DROPDOWN) && !a->menu())
        AddDropDownArrow(nIndex, a);
    if (QWidget* w = Bar()->widgetForAction(a))
        if (auto* button = qobject_cast<QToolButton*>(w))
            button->setPopupMode((nStyle & TBBS_DROPDOWN) ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

void CToolBar::AddDropDownArrow(int nIndex, QAction* a)
{
    // The arrow opens nothing of its own: it tells the owner, which shows its menu.
    auto* arrow = new QMenu(Bar());
    a->setMenu(arrow);
    const HWND self = m_hWnd;
    const UINT id = a->data().toUInt();
    QObject::connect(arrow, &QMenu::aboutToShow, arrow, [self, id, nIndex, arrow] {
        QMetaObject::invokeMethod(arrow, &QMenu::close, Qt::QueuedConnection);
        auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(self));
        CWnd* owner = bar ? bar->GetOwner() : nullptr;
        if (!owner)
            return;
        NMTOOLBAR nm;
        nm.hdr.hwndFrom = self;
        nm.hdr.idFrom = UINT_PTR(bar->GetDlgCtrlID());
        nm.hdr.code = TBN_DROPDOWN;
        nm.iItem = int(id);
        bar->GetItemRect(nIndex, &nm.rcButton);
        owner->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
    });
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    QAction* a = ButtonAction(nIndex);
    nID = GetItemID(nIndex);
    nStyle = GetButtonStyle(nIndex);
    iImage = a ? m_pictures->ImageOf(a) : -1;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    QToolBar* bar = Bar();
    QAction* old = ButtonAction(nIndex);
    if (!bar || !old)
        return;
    const bool plainButton = !old->isSeparator() && !qobject_cast<QWidgetAction*>(old) && !old->menu();
    if (!(nStyle & TBBS_SEPARATOR) && plainButton) {
        // A button stays a button in place: a new action would make a new widget.
        SetButtonCommand(old, nID, iImage);
        SetButtonStyle(nIndex, nStyle);
        return;
    }
    QAction* a = nullptr;
    if ((nStyle & TBBS_SEPARATOR) && iImage > 0) {
        // A separator with a width holds room for a control placed over it (a combo box).
        auto* room = new QWidget(bar);
        room->setFixedWidth(iImage);
        a = bar->insertWidget(old, room);
        a->setData(uint(nID));
    } else {
        a = MakeButton((nStyle & TBBS_SEPARATOR) ? ID_SEPARATOR : nID, iImage);
        bar->insertAction(old, a);
    }
    bar->removeAction(old);
    m_pictures->images.erase(old);
    old->deleteLater();
    if (!(nStyle & TBBS_SEPARATOR))
        SetButtonStyle(nIndex, nStyle);
    ApplyButtonWidthsToNew();
}

BOOL CToolBar::HoldControl(int nIndex, CWnd* pControl)
{
    QAction* a = ButtonAction(nIndex);
    QWidget* room = a ? Bar()->widgetForAction(a) : nullptr;
    QWidget* control = pControl ? pControl->GetWidget() : nullptr;
    if (!room || !control || !qobject_cast<QWidgetAction*>(a))
        return FALSE;
    control->setParent(room);
    control->move(0, 0);
    room->setFixedSize(control->width(), control->height());
    // A control on the bar has its tip as the buttons have; none without a tip part.
    if (const std::optional<QString> tip = TipPart(StringTableUtf8(UINT(pControl->GetDlgCtrlID()))))
        control->setToolTip(*tip);
    control->show();
    return TRUE;
}

BOOL CToolBar::SetButtonText(int nIndex, const char* lpszText)
{
    QAction* a = ButtonAction(nIndex);
    if (!a)
        return FALSE;
    a->setText(CString(lpszText).ToQString());
    Bar()->setToolButtonStyle((m_dwCtrlStyle & TBSTYLE_LIST) ? Qt::ToolButtonTextBesideIcon
                                                              : Qt::ToolButtonTextUnderIcon);
    return TRUE;
}

void CToolBar::SetButtonWidth(int cxMin, int cxMax)
{
    m_cxMinButton = std::max(cxMin, 0);
    m_cxMaxButton = std::max(cxMax, 0);
    ApplyButtonWidths();
}

// A new button is made without width limits: only set limits need applying.
void CToolBar::ApplyButtonWidthsToNew()
{
    if (m_cxMinButton > 0 || m_cxMaxButton > 0)
        ApplyButtonWidths();
}

void CToolBar::ApplyButtonWidths()
{
    QToolBar* bar = Bar();
    if (!bar)
        return;
    for (QAction* a : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            button->setMinimumWidth(m_cxMinButton);
            button->setMaximumWidth(m_cxMaxButton > 0 ? std::max(m_cxMaxButton, m_cxMinButton) : QWIDGETSIZE_MAX);
        }
}

CString CToolBar::GetButtonText(int nIndex) const
{
    QAction* a = ButtonAction(nIndex);
    return a ? CString::FromQString(a->text()) : CString();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        QAction* a = ButtonAction(i);
        if (!a || a->isSeparator() || qobject_cast<QWidgetAction*>(a))
            continue; // separators, also those holding room for a control
        CToolCmdUI state(this, i);
        state.m_pOther = this;
        state.m_nIndex = UINT(i);
        state.m_nIndexMax = UINT(count);
        state.m_nID = a->data().toUInt();
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
