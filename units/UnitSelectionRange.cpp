// A selection as character offsets from the start of the paragraph that
// holds its earlier end, so that it survives the re-wrapping of its lines;
// and the selection's two ends.
#include "units/Unit.h"

#include "platform/gdi/DC.h"

#include <utility>

namespace {

// The first line of the paragraph that holds a line.
void ParagraphStart(const CPtrList& lines, const CStringList& texts, POSITION* line, POSITION* text)
{
    // Both lists are walked in step. The walk stops at the list's head or when the line before
    // ends its paragraph with a hard break.
    for (;;) {
        POSITION pl = *line, pt = *text;
        lines.GetPrev(pl);
        texts.GetPrev(pt);
        if (!pl || !pt || static_cast<const LayoutLine*>(lines.GetAt(pl))->hardBreak)
            return;
        *line = pl;
        *text = pt;
    }
}

} // namespace

// Without a selection both ends are the caret, so start equals end and SelectByOffsets does
// nothing with the result.
void CUnit::GetSelectionInParagraph(ParagraphSelection* out) const
{
    int firstLine = 0, firstOffset = 0, lastLine = 0, lastOffset = 0;
    if (!GetOrderedSelection(&firstLine, &firstOffset, &lastLine, &lastOffset)) {
        firstLine = lastLine = GetLineIndex(m_posLine);
        firstOffset = lastOffset = m_nCaretInLine;
    }
    POSITION line = FindLine(firstLine), text = FindLineText(firstLine);
    const POSITION selectedText = text;
    ParagraphStart(*m_pLineList, *m_pTextList, &line, &text);
    out->firstLine = line;
    out->lineText = text;
    long long before = 0;
    for (POSITION t = text; t && t != selectedText;)
        before += m_pTextList->GetNext(t).GetLength();
    // Counts the bytes between the two ends: from offset 4 of a 10-byte line to offset 5 of the
    // next, -4 + 10 + 5 = 11. If 20 bytes of the paragraph come before that first line, start is
    // 24 and end 35.
    long long selected = -firstOffset;
    POSITION t = selectedText;
    for (int i = firstLine; i < lastLine && t; ++i)
        selected += m_pTextList->GetNext(t).GetLength();
    selected += lastOffset;
    out->start = int(before + firstOffset);
    out->end = int(out->start + selected);
    // True when the moving end, not the anchor, is the earlier one; an empty selection does not
    // count.
    const bool movingEndFirst = m_bSelecting && m_posSelEndLine && GetLineIndex(m_posSelEndLine) == firstLine
        && m_nEndOffset == firstOffset && (firstLine != lastLine || firstOffset != lastOffset);
    out->caretAtStart = movingEndFirst ? 1 : 0;
}

void CUnit::SetSelectionEnds(CDC* dc, POSITION anchorLine, POSITION anchorText, int anchorOffset, POSITION endLine,
                             POSITION endText, int endOffset)
{
    // Marks of the old selection are cleared before MarkSelectedLines sets the new ones.
    for (POSITION p = GetFirstLinePos(); p;)
        static_cast<LayoutLine*>(m_pLineList->GetNext(p))->selected = 0;
    m_posSelAnchorLine = anchorLine;
    m_posSelAnchorText = anchorText;
    m_nAnchorOffset = anchorOffset;
    m_posSelEndLine = m_posSelPrevEndLine = endLine;
    m_posSelEndText = endText;
    m_nEndOffset = endOffset;
    if (dc) {
        m_nAnchorX = GetLineEndX(dc, anchorLine, anchorText, anchorOffset);
        m_nAnchorY = m_nTextTop + GetHeightAboveLine(anchorLine);
        m_nEndX = GetLineEndX(dc, endLine, endText, endOffset);
        m_nEndY = m_nTextTop + GetHeightAboveLine(endLine);
    } else {
        // Without a DC only the order of the two ends is kept.
        const int a = GetLineIndex(anchorLine), e = GetLineIndex(endLine);
        m_nAnchorX = anchorOffset;
        m_nAnchorY = a;
        m_nEndX = endOffset;
        m_nEndY = e;
    }
    m_nPrevEndX = m_nEndX;
    m_nPrevEndY = m_nEndY;
    m_bSelecting = m_bSelectionMade = 1;
    MarkSelectedLines(1);
}

