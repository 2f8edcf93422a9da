/*
 * Collects an ordinary user's name, password and description, and closes with OK only if name and
 * password are present and the password fits.
 */
#include "dialogs/DlgAddUser.h"

#include "db/PasswordLength.h"
#include "platform/core/MessageBox.h"

namespace {

constexpr char kNoUserName[] = "请输入用户名。";
constexpr char kNoUserPassword[] = "请输入用口令。";

} // namespace

CDlgAddUser::CDlgAddUser(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_add_user.txt");
}

void CDlgAddUser::OnOK()
{
    GetDlgItemText(IDC_NAME, m_strName);
    GetDlgItemText(IDC_PASSWORD, m_strPassword);
    GetDlgItemText(IDC_DESCRIPTION, m_strDescription);
    if (m_strName.IsEmpty() || m_strPassword.IsEmpty()) {
        // With both fields empty the name is asked for first.
        AfxMessageBox(CString::FromUtf8(m_strName.IsEmpty() ? kNoUserName : kNoUserPassword), MB_OK);
        return;
    }
    // A refused password keeps the dialog open and gets the focus.
    if (!PasswordFits(m_strPassword)) {
        GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
        return;
    }
    EndDialog(IDOK);
}
