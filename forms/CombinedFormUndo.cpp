// The combined form's own undo records; the selection formats and the
// position go through the regular form's records.
//
// The alignments of the selection are the regular form's records
// (forms/RegularFormUndoLayout.h); their redo aligns the combined form's
// selection.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RegularFormUndoLayout.h"

#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Exception.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

// Every record opens with its type; fields little-endian int32.
// 0x1950 a row reset to an empty record's cells: the row's block as stored
// before the reset follows (n bytes; 0 when the row had no cells of its own).
namespace combined_blank_row {
constexpr int kRow = 4, kColumn = 8;
constexpr int kLength = 12; // n
constexpr int kHead = 16;
} // namespace combined_blank_row

// 0x1910 a choice list's label into a cell, 0x1913 a calendar's date: the new
// text, then the old follow.
namespace combined_picked_text {
constexpr int kRow = 4, kColumn = 8;
constexpr int kNewLength = 12, kOldLength = 16;
constexpr int kHead = 20;
} // namespace combined_picked_text

// 0x1960 record spacing, pixels.
namespace combined_record_spacing {
constexpr int kNew = 4, kOld = 8;
constexpr int kSize = 12;
} // namespace combined_record_spacing

int CCombinedForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                              const void* a5)
{
    const bool picked = type == kUndoChoicePick || type == kUndoCalendarPick;
    if (type != kUndoBlankRow && type != kUndoRecordSpacing && !picked)
        return CRegularForm::RecordUndo(type, a1, a2, a3, a4, a5);
    if (g_bUndoReplaying || !d->m_pView)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    if (type == kUndoRecordSpacing) {
        w.Int(*static_cast<const int*>(a1));
        w.Int(*static_cast<const int*>(a2));
    } else if (picked) {
        const auto& after = *static_cast<const CString*>(a1);
        const auto& before = *static_cast<const CString*>(a2);
        for (int v : {rd->m_rows.Cur().row, rd->m_nCurCol, after.GetLength(), before.GetLength()})
            w.Int(v);
        w.Bytes(after.GetString(), after.GetLength());
        w.Bytes(before.GetString(), before.GetLength());
    } else {
        const std::vector<BYTE> row = SnapshotCurrentRow();
        for (int v : {rd->m_rows.Cur().row, rd->m_nCurCol, int(row.size())})
            w.Int(v);
        w.Bytes(row.data(), int(row.size()));
    }
    d->m_pView->PushUndoData(w.Data(), w.Size());
    return 1;
}

int CCombinedForm::DispatchUndo(const BYTE* record)
{
    switch (RecordInt(record, 0)) {
    case kUndoBlankRow: return ReplayBlankRow(record, true);
    case kUndoRecordSpacing: return ReplayRecordSpacing(record, true);
    case kUndoChoicePick:
    case kUndoCalendarPick: return ReplayPickedText(record, true);
    default: return CRegularForm::DispatchUndo(record);
    }
}

int CCombinedForm::DispatchRedo(const BYTE* record)
{
    switch (RecordInt(record, 0)) {
    case kUndoBlankRow: return ReplayBlankRow(record, false);
    case kUndoRecordSpacing: return ReplayRecordSpacing(record, false);
    case kUndoChoicePick:
    case kUndoCalendarPick: return ReplayPickedText(record, false);
    case kUndoVertAlignment:
    case kUndoHorzAlignment: return ReplayAlignment(record);
    default: return CRegularForm::DispatchRedo(record);
    }
}

int CCombinedForm::ReplayAlignment(const BYTE* record)
{
    // The selection, then the value, where the regular form's record keeps them.
    namespace selection = regular_selection_head;
    const int type = RecordInt(record, 0);
    const int head = type == kUndoVertAlignment ? regular_vert_record::kSelection : regular_horz_record::kSelection;
    if (UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize) < head + selection::kRectSize)
        return 1;
    SetSelectionRect(RecordInt(record, head + selection::kOtherRow), RecordInt(record, head + selection::kAnchorRow),
                     RecordInt(record, head + selection::kOtherColumn),
                     RecordInt(record, head + selection::kAnchorColumn), 0);
    return AlignSelection(type, type == kUndoVertAlignment ? RecordInt(record, regular_vert_record::kNew)
                                                           : record[regular_horz_record::kNew]);
}

int CCombinedForm::ReplayPickedText(const BYTE* record, bool undo)
{
    namespace field = combined_picked_text;
    const int length = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
    if (length < field::kHead)
        return 1;
    const int newLength = RecordInt(record, field::kNewLength), oldLength = RecordInt(record, field::kOldLength);
    if (newLength < 0 || oldLength < 0 || newLength > length - field::kHead
        || oldLength > length - field::kHead - newLength
        || !ActivateRecordCell(RecordInt(record, field::kRow), RecordInt(record, field::kColumn), 0, 0, 0)
        || !d->m_pActiveUnit)
        return 1;
    const char* text = reinterpret_cast<const char*>(record + field::kHead) + (undo ? newLength : 0);
    CString value(text, undo ? oldLength : newLength);
    d->m_pActiveUnit->SetText(&value);
    if (d->m_pDC)
        d->m_pActiveUnit->Redraw(d->m_pDC, nullptr, 1);
    return 1;
}

int CCombinedForm::ReplayRecordSpacing(const BYTE* record, bool undo)
{
    namespace field = combined_record_spacing;
    if (UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize) < field::kSize)
        return 1;
    SetRowSpacing(RecordInt(record, undo ? field::kOld : field::kNew), 0);
    return 1;
}

int CCombinedForm::ReplayBlankRow(const BYTE* record, bool undo)
{
    namespace field = combined_blank_row;
    const int length = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
    if (length < field::kHead)
        return 1;
    const int row = RecordInt(record, field::kRow), column = RecordInt(record, field::kColumn);
    const int n = RecordInt(record, field::kLength);
    if (n < 0 || n > length - field::kHead || !ActivateRecordCell(row, column, 0, 0, 0))
        return 1;
    if (!undo)
        return ResetRowToBlank(0);
    if (n == 0) {
        ClearCurrentRowCells();
        return 1;
    }
    try {
        LoadRowSnapshot(record + field::kHead, n);
    } catch (CException* e) {
        e->Delete(); // damaged bytes end the replay
    }
    return 1;
}
