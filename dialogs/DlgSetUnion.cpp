/*
 * Connects the digit-union dialog to its help popups and moves the highest place and the digit
 * style, both as indexes, between the controls and the members.
 */
#include "dialogs/DlgSetUnion.h"

namespace {

enum : int { IDC_HIGHEST = 1295, IDC_ARABIC = 1296, IDC_CHINESE = 1297, IDC_CAPITAL = 1298 };

// Pairs of control id and popup number, closed by a zero pair.
const DWORD kHelpPopups[] = {IDC_HIGHEST, 1, IDC_ARABIC, 2, IDC_CHINESE, 3, IDC_CAPITAL, 4,
                             IDOK, 5, IDCANCEL, 6, IDHELP_BUTTON, 7, 0, 0};

} // namespace

CDlgSetUnion::CDlgSetUnion(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_set_union.txt", kHelpPopups);
}

void CDlgSetUnion::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_HIGHEST, m_nHighestPlace);
    DDX_Radio(pDX, IDC_ARABIC, m_nDigitType);
}
