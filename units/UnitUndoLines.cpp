// The unit's replay of its line records: horizontal and vertical alignment
// and line spacing.
#include "units/Unit.h"

#include "grid/UndoRecordWriter.h"
#include "platform/gdi/DC.h"
#include "units/UnitUndo.h"

int CUnit::ReplayLineAlignment(CDC* dc, const BYTE* r, bool undo)
{
    if (m_protection.reserved4)
        return 0;
    const POSITION caretLine = m_posLine, caretText = m_posText;
    const int caretOffset = m_nCaretInLine;
    if (m_bSelecting)
        ClearSelection(dc);
    const int n = RecordInt(r, 4);
    const BYTE alignment = r[12];
    for (int i = 0; i < n; ++i) {
        const int index = RecordInt(r, 20 + 8 * i);
        const POSITION p = FindLine(index);
        if (p)
            LineAt(p)->alignment = undo ? r[24 + 8 * i] : alignment;
    }
    m_nPendingAdvance = 0;
    m_posLine = caretLine;
    m_posText = caretText;
    SetCaretOffset(caretOffset);
    if (dc) {
        Redraw(dc, nullptr, 1);
        PlaceCaret(dc);
        UpdateCaret(dc, 1);
    }
    return 1;
}

int CUnit::ReplayVerticalAlignment(CDC* dc, const BYTE* r, bool undo)
{
    if (m_protection.reserved5)
        return 0;
    SetVerticalAlignment(dc, RecordInt(r, undo ? 4 : 8), FALSE, TRUE, TRUE, FALSE);
    return 1;
}

int CUnit::ReplayLineSpacing(CDC* dc, const BYTE* r, bool undo)
{
    if (m_protection.content)
        return 0;
    const int n = RecordInt(r, 8);
    const int pixelsAt = RecordInt(r, 12), pointsAt = RecordInt(r, 16);
    const int newPoints = RecordInt(r, 20);
    POSITION p = FindLine(RecordInt(r, 24));
    if (undo) {
        for (int i = 0; i < n && p; ++i) {
            LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
            line->spacingPixels = RecordInt(r, pixelsAt + 4 * i);
            line->spacingPoints = RecordInt(r, pointsAt + 4 * i);
            CalcLineHeight(line);
        }
        m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
        if (dc) {
            Refresh(dc, nullptr);
            PlaceCaret(dc);
            UpdateCaret(dc, 0);
        }
        return 1;
    }
    // Redo sets the new spacing over the same lines as the change did.
    const POSITION first = p;
    POSITION last = first;
    for (int i = 1; i < n && last; ++i)
        m_pLineList->GetNext(last);
    const int marked = m_bMarked;
    m_bMarked = 0;
    if (m_bSelecting)
        ClearSelection(dc);
    const POSITION caretLine = m_posLine, caretText = m_posText;
    const int caretOffset = m_nCaretInLine;
    if (first && last) {
        SelectTextRange(RecordInt(r, 24), 0, RecordInt(r, 24) + n - 1, 0);
    }
    SetLineSpacing(dc, newPoints);
    if (m_bSelecting)
        ClearSelection(dc);
    m_bMarked = marked;
    m_posLine = caretLine;
    m_posText = caretText;
    SetCaretOffset(caretOffset);
    m_nLineTop = m_nTextTop + GetHeightAboveLine(m_posLine);
    if (dc) {
        PlaceCaret(dc);
        UpdateCaret(dc, 0);
    }
    return 1;
}
