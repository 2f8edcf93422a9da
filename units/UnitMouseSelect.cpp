// Mouse selection of a unit's text. The highlight is composed into each
// drawn line from the lines' selected flags and the two ends, so a change
// of the selection redraws the lines it touched.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/CharFormatChange.h"
#include "units/FormatPainter.h"
#include "units/LineDisplayCopy.h"

// Turns button and mouse events into a selection held as two ends, an anchor that stays put and an
// end that follows the caret. Each end is stored twice, as line, text and offset for editing and
// as x and y for comparing order. A press drops the old selection and, with shift, builds a new
// one; moves extend it; the release sets m_bSelectionMade. The selected flags on the lines must
// match the two ends, so a moving end is unmarked before it changes and marked again after, and
// then the touched lines are redrawn.
void CUnit::OnButtonDown(CDC* dc, UINT flags, POINT point)
{
    if (!dc)
        return; // finding the character under the point measures the text
    const bool shift = (flags & MK_SHIFT) != 0;
    // The anchor is copied out before ClearSelection runs, so a shift press keeps the start of the
    // existing selection. Without one, the caret's place before the press becomes the anchor.
    POSITION anchorLine = m_posLine, anchorText = m_posText;
    int anchorOffset = m_nCaretInLine;
    if (shift && m_bSelecting) {
        anchorLine = m_posSelAnchorLine;
        anchorText = m_posSelAnchorText;
        anchorOffset = m_nAnchorOffset;
    }
    const bool hadSelection = m_bSelecting && m_bSelectionMade;
    if (m_bSelecting)
        ClearSelection(dc);
    if (!PlaceCaretAtPoint(dc, point)) {
        if (hadSelection) {
            MoveCaretToSelectionEnd();
            PlaceCaret(dc);
            UpdateCaret(dc, 1);
        }
        if (!shift)
            return;
    }
    if (!shift)
        return;
    m_posSelAnchorLine = anchorLine;
    m_posSelAnchorText = anchorText;
    m_nAnchorOffset = anchorOffset;
    // Y is the top of the line, so two ends on one line have equal y and x alone decides their
    // order.
    m_nAnchorY = m_nTextTop + GetHeightAboveLine(anchorLine);
    m_nAnchorX = GetLineEndX(dc, anchorLine, anchorText, anchorOffset);
    m_posSelEndLine = m_posSelPrevEndLine = m_posLine;
    m_posSelEndText = m_posText;
    m_nEndOffset = m_nCaretInLine;
    m_nEndY = m_nPrevEndY = m_nTextTop + GetHeightAboveLine(m_posLine);
    m_nEndX = m_nPrevEndX = GetLineEndX(dc, m_posLine, m_posText, m_nCaretInLine);
    m_bSelecting = 1;
    MarkSelectedLines(1);
    RedrawSelectionChange(dc, anchorLine, m_posLine);
    m_bSelectionMade = 0; // the release completes it
}

void CUnit::OnMouseMove(CDC* dc, POINT point)
{
    if (m_bMarked || !dc)
        return;
    // This move only records both ends at the caret and returns, so the caret first follows the
    // pointer on the next move.
    if (!m_bSelecting) {
        // The first move starts a selection at the caret.
        m_posSelAnchorLine = m_posSelEndLine = m_posSelPrevEndLine = m_posLine;
        m_posSelAnchorText = m_posSelEndText = m_posText;
        m_nAnchorOffset = m_nEndOffset = m_nCaretInLine;
        m_nAnchorX = m_nEndX = m_nPrevEndX = m_nCaretX;
        m_nAnchorY = m_nEndY = m_nPrevEndY = m_nLineTop;
        m_bSelecting = 1;
        m_bSelectionMade = 0;
        m_bCaretShown = 0;
        return;
    }
    UINT key = 0;
    const bool scrollsSideways =
        m_bSingleLine && LineAt(GetFirstLinePos())->alignment == kAlignLeftScroll;
    // Vertical overshoot is tested first, so a pointer past a corner moves by line, not sideways.
    if (point.y > m_rcText.bottom)
        key = VK_DOWN;
    else if (point.y < m_rcText.top)
        key = VK_UP;
    else if (scrollsSideways && point.x < m_rcText.left)
        key = VK_LEFT;
    else if (scrollsSideways && point.x > m_rcText.right)
        key = VK_RIGHT;
    if (key) {
        ShowOwnerCaret(false);
        OnKeyDown(key, dc, 1, nullptr, 1);
        ShowOwnerCaret(true);
    } else {
        // With left 10 and right 200, an x of 250 becomes 201, one past the right edge.
        point.x = std::clamp(point.x, int(m_rcText.left), int(m_rcText.right) + 1);
        PlaceCaretAtPoint(dc, point);
    }
    if (m_posLine == m_posSelEndLine && m_nCaretInLine == m_nEndOffset)
        return;
    const POSITION oldEnd = m_posSelEndLine;
    MarkSelectedLines(0);
    m_posSelEndLine = m_posSelPrevEndLine = m_posLine;
    m_posSelEndText = m_posText;
    m_nEndOffset = m_nCaretInLine;
    m_nEndX = m_nPrevEndX = m_nCaretX;
    m_nEndY = m_nPrevEndY = m_nLineTop;
    MarkSelectedLines(1);
    RedrawSelectionChange(dc, oldEnd, m_posLine);
    m_bCaretShown = 1;
}

