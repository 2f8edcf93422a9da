// CCheckListBox: stands on a list of a dialog's layout (SubclassDlgItem) and
// gives each item a check box, two-state or, with BS_AUTO3STATE, three-state
// (0 clear, 1 checked, 2 indeterminate). Texts are GBK. A check the person
// changes is told to the dialog as CLBN_CHKCHANGE, beside the dialog's own
// LBN_SELCHANGE and LBN_DBLCLK. Changes made through the class's calls tell nobody.
#pragma once

#include "platform/ui/ListBox.h"

constexpr UINT BS_AUTOCHECKBOX = 0x0003;
constexpr UINT BS_AUTO3STATE = 0x0006;
constexpr UINT CLBN_CHKCHANGE = 40;

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    void SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle() const { return m_nCheckStyle; }
    // The index of the new item, unchecked.
    int AddString(const char* lpszItem) override;
    // A two-state box takes 2 as checked.
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;

protected:
    void OnControlAttached() override;

private:
    UINT m_nCheckStyle = BS_AUTOCHECKBOX;
};
