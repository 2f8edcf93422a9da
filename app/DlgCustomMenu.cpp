/*
 * Edits which popups and items are shown through two linked check lists, popups on one side and
 * the chosen popup's items on the other. Opening the dialog fits the states to the real menu;
 * after that OnPopupChanged pushes a popup's check down to its items, and OnItemChanged works the
 * popup's check out again from the items. List index p stands for m_states[p], and item i for word
 * i + 1.
 */
#include "app/DlgCustomMenu.h"

#include "res/ResourceIds.h"

#include <numeric>

namespace {
enum : int {
    IDC_POPUPS = 1679,
    IDC_ITEMS = 1680,
};
constexpr WORD kShown = 1;
const char kNoCaption[] = "----------";
} // namespace

CDlgCustomMenu::CDlgCustomMenu(const MenuStates& states, CWnd* pParent) : CDialog(IDD, pParent), m_states(states)
{
    SetHelpTopic("::/Web/dlg_custom_menu.txt");
    for (UINT code : {LBN_SELCHANGE, LBN_DBLCLK, CLBN_CHKCHANGE}) {
        MapNotify(code, IDC_POPUPS, &CDlgCustomMenu::OnPopupChanged);
        MapNotify(code, IDC_ITEMS, &CDlgCustomMenu::OnItemChanged);
    }
}

// Surplus words are cut and missing ones added as shown. Counts {3, 0} on empty states give
// {1,1,1,1} and {1}; an existing {2,1,0} for three items becomes {2,1,0,1}.
void CDlgCustomMenu::FitToMenu(MenuStates& states, const std::vector<int>& itemCounts)
{
    states.resize(itemCounts.size(), std::vector<WORD>{kShown});
    for (size_t p = 0; p < itemCounts.size(); ++p)
        states[p].resize(size_t(itemCounts[p]) + 1, kShown);
}

// Adding the words counts the shown items only because each is 0 or 1. {2,1,0,1} sums to 2 of 3
// and gives 2; a popup without items gives 0.
WORD CDlgCustomMenu::PopupState(const std::vector<WORD>& words)
{
    if (words.size() < 2)
        return 0;
    const size_t items = words.size() - 1;
    const size_t shown = std::accumulate(words.begin() + 1, words.end(), size_t(0));
    return shown == 0 ? 0 : shown == items ? 1 : 2;
}

BOOL CDlgCustomMenu::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_popups.SubclassDlgItem(IDC_POPUPS, this);
    m_items.SubclassDlgItem(IDC_ITEMS, this);
    m_popups.SetCheckStyle(BS_AUTO3STATE);
    std::vector<int> itemCounts;
    if (m_menu.LoadMenu(ResId::kBrowseMenu))
        for (int p = 0; p < m_menu.GetMenuItemCount(); ++p) {
            const CMenu* popup = m_menu.GetSubMenu(p);
            // An entry without a submenu still gets a count, so that positions in the bar and in
            // m_states stay aligned.
            itemCounts.push_back(popup ? popup->GetMenuItemCount() : 0);
        }
    FitToMenu(m_states, itemCounts);
    for (int p = 0; p < int(itemCounts.size()); ++p) {
        CString caption;
        m_menu.GetMenuString(UINT(p), caption, MF_BYPOSITION);
        m_popups.AddString(caption);
        m_popups.SetCheck(p, m_states[size_t(p)][0]);
    }
    return TRUE;
}

// The popup's own check decides for all its items unless it is partly shown.
void CDlgCustomMenu::OnPopupChanged()
{
    const int sel = m_popups.GetCurSel();
    if (sel < 0 || size_t(sel) >= m_states.size()) {
        m_items.ResetContent();
        return;
    }
    m_nPopup = sel;
    std::vector<WORD>& words = m_states[size_t(sel)];
    words[0] = WORD(m_popups.GetCheck(sel));
    // State 2 leaves the item words alone; 0 or 1 overwrites each of them, so earlier single
    // choices are lost.
    if (words[0] != 2)
        std::fill(words.begin() + 1, words.end(), words[0]);
    FillItems();
}

void CDlgCustomMenu::FillItems()
{
    m_items.ResetContent();
    const CMenu* popup = m_menu.GetSubMenu(m_nPopup);
    const std::vector<WORD>& words = m_states[size_t(m_nPopup)];
    // The size test keeps the index inside the words even if the popup has more items than they
    // cover.
    for (int i = 0; popup && i < popup->GetMenuItemCount() && size_t(i) + 1 < words.size(); ++i) {
        CString caption;
        popup->GetMenuString(UINT(i), caption, MF_BYPOSITION);
        m_items.AddString(caption.IsEmpty() ? CString(kNoCaption) : caption);
        m_items.SetCheck(i, words[size_t(i) + 1]);
    }
}

void CDlgCustomMenu::OnItemChanged()
{
    const int sel = m_items.GetCurSel();
    if (sel < 0 || m_nPopup < 0) {
        m_items.ResetContent();
        return;
    }
    std::vector<WORD>& words = m_states[size_t(m_nPopup)];
    if (size_t(sel) + 1 >= words.size())
        return;
    words[size_t(sel) + 1] = WORD(m_items.GetCheck(sel));
    // Unchecking the second of three shown items turns {1,1,1,1} into {2,1,0,1}, and the popup's
    // box shows the partial state.
    words[0] = PopupState(words);
    m_popups.SetCheck(m_nPopup, words[0]);
}
