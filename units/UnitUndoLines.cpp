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
    using namespace undo_line_alignment;
    const int n = RecordInt(r, kCount);
    const BYTE alignment = r[kNewAlignment];
    for (int i = 0; i < n; ++i) {
        const BYTE* entry = r + kLines + kLineBytes * i;
        const POSITION p = FindLine(RecordInt(entry, 0));
        if (p)
            LineAt(p)->alignment = undo ? entry[kOldAlignment] : alignment;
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
    SetVerticalAlignment(dc, RecordInt(r, undo ? unit_undo::kOld : unit_undo::kNew), FALSE, TRUE, TRUE, FALSE);
    return 1;
}

int CUnit::ReplayLineSpacing(CDC* dc, const BYTE* r, bool undo)
{
    if (m_protection.content)
        return 0;
    using namespace undo_line_spacing;
    const int n = RecordInt(r, kCount);
    const int pixelsAt = RecordInt(r, kPixelsAt), pointsAt = RecordInt(r, kPointsAt);
    const int newPoints = RecordInt(r, kNewPoints);
    const int firstLine = RecordInt(r, kFirstLine);
    POSITION p = FindLine(firstLine);
    if (undo) {
        for (int i = 0; i < n && p; ++i) {
            LayoutLine* line = static_cast<LayoutLine*>(m_pLineList->GetNext(p));
            line->spacingPixels = RecordInt(r, pixelsAt + unit_undo::kIntBytes * i);
            line->spacingPoints = RecordInt(r, pointsAt + unit_undo::kIntBytes * i);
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
        SelectTextRange(firstLine, 0, firstLine + n - 1, 0);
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
