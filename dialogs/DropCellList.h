// CDropCellList: a report list whose focused row offers a drop-down button
// at the right end of one cell; the choice picked from its list is handed to
// OnCellChoice. The button follows the focused row and hides when the list
// scrolls, loses the focus (unless its list is open) or has no focused row.
#pragma once

#include "forms/ChoiceListWnd.h"
#include "platform/core/StringList.h"
#include "platform/ui/ListCtrl.h"
#include "units/SpinButton.h"

class CDropCellList : public CListCtrl {
public:
    static constexpr UINT kSpinId = 450;
    static constexpr UINT kChoiceId = 451;

    CDropCellList() = default;
    ~CDropCellList() override;

    // Shows the button in cell (row, column) with a copy of the values; FALSE
    // when there is nothing to offer.
    BOOL ShowDropButton(int row, int column, const CStringArray& values);
    void HideDropButton();
    BOOL IsDropButtonVisible() const;
    CSpinButton& GetDropButton() { return m_spin; }
    CChoiceListWnd& GetChoiceList() { return m_choice; }
    // As a pick of entry `index` of the values shown.
    void PickChoice(int index);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Entry `index` of the values was picked while `row` was focused.
    virtual void OnCellChoice(int row, int index, const CString& label) = 0;

private:
    BOOL EnsureDropControls();
    CSpinButton m_spin;
    CChoiceListWnd m_choice;
    CStringArray m_values;
    int m_nRow = -1;
};
