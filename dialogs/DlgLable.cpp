/*
 * Edits one string and hands it back in m_strName through the data exchange, which limits its
 * length.
 */
#include "dialogs/DlgLable.h"

namespace {

constexpr int IDC_NAME = 1089;
constexpr int kMaxName = 50;

const DWORD kHelpPopups[] = {IDC_NAME, 1, IDOK, 2, IDCANCEL, 3, IDHELP_BUTTON, 4, 0, 0};

} // namespace

CDlgLable::CDlgLable(const CString& name, CWnd* pParent) : CDialog(IDD, pParent), m_strName(name)
{
    SetHelpTopic("::/Web/dlg_lable.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgLable::OnNameChange);
}

BOOL CDlgLable::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Done after the base call, because filling the field can itself raise EN_CHANGE and enable
    // OK.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    if (CWnd* field = GetDlgItem(IDC_NAME))
        GotoDlgCtrl(field);
    // FALSE keeps the focus just set.
    return FALSE;
}

// OK waits for the name to be changed.
void CDlgLable::OnNameChange()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void CDlgLable::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxName);
}
