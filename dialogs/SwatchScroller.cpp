/*
 * Maps a scroll bar's position onto rows of swatches. Scroll and ShowIndex compute a position and
 * leave it to MoveTo to clamp it and derive the first swatch, which is always the start of a row.
 * Until Reset supplies a bar and a count, Scroll answers FALSE.
 */
#include "dialogs/SwatchScroller.h"

#include "platform/ui/ScrollBar.h"

#include <algorithm>

void CSwatchScroller::Reset(CScrollBar* bar, int count)
{
    m_pBar = bar;
    // Rounds up to whole rows: 23 swatches give (23 + 4) / 5 = 5.
    m_nRows = (std::max(count, 0) + kColumns - 1) / kColumns;
    m_nFirst = 0;
    if (m_pBar) {
        m_pBar->SetScrollRange(0, kRange);
        m_pBar->SetScrollPos(0);
    }
}

// A row's share of the range; at least 1 so that long lists still move.
int CSwatchScroller::Step() const { return std::max(1, kRange / std::max(1, m_nRows - kVisibleRows)); }

void CSwatchScroller::MoveTo(int position)
{
    position = std::clamp(position, 0, kRange);
    if (m_pBar)
        m_pBar->SetScrollPos(position);
    // Never past the last row, whatever the rounding of the step.
    const int beyond = std::max(0, m_nRows - kVisibleRows);
    // With 17 rows the step is 100 / 13 = 7, so position 100 would give row 14; the limit of 13
    // makes the first swatch 65.
    m_nFirst = std::min(position / Step(), beyond) * kColumns;
}

BOOL CSwatchScroller::Scroll(UINT code, UINT thumb)
{
    if (m_nRows <= kVisibleRows || !m_pBar)
        return FALSE;
    const int before = m_nFirst;
    const int position = m_pBar->GetScrollPos();
    switch (code) {
    case SB_LINEUP: MoveTo(position - Step()); break;
    case SB_LINEDOWN: MoveTo(position + Step()); break;
    case SB_PAGEUP: MoveTo(position - kVisibleRows * Step()); break;
    case SB_PAGEDOWN: MoveTo(position + kVisibleRows * Step()); break;
    case SB_TOP: MoveTo(0); break;
    case SB_BOTTOM: MoveTo(kRange); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: MoveTo(int(thumb)); break;
    default: return FALSE;
    }
    return m_nFirst != before;
}

void CSwatchScroller::ShowIndex(int index)
{
    if (index < m_nFirst + kShown && index >= m_nFirst)
        return;
    const int row = index / kColumns;
    // Makes the swatch's row the last one shown: index 27 is in row 5, so row 2 comes first. Rows
    // 0 to 2 give a negative position, which MoveTo clamps to 0.
    MoveTo((row - kVisibleRows + 1) * Step());
}