// The range's first line and text must still be in the lists, as the count starts from them.
// Offsets that reach past the text leave the current selection as it is.
void CUnit::SelectByOffsets(CDC* dc, const ParagraphSelection* range)
{
    if (!range || range->start >= range->end || !range->firstLine)
        return;
    POSITION anchorLine = nullptr, anchorText = nullptr, endLine = nullptr, endText = nullptr;
    int anchorOffset = 0, endOffset = 0;
    long long sum = 0;
    for (POSITION l = range->firstLine, t = range->lineText; l && t;) {
        const POSITION atLine = l, atText = t;
        const int length = TextAt(t).GetLength();
        m_pLineList->GetNext(l);
        m_pTextList->GetNext(t);
        // A start at a line's very end is the next line's start.
        if (!anchorLine && (sum + length > range->start || (sum + length == range->start && !l))) {
            anchorLine = atLine;
            anchorText = atText;
            anchorOffset = int(range->start - sum);
        }
        // With lines of 10 and 12 bytes an end of 10 stays at offset 10 of the first line, while a
        // start of 10 goes to offset 0 of the second.
        if (anchorLine && sum + length >= range->end) {
            endLine = atLine;
            endText = atText;
            endOffset = int(range->end - sum);
            break;
        }
        sum += length;
    }
    if (!anchorLine || !endLine)
        return;
    SetSelectionEnds(dc, anchorLine, anchorText, anchorOffset, endLine, endText, endOffset);
    // SetSelectionEnds has put the anchor at the earlier end; the swap gives a selection made
    // backwards its moving end there again.
    if (range->caretAtStart)
        SwapSelectionEnds();
    if (dc)
        InvertSelection(dc);
}

BOOL CUnit::SwapSelectionEnds()
{
    if (!m_bSelecting || !m_posSelAnchorLine || !m_posSelEndLine)
        return FALSE;
    std::swap(m_posSelAnchorLine, m_posSelEndLine);
    std::swap(m_posSelAnchorText, m_posSelEndText);
    std::swap(m_nAnchorOffset, m_nEndOffset);
    std::swap(m_nAnchorX, m_nEndX);
    std::swap(m_nAnchorY, m_nEndY);
    // The previous end follows, or it would still name the end that has just become the anchor.
    m_posSelPrevEndLine = m_posSelEndLine;
    m_nPrevEndX = m_nEndX;
    m_nPrevEndY = m_nEndY;
    return TRUE;
}

void CUnit::MoveCaretToSelectionEnd(CDC* dc)
{
    MoveCaretToSelectionEnd();
    if (dc)
        PlaceCaret(dc);
}

// Goes to the anchor, which is the later end in the text when the selection was made backwards.
void CUnit::MoveCaretToSelectionStart(CDC* dc)
{
    if (!m_posSelAnchorLine || !m_posSelAnchorText)
        return;
    m_posLine = m_posSelAnchorLine;
    m_posText = m_posSelAnchorText;
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    SetCaretOffset(m_nAnchorOffset);
    if (dc)
        PlaceCaret(dc);
}

// kept must be taken before the lines are wrapped anew. With word wrap the selection is rebuilt
// from those offsets; without it kept is not used, and the text is just placed and redrawn.
// Nothing happens without a DC.
void CUnit::RelayoutSelection(CDC* dc, const ParagraphSelection& kept)
{
    if (!dc)
        return;
    if (m_bWordWrap) {
        RewrapLines(dc, 0, TRUE, nullptr);
        SelectByOffsets(dc, &kept);
        return;
    }
    PlaceTextTop();
    Redraw(dc, nullptr, 1);
}
