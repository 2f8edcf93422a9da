// The caret: offsets to pixels and back, and the character under a point.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/UnitCaretState.h"
#include "units/UnitHostView.h"

#include <vector>

// Converts text offsets to caret pixels and points to offsets, and scrolls the host view to keep
// the caret in sight. The line list and the text list run in parallel, one node each per line, so
// the two positions must always move together. The current line, its top and the caret offsets are
// shared members: GetLineEndX borrows them to measure and puts them back, while HitTestLineByX and
// the placing methods change them for good. Both scrolling methods shift the device context's
// origin by what the view reports as scrolled, so later conversions match the screen.
int CUnit::GetLineEndX(CDC* dc, POSITION line, POSITION text, int offset)
{
    const POSITION savedLine = m_posLine, savedText = m_posText;
    const int savedInLine = m_nCaretInLine, savedInRun = m_nCaretInRun;
    const POSITION savedRun = LineAt(line)->currentRun;
    m_posLine = line;
    m_posText = text;
    POINT p{};
    GetCharPos(&p, dc, offset);
    LineAt(line)->currentRun = savedRun;
    m_posLine = savedLine;
    m_posText = savedText;
    m_nCaretInLine = savedInLine;
    m_nCaretInRun = savedInRun;
    return p.x;
}

// Makes the given line current and puts the caret before the character under x, that is the first
// whose right edge lies beyond x. With widths 10, 10, 10 from 100, x = 115 gives offset 1 and
// caret 110; x = 140 passes them all and gives offset 3 and caret 130.
POSITION CUnit::HitTestLineByX(CDC* dc, POSITION text, int x, int y, POSITION linePos)
{
    m_posLine = linePos;
    m_posText = text;
    const CString& s = TextAt(text);
    int offset = 0;
    // An empty line has no widths to add up, so the caret goes to the line's own start.
    int caretX = LineAt(linePos)->lineX;
    if (!s.IsEmpty()) {
        LineDisplayCopy copy(dc, this, linePos, text, FALSE);
        LayoutLine* line = LineAt(linePos);
        LinePlacement place;
        PlaceLine(dc, line->alignment, line, &s, &place, FALSE);
        std::vector<int> widths;
        MeasureLineChars(dc, line, s, &widths);
        int x0 = place.lineX;
        offset = s.GetLength();
        for (int i = place.firstOffset; i < s.GetLength();) {
            const int w = widths[size_t(i)];
            x0 += w;
            if (x < x0) {
                offset = i;
                x0 -= w;
                break;
            }
            // Stepping over both bytes keeps the caret from landing inside a character. Only the
            // lead byte's entry is read, so it must hold the whole width.
            i += IsDBCSLeadByte(BYTE(s[i])) && i + 1 < s.GetLength() ? 2 : 1;
        }
        caretX = x0;
        SetCaretOffset(offset);
    }
    SetCaretOffset(offset);
    m_nCaretX = caretX;
    m_nCaretY = y;
    return LineAt(linePos)->currentRun;
}

int CUnit::PlaceCaretAtPoint(CDC* dc, POINT pointIn)
{
    POINT point = pointIn;
    if (HostView() && m_pOwner) {
        const CPoint scrolled = ScrollViewToPoint(dc, &point);
        if (scrolled.x != 0 || scrolled.y != 0) {
            // Keep the point on the client area the view now shows.
            CRect client;
            m_pOwner->GetClientRect(client);
            // The scroll has already shifted the origin of dc, so this gives the client area in
            // the new logical coordinates.
            dc->DPtoLP(client);
            point.x = std::clamp(point.x, int(client.left), int(client.right) - 1);
            point.y = std::clamp(point.y, int(client.top), int(client.bottom) - 1);
        }
    }
    // A point up to 4 units past the right edge still counts; the left side has no such margin.
    if (point.x < m_rcText.left || point.x > m_rcText.right + 4)
        return FALSE;
    // Walk from the current line towards the point.
    POSITION l = m_posLine, t = m_posText;
    int top = m_nLineTop;
    const bool up = point.y < top;
    for (;;) {
        const int h = LineAt(l)->totalHeight;
        if (point.y >= top && point.y < top + h)
            break;
        POSITION nl = l, nt = t;
        if (up) {
            m_pLineList->GetPrev(nl);
            m_pTextList->GetPrev(nt);
        } else {
            m_pLineList->GetNext(nl);
            m_pTextList->GetNext(nt);
        }
        if (!nl || !nt)
            return FALSE;
        top = up ? top - LineAt(nl)->totalHeight : top + h;
        l = nl;
        t = nt;
    }
    // A line cut by the rectangle's edge is reached from its neighbour with
    // an arrow key, which scrolls the text to show it.
    UINT key = 0;
    const int h = LineAt(l)->totalHeight;
    POSITION last = GetLastLinePos();
    // The last line has no neighbour below and the first none above, so these are hit directly
    // even when cut.
    if (top < m_rcText.top && l != last) {
        top += h;
        m_pLineList->GetNext(l);
        m_pTextList->GetNext(t);
        key = VK_UP;
    } else if (top + h > m_rcText.bottom && top >= m_rcText.top && !IsFirstLine(l)) {
        m_pLineList->GetPrev(l);
        m_pTextList->GetPrev(t);
        top -= LineAt(l)->totalHeight;
        key = VK_DOWN;
    }
    // Kept because HitTestLineByX overwrites both members, and the caret is updated only if one of
    // them changed.
    const POSITION oldLine = m_posLine;
    const int oldOffset = m_nCaretInLine;
    HitTestLineByX(dc, t, point.x, top, l);
    m_nLineTop = top;
    m_nLineX = LineAt(l)->lineX;
    if (oldLine != m_posLine || oldOffset != m_nCaretInLine)
        UpdateCaret(dc, 1);
    if (key) {
        ShowOwnerCaret(false);
        OnKeyDown(key, dc, 1, nullptr, 1);
        ShowOwnerCaret(true);
    }
    return TRUE;
}

