/*
 * Asks on which side of the current column to insert, how many columns and how wide. The width
 * starts from the constructor's value, and both number fields get an up-down control after the
 * base class has done the first exchange.
 */
#include "dialogs/DlgRegInsCol.h"

#include "dialogs/UpDownField.h"

namespace {

enum : int {
    IDC_LEFT = 1062,
    IDC_RIGHT = 1063,
    IDC_COUNT = 1075,
    IDC_COUNT_SPIN = 1076,
    IDC_WIDTH = 1077,
    IDC_WIDTH_SPIN = 1078,
};

const DWORD kHelpPopups[] = {IDC_LEFT, 1, IDC_RIGHT, 2, IDC_COUNT, 3, IDC_WIDTH, 4,
                             IDOK, 5, IDCANCEL, 6, IDHELP_BUTTON, 7, 0, 0};

} // namespace

CDlgRegInsCol::CDlgRegInsCol(int width, int mode, CWnd* pParent) : CDialog(IDD, pParent), m_nWidth(width), m_nMode(mode)
{
    SetHelpTopic("::/Web/dlg_reg_ins_col.txt", kHelpPopups);
}

BOOL CDlgRegInsCol::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (AttachUpDown(this, m_countSpin, IDC_COUNT, IDC_COUNT_SPIN, 1, 100))
        m_countSpin.SetPos(1);
    // The mask keeps the low 16 bits for the spin position: 80 stays 80, while 65546 would give
    // 10.
    if (AttachUpDown(this, m_widthSpin, IDC_WIDTH, IDC_WIDTH_SPIN, 10, 1000))
        m_widthSpin.SetPos(m_nWidth & 0xFFFF);
    SelectTextOnFocus(IDC_COUNT);
    SelectTextOnFocus(IDC_WIDTH);
    return TRUE;
}

void CDlgRegInsCol::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_LEFT, m_nSide);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDV_MinMaxInt(pDX, m_nCount, 0, 100);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
}
