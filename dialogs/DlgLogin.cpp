/*
 * Collects a user name and password for a project and shows the project's name in the caption.
 * AskProjectLogin seeds the name, runs the dialog and copies both strings back only after OK, so a
 * cancel leaves the caller's strings as they were.
 */
#include "dialogs/DlgLogin.h"

#include "db/ProjectLogin.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

CDlgLogin::CDlgLogin(const CString& projectPath, CWnd* pParent) : CDialog(IDD, pParent), m_strProjectPath(projectPath)
{
}

BOOL CDlgLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    GetWindowText(caption);
    SetWindowText(caption + "(" + ProjectNameOfPath(m_strProjectPath) + ")");
    SelectTextOnFocus(IDC_USER);
    SelectTextOnFocus(IDC_PASSWORD);
    // A known user only has the password left to type.
    GotoDlgCtrl(GetDlgItem(m_strUserName.IsEmpty() ? IDC_USER : IDC_PASSWORD));
    return FALSE;
}

void CDlgLogin::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    // Must directly follow its DDX_Text, since a failed check goes back to the field exchanged
    // last.
    DDV_MaxChars(pDX, m_strPassword, kMaxChars);
    DDX_Text(pDX, IDC_USER, m_strUserName);
    DDV_MaxChars(pDX, m_strUserName, kMaxChars);
}

BOOL AskProjectLogin(const CString& projectPath, CString& userName, CString& password)
{
    CDlgLogin dlg(projectPath, AfxGetMainWnd());
    dlg.m_strUserName = userName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    userName = dlg.m_strUserName;
    password = dlg.m_strPassword;
    return TRUE;
}
