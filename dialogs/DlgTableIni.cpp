/*
 * Collects the rows, columns and cell size of a new form and its place beside the current one. The
 * placement mode given at construction decides in OnInitDialog which radio button is set and which
 * can be used. The data exchange then carries the values both ways and applies the limits.
 */
#include "dialogs/DlgTableIni.h"

#include "dialogs/UpDownField.h"

namespace {

enum : int {
    IDC_ROWS = 1000,
    IDC_COLUMNS = 1001,
    IDC_ROW_HEIGHT = 1002,
    IDC_COLUMN_WIDTH = 1003,
    IDC_BELOW = 1220,
    IDC_ABOVE = 1219,
};

// The arrows reach further than the fields accept on OK.
constexpr int kUpDownMax = 1000;

const DWORD kHelpPopups[] = {IDC_ROWS, 1, IDC_COLUMNS, 2, IDC_ROW_HEIGHT, 3, IDC_COLUMN_WIDTH, 4, IDC_BELOW, 5,
                             IDC_ABOVE, 6, IDOK, 7, IDCANCEL, 8, IDHELP_BUTTON, 9, 0, 0};

} // namespace

CDlgTableIni::CDlgTableIni(CWnd* pParent) : CDialog(IDD, pParent) { SetUpHelp(); }

CDlgTableIni::CDlgTableIni(int placementMode, int value, const char* title, CWnd* pParent)
    : CDialog(IDD, pParent), m_nPlacementMode(placementMode), m_nValue(value), m_strTitle(title ? title : "")
{
    SetUpHelp();
}

void CDlgTableIni::SetUpHelp() { SetHelpTopic("::/Web/dlg_table_ini.txt", kHelpPopups); }

BOOL CDlgTableIni::OnInitDialog()
{
    // Set before the base call, whose exchange passes the placement to the radio buttons. When
    // both places are allowed, below is preselected; -1 selects neither.
    switch (m_nPlacementMode) {
    case kOnlyBelow:
    case kBelowOrAbove: m_nPlacement = 0; break;
    case kOnlyAbove: m_nPlacement = 1; break;
    default: m_nPlacement = -1; break;
    }
    CDialog::OnInitDialog();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    const int fields[] = {IDC_ROWS, IDC_COLUMNS, IDC_ROW_HEIGHT, IDC_COLUMN_WIDTH};
    for (int i = 0; i < 4; ++i) {
        AttachUpDown(this, m_spins[i], fields[i], kUpDownId, 1, kUpDownMax);
        SelectTextOnFocus(fields[i]);
    }
    // Without a current form both flags are false and both buttons are disabled.
    const bool below = m_nPlacementMode == kOnlyBelow || m_nPlacementMode == kBelowOrAbove;
    const bool above = m_nPlacementMode == kOnlyAbove || m_nPlacementMode == kBelowOrAbove;
    if (CWnd* w = GetDlgItem(IDC_BELOW))
        w->EnableWindow(below);
    if (CWnd* w = GetDlgItem(IDC_ABOVE))
        w->EnableWindow(above);
    return TRUE;
}

void CDlgTableIni::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_ROWS, m_nRows);
    // Each limit check follows its own field's exchange, so that a failure points to that field.
    // The arrows can step to 250 rows, but this check refuses them on OK.
    DDV_MinMaxUInt(pDX, m_nRows, 1, 200);
    DDX_Text(pDX, IDC_COLUMNS, m_nColumns);
    DDV_MinMaxUInt(pDX, m_nColumns, 1, 200);
    DDX_Text(pDX, IDC_ROW_HEIGHT, m_nRowHeight);
    DDV_MinMaxUInt(pDX, m_nRowHeight, 1, 500);
    DDX_Text(pDX, IDC_COLUMN_WIDTH, m_nColumnWidth);
    DDV_MinMaxUInt(pDX, m_nColumnWidth, 1, 500);
    // The index counts from the group's first button, not by id: below is 0 and above is 1,
    // although IDC_ABOVE is the smaller id.
    DDX_Radio(pDX, IDC_BELOW, m_nPlacement);
}
