/*
 * Collects which rows of a record list to print and whether titles and the grid go with them, and
 * leaves the answers in public members. The two row fields take input only while the part radio is
 * chosen: OnInitDialog sets this from m_nRange, and OnRangeClicked follows each click on either
 * radio.
 */
#include "dialogs/DlgPrintRecView.h"

#include <algorithm>

namespace {

enum : int { IDC_ALL = 1365, IDC_PART = 1366, IDC_FROM = 1367, IDC_TO = 1368, IDC_TITLES = 1362, IDC_GRID = 1373 };

const DWORD kHelpPopups[] = {1460, 1, 1365, 2, 1366, 3, 1367, 4, 1368, 5, 1362, 6, 1363, 7, 1364, 8, 1461, 9,
                             1374, 10, 1373, 11, IDOK, 12, IDCANCEL, 13, IDHELP_BUTTON, 14, 0, 0};

} // namespace

CDlgPrintRecView::CDlgPrintRecView(const CString& printerName, BOOL preview, CWnd* pParent)
    : CDlgPrintBase(IDD, printerName, preview, pParent)
{
    SetHelpTopic("::/Web/dlg_print_rec_view.txt", kHelpPopups);
    MapNotifyRange(BN_CLICKED, IDC_ALL, IDC_PART, &CDlgPrintRecView::OnRangeClicked);
}

BOOL CDlgPrintRecView::OnInitDialog()
{
    CDlgPrintBase::OnInitDialog();
    EnableItem(IDC_FROM, m_nRange == 1);
    EnableItem(IDC_TO, m_nRange == 1);
    SelectOnFocus({IDC_FROM, IDC_TO});
    return TRUE;
}

void CDlgPrintRecView::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ALL, m_nRange);
    DDX_Text(pDX, IDC_FROM, m_nFrom);
    DDX_Text(pDX, IDC_TO, m_nTo);
    DDX_Radio(pDX, IDC_TITLES, m_nTitles);
    DDX_Check(pDX, IDC_GRID, m_bGrid);
}

void CDlgPrintRecView::OnRangeClicked(UINT id)
{
    EnableItem(IDC_FROM, id == IDC_PART);
    EnableItem(IDC_TO, id == IDC_PART);
}

// Typing 9 and 4 gives first 4 and last 9; m_nRange is not consulted, so the two numbers come back
// even with all rows chosen.
void CDlgPrintRecView::GetRowRange(UINT* first, UINT* last) const
{
    *first = std::min(m_nFrom, m_nTo);
    *last = std::max(m_nFrom, m_nTo);
}
