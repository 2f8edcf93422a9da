/*
 * Collects a new system user's name, password, confirmation and description, and closes with OK
 * only when every check passes. A refusal keeps the dialog open with what was typed.
 */
#include "dialogs/DlgAddSysUser.h"

#include "db/PasswordLength.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

namespace {

constexpr UINT IDS_SYSTEM_USER = 532;
constexpr char kNoSystemName[] = "用户名不能为空。";
constexpr char kNoSystemPassword[] = "口令不能为空。";
constexpr char kNoSystemConfirm[] = "请再确认口令。";
constexpr char kSystemNotConfirmed[] = "口令确认未通过。";

} // namespace

CDlgAddSysUser::CDlgAddSysUser(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_add_sys_user.txt");
    // Set here so that OnInitDialog can show it as the starting text; OnOK later replaces it with
    // whatever the edit holds.
    m_strDescription = LoadStringById(IDS_SYSTEM_USER);
}

BOOL CDlgAddSysUser::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DESCRIPTION, m_strDescription);
    return TRUE;
}

void CDlgAddSysUser::OnOK()
{
    GetDlgItemText(IDC_NAME, m_strName);
    GetDlgItemText(IDC_PASSWORD, m_strPassword);
    GetDlgItemText(IDC_CONFIRM, m_strConfirm);
    GetDlgItemText(IDC_DESCRIPTION, m_strDescription);
    // The first failing test decides the message: with a name, password "x" and no confirmation
    // the result is kNoSystemConfirm, and a mismatch is reported only when both texts are present.
    const char* refusal = m_strName.IsEmpty()       ? kNoSystemName
                          : m_strPassword.IsEmpty() ? kNoSystemPassword
                          : m_strConfirm.IsEmpty()  ? kNoSystemConfirm
                          : m_strConfirm != m_strPassword ? kSystemNotConfirmed
                                                          : nullptr;
    if (refusal) {
        AfxMessageBox(CString::FromUtf8(refusal), MB_OK);
        return;
    }
    // Runs last, so it sees a confirmed password; a refusal puts the focus back on the password.
    if (!PasswordFits(m_strPassword)) {
        GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
        return;
    }
    EndDialog(IDOK);
}
