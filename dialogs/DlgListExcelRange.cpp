/*
 * Asks whether to take every record or a number of rows, the count field being enabled only for
 * the second choice.
 */
#include "dialogs/DlgListExcelRange.h"

#include "platform/ui/DataExchange.h"

CDlgListExcelRange::CDlgListExcelRange(CWnd* pParent, UINT idd) : CDialog(idd, pParent)
{
    MapNotify(BN_CLICKED, IDC_ALL, &CDlgListExcelRange::OnAll);
    MapNotify(BN_CLICKED, IDC_FROM_CURRENT, &CDlgListExcelRange::OnFromCurrent);
}

BOOL CDlgListExcelRange::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_ROWS);
    // The click handlers have not run yet, so the starting state follows m_nRange, which a caller
    // may preset to 1.
    if (CWnd* rows = GetDlgItem(IDC_ROWS))
        rows->EnableWindow(m_nRange == 1);
    return TRUE;
}

void CDlgListExcelRange::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ALL, m_nRange);
    DDX_Text(pDX, IDC_ROWS, m_nRows);
    // Checked for both choices, so even the disabled field must hold 1 to 65536.
    DDV_MinMaxInt(pDX, m_nRows, 1, kMaxRows);
}

void CDlgListExcelRange::OnAll()
{
    if (CWnd* rows = GetDlgItem(IDC_ROWS))
        rows->EnableWindow(FALSE);
}

void CDlgListExcelRange::OnFromCurrent()
{
    if (CWnd* rows = GetDlgItem(IDC_ROWS)) {
        rows->EnableWindow(TRUE);
        GotoDlgCtrl(rows);
    }
}
