// The combined form's own undo records; the selection formats and the
// position go through the regular form's records.
//
// 0x1950 a row reset to an empty record's cells: type; row (4); column (8);
// n (12); the row's block as stored before the reset (16, n bytes; 0 when
// the row had no cells of its own).
// 0x1910 a choice list's label into a cell, 0x1913 a calendar's date: type;
// row (4); column (8); length of the new text (12); length of the old text
// (16); the new text, then the old (20).
// 0x1960 record spacing: type; new spacing (4); old spacing (8), pixels.
// The alignments of the selection are the regular form's records; their
// redo aligns the combined form's selection.
#include "forms/CombinedForm.h"

#include "grid/FormHostView.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/Exception.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

namespace {

constexpr int kBlankRowHead = 16;
constexpr int kSpacingBytes = 12;
constexpr int kChoiceHead = 20;
// Where the alignment records keep the selection.
constexpr int kVertSelection = 12;
constexpr int kHorzSelection = 8;

} // namespace

int CCombinedForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                              const void* a5)
{
    const bool picked = type == kUndoChoicePick || type == kUndoCalendarPick;
    if (type != kUndoBlankRow && type != kUndoRecordSpacing && !picked)
        return CRegularForm::RecordUndo(type, a1, a2, a3, a4, a5);
    if (g_bUndoReplaying || !m_pView)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    if (type == kUndoRecordSpacing) {
        w.Int(*static_cast<const int*>(a1));
        w.Int(*static_cast<const int*>(a2));
    } else if (picked) {
        const auto& after = *static_cast<const CString*>(a1);
        const auto& before = *static_cast<const CString*>(a2);
        for (int v : {m_cur.row, m_nCurCol, after.GetLength(), before.GetLength()})
            w.Int(v);
        w.Bytes(after.GetString(), after.GetLength());
        w.Bytes(before.GetString(), before.GetLength());
    } else {
        const std::vector<BYTE> row = SnapshotCurrentRow();
        for (int v : {m_cur.row, m_nCurCol, int(row.size())})
            w.Int(v);
        w.Bytes(row.data(), int(row.size()));
    }
    m_pView->PushUndoData(w.Data(), w.Size());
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
    const int type = RecordInt(record, 0);
    const int head = type == kUndoVertAlignment ? kVertSelection : kHorzSelection;
    if (UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize) < head + 16)
        return 1;
    SetSelectionRect(RecordInt(record, head + 4), RecordInt(record, head), RecordInt(record, head + 12),
                     RecordInt(record, head + 8), 0);
    return AlignSelection(type, type == kUndoVertAlignment ? RecordInt(record, 4) : record[4]);
}

int CCombinedForm::ReplayPickedText(const BYTE* record, bool undo)
{
    const int length = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
    if (length < kChoiceHead)
        return 1;
    const int newLength = RecordInt(record, 12), oldLength = RecordInt(record, 16);
    if (newLength < 0 || oldLength < 0 || newLength > length - kChoiceHead
        || oldLength > length - kChoiceHead - newLength
        || !ActivateRecordCell(RecordInt(record, 4), RecordInt(record, 8), 0, 0, 0) || !m_pActiveUnit)
        return 1;
    const char* text = reinterpret_cast<const char*>(record + kChoiceHead) + (undo ? newLength : 0);
    CString value(text, undo ? oldLength : newLength);
    m_pActiveUnit->SetText(&value);
    if (m_pDC)
        m_pActiveUnit->Redraw(m_pDC, nullptr, 1);
    return 1;
}

int CCombinedForm::ReplayRecordSpacing(const BYTE* record, bool undo)
{
    if (UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize) < kSpacingBytes)
        return 1;
    SetRowSpacing(RecordInt(record, undo ? 8 : 4), 0);
    return 1;
}

int CCombinedForm::ReplayBlankRow(const BYTE* record, bool undo)
{
    const int length = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
    if (length < kBlankRowHead)
        return 1;
    const int row = RecordInt(record, 4), column = RecordInt(record, 8), n = RecordInt(record, 12);
    if (n < 0 || n > length - kBlankRowHead || !ActivateRecordCell(row, column, 0, 0, 0))
        return 1;
    if (!undo)
        return ResetRowToBlank(0);
    if (n == 0) {
        ClearCurrentRowCells();
        return 1;
    }
    try {
        LoadRowSnapshot(record + kBlankRowHead, n);
    } catch (CException* e) {
        e->Delete(); // damaged bytes end the replay
    }
    return 1;
}
