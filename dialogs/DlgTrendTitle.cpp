/*
 * Edits a chart title of at most 100 characters and keeps OK disabled until the text changes.
 */
#include "dialogs/DlgTrendTitle.h"

namespace {

constexpr int kTrendTitleChars = 100;

} // namespace

CDlgTrendTitle::CDlgTrendTitle(const CString& title, CWnd* pParent) : CDialog(IDD, pParent), m_strTitle(title)
{
    MapNotify(EN_CHANGE, IDC_TITLE, &CDlgTrendTitle::OnTitleChanged);
}

BOOL CDlgTrendTitle::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Must follow the base call: its exchange fills the edit, which can raise EN_CHANGE and enable
    // OK.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    SelectTextOnFocus(IDC_TITLE);
    GotoDlgCtrl(GetDlgItem(IDC_TITLE));
    return FALSE;
}

void CDlgTrendTitle::OnTitleChanged()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

void CDlgTrendTitle::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, kTrendTitleChars);
}
