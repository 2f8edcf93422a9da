/*
 * Asks for the name of a new item, in an edit box or, when the caller has filled m_names, in a
 * combo box offering those names. m_names must be filled before the dialog runs, as it decides
 * which control is shown, which text is checked and which one is handed back. After OK the result
 * is in m_strName either way. The change handlers keep OK disabled while the box in use is empty.
 */
#include "explorer/DlgNewItem.h"

#include "explorer/ItemNameRules.h"

#include <algorithm>
#include <vector>

namespace {
enum : int { IDC_NAME = 1089, IDC_EXTERNAL = 1504, IDC_NAMES = 1640 };
} // namespace

CDlgNewItem::CDlgNewItem(const CString& titleSuffix, int showCheck, CWnd* pParent)
    : CDialog(IDD, pParent), m_strTitleSuffix(titleSuffix), m_bShowCheck(showCheck)
{
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNewItem::OnNameChange);
    MapNotify(CBN_EDITCHANGE, IDC_NAMES, &CDlgNewItem::OnComboChange);
    MapNotify(CBN_SELCHANGE, IDC_NAMES, &CDlgNewItem::OnComboChange);
}

void CDlgNewItem::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxItemNameChars);
    DDX_Check(pDX, IDC_EXTERNAL, m_bExternal);
    DDX_CBString(pDX, IDC_NAMES, m_strComboText);
    DDV_MaxChars(pDX, m_strComboText, kMaxItemNameChars);
    // Only the text of the box in use is checked for forbidden characters.
    DDV_ItemName(pDX, m_names.GetSize() > 0 ? m_strComboText : m_strName);
}

BOOL CDlgNewItem::OnInitDialog()
{
    m_wndNames.SubclassDlgItem(IDC_NAMES, this);
    CDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    SetWindowText(title + m_strTitleSuffix);
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    if (m_bShowCheck)
        GetDlgItem(IDC_EXTERNAL)->ShowWindow(SW_SHOW);
    if (m_names.GetSize() == 0) {
        GotoDlgCtrl(GetDlgItem(IDC_NAME));
        return FALSE;
    }
    GetDlgItem(IDC_NAME)->ShowWindow(SW_HIDE);
    // The list is sorted, as the box's own sorting would.
    std::vector<CString> sorted;
    for (int i = 0; i < m_names.GetSize(); ++i)
        sorted.push_back(m_names[i]);
    // Case is ignored, and names that differ only in case keep the order the caller gave them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (const CString& name : sorted)
        m_wndNames.AddString(name);
    m_wndNames.SetEditText("");
    m_wndNames.ShowWindow(SW_SHOW);
    GotoDlgCtrl(&m_wndNames);
    return FALSE;
}

void CDlgNewItem::OnNameChange()
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}

void CDlgNewItem::OnComboChange()
{
    GetDlgItem(IDOK)->EnableWindow(!m_wndNames.GetEditText().IsEmpty());
}

void CDlgNewItem::OnOK()
{
    // Runs DoDataExchange; a failed check leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    if (m_names.GetSize() > 0)
        m_strName = m_strComboText;
    EndDialog(IDOK);
}
