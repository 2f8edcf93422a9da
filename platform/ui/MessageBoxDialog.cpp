/*
 * Turns a MessageBoxRequest into a modal QMessageBox and answers with the id of the button
 * pressed. Install hands Show to SetMessageBoxHandler; Show beeps or has Build make the box, runs
 * it in a loop of its own, and reads the id from the `result` property Build put on each button.
 * Build and Show both use EscapeResult, so Esc and closing without a button give the same answer.
 */
#include "platform/ui/MessageBoxDialog.h"

#include "platform/core/Profile.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char* ButtonText(int id)
{
    switch (id) {
    case IDOK: return "确定";
    case IDCANCEL: return "取消";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "重试(&R)";
    case IDIGNORE: return "忽略(&I)";
    case IDYES: return "是(&Y)";
    case IDNO: return "否(&N)";
    default: return "确定";
    }
}

// The role guides where Qt places the button; the answer does not depend on it, as Show reads the
// `result` property.
QMessageBox::ButtonRole Role(int id)
{
    switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY: return QMessageBox::AcceptRole;
    case IDNO: return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

// A box asked for without an icon gets the one its buttons suggest, as the
// class library's boxes do: a question for yes and no, a warning for OK.
UINT WithDefaultIcon(UINT type)
{
    if (type & MB_ICONMASK)
        return type;
    switch (type & MB_TYPEMASK) {
    case MB_OK:
    case MB_OKCANCEL: return type | MB_ICONEXCLAMATION;
    case MB_YESNO:
    case MB_YESNOCANCEL: return type | MB_ICONQUESTION;
    default: return type;
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    // The default is filled in before masking, so a plain MB_OK box shows the warning icon; a box
    // with abort, retry and ignore and no icon asked for shows none.
    switch (WithDefaultIcon(type) & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The button Esc presses: cancel, else no, else the only button.
int EscapeResult(const std::vector<int>& buttons)
{
    // The list's order decides: yes, no and cancel give cancel; abort, retry and ignore give
    // abort. Several buttons with none of these ids give 0, and Build then sets no escape button.
    for (int want : {IDCANCEL, IDNO, IDABORT})
        for (int id : buttons)
            if (id == want)
                return id;
    return buttons.size() == 1 ? buttons.front() : 0;
}

} // namespace

QMessageBox* MessageBoxDialog::Build(const MessageBoxRequest& request)
{
    CWnd* main = AfxGetMainWnd();
    auto* box = new QMessageBox(main && main->GetWidget() ? main->GetWidget()->window() : nullptr);
    // A box without a caption of its own: the application's name, else its
    // title (the settings' application name, string 57344 by default).
    CString caption = request.caption;
    if (caption.IsEmpty() && AfxGetApp())
        caption = AfxGetApp()->m_strAppName;
    if (caption.IsEmpty())
        caption = GetProfileName();
    box->setWindowTitle(caption.ToQString());
    box->setText(request.text.ToQString());
    box->setIcon(IconOf(request.type));
    const std::vector<int> buttons = MessageBoxButtons(request.type);
    const int defaultResult = MessageBoxDefaultResult(request.type);
    const int escapeResult = EscapeResult(buttons);
    for (int id : buttons) {
        QPushButton* b = box->addButton(QString::fromUtf8(ButtonText(id)), Role(id));
        b->setProperty("result", id);
        if (id == defaultResult)
            box->setDefaultButton(b);
        if (id == escapeResult)
            box->setEscapeButton(b);
    }
    return box;
}

int MessageBoxDialog::Show(const MessageBoxRequest& request)
{
    // No box is shown, so the answer is 0 and not a button id.
    if (request.kind == MessageBoxRequest::Beep) {
        QApplication::beep();
        return 0;
    }
    // The pointer frees the box on return; left to its parent window, it would stay until that
    // window goes.
    std::unique_ptr<QMessageBox> box(Build(request));
    IdlePump::RunOwnLoop([&box] { return box->exec(); });
    QAbstractButton* clicked = box->clickedButton();
    if (!clicked)
        return EscapeResult(MessageBoxButtons(request.type));
    return clicked->property("result").toInt();
}

void MessageBoxDialog::Install() { SetMessageBoxHandler(&MessageBoxDialog::Show); }
