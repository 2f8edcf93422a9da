/*
 * Lets the user choose the direction of the series, and forces down when there are too many.
 */
#include "dialogs/DlgExcelDirection.h"

#include "platform/ui/DataExchange.h"

CDlgExcelDirection::CDlgExcelDirection(int seriesCount, CWnd* pParent) : CDialog(IDD, pParent), m_nCount(seriesCount)
{
}

BOOL CDlgExcelDirection::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With 52 series both choices stay open; 53 select down and disable across.
    if (m_nCount > kMaxAcross) {
        CheckRadioButton(IDC_ACROSS, IDC_DOWN, IDC_DOWN);
        if (CWnd* across = GetDlgItem(IDC_ACROSS))
            across->EnableWindow(FALSE);
    }
    return TRUE;
}

void CDlgExcelDirection::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ACROSS, m_nDirection);
}
