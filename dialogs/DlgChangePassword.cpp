/*
 * Asks for the current password and a new one typed twice, and compares the current one with the
 * password handed in by the caller. The change handlers open the edits one after another, and OnOK
 * makes the final checks. Nothing is stored here: AskNewPassword hands the new password back to
 * its caller.
 */
#include "dialogs/DlgChangePassword.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr char kWrongCurrent[] = "请正确输入当前口令。";
constexpr char kNotConfirmed[] = "请确认口令。";

} // namespace

CDlgChangePassword::CDlgChangePassword(const CString& userName, const CString& password, CWnd* pParent)
    : CDialog(IDD, pParent), m_strUserName(userName), m_strPassword(password)
{
    MapNotify(EN_CHANGE, IDC_CURRENT, &CDlgChangePassword::OnCurrentChange);
    MapNotify(EN_CHANGE, IDC_NEW, &CDlgChangePassword::OnNewChange);
    MapNotify(EN_CHANGE, IDC_CONFIRM, &CDlgChangePassword::OnConfirmChange);
}

BOOL CDlgChangePassword::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_USER, m_strUserName);
    // The current password is still empty, so the later steps start closed; the change handlers
    // open them.
    for (int id : {IDC_NEW, IDC_CONFIRM, IDOK})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_CURRENT));
    return FALSE;
}

void CDlgChangePassword::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW, m_strNewPassword);
    DDV_MaxChars(pDX, m_strNewPassword, kMaxChars);
    DDX_Text(pDX, IDC_CONFIRM, m_strConfirm);
    DDV_MaxChars(pDX, m_strConfirm, kMaxChars);
    DDX_Text(pDX, IDC_CURRENT, m_strEntered);
    DDV_MaxChars(pDX, m_strEntered, kMaxChars);
}

// Clearing the current password empties the new one, whose own change empties the confirmation,
// whose change disables OK. One cleared edit thus closes every step behind it.
void CDlgChangePassword::FollowEdit(int source, int id)
{
    CString text;
    GetDlgItemText(source, text);
    CWnd* w = GetDlgItem(id);
    if (!w)
        return;
    if (text.IsEmpty())
        SetDlgItemText(id, ""); // its own change then clears what follows it
    w->EnableWindow(!text.IsEmpty());
}

void CDlgChangePassword::OnCurrentChange() { FollowEdit(IDC_CURRENT, IDC_NEW); }
void CDlgChangePassword::OnNewChange() { FollowEdit(IDC_NEW, IDC_CONFIRM); }

void CDlgChangePassword::OnConfirmChange()
{
    CString text;
    GetDlgItemText(IDC_CONFIRM, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!text.IsEmpty());
}

void CDlgChangePassword::OnOK()
{
    // An empty new password is refused without a message. The current password is checked before
    // the confirmation, so with both wrong only kWrongCurrent is shown.
    if (!UpdateData(TRUE) || m_strNewPassword.IsEmpty())
        return;
    if (m_strEntered != m_strPassword) {
        AfxMessageBox(CString::FromUtf8(kWrongCurrent), MB_OK);
        return;
    }
    if (m_strConfirm != m_strNewPassword) {
        AfxMessageBox(CString::FromUtf8(kNotConfirmed), MB_OK);
        return;
    }
    EndDialog(IDOK);
}

BOOL AskNewPassword(const CString& userName, const CString& password, CString& newPassword)
{
    CDlgChangePassword dlg(userName, password, AfxGetMainWnd());
    // On cancel newPassword keeps the value the caller gave it.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    newPassword = dlg.m_strNewPassword;
    return TRUE;
}
