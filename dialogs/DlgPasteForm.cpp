/*
 * Offers the places a pasted form may take, and disables those the restriction rules out.
 * OnInitDialog settles m_nPlacement before the base call, whose data exchange then checks the
 * matching radio button.
 */
#include "dialogs/DlgPasteForm.h"

namespace {

enum : int { IDC_BELOW = 1117, IDC_ABOVE = 1118 };

} // namespace

CDlgPasteForm::CDlgPasteForm(BOOL hasCurrentForm, int restriction, CWnd* pParent)
    : CDialog(IDD, pParent), m_nPlacement(hasCurrentForm ? 0 : -1), m_bHasCurrentForm(hasCurrentForm),
      m_nRestriction(restriction)
{
}

BOOL CDlgPasteForm::OnInitDialog()
{
    bool below = true;
    bool above = true;
    if (!m_bHasCurrentForm) {
        // With -1 DDX_Radio checks neither button, and both end up disabled.
        below = above = false;
        m_nPlacement = -1;
    } else if (m_nRestriction == kPageHeader) {
        above = false;
        m_nPlacement = 0;
    } else if (m_nRestriction == kPageFooter) {
        below = false;
        m_nPlacement = 1;
    } else {
        m_nPlacement = 0;
    }
    CDialog::OnInitDialog();
    if (CWnd* w = GetDlgItem(IDC_BELOW))
        w->EnableWindow(below);
    if (CWnd* w = GetDlgItem(IDC_ABOVE))
        w->EnableWindow(above);
    return TRUE;
}

void CDlgPasteForm::DoDataExchange(CDataExchange* pDX) { DDX_Radio(pDX, IDC_BELOW, m_nPlacement); }
