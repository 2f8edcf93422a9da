// Paging through a unit taller than its rectangle, and bringing the caret
// line into the rectangle.
#include "units/Unit.h"

#include "platform/gdi/DC.h"

namespace {

// An offset kept inside a line text and off a trail byte.
int FitOffset(const CString& text, int offset)
{
    // An offset at or past the end becomes the text's length; a negative one skips the loop below
    // and gives 0.
    if (offset >= text.GetLength())
        return text.GetLength();
    int i = 0;
    while (i < offset) {
        // A lead byte that is the text's last byte counts as one byte. With a two-byte character
        // at 2 and 3, offset 3 stops at i = 2, the character's start.
        const int step = IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
        if (i + step > offset)
            break;
        i += step;
    }
    return i;
}

// The caret keeps its offset where the new line allows, then shows.
void PlaceCaretAfterPaging(CUnit& unit, CDC* dc)
{
    const CString& text = unit.GetTextList()->GetAt(unit.GetCurrentTextPos());
    unit.SetCaretOffset(FitOffset(text, unit.GetCaretOffset()));
    if (!dc)
        return;
    unit.PlaceCaret(dc);
    unit.UpdateCaret(dc, 1);
    unit.ScrollCaretIntoView(dc);
}

} // namespace

// The line's top is tested before its bottom. In a rectangle from 0 to 100 a line at 90 with
// height 20 gives dy = -10; text, line, caret and selection take the same shift so that they stay
// in step.
BOOL CUnit::ScrollTextToCaretLine(CDC* dc)
{
    const int h = LineAt(m_posLine)->totalHeight;
    int dy = 0;
    if (m_nLineTop < m_rcText.top)
        dy = m_rcText.top - m_nLineTop;
    else if (m_nLineTop + h > m_rcText.bottom)
        dy = m_rcText.bottom - (m_nLineTop + h);
    if (dy == 0)
        return FALSE;
    m_nTextTop += dy;
    m_nLineTop += dy;
    m_nCaretY += dy;
    MoveSelectionY(dy);
    if (dc)
        Redraw(dc, nullptr, 1);
    return TRUE;
}

int CUnit::OnPageUp(CDC* dc)
{
    ClearSelection(dc);
    if (IsFirstLine(m_posLine))
        return 1;
    const int room = m_rcText.Height();
    int sum = 0;
    POSITION l = m_posLine, t = m_posText;
    bool reached = false;
    for (;;) {
        // sum takes in the line being left, not the one arrived at. With room 100 and lines of 30
        // it passes 30, 60, 90 and 120, and the walk stops four lines up.
        sum += LineAt(l)->totalHeight;
        POSITION pl = l, pt = t;
        m_pLineList->GetPrev(pl);
        m_pTextList->GetPrev(pt);
        if (!pl)
            break;
        l = pl;
        t = pt;
        if (sum > room) {
            reached = true;
            break;
        }
    }
    m_posLine = l;
    m_posText = t;
    // A full page is scrolled as long as the text's top stays at or above the rectangle's;
    // otherwise the text goes back to its top.
    if (reached && m_nTextTop + sum <= m_rcText.top) {
        m_nTextTop += sum;
    } else {
        m_nTextTop = m_rcText.top;
        if (!reached) {
            m_posLine = GetFirstLinePos();
            m_posText = m_pTextList->GetHeadPosition();
        }
    }
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    if (dc)
        Redraw(dc, nullptr, 1);
    PlaceCaretAfterPaging(*this, dc);
    return 1;
}

int CUnit::OnPageDown(CDC* dc)
{
    ClearSelection(dc);
    if (m_posLine == GetLastLinePos())
        return 1;
    const int room = m_rcText.Height();
    int sum = 0;
    POSITION l = m_posLine, t = m_posText;
    bool reached = false;
    for (;;) {
        sum += LineAt(l)->totalHeight;
        POSITION nl = l, nt = t;
        m_pLineList->GetNext(nl);
        m_pTextList->GetNext(nt);
        if (!nl)
            break;
        l = nl;
        t = nt;
        // Here sum is the exact distance between the tops of the old and new caret lines, so
        // taking it from m_nTextTop leaves the caret line at the same height in the rectangle.
        if (sum >= room) {
            reached = true;
            break;
        }
    }
    m_posLine = l;
    m_posText = t;
    if (reached) {
        m_nTextTop -= sum;
    } else if (GetTextHeight() > room) {
        // The last line: the text moves up by the heights before it, limited
        // so that the text still fills the rectangle.
        m_nTextTop = std::max(m_nTextTop - sum, int(m_rcText.bottom) - GetTextHeight());
        m_nTextTop = std::min(m_nTextTop, int(m_rcText.top));
    }
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    if (dc)
        Redraw(dc, nullptr, 1);
    PlaceCaretAfterPaging(*this, dc);
    return 1;
}
