/*
 * Asks for a chart title while three other texts travel through hidden edits. The exchange copies
 * all four both ways and limits the title to 100 characters and the others to 500.
 */
#include "dialogs/DlgTrendFromStat.h"

namespace {

constexpr int kStatTrendTitleChars = 100;
constexpr int kStatTrendTextChars = 500;

} // namespace

CDlgTrendFromStat::CDlgTrendFromStat(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgTrendFromStat::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The edits are hidden but still exist, as the exchange reads the texts back from them.
    for (int id : {IDC_CONDITION, IDC_SAVE_NAME, IDC_TIP})
        if (CWnd* edit = GetDlgItem(id))
            edit->ShowWindow(SW_HIDE);
    GotoDlgCtrl(GetDlgItem(IDC_TITLE));
    return FALSE;
}

void CDlgTrendFromStat::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, kStatTrendTitleChars);
    const struct {
        int id;
        CString* text;
    } hidden[] = {{IDC_CONDITION, &m_strCondition}, {IDC_SAVE_NAME, &m_strSaveName}, {IDC_TIP, &m_strTip}};
    for (const auto& h : hidden) {
        DDX_Text(pDX, h.id, *h.text);
        DDV_MaxChars(pDX, *h.text, kStatTrendTextChars);
    }
}
