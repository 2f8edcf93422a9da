/*
 * Asks for one row height, starting from the caller's value and accepting 5 to 100 on exchange.
 */
#include "dialogs/DlgRegRowHeight.h"

namespace {

constexpr int IDC_HEIGHT = 1359;
constexpr UINT kMinHeight = 5;
constexpr UINT kMaxHeight = 100;

} // namespace

BOOL CDlgRegRowHeight::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* field = GetDlgItem(IDC_HEIGHT))
        GotoDlgCtrl(field);
    // FALSE keeps the focus just set.
    return FALSE;
}

void CDlgRegRowHeight::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_HEIGHT, m_nHeight);
    DDV_MinMaxUInt(pDX, m_nHeight, kMinHeight, kMaxHeight);
}
