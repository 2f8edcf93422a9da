/*
 * Collects the path and password of a database to compact; the compacting itself is left to the
 * caller. The path edit drives the OK button, whether it is typed into or filled by the file
 * dialog.
 */
#include "explorer/DlgCompactDb.h"

#include "platform/ui/FileDialog.h"

#include <algorithm>

namespace {

enum : int { IDC_DATABASE_PATH = 1324, IDC_BROWSE = 1149, IDC_PASSWORD = 1316 };

} // namespace

CDlgCompactDb::CDlgCompactDb(CWnd* pParent) : CDialog(IDD, pParent)
{
    MapNotify(EN_CHANGE, IDC_DATABASE_PATH, &CDlgCompactDb::OnPathChange);
    MapNotify(BN_CLICKED, IDC_BROWSE, &CDlgCompactDb::OnBrowse);
}

BOOL CDlgCompactDb::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Sets the OK button's first state, since no change notification has to arrive before the user
    // types.
    OnPathChange();
    if (CWnd* path = GetDlgItem(IDC_DATABASE_PATH))
        GotoDlgCtrl(path);
    return FALSE;
}

void CDlgCompactDb::OnPathChange()
{
    CString path;
    GetDlgItemText(IDC_DATABASE_PATH, path);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!path.IsEmpty());
}

void CDlgCompactDb::OnBrowse()
{
    CString path;
    GetDlgItemText(IDC_DATABASE_PATH, path);
    CFileDialog box(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, CString::FromUtf8("数据库(*.mdb)|*.mdb||"), this);
    // Takes whichever separator comes last, so both styles work: "D:\data\a.mdb" starts the dialog
    // in "D:\data". Without a separator the result is -1 and the initial folder stays unset.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    if (slash > 0)
        box.m_strInitialDir = path.Left(slash);
    // The new text raises EN_CHANGE, which updates OK through OnPathChange.
    if (box.DoModal() == IDOK)
        SetDlgItemText(IDC_DATABASE_PATH, box.GetPathName());
}

void CDlgCompactDb::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATABASE_PATH, m_strDatabasePath);
    DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}
