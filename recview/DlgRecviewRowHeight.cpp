/*
 * Carries one row height and two check boxes between the controls and the members, and refuses
 * heights outside 10 to 100.
 */
#include "recview/DlgRecviewRowHeight.h"

#include "platform/ui/DataExchange.h"

CDlgRecviewRowHeight::CDlgRecviewRowHeight(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgRecviewRowHeight::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* height = GetDlgItem(IDC_HEIGHT))
        GotoDlgCtrl(height);
    // FALSE keeps the focus set above; TRUE would let the dialog choose the control itself.
    return FALSE;
}

void CDlgRecviewRowHeight::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxUInt(pDX, m_nHeight, kMinHeight, kMaxHeight);
    DDX_Check(pDX, IDC_CONTENT_ROWS, m_bContentRows);
    DDX_Check(pDX, IDC_TITLE_ROW, m_bTitleRow);
}
