/*
 * Asks for a project file and an optional user name and password for a new database. The edits
 * unlock in a chain: a user name enables the password, and a password enables its confirmation.
 * Emptying an earlier edit clears and disables those after it. OK reads all the fields and closes
 * the dialog only when the credentials are consistent; creating the database is left to the
 * caller.
 */
#include "explorer/DlgCreateDb.h"

#include "db/PasswordLength.h"
#include "platform/core/StringTable.h"
#include "platform/ui/FileDialog.h"

#include <algorithm>

namespace {

enum : int {
    IDC_PROJECT_PATH = 1191,
    IDC_BROWSE = 1149,
    IDC_PASSWORD = 1316,
    IDC_USER_NAME = 1317,
    IDC_CONFIRM = 1318,
};
constexpr UINT IDS_PROJECT_FILTER = 584; // "数据库项目(*.ddp)|*.ddp||"

// Control ids paired with help numbers; the pair of zeros ends the list.
const DWORD kHelpPopups[] = {IDC_PROJECT_PATH, 1, IDC_BROWSE, 2, IDC_USER_NAME, 3, IDC_PASSWORD, 4,
                             IDC_CONFIRM, 5, IDOK, 6, IDCANCEL, 7, IDHELP_BUTTON, 8, 0, 0};

// The folder part of a path, or empty.
CString FolderOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash > 0 ? path.Left(slash) : CString();
}

} // namespace

CDlgCreateDb::CDlgCreateDb(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_create_db.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_PROJECT_PATH, &CDlgCreateDb::OnPathChange);
    MapNotify(EN_CHANGE, IDC_USER_NAME, &CDlgCreateDb::OnUserNameChange);
    MapNotify(EN_CHANGE, IDC_PASSWORD, &CDlgCreateDb::OnPasswordChange);
    MapNotify(BN_CLICKED, IDC_BROWSE, &CDlgCreateDb::OnBrowse);
}

BOOL CDlgCreateDb::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_USER_NAME);
    SelectTextOnFocus(IDC_CONFIRM);
    // These two calls bring OK and the chained edits into line with the initial texts;
    // OnUserNameChange covers the confirmation as well.
    OnPathChange();
    OnUserNameChange();
    if (CWnd* path = GetDlgItem(IDC_PROJECT_PATH))
        GotoDlgCtrl(path);
    return FALSE;
}

void CDlgCreateDb::EnableEdit(int id, BOOL enable)
{
    CWnd* edit = GetDlgItem(id);
    if (!edit)
        return;
    // Text is cleared before disabling, so a value the user can no longer reach is not read on OK.
    // An edit that is already empty is left alone, which avoids a needless change notification.
    if (!enable) {
        CString text;
        GetDlgItemText(id, text);
        if (!text.IsEmpty())
            SetDlgItemText(id, "");
    }
    edit->EnableWindow(enable);
}

void CDlgCreateDb::OnPathChange()
{
    CString path;
    GetDlgItemText(IDC_PROJECT_PATH, path);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!path.IsEmpty());
}

void CDlgCreateDb::OnUserNameChange()
{
    CString name;
    GetDlgItemText(IDC_USER_NAME, name);
    EnableEdit(IDC_PASSWORD, !name.IsEmpty());
    // Called directly because an already empty password edit is not rewritten and so raises no
    // EN_CHANGE; the confirmation would otherwise keep its old state.
    OnPasswordChange();
}

void CDlgCreateDb::OnPasswordChange()
{
    CString password;
    GetDlgItemText(IDC_PASSWORD, password);
    EnableEdit(IDC_CONFIRM, !password.IsEmpty());
}

void CDlgCreateDb::OnBrowse()
{
    CString path;
    GetDlgItemText(IDC_PROJECT_PATH, path);
    CFileDialog box(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, LoadStringById(IDS_PROJECT_FILTER), this);
    // An empty folder is passed on when the typed path has no folder part.
    box.m_strInitialDir = FolderOf(path);
    if (box.DoModal() == IDOK)
        SetDlgItemText(IDC_PROJECT_PATH, box.GetPathName());
}

void CDlgCreateDb::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // True when exactly one of the two is empty: a name "abc" with no password is refused, while
    // both empty or both filled go on.
    if (m_strUserName.IsEmpty() != m_strPassword.IsEmpty()) {
        AfxMessageBox(CString::FromUtf8("用户名和口令必须同时为空或同时非空。"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Compared after the pairing check, so two empty passwords also pass for a database without
    // credentials.
    if (m_strPassword != m_strConfirm) {
        AfxMessageBox(CString::FromUtf8("请确认口令。"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The dialog stays open with the focus on the password, so that it can be changed.
    if (!PasswordFits(m_strPassword)) {
        GotoDlgCtrl(GetDlgItem(IDC_PASSWORD));
        return;
    }
    EndDialog(IDOK);
}

void CDlgCreateDb::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PROJECT_PATH, m_strProjectPath);
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
    DDX_Text(pDX, IDC_CONFIRM, m_strConfirm);
}
