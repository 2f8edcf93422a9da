// CColorCombo: a drop-down list of the colour table's entries, each drawn as
// a swatch and its name.
#pragma once

#include "dialogs/ColorTable.h"
#include "platform/ui/ComboBox.h"

class CColorCombo : public CComboBox {
public:
    CColorCombo();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Field height 16 and the table's names as items.
    void FillColors();
    void AddAutoItem(COLORREF colour);
    // kAutomaticColour for the automatic item or no selection.
    COLORREF GetSelectedColor() const;
    // The item of a colour, -1 when the list has none.
    int FindColor(COLORREF colour) const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    CColorTable m_table;
    COLORREF m_autoColour = RGB(255, 255, 255);
};
