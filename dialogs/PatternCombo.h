// CPatternCombo: a drop-down list of the 25 fill patterns, each item drawn
// as a band of its pattern in the DC's text and background colours.
#pragma once

#include "platform/ui/ComboBox.h"

class CPatternCombo : public CComboBox {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The bitmap id of the selected pattern, -1 without a selection.
    int GetSelectedPatternId() const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    UINT m_nID = 0;
};