void CUnit::OnButtonUp(CDC* dc)
{
    if (!dc)
        return;
    bool made = false;
    {
        // The inner block ends the copy's lifetime before the painter below reformats the
        // selection; made carries the result out.
        LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE);
        SetCaretOffset(m_nCaretInLine);
        if (!m_bSelecting)
            return;
        if (m_posSelEndLine == m_posSelAnchorLine && m_nEndOffset == m_nAnchorOffset) {
            // A click without a drag selects nothing.
            MarkSelectedLines(0);
            m_bSelecting = 0;
            m_bSelectionMade = 1;
            m_bCaretShown = 1;
            ShowOwnerCaret(true);
            return;
        }
        // Only a release that completes a selection gets here, so a later release does not apply
        // the painter again.
        if (!m_bSelectionMade) {
            MarkSelectedLines(1);
            m_bSelectionMade = 1;
            made = true;
        }
    }
    if (made && g_bFormatPainterArmed) {
        CharFormatChange painted;
        painted.fullFormat = &FormatPainterRun();
        SetSelectionFormat(dc, &painted);
    }
}

void CUnit::RedrawSelectionChange(CDC* dc, POSITION oldEnd, POSITION newEnd)
{
    if (!dc || !oldEnd || !newEnd)
        return;
    // List positions carry no order, so the lines are compared by index and swapped when the
    // selection moved upwards.
    int a = GetLineIndex(oldEnd), b = GetLineIndex(newEnd);
    if (a > b)
        std::swap(a, b);
    DrawLinesAround(dc, FindLine(a), FindLineText(a), FindLine(b), FindLineText(b));
}

int CUnit::IsSelectionEmpty() const
{
    return !m_bSelecting || (m_nAnchorX == m_nEndX && m_nAnchorY == m_nEndY);
}

int CUnit::SelectAll()
{
    // A single empty line has nothing to select, and the existing selection state is left
    // untouched.
    if (m_pLineList->GetCount() == 1 && TextAt(m_pTextList->GetHeadPosition()).IsEmpty())
        return FALSE;
    m_posSelAnchorLine = GetFirstLinePos();
    m_posSelAnchorText = m_pTextList->GetHeadPosition();
    m_nAnchorOffset = 0;
    m_posSelEndLine = m_posSelPrevEndLine = GetLastLinePos();
    m_posSelEndText = m_pTextList->GetTailPosition();
    m_nEndOffset = TextAt(m_posSelEndText).GetLength();
    // Only the order of the two ends counts here.
    const bool oneLine = m_pLineList->GetCount() == 1;
    // These are not real coordinates. One line gives (0,0) to (10,0), several give (0,0) to
    // (10,10); both read as non-empty and forward.
    m_nAnchorX = m_nAnchorY = 0;
    m_nEndX = m_nPrevEndX = 10;
    m_nEndY = m_nPrevEndY = oneLine ? 0 : 10;
    m_bSelecting = m_bSelectionMade = 1;
    MarkSelectedLines(1);
    return TRUE;
}

int CUnit::SelectAllAndCut(CDC* dc, int copyFirst)
{
    if (!SelectAll())
        return FALSE;
    Cut(dc, copyFirst);
    m_bSelecting = 0;
    return TRUE;
}

RunFormat* CUnit::GetSelectionStartRun()
{
    // In a forward selection the caret sits after the last selected character, so the run is
    // looked up one back: a drag from offset 2 to 5 uses offset 4. Otherwise, or at offset 0, the
    // caret's own run is used.
    const bool forward = m_nEndY > m_nAnchorY || (m_nEndY == m_nAnchorY && m_nEndX > m_nAnchorX);
    LayoutLine* line = LineAt(m_posLine);
    if (forward && m_nCaretInLine > 0) {
        RunLocation loc;
        LocateRunInLine(line, m_nCaretInLine - 1, &loc);
        return loc.run;
    }
    return GetCaretRun();
}

void CUnit::InvertSelection(CDC* dc)
{
    if (!dc)
        return;
    // Relies on the flags alone, drawing each flagged line as a range of one.
    for (int i = 0; i < m_pLineList->GetCount(); ++i) {
        POSITION l = FindLine(i);
        if (LineAt(l)->selected)
            DrawLinesAround(dc, l, FindLineText(i), l, FindLineText(i));
    }
}

void CUnit::MarkSelectedLines(int value)
{
    SetSelectedFlagRange(value, m_posSelAnchorLine, m_posSelEndLine, 0);
}

// Sets the flag on both end lines and those between, in either order: from 5 to 2 covers 2, 3, 4
// and 5. Lines outside keep their flags, so callers clear the old range first.
void CUnit::SetSelectedFlagRange(int value, POSITION from, POSITION to, int direction)
{
    (void)direction; // the range is the same whichever end it is walked from
    if (!from || !to)
        return;
    int a = GetLineIndex(from), b = GetLineIndex(to);
    if (a > b)
        std::swap(a, b);
    POSITION p = FindLine(a);
    // GetNext returns the current line and advances p, which becomes null after the tail and stops
    // the loop.
    for (int i = a; i <= b && p; ++i)
        static_cast<LayoutLine*>(m_pLineList->GetNext(p))->selected = value;
}
