/*
 * Adds one check box, print only the current label, to the range choice of its base class. The
 * caller's labels flag decides at opening whether the box starts checked and enabled, or greyed
 * with the value it had.
 */
#include "dialogs/DlgPrintWithLable.h"

namespace {

constexpr int IDC_LABEL_ONLY = 1617;

const DWORD kHelpPopups[] = {1460, 1, 1204, 2, 1205, 3, 1206, 4, 1207, 5, 1353, 6, 1617, 7, 1461, 8, 1383, 9,
                             1488, 10, 1294, 11, IDOK, 12, IDCANCEL, 13, IDHELP_BUTTON, 14, 0, 0};

} // namespace

CDlgPrintWithLable::CDlgPrintWithLable(const CString& printerName, BOOL preview, BOOL records, BOOL labels,
                                       BOOL startPageOnly, CWnd* pParent)
    : CDlgPrintRangeBase(IDD, printerName, preview, records, startPageOnly, pParent), m_bLabels(labels)
{
    SetHelpTopic("::/Web/dlg_print_with_lable.txt", kHelpPopups);
}

BOOL CDlgPrintWithLable::OnInitDialog()
{
    // Must come before the base call, whose first exchange copies the member into the box.
    if (m_bLabels)
        m_bCurrentLabelOnly = 1;
    CDlgPrintRangeBase::OnInitDialog();
    EnableItem(IDC_LABEL_ONLY, m_bLabels);
    return TRUE;
}

void CDlgPrintWithLable::DoDataExchange(CDataExchange* pDX)
{
    CDlgPrintRangeBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LABEL_ONLY, m_bCurrentLabelOnly);
}
