// Horizontal alignment of lines, vertical placement of the text block, and
// the owner's caret.
#include "units/Unit_p.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/LineDisplayCopy.h"
#include "units/RunFontCache.h"
#include "units/UnitHostView.h"

#include <cstdlib>

namespace {

// These codes go to RecordUndo with a pointer to the new value, before that value is stored.
constexpr int kUndoLineAlignment = 112;
constexpr int kUndoVerticalAlignment = 114;

} // namespace

// Returns FALSE and leaves *code untouched when there is no line n.
BOOL CUnit::GetLineAlignmentAt(int n, BYTE* code) const
{
    POSITION p = FindLine(n);
    if (!p)
        return FALSE;
    *code = LineAt(p)->alignment;
    return TRUE;
}

BOOL CUnit::CopyLineAlignment(int n, const BYTE* code)
{
    return SetLineAlignment(n, *code);
}

// Neither records undo nor moves the caret, unlike SetAlignment. Returns 0 without a change when
// the position is protected.
int CUnit::SetAllLinesAlignment(CDC* dc, BYTE code)
{
    if (m_protection.displayPosition)
        return 0;
    for (POSITION p = GetFirstLinePos(); p;)
        static_cast<LayoutLine*>(m_pLineList->GetNext(p))->alignment = code;
    if (dc)
        Redraw(dc, nullptr, 1);
    return 1;
}

