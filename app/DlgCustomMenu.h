// Dialog 508 定制菜单: which popups and items of the browse menu (262) the
// runtime shows. Works on its own copy of the menu states: per popup, word 0
// the popup's state (0 hidden, 1 shown whole, 2 partly shown), then one word
// per item (0 hidden, 1 shown), separators included.
#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

#include <vector>

using MenuStates = std::vector<std::vector<WORD>>;

class CDlgCustomMenu : public CDialog {
public:
    static constexpr UINT IDD = 508;
    CDlgCustomMenu(const MenuStates& states, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    const MenuStates& States() const { return m_states; }

    // The states fitted to a menu bar: one array per popup, each one word
    // longer than its popup has items; what is missing is shown.
    static void FitToMenu(MenuStates& states, const std::vector<int>& itemCounts);
    // Word 0 from the item words: 0 none shown, 1 all, 2 some.
    static WORD PopupState(const std::vector<WORD>& words);

private:
    void OnPopupChanged();
    void OnItemChanged();
    void FillItems();

    MenuStates m_states;
    CMenu m_menu;
    CCheckListBox m_popups;
    CCheckListBox m_items;
    int m_nPopup = -1;
};
