/*
 * Asks for the name of a new row and keeps OK disabled while the name is empty. The caller's
 * suffix says what kind of row it is.
 */
#include "explorer/DlgNewName.h"

#include "explorer/ItemNameRules.h"

namespace {
enum : int { IDC_NAME = 1089, IDC_NAME_BOX = 1189 };
} // namespace

CDlgNewName::CDlgNewName(const CString& titleSuffix, CWnd* pParent)
    : CDialog(IDD, pParent), m_strTitleSuffix(titleSuffix)
{
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNewName::OnNameChange);
}

void CDlgNewName::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxItemNameChars);
}

BOOL CDlgNewName::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    SetWindowText(title + m_strTitleSuffix);
    if (CWnd* box = GetDlgItem(IDC_NAME_BOX)) {
        CString text;
        box->GetWindowText(text);
        // The suffix follows the title but precedes the box text: with "关系", "新" becomes "新关系" and
        // "名称" becomes "关系名称".
        box->SetWindowText(m_strTitleSuffix + text);
    }
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    return FALSE;
}

void CDlgNewName::OnNameChange()
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}
