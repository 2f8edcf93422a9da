/*
 * Asks on which side of the current row to insert, with the data exchange tying the radio pair to
 * m_nPosition; a nonzero m_nSubRows changes only the window title.
 */
#include "dialogs/DlgInsertRows.h"

#include "platform/core/StringTable.h"

namespace {

constexpr int IDC_ABOVE = 1061;
constexpr UINT kStrInsertSubRows = 272;

} // namespace

CDlgInsertRows::CDlgInsertRows(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgInsertRows::CDlgInsertRows(int subRows, CWnd* pParent) : CDialog(IDD, pParent), m_nSubRows(subRows) {}

BOOL CDlgInsertRows::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nSubRows)
        SetWindowText(LoadStringById(kStrInsertSubRows));
    return TRUE;
}

void CDlgInsertRows::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_ABOVE, m_nPosition); }
