// The table tool bar's line-style box: the styles the table-line dialog
// offers, in its order, each item drawn as a sample of its line.
#pragma once

#include "platform/ui/ComboBox.h"

class CLineStyleCombo : public CComboBox {
public:
    static constexpr int kItemHeight = 16;

    // An owner-drawn drop-down list of the styles; FALSE when it could not be made.
    BOOL CreateBox(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The style code of item `index`; 0 for none.
    DWORD GetStyleCode(int index) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};
