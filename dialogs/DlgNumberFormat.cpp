/*
 * Moves two radio groups to and from members as zero-based indexes, so the decimals choice is
 * itself the number of decimals.
 */
#include "dialogs/DlgNumberFormat.h"

#include "platform/ui/DataExchange.h"

BOOL CDlgNumberFormat::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* selection = GetDlgItem(IDC_SCOPE_SELECTION))
        selection->EnableWindow(m_bHasSelection);
    return TRUE;
}

void CDlgNumberFormat::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_DECIMALS_FIRST, m_nDecimals);
    DDX_Radio(pDX, IDC_SCOPE_CURRENT, m_nScope);
}
