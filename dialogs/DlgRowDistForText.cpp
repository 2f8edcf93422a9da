/*
 * Keeps OK disabled until the user changes the spacing, and lets only a number from 0 to 100 be
 * saved. The flag set around the filling in OnInitDialog stops the change handler from taking the
 * dialog's own writes for typing.
 */
#include "dialogs/DlgRowDistForText.h"

#include "dialogs/UpDownField.h"
#include "platform/ui/DataExchange.h"

CDlgRowDistForText::CDlgRowDistForText(int spacing, CWnd* pParent) : CDialog(IDD, pParent), m_nSpacing(spacing)
{
    SetHelpTopic("::/Web/dlg_row_dist_for_text.txt");
    MapNotify(EN_CHANGE, IDC_SPACING, &CDlgRowDistForText::OnSpacingChange);
}

BOOL CDlgRowDistForText::OnInitDialog()
{
    m_bFilling = true;
    CDialog::OnInitDialog();
    AttachUpDown(this, m_spin, IDC_SPACING, IDC_SPIN, 0, kMaxSpacing);
    if (m_nSpacing < 0)
        SetDlgItemText(IDC_SPACING, "");
    m_bFilling = false;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    SelectTextOnFocus(IDC_SPACING);
    if (CWnd* field = GetDlgItem(IDC_SPACING))
        GotoDlgCtrl(field);
    return FALSE;
}

void CDlgRowDistForText::OnSpacingChange()
{
    if (m_bFilling)
        return;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
    SetDefID(IDOK);
}

void CDlgRowDistForText::DoDataExchange(CDataExchange* pDX)
{
    // A negative spacing skips the loading only. Saving still runs the exchange, so -1 can't come
    // back through OK.
    if (!pDX->m_bSaveAndValidate && m_nSpacing < 0)
        return;
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    DDV_MinMaxInt(pDX, m_nSpacing, 0, kMaxSpacing);
}
