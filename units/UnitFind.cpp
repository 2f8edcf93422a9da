// Bringing a line of a unit into its rectangle, and finding a text in the
// unit's lines for the find commands.
#include "units/Unit.h"

#include "platform/gdi/DC.h"

#include <cstring>

// Starts from the current line, whose top m_nLineTop is known, and adds or takes off line heights
// until line n is reached. Below the current line the top of line n is tested against the
// rectangle's bottom, otherwise its bottom against the rectangle's top, so a line that is partly
// visible counts as in view. Running out of lines gives FALSE.
BOOL CUnit::IsLineInView(int n) const
{
    const int current = GetLineIndex(m_posLine);
    if (n > current) {
        int top = m_nLineTop;
        POSITION p = m_posLine;
        for (int i = current; i < n && p; ++i)
            top += static_cast<const LayoutLine*>(m_pLineList->GetNext(p))->totalHeight;
        return p && top < m_rcText.bottom;
    }
    int top = m_nLineTop;
    POSITION p = m_posLine;
    for (int i = current; i > n && p; --i) {
        m_pLineList->GetPrev(p);
        if (!p)
            return FALSE;
        top -= LineAt(p)->totalHeight;
    }
    return p && top + LineAt(p)->totalHeight > m_rcText.top;
}

// A line below the former one ends up flush with the rectangle's bottom, any other flush with its
// top. The former index must be read before SetCurrentLine moves m_posLine.
void CUnit::ScrollLineIntoView(CDC* dc, int n)
{
    const int former = GetLineIndex(m_posLine);
    if (!SetCurrentLine(n))
        return;
    const int h = LineAt(m_posLine)->totalHeight;
    const int lineTop = n > former ? int(m_rcText.bottom) - h : int(m_rcText.top);
    m_nTextTop = lineTop - GetHeightAboveLine(m_posLine);
    m_nLineTop = lineTop;
    m_nCaretY = m_nLineTop;
    if (dc) {
        ShowOwnerCaret(false);
        Redraw(dc, nullptr, 1);
        ShowOwnerCaret(true);
    }
}

namespace {

// The start of the last match in text before `limit`, each search going on
// after the match before it; -1 for none.
int FindLastBefore(const CString& text, const char* what, int limit)
{
    // FindText turns away an empty text, so n is at least 1 and each search moves on. For "ab" in
    // "abab" a limit of 4 gives 2; a limit of 3 gives 0, as the second match would end at 4.
    const int n = int(std::strlen(what));
    int last = -1;
    for (int at = text.Find(what, 0); at >= 0 && at + n <= limit; at = text.Find(what, at + n))
        last = at;
    return last;
}

} // namespace

// Each line is searched by itself, so a match never spans two lines. When nothing is found, the
// selection and the caret stay as they were.
BOOL CUnit::FindText(CDC* dc, const char* text, BOOL forward, BOOL fromCaret)
{
    if (!text || !*text || !m_pLineList)
        return FALSE;
    if (m_pLineList->GetCount() == 1 && TextAt(m_pTextList->GetHeadPosition()).IsEmpty())
        return FALSE;
    const int length = int(std::strlen(text));
    const int lines = m_pLineList->GetCount();
    const int caretLine = GetLineIndex(m_posLine);
    int foundLine = -1, foundAt = -1;
    if (forward) {
        int n = fromCaret ? caretLine : 0;
        POSITION t = FindLineText(n);
        // Only the first line is searched from the caret; the step sets from to 0 for those after
        // it.
        for (int from = fromCaret ? m_nCaretInLine : 0; t; ++n, from = 0) {
            const int at = m_pTextList->GetNext(t).Find(text, from);
            if (at >= 0) {
                foundLine = n;
                foundAt = at;
                break;
            }
        }
    } else {
        int n = fromCaret ? caretLine : lines - 1;
        POSITION t = FindLineText(n);
        for (bool first = true; t; --n, first = false) {
            const CString& line = m_pTextList->GetPrev(t);
            // On the caret's line a match must end at or before the caret; on other lines the
            // whole length is open.
            const int at = FindLastBefore(line, text, first && fromCaret ? m_nCaretInLine : line.GetLength());
            if (at >= 0) {
                foundLine = n;
                foundAt = at;
                break;
            }
        }
    }
    if (foundLine < 0)
        return FALSE;
    ClearSelection(dc);
    if (foundLine != caretLine) {
        if (IsLineInView(foundLine))
            SetCurrentLine(foundLine);
        else
            ScrollLineIntoView(dc, foundLine);
    }
    // A match of 3 bytes at offset 5 puts the caret at 8 going forward and at 5 going back.
    SetCaretOffset(forward ? foundAt + length : foundAt);
    m_nPendingAdvance = 0;
    if (dc)
        PlaceCaret(dc);
    // The anchor at the match's end, the moving end at its start.
    ParagraphSelection match;
    // The record takes its positions from the current line, so the found line has to be made
    // current first.
    match.firstLine = m_posLine;
    match.lineText = m_posText;
    match.start = foundAt;
    match.end = foundAt + length;
    match.caretAtStart = 1;
    SelectByOffsets(dc, &match);
    return TRUE;
}
