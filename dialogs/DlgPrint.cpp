/*
 * Extends the range dialog with a box that limits printing to the current sub-view. Ticking it
 * opens the title choices and shuts the line spacing; ChecksSpacing follows the same box, so the
 * base OnOK then skips the spacing check.
 */
#include "dialogs/DlgPrint.h"

namespace {

enum : int { IDC_TITLES_NONE = 1499, IDC_TITLES_TOP = 1500, IDC_TITLES_ROWS = 1501, IDC_SPACING = 1294 };

const DWORD kHelpPopups[] = {1460, 1, 1204, 2, 1205, 3, 1206, 4, 1207, 5, 1353, 6, 1358, 7, 1499, 8, 1500, 9,
                             1501, 10, 1461, 11, 1383, 12, 1488, 13, 1294, 14, IDOK, 15, IDCANCEL, 16,
                             IDHELP_BUTTON, 17, 0, 0};

} // namespace

CDlgPrint::CDlgPrint(const CString& printerName, BOOL innerView, int textVariant, BOOL preview, BOOL records,
                     BOOL startPageOnly, CWnd* pParent)
    : CDlgPrintRangeBase(IDD, printerName, preview, records, startPageOnly, pParent), m_bInnerView(innerView),
      m_nTextVariant(textVariant)
{
    SetHelpTopic("::/Web/dlg_print.txt", kHelpPopups);
    MapNotify(BN_CLICKED, kSubViewOnly, &CDlgPrint::OnSubViewOnly);
}

BOOL CDlgPrint::OnInitDialog()
{
    CDlgPrintRangeBase::OnInitDialog();
    if (m_nTextVariant == 2)
        SetDlgItemText(kSubViewOnly, CString::FromUtf8("只打印当前分类统计[&S]"));
    EnableItem(kSubViewOnly, m_bInnerView);
    // Read from the control, which the base OnInitDialog has just filled from
    // m_bCurrentSubViewOnly.
    const BOOL only = IsDlgButtonChecked(kSubViewOnly);
    for (int id : {IDC_TITLES_NONE, IDC_TITLES_TOP, IDC_TITLES_ROWS})
        EnableItem(id, only);
    return TRUE;
}

void CDlgPrint::DoDataExchange(CDataExchange* pDX)
{
    CDlgPrintRangeBase::DoDataExchange(pDX);
    DDX_Check(pDX, kSubViewOnly, m_bCurrentSubViewOnly);
    DDX_Radio(pDX, IDC_TITLES_NONE, m_nTitles);
}

void CDlgPrint::OnSubViewOnly()
{
    const BOOL only = IsDlgButtonChecked(kSubViewOnly);
    for (int id : {IDC_TITLES_NONE, IDC_TITLES_TOP, IDC_TITLES_ROWS})
        EnableItem(id, only);
    // The emptied edit would not parse as a number, which is why ChecksSpacing must be false while
    // the box is ticked.
    if (only)
        SetDlgItemText(IDC_SPACING, "");
    else
        SetDlgItemText(IDC_SPACING, "0.00");
    // Without records the base has disabled the spacing, and unticking the box must not bring it
    // back.
    EnableItem(IDC_SPACING, !only && m_bRecords);
}
