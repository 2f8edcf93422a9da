/*
 * Asks for one spacing value in a field with arrows, both limited to 0 to 100, starting from the
 * value given to the constructor.
 */
#include "dialogs/DlgTableRowSpacing.h"

#include "dialogs/UpDownField.h"

namespace {

constexpr int IDC_SPACING = 1120;
constexpr int IDC_SPACING_ARROWS = 1121;
constexpr UINT kMaxSpacing = 100;

} // namespace

BOOL CDlgTableRowSpacing::OnInitDialog()
{
    CDialog::OnInitDialog();
    AttachUpDown(this, m_spin, IDC_SPACING, IDC_SPACING_ARROWS, 0, int(kMaxSpacing));
    // Set once the arrows have their range.
    m_spin.SetPos(int(m_nSpacing));
    return TRUE;
}

void CDlgTableRowSpacing::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    DDV_MinMaxUInt(pDX, m_nSpacing, 0, kMaxSpacing);
}
