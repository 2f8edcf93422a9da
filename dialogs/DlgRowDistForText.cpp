#include "dialogs/DlgRowDistForText.h"

#include "platform/ui/DataExchange.h"

BOOL CDlgRowDistForText::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nSpacing < 0)
        SetDlgItemText(IDC_SPACING, "");
    return TRUE;
}

void CDlgRowDistForText::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate && m_nSpacing < 0)
        return;
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    DDV_MinMaxInt(pDX, m_nSpacing, 0, kMaxSpacing);
}