// While selecting, this sets each line from anchor to end, both included; otherwise it sets just
// the current line. A return of 0 means nothing changed.
int CUnit::SetAlignment(CDC* dc, BYTE code, int recordUndo)
{
    if (m_protection.displayPosition)
        return 0;
    if (m_bSelecting && m_posSelAnchorLine && m_posSelEndLine) {
        const bool anchorFirst = GetLineIndex(m_posSelAnchorLine) <= GetLineIndex(m_posSelEndLine);
        POSITION first = anchorFirst ? m_posSelAnchorLine : m_posSelEndLine;
        POSITION last = anchorFirst ? m_posSelEndLine : m_posSelAnchorLine;
        bool allHaveIt = true;
        for (POSITION p = first; p;) {
            // GetNext moves p on, so the visited position is kept to stop after the last line
            // rather than before it.
            POSITION at = p;
            allHaveIt = allHaveIt && static_cast<LayoutLine*>(m_pLineList->GetNext(p))->alignment == code;
            if (at == last)
                break;
        }
        // One line with a different alignment is enough to go on; a block that already has the
        // code gets a beep and no undo record.
        if (code > kAlignFill || allHaveIt) {
            MessageBeep(0);
            return 0;
        }
        if (recordUndo)
            RecordUndo(kUndoLineAlignment, &code);
        for (POSITION p = first; p;) {
            POSITION at = p;
            static_cast<LayoutLine*>(m_pLineList->GetNext(p))->alignment = code;
            if (at == last)
                break;
        }
        if (dc)
            Redraw(dc, nullptr, 1);
    } else {
        LayoutLine* line = LineAt(m_posLine);
        if (line->alignment == code)
            return 0;
        if (recordUndo)
            RecordUndo(kUndoLineAlignment, &code);
        line->alignment = code;
        m_nPendingAdvance = 0;
        if (dc)
            DrawLine(dc, 0, 0, 0);
    }
    // PlaceCaret must come first, because UpdateCaret reads the caret coordinates it stores.
    if (m_bEditing && dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
    return 1;
}

// With force, the test for an unchanged value and the undo record are both skipped. A value
// outside 0 to 2 is stored without moving the text.
int CUnit::SetVerticalAlignment(CDC* dc, int alignment, BOOL force, BOOL redrawWhenForced, BOOL ignoreProtection,
                                BOOL recordUndo)
{
    if (m_protection.displayPosition && !ignoreProtection)
        return 0;
    if (!force) {
        if (alignment == m_nVertAlign)
            return 0;
        if (recordUndo)
            RecordUndo(kUndoVerticalAlignment, &alignment);
    }
    const int oldTop = m_nTextTop;
    if (alignment >= 0 && alignment <= 2) {
        const int h = GetTextHeight();
        const int room = m_rcText.Height();
        // Text that fills the rectangle leaves no room to shift, so only the setting is kept, for
        // PlaceTextTop to use once the text is shorter.
        if (h >= room) {
            m_nVertAlign = alignment;
            return 1;
        }
        // With a rectangle from 10 to 110 and text 40 high, the top becomes 10, 40 or 70 for
        // alignment 0, 1 or 2.
        m_nTextTop = alignment == 0   ? m_rcText.top
                     : alignment == 1 ? m_rcText.top + (room - h) / 2
                                      : m_rcText.bottom - h;
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    }
    m_nVertAlign = alignment;
    if (!force) {
        if (dc)
            Redraw(dc, nullptr, 1);
        // Without force the redraw has already happened, and this flag instead holds back the
        // caret update.
        if (!redrawWhenForced) {
            m_nCaretY = m_nLineTop;
            if (dc)
                UpdateCaret(dc, 0);
        }
    } else if (redrawWhenForced && dc) {
        Redraw(dc, nullptr, 1);
    }
    MoveSelectionY(m_nTextTop - oldTop);
    return 1;
}

// Recomputes the text top for the current height, then the top of the current line from it.
// Returns the height of the lines above the current one.
int CUnit::PlaceTextTop()
{
    const int h = GetTextHeight();
    const int room = m_rcText.Height();
    if ((m_nVertAlign == 1 || m_nVertAlign == 2) && h < room) {
        const int oldTop = m_nTextTop;
        m_nTextTop = m_nVertAlign == 1 ? m_rcText.top + (room - h) / 2 : m_rcText.bottom - h;
        const int above = GetHeightAboveLine(m_posLine);
        m_nLineTop = m_nTextTop + above;
        MoveSelectionY(m_nTextTop - oldTop);
        return above;
    }
    // Text that has outgrown the rectangle may still have its old centred or bottom top, say 40
    // where the rectangle starts at 10; it is pulled up to 10. A top already at or above the edge
    // stays.
    if ((m_nVertAlign == 1 || m_nVertAlign == 2) && m_nTextTop > m_rcText.top)
        m_nTextTop = m_rcText.top;
    const int above = GetHeightAboveLine(m_posLine);
    m_nLineTop = m_nTextTop + above;
    return above;
}

void CUnit::ShowOwnerCaret(bool show)
{
    if (!m_bEditing || !m_pOwner)
        return;
    if (show)
        m_pOwner->ShowCaret();
    else
        m_pOwner->HideCaret();
}

// The caret is shown last because UpdateCaret may create a new one, and Windows creates carets
// hidden.
void CUnit::RedrawFromCurrentLine(CDC* dc)
{
    RedrawFromCurrentLineNoCaret(dc);
    UpdateCaret(dc, 0);
    ShowOwnerCaret(true);
}

// Leaves the caret hidden on return, so the caller has to show it again.
void CUnit::RedrawFromCurrentLineNoCaret(CDC* dc)
{
    ShowOwnerCaret(false);
    m_nPendingAdvance = 0;
    const int h = GetTextHeight();
    // In a centred or bottom-aligned block a height change moves the lines above too, so drawing
    // from the current line down would not be enough.
    if ((m_nVertAlign == 1 || m_nVertAlign == 2) && h < m_rcText.Height()) {
        PlaceTextTop();
        Redraw(dc, nullptr, 1);
        return;
    }
    if (m_nLineTop < m_rcText.top) {
        // The current line moved above the rectangle: the text starts at its top again.
        m_nTextTop = m_rcText.top;
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
        Redraw(dc, nullptr, 1);
        return;
    }
    // DrawLine takes no line argument, so the loops below move these members from line to line,
    // and they are restored at the end.
    const POSITION savedLine = m_posLine, savedText = m_posText;
    const int savedTop = m_nLineTop;
    // Start at the first line of the selected block that ends here.
    for (;;) {
        POSITION prevLine = m_posLine, prevText = m_posText;
        m_pLineList->GetPrev(prevLine);
        m_pTextList->GetPrev(prevText);
        if (!prevLine || !LineAt(prevLine)->selected)
            break;
        m_posLine = prevLine;
        m_posText = prevText;
        m_nLineTop -= LineAt(m_posLine)->totalHeight;
    }
    bool reachedEnd = false;
    for (;;) {
        const LayoutLine* line = LineAt(m_posLine);
        // Selected lines are still drawn past the bottom edge, so the block is followed to its
        // end.
        if (m_nLineTop >= m_rcText.bottom && !line->selected)
            break;
        DrawLine(dc, 0, 0, 0);
        m_nLineTop += line->totalHeight;
        POSITION nextLine = m_posLine, nextText = m_posText;
        m_pLineList->GetNext(nextLine);
        m_pTextList->GetNext(nextText);
        if (!nextLine) {
            reachedEnd = true;
            break;
        }
        m_posLine = nextLine;
        m_posText = nextText;
    }
    // m_nLineTop is now the bottom of the last line; what remains beneath it holds no text and
    // gets background only.
    if (reachedEnd && m_nLineTop < m_rcText.bottom) {
        const CRect below(m_rcText.left, m_nLineTop, m_rcText.right, m_rcText.bottom);
        DrawBackgroundBand(dc, below, 0, 0);
    }
    m_posLine = savedLine;
    m_posText = savedText;
    m_nLineTop = savedTop;
}

// Expects the line to have its new height already: oldHeight is the former one and d is new minus
// old.
void CUnit::ShowLineHeightChange(CDC* dc, int oldHeight, int d)
{
    const int h = GetTextHeight();
    if ((m_nVertAlign == 1 || m_nVertAlign == 2) && h < m_rcText.Height()) {
        PlaceTextTop();
        m_nCaretY = m_nLineTop;
        Redraw(dc, nullptr, 1);
        return;
    }
    ShowOwnerCaret(false);
    if (m_fill.style == -1 && !NeedsFullBackgroundRedraw()) {
        // Move the drawn lines below by d and draw this one again.
        ScrollRecord scroll;
        scroll.dy = d;
        scroll.left = m_rcText.left;
        scroll.right = m_rcText.right;
        // The strip starts at the line's old bottom edge. With a top of 30, an old height of 20
        // and d = 5, what was drawn at 50 moves to 55.
        scroll.top = m_nLineTop + oldHeight;
        scroll.bottom = m_rcText.bottom;
        ScrollTextArea(dc, &scroll, 0);
        DrawLine(dc, 0, 0, 0);
        if (d < 0) {
            // A shorter line pulls the rest up and leaves a strip of -d at the bottom to redraw:
            // for d = -5 and a bottom of 110, from 105 to 110.
            const CRect uncovered(m_rcText.left, m_rcText.bottom + d, m_rcText.right, m_rcText.bottom);
            Redraw(dc, uncovered, 1);
        }
    } else {
        const int bottom = DrawLinesFromCurrent(dc, 0, nullptr, 1, nullptr, 1);
        if (bottom < m_rcText.bottom)
            DrawBackgroundInRect(dc, CRect(m_rcText.left, bottom, m_rcText.right, m_rcText.bottom), 0);
    }
    ShowOwnerCaret(true);
}

void CUnit::PlaceCaret(CDC* dc)
{
    POINT pt;
    GetCharPos(&pt, dc, m_nCaretInLine);
    m_nCaretX = pt.x;
    m_nCaretY = pt.y;
}

// Uses the stored caret coordinates, so they must be current. With remeasure it first tidies the
// line's runs, which can change the line height.
int CUnit::UpdateCaret(CDC* dc, int remeasure)
{
    if (!m_bEditing)
        return 0;
    if (m_pOleItem) {
        DestroyCaret();
        return 1;
    }
    const int oldHeight = LineAt(m_posLine)->totalHeight;
    if (remeasure && RemoveEmptyRuns(m_posLine)) {
        // Removing an empty run can bring two equal runs together, so merging follows, then
        // measuring; the caret offset is set again because the runs have changed.
        MergeEqualRuns(m_posLine);
        CalcLineHeightAt(m_posLine);
        SetCaretOffset(m_nCaretInLine);
        const int d = LineAt(m_posLine)->totalHeight - oldHeight;
        if (d != 0 && dc)
            ShowLineHeightChange(dc, oldHeight, d);
    }

    LineDisplayCopy copy(dc, this, m_posLine, m_posText, FALSE);
    SetCaretOffset(m_nCaretInLine);
    const RunFormat* run = GetCaretRun();
    IUnitHostView* view = HostView();
    ShowFontNameInToolBar(run->font.lfFaceName);
    ShowFontSizeInToolBar(run);
    ShowFontWidthInToolBar(run);

    m_nCaretWidth = 2;
    // lfHeight is negative when it gives a character height, hence the absolute value.
    m_nCaretHeight = std::abs(run->font.lfHeight);
    int top = m_nCaretY;
    if (dc) {
        TEXTMETRICA tm{};
        CFont* old = dc->SelectObject(CRunFontCache::Get(run->font));
        dc->GetTextMetrics(&tm);
        if (old)
            dc->SelectObject(old);
        // Lowers the caret for a run smaller than the line's font height: 30 against 18 puts it 12
        // further down.
        top += GetLineFontHeight(dc, m_posLine) - tm.tmHeight;
    }
    // A host view, if present, decides about focus; otherwise the owner window must have it. The
    // toolbar is updated either way.
    const bool focused = view ? view->HasUnitFocus() != 0 : (m_pOwner && CWnd::GetFocus() == m_pOwner);
    if (!focused || !m_pOwner)
        return 1;
    CRect caret(m_nCaretX, top, m_nCaretX + m_nCaretWidth, top + m_nCaretHeight);
    CRect shown;
    if (!shown.IntersectRect(caret, m_rcText) || IsPictureBound() || IsOleUnit() || IsMetafileUnit())
        DestroyCaret();
    else
        m_pOwner->CreateSolidCaret(shown.Width(), shown.Height());
    // A clipped caret is placed at its visible part: a caret from 5 to 25 in a rectangle starting
    // at 10 is created 15 high and placed at 10.
    POINT at = caret.IsRectEmpty() ? caret.TopLeft() : (shown.IsRectEmpty() ? caret.TopLeft() : shown.TopLeft());
    // SetCaretPos expects client coordinates, while the layout works in the logical units of the
    // DC.
    if (dc)
        dc->LPtoDP(&at);
    CWnd::SetCaretPos(at);
    return 1;
}
