// The solid-colour page (135, "纯色"): one of the sixteen named colours, one
// from the system's colour box, or automatic.
#pragma once

#include "dialogs/ColorTable.h"
#include "dialogs/DrawnControl.h"
#include "dialogs/FillPage.h"

#include <array>

class CDlgPureColorPage : public CFillPage {
public:
    enum { IDD = 135 };
    static constexpr int kSwatchCount = 16;

    // autoIsWhite: the automatic entry stands for white.
    CDlgPureColorPage(const UnitBackground* background, int* pageIndex, BOOL autoIsWhite = TRUE);

    BOOL OnInitDialog() override;

    // kAutomaticColour for automatic.
    COLORREF GetColor() const { return m_crColor; }
    // A click on the swatch of table entry `index`.
    void ClickSwatch(int index);

private:
    void OnOtherColour();
    void OnAutomatic();
    void TakeColour(COLORREF colour);
    void ShowColour();

    COLORREF m_crColor = kAutomaticColour;
    COLORREF m_crAutomatic = RGB(255, 255, 255);
    CColorTable m_table;
    std::array<CDrawnControl, kSwatchCount> m_swatches;
    CDrawnControl m_preview;
};
