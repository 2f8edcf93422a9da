// The scroll bar beside a page's four rows of five swatches: range 0 to 100,
// one step per row beyond the four shown. The texture and pattern pages
// share it.
#pragma once

#include "platform/core/Types.h"

class CScrollBar;

class CSwatchScroller {
public:
    static constexpr int kColumns = 5;
    static constexpr int kVisibleRows = 4;
    static constexpr int kShown = kColumns * kVisibleRows;
    static constexpr int kRange = 100;

    // The bar's range and position reset; the rows of `count` swatches.
    void Reset(CScrollBar* bar, int count);
    // One scroll notification: moves the bar and answers TRUE when the first
    // shown swatch changed.
    BOOL Scroll(UINT code, UINT thumb);
    // Scrolls so that the swatch `index` is shown.
    void ShowIndex(int index);
    int GetFirst() const { return m_nFirst; }
    int GetRows() const { return m_nRows; }

private:
    int Step() const;
    void MoveTo(int position);

    CScrollBar* m_pBar = nullptr;
    int m_nRows = 0;
    int m_nFirst = 0;
};