int CUnit::PlaceCaretAtLineStart(CDC* dc)
{
    PlaceCaret(dc);
    UpdateCaret(dc, 1);
    return 1;
}

// Shows the caret at the offset already set; MoveCaretToLineEnd sets it beforehand.
int CUnit::PlaceCaretAtLineEnd(CDC* dc)
{
    PlaceCaret(dc);
    UpdateCaret(dc, 1);
    return 1;
}

int CUnit::MoveCaretHome(CDC* dc)
{
    m_posLine = GetFirstLinePos();
    m_posText = m_pTextList->GetHeadPosition();
    m_nLineTop = m_nTextTop;
    SetCaretOffset(0);
    PlaceCaret(dc);
    return m_nCaretY;
}

int CUnit::MoveCaretToLineEnd(CDC* dc)
{
    SetCaretToLineEnd();
    return PlaceCaretAtLineEnd(dc);
}

void CUnit::ResetTextPosition()
{
    m_posLine = GetFirstLinePos();
    m_posText = m_pTextList->GetHeadPosition();
    SetCaretOffset(0);
    LineAt(m_posLine)->currentRun = LineAt(m_posLine)->runs->GetHeadPosition();
    m_nTextLeft = m_nLineX = m_rcText.left;
    m_nTextTop = m_nLineTop = m_rcText.top;
    const int h = GetTextHeight();
    // In a rectangle from 100 to 160, text 20 high starts at 120 when centred and at 140 when set
    // to the bottom. Text that fills or exceeds the height starts at the top, so its first line
    // shows.
    if (h < m_rcText.Height()) {
        if (m_nVertAlign == 1)
            m_nTextTop = m_nLineTop = m_rcText.top + (m_rcText.Height() - h) / 2;
        else if (m_nVertAlign == 2)
            m_nTextTop = m_nLineTop = m_rcText.bottom - h;
    }
}

CPoint CUnit::ScrollViewToPoint(CDC* dc, POINT* point)
{
    IUnitHostView* view = HostView();
    if (!view || !m_pOwner || !dc)
        return CPoint(0, 0);
    CRect client;
    m_pOwner->GetClientRect(client);
    CPoint p(*point);
    dc->LPtoDP(&p);
    CSize by(0, 0);
    if (p.x > client.right)
        by.cx = p.x - client.right;
    else if (p.x < client.left)
        by.cx = p.x - client.left;
    const int lineHeight = GetCaretLineHeight();
    CRect text = m_rcText;
    dc->LPtoDP(text);
    // Room for a whole caret line is wanted below the point, but the view scrolls down only while
    // the text reaches past the client area.
    if (p.y < client.top)
        by.cy = p.y - client.top;
    else if (p.y + lineHeight > client.bottom && client.bottom < text.bottom)
        by.cy = p.y + lineHeight - client.bottom;
    const CSize done = by.cx || by.cy ? view->ScrollUnitView(by) : CSize(0, 0);
    // The view may scroll less than asked, so only the reported distance counts. At one logical
    // unit per pixel, the opposite shifts of origin and point keep the point at the same place on
    // the screen, now over the text scrolled in there.
    if (done.cx || done.cy) {
        dc->OffsetViewportOrg(-done.cx, -done.cy);
        point->x += done.cx;
        point->y += done.cy;
    }
    return CPoint(done.cx, done.cy);
}

int CUnit::ScrollCaretIntoView(CDC* dc)
{
    IUnitHostView* view = HostView();
    if (!view || !m_pOwner || !dc || !m_posLine)
        return 0;
    CRect client;
    m_pOwner->GetClientRect(client);
    CPoint caret(m_nCaretX, m_nLineTop);
    // Top and bottom are converted separately, so the caret's height is compared in device units.
    // The top is tested first and wins when both lie outside.
    CPoint bottom(m_nCaretX, m_nLineTop + GetCaretLineHeight());
    dc->LPtoDP(&caret);
    dc->LPtoDP(&bottom);
    CSize by(0, 0);
    if (caret.x > client.right)
        by.cx = caret.x - client.right;
    else if (caret.x < client.left)
        by.cx = caret.x - client.left;
    if (caret.y < client.top)
        by.cy = caret.y - client.top;
    else if (bottom.y > client.bottom)
        by.cy = bottom.y - client.bottom;
    if (!by.cx && !by.cy)
        return 0;
    const CSize done = view->ScrollUnitView(by);
    dc->OffsetViewportOrg(-done.cx, -done.cy);
    return done.cx || done.cy;
}

// AttachContent finds the line again by lineIndex, since a saved position may have left the list,
// and looks the saved run up in that line before using it.
void CUnit::SaveCaretState(UnitCaretState* record) const
{
    record->caretInLine = m_nCaretInLine;
    record->caretInRun = m_nCaretInRun;
    record->lineIndex = GetLineIndex(m_posLine);
    record->lineText = m_posText;
    record->line = m_posLine;
    record->currentRun = m_posLine ? LineAt(m_posLine)->currentRun : nullptr;
    record->textLeft = m_nTextLeft;
    record->textTop = m_nTextTop;
    record->lineX = m_nLineX;
    record->lineTop = m_nLineTop;
    record->selecting = m_bSelecting;
    record->selectionMade = m_bSelectionMade;
    record->caretX = m_nCaretX;
    record->caretY = m_nCaretY;
}
