// The unit's replay of its line records: horizontal and vertical alignment
// and line spacing.
#include "units/Unit_p.h"

#include "platform/gdi/DC.h"
#include "units/UndoRecordWriter.h"
#include "units/UnitUndo.h"

// Undo gives each line its own old alignment, redo gives all of them the one new value. The caret
// is saved before the selection is cleared and put back after the loop, which changes nothing but
// alignment bytes, so the saved positions stay usable.
int CUnitUndoReplay::ReplayLineAlignment(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.reserved4)
        return 0;
    const POSITION caretLine = m_unit.m_posLine, caretText = m_unit.m_posText;
    const int caretOffset = m_unit.m_nCaretInLine;
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    using namespace undo_line_alignment;
    const int n = RecordInt(r, kCount);
    const BYTE alignment = r[kNewAlignment];
    for (int i = 0; i < n; ++i) {
        // Entry 2 starts at 20 + 8 * 2 = 36, with its line index there and its old alignment at
        // 40. An index that no longer has a line is skipped.
        const BYTE* entry = r + kLines + kLineBytes * i;
        const POSITION p = m_unit.FindLine(RecordInt(entry, 0));
        if (p)
            m_unit.LineAt(p)->alignment = undo ? entry[kOldAlignment] : alignment;
    }
    m_unit.m_nPendingAdvance = 0;
    m_unit.m_posLine = caretLine;
    m_unit.m_posText = caretText;
    m_unit.SetCaretOffset(caretOffset);
    if (dc) {
        m_unit.Redraw(dc, nullptr, 1);
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 1);
    }
    return 1;
}

int CUnitUndoReplay::ReplayVerticalAlignment(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.reserved5)
        return 0;
    m_unit.SetVerticalAlignment(dc, RecordInt(r, undo ? unit_undo::kOld : unit_undo::kNew), FALSE, TRUE, TRUE, FALSE);
    return 1;
}

// Undo writes the stored spacings straight into the lines, because each line may have had its own.
// Redo has one value for all and goes through SetLineSpacing with a temporary selection.
int CUnitUndoReplay::ReplayLineSpacing(CDC* dc, const BYTE* r, bool undo)
{
    if (m_unit.m_protection.content)
        return 0;
    using namespace undo_line_spacing;
    const int n = RecordInt(r, kCount);
    const int pixelsAt = RecordInt(r, kPixelsAt), pointsAt = RecordInt(r, kPointsAt);
    const int newPoints = RecordInt(r, kNewPoints);
    const int firstLine = RecordInt(r, kFirstLine);
    POSITION p = m_unit.FindLine(firstLine);
    if (undo) {
        for (int i = 0; i < n && p; ++i) {
            LayoutLine* line = static_cast<LayoutLine*>(m_unit.m_pLineList->GetNext(p));
            line->spacingPixels = RecordInt(r, pixelsAt + unit_undo::kIntBytes * i);
            line->spacingPoints = RecordInt(r, pointsAt + unit_undo::kIntBytes * i);
            m_unit.CalcLineHeight(line);
        }
        // The heights of lines above the caret may have changed, so the top of its line is worked
        // out again before the caret is drawn.
        m_unit.m_nLineTop = m_unit.m_nTextTop + m_unit.GetHeightAboveLine(m_unit.m_posLine);
        if (dc) {
            m_unit.Refresh(dc, nullptr);
            m_unit.PlaceCaret(dc);
            m_unit.UpdateCaret(dc, 0);
        }
        return 1;
    }
    // Redo sets the new spacing over the same lines as the change did.
    const POSITION first = p;
    // This walk only checks that all n lines still exist: it takes n - 1 steps, and if the list
    // ends sooner, last becomes null and no selection is made.
    POSITION last = first;
    for (int i = 1; i < n && last; ++i)
        m_unit.m_pLineList->GetNext(last);
    // The flag is off while the spacing is set and gets its former value back afterwards.
    const int marked = m_unit.m_bMarked;
    m_unit.m_bMarked = 0;
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    // Read after the old selection is cleared and before the temporary one is made, so that the
    // caret returns to where it stood and not to an end of the temporary range.
    const POSITION caretLine = m_unit.m_posLine, caretText = m_unit.m_posText;
    const int caretOffset = m_unit.m_nCaretInLine;
    if (first && last) {
        m_unit.SelectTextRange(firstLine, 0, firstLine + n - 1, 0);
    }
    m_unit.SetLineSpacing(dc, newPoints);
    if (m_unit.m_bSelecting)
        m_unit.ClearSelection(dc);
    m_unit.m_bMarked = marked;
    m_unit.m_posLine = caretLine;
    m_unit.m_posText = caretText;
    m_unit.SetCaretOffset(caretOffset);
    m_unit.m_nLineTop = m_unit.m_nTextTop + m_unit.GetHeightAboveLine(m_unit.m_posLine);
    if (dc) {
        m_unit.PlaceCaret(dc);
        m_unit.UpdateCaret(dc, 0);
    }
    return 1;
}
