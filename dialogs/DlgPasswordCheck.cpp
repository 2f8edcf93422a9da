/*
 * Prompts for a password, with OK enabled only while the edit holds text.
 */
#include "dialogs/DlgPasswordCheck.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

CDlgPasswordCheck::CDlgPasswordCheck(CWnd* pParent) : CDialog(IDD, pParent)
{
    MapNotify(EN_CHANGE, IDC_PASSWORD, &CDlgPasswordCheck::OnPasswordChange);
}

BOOL CDlgPasswordCheck::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This follows the base call, whose data exchange fills the edit and may run OnPasswordChange.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
    return FALSE;
}

void CDlgPasswordCheck::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}

void CDlgPasswordCheck::OnPasswordChange()
{
    CString text;
    GetDlgItemText(IDC_PASSWORD, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!text.IsEmpty());
}

BOOL AskDatabasePassword(CString& password)
{
    CDlgPasswordCheck dlg(AfxGetMainWnd());
    // On any result but OK the caller's string is left as it was.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    password = dlg.m_strPassword;
    return TRUE;
}
