// The pattern page (164, "图案"): one of the 25 bitmap patterns, twenty shown
// at a time, in a foreground and a background colour.
#pragma once

#include "dialogs/ColorCombo.h"
#include "dialogs/DrawnControl.h"
#include "dialogs/FillPage.h"
#include "dialogs/SwatchScroller.h"
#include "platform/ui/ScrollBar.h"

#include <array>

class CDlgPaternPage : public CFillPage {
public:
    enum { IDD = 164 };

    CDlgPaternPage(const UnitBackground* background, int* pageIndex);

    BOOL OnInitDialog() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // Word 0 the pattern's bitmap id (-1 when none was chosen), 1 the
    // foreground and 3 the background colour, kind 1.
    void GetFillBlock(FillBlock* block) const;

    int GetPatternId() const { return m_nPatternId; }
    int GetFirstShown() const { return m_scroller.GetFirst(); }
    // A click on swatch `slot` (0 to 19).
    void ClickSwatch(int slot);

private:
    void OnForeground();
    void OnBackground();
    void PaintPattern(CDC* dc, const CRect& rc, int index, COLORREF text, COLORREF back) const;
    void RedrawSwatches();

    int m_nPatternId = -1;
    COLORREF m_crFore = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    CColorCombo m_fore;
    CColorCombo m_back;
    CScrollBar m_bar;
    CSwatchScroller m_scroller;
    std::array<CDrawnControl, CSwatchScroller::kShown> m_swatches;
    CDrawnControl m_preview;
};
