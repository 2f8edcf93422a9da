/*
 * Asks for the name and kind of a statistics item and for the options that go with it. The radio
 * handlers keep chart and header apart: each clears and disables the box that does not fit the
 * chosen kind. Clearing matters as much as disabling, because DoDataExchange reads the check state
 * and not whether the box is enabled.
 */
#include "explorer/DlgNewRpt.h"

#include "explorer/ItemNameRules.h"

namespace {

enum : int {
    IDC_NAME = 1089,
    IDC_SINGLE = 1290,
    IDC_MULTI = 1063,
    IDC_CLASSIFIED = 1405,
    IDC_CHART = 1291,
    IDC_HEADER = 1406,
    IDC_EXTERNAL = 1504,
};

// Pairs of control id and help topic number, ended by a pair of zeros.
const DWORD kHelpPopups[] = {IDC_NAME, 1,   IDC_SINGLE, 2, IDC_MULTI,     3, IDC_CLASSIFIED, 4, IDC_CHART, 5,
                             IDC_HEADER, 6, IDOK,       7, IDCANCEL,      8, IDHELP_BUTTON,  9, 0,         0};

} // namespace

CDlgNewRpt::CDlgNewRpt(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_new_rpt.txt", kHelpPopups);
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNewRpt::OnNameChange);
    MapNotify(BN_CLICKED, IDC_SINGLE, &CDlgNewRpt::OnQueryType);
    MapNotify(BN_CLICKED, IDC_MULTI, &CDlgNewRpt::OnQueryType);
    MapNotify(BN_CLICKED, IDC_CLASSIFIED, &CDlgNewRpt::OnClassified);
}

// On saving, the checked button becomes m_nType, with single query as the result when neither of
// the other two is checked; on loading, m_nType picks the button to check.
void CDlgNewRpt::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_ItemName(pDX, m_strName);
    // The three kinds are not in id order: the radio group's order is the layout's.
    if (pDX->m_bSaveAndValidate)
        m_nType = IsDlgButtonChecked(IDC_CLASSIFIED) ? kClassified : IsDlgButtonChecked(IDC_MULTI) ? kMultiQuery
                                                                                                    : kSingleQuery;
    else
        CheckDlgButton(m_nType == kClassified ? IDC_CLASSIFIED : m_nType == kMultiQuery ? IDC_MULTI : IDC_SINGLE, 1);
    DDX_Check(pDX, IDC_CHART, m_bChart);
    DDX_Check(pDX, IDC_HEADER, m_bHeader);
    DDX_Check(pDX, IDC_EXTERNAL, m_bExternal);
}

BOOL CDlgNewRpt::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    CheckDlgButton(IDC_HEADER, 0);
    GetDlgItem(IDC_HEADER)->EnableWindow(FALSE);
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
    return FALSE;
}

void CDlgNewRpt::OnNameChange()
{
    CString name;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}

// Serves both the single and the multi-query button, which allow the same options.
void CDlgNewRpt::OnQueryType()
{
    GetDlgItem(IDC_CHART)->EnableWindow(TRUE);
    CheckDlgButton(IDC_HEADER, 0);
    GetDlgItem(IDC_HEADER)->EnableWindow(FALSE);
}

void CDlgNewRpt::OnClassified()
{
    CheckDlgButton(IDC_CHART, 0);
    GetDlgItem(IDC_CHART)->EnableWindow(FALSE);
    GetDlgItem(IDC_HEADER)->EnableWindow(TRUE);
}
