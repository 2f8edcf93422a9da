/*
 * Edits a copy of the tool-bar slot states and of the query box flag. Each click is written to the
 * copy at once, while the flag travels through the data exchange; the caller takes both after OK,
 * so a cancel needs no undoing.
 */
#include "app/DlgCustomToolbar.h"

#include "app/MainFrame.h"

namespace {
enum : int {
    IDC_BUTTONS = 1680,
    IDC_HIDE_QUERY = 1681,
};
constexpr WORD kShown = 1;
} // namespace

CDlgCustomToolbar::CDlgCustomToolbar(const std::vector<WORD>& states, int queryCombo, CWnd* pParent)
    : CDialog(IDD, pParent), m_states(states), m_bQueryCombo(queryCombo)
{
    SetHelpTopic("::/Web/dlg_custom_toolbar.txt");
    for (UINT code : {LBN_SELCHANGE, LBN_DBLCLK, CLBN_CHKCHANGE})
        MapNotify(code, IDC_BUTTONS, &CDlgCustomToolbar::OnButtonChanged);
}

// The box is labelled "hide": checked means the flag that shows the query box is 0.
void CDlgCustomToolbar::DoDataExchange(CDataExchange* pDX)
{
    int hide = m_bQueryCombo ? 0 : 1;
    DDX_Check(pDX, IDC_HIDE_QUERY, hide);
    if (pDX->m_bSaveAndValidate)
        m_bQueryCombo = hide ? 0 : 1;
}

BOOL CDlgCustomToolbar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Brings the copy to exactly one word per slot: missing slots count as shown and surplus words
    // are dropped. List index and slot number are then the same.
    m_states.resize(size_t(CMainFrame::kBrowseSlotCount), kShown);
    m_buttons.SubclassDlgItem(IDC_BUTTONS, this);
    for (int i = 0; i < CMainFrame::kBrowseSlotCount; ++i) {
        m_buttons.AddString(CMainFrame::BrowseSlotName(i));
        m_buttons.SetCheck(i, m_states[size_t(i)]);
    }
    return TRUE;
}

void CDlgCustomToolbar::OnButtonChanged()
{
    const int sel = m_buttons.GetCurSel();
    // GetCurSel is negative when nothing is selected.
    if (sel >= 0 && size_t(sel) < m_states.size())
        m_states[size_t(sel)] = WORD(m_buttons.GetCheck(sel));
}
