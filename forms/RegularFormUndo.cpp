// The undo records of the record area. Row heights, column widths and the
// record row height are recorded and replayed; the other edits of the record
// area are accepted and keep nothing yet. Records of the form core (the
// position record among them) are the base's; a column's binding and input
// list: RegularFormBindingUndo.cpp.
//
// 0x18A0 column widths, 0x18B0 row heights of the selection:
//   offset  size  meaning
//   0       4     type
//   4       4     anchor row
//   8       4     other row
//   12      4     anchor column
//   16      4     other column
//   20      4     n, the number of values in each list
//   24      4     offset of the old values (52)
//   28      4     offset of the new values (52 + 4n)
//   32      4     0x18B0: inner flag (else 0)
//   36      4     0x18B0: host row
//   40      4     0x18B0: host column
//   44      4     0x18B0: new record row height, 0 or less when unchanged
//   48      4     record row height before the change
//   52      4n    old values, then 4n new values
// 0x18B5 record row height: type, new height, old height (12 bytes).
//
// 0x1860 colour of the selected cells: type; the 44-byte fill block (4);
// anchor row, other row, anchor column, other column (48..60); current
// column, current row (64, 68); inner flag, host row, host column (72..80);
// the default cell's colour before (84); one old colour per selected cell (88).
// 0x1870 selected cells cleared: type; n rows (4); offset of the rows (8);
// offset and length of the contents (12, 16); first and last row, first and
// last column (20..32); host row, host column (36, 40); inner flag (44); the
// first row of each stored block (48); the archived cells of the stored
// columns row by row.
// 0x1920 vertical alignment: type; new value (4); the default cell's value
// before (8); anchor row, other row, anchor column, other column (12..24);
// current column, current row (28, 32); inner flag, host row, host column
// (36..44); one old int per selected cell (48).
// 0x1930 horizontal alignment: type; byte 4 the new value, byte 5 the
// default cell's before; anchor row, other row, anchor column, other column
// (8..20); current column, current row (24, 28); inner flag, host row, host
// column (32..40); one old byte per selected cell (44).
// The selected cells are met in the order of CRegularForm::ForEachSelectedCell.
//
// 0x1800 one move of a line of the record area (44 bytes): type; row and
// column (the host's in an inner form) (4, 8); inner row and column, -1
// outside an inner form (12, 16); kind of the line (20); distance (24);
// the keep flag (28); inner flag (32); row borders: the row's height before
// and after the move (36, 40).
//
// 0x1880 character formats of the selected cells:
//   offset  size  meaning
//   0       4     type
//   4       4     0
//   8       4     anchor row
//   12      4     smaller selected column
//   16      4     other row
//   20      4     larger selected column
//   24      4     pool index of the change's whole format, -1 for none
//   28      188   the change's face (zero when it has none)
//   216     4     1 when the change has a face
//   220     168   the change (CharFormatChange.h), pointer slots 0
//   388     4     inner flag
//   392     8     host row and column (the current cell outside an inner form)
//   400     4     pool index of the default cell's format before, -1 for none
//   404           per selected cell its number of runs and, per run, the
//                 pool index of its format and its length (a cell holds
//                 runs of several formats)
//
// 0x18F0 rows sorted (60-byte head, then two lists of n ints): type;
// ascending and as-text flags (4, 8); 1 when a selection was sorted (12);
// anchor row and other row (16, 20); sort column (24); the further rows of
// the block in front, -1 for none (28); n (32); offsets of the order list
// (60) and of the row counts (60 + 4n) (36, 40); host row and column, -1
// outside an inner form (44, 48); 0: no open block of new-record rows (52);
// 0 (56); per block in its sorted order its place before the sort; per
// block in the old order its further rows.
#include "forms/RegularForm.h"

#include "grid/CharFormatRecord.h"
#include "grid/FormHostView.h"
#include "grid/UndoRecordWriter.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/UIntArray.h"
#include "units/CharFormatChange.h"
#include "units/FillBlock.h"
#include "units/RunFormat.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "platform/core/LogFont.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kPositionRecord = 0x1010;
constexpr int kPositionBytes = 20;
constexpr int kFirstRegularRecord = 0x1800;
constexpr int kLastRegularRecord = 0x1AD0;
constexpr int kCellTexts = 0x1975;
constexpr int kColumnButtonRemoved = 0x1976;
constexpr int kColumnButtonSet = 0x1977;
constexpr int kColumnWidths = 0x18A0;
constexpr int kRowHeights = 0x18B0;
constexpr int kRecordRowHeight = 0x18B5;
constexpr int kSizesHead = 52;
constexpr int kSelectionFill = 0x1860;
constexpr int kLineSetting = 0x1850;
constexpr int kLineSettingHead = 100;
constexpr int kClearCells = 0x1870;
constexpr int kVertAlignment = 0x1920;
constexpr int kHorzAlignment = 0x1930;
constexpr int kLineMove = 0x1800;
constexpr int kCharFormat = 0x1880;
constexpr int kCharFormatFull = 24;
constexpr int kCharFormatDefault = 400;
constexpr int kCharFormatCells = 404;
static_assert(kCharFormatFull + kCharFormatRecordBytes + 12 == kCharFormatDefault);
constexpr int kRowSort = 0x18F0;
constexpr int kBindingEdit = 0x19B0;
constexpr int kInputListEdit = 0x19C0;
constexpr int kBindingHead = 96;
constexpr int kInputListHead = 32;
constexpr int kCalcSet = 0x18C0;
constexpr int kCalcRemoved = 0x18D0;
constexpr int kCalcsDeleted = 0x18E0;
constexpr int kCalcDecimals = 0x1940;
constexpr int kOptionToggled = 0x1955;
constexpr int kCellValueFirst = 0x1900; // pictures, pasted bitmaps, metafiles, files
constexpr int kCellValueLast = 0x1907;
// A cell's OLE object deleted or inserted: the cell-value layout, the object
// in the data.
constexpr int kOleObjectDeleted = 0x1AC0;
constexpr int kOleObjectInserted = 0x1AD0;
constexpr int kSortHead = 60;
constexpr int kInsertColumns = 0x1810;
constexpr int kInsertRows = 0x1820;
constexpr int kDeleteRow = 0x1830;
constexpr int kDeleteColumn = 0x1840;
constexpr int kStructureHead = 64;
constexpr int kFillHead = 88;
constexpr int kClearHead = 48;
constexpr int kVertHead = 48;
constexpr int kHorzHead = 44;

void AppendList(UndoRecordWriter& w, const CUIntArray& values)
{
    for (int i = 0; i < values.GetSize(); ++i)
        w.Int(int32_t(values[i]));
}

CUIntArray ReadList(const BYTE* record, int offset, int count)
{
    CUIntArray values;
    for (int i = 0; i < count; ++i)
        values.Add(UINT(RecordInt(record, offset + 4 * i)));
    return values;
}

// The eight values a structure record keeps, as the edits hand them over.
std::array<int, 8> StructureValues(int type, const void* a1, const void* a2)
{
    std::array<int, 8> v{};
    const auto* first = static_cast<const int*>(a1);
    const auto* second = static_cast<const int*>(a2);
    switch (type) {
    case kInsertColumns: std::copy(first, first + 3, v.begin()); break;
    case kDeleteColumn: std::copy(first, first + 4, v.begin()); break;
    case kInsertRows:
        std::copy(first, first + 4, v.begin());
        std::copy(second, second + 4, v.begin() + 4);
        break;
    case kDeleteRow:
        std::copy(first, first + 4, v.begin());
        v[4] = *second;
        v[5] = 1;
        break;
    default: break;
    }
    return v;
}

} // namespace

int CRegularForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                             const void* a5)
{
    // The form core's records name grid nodes, which the record area has
    // not: they are not made here (the position record is made by name).
    if (type < kFirstRegularRecord || type > kLastRegularRecord)
        return 1;
    if (g_bUndoReplaying || !m_pView)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    switch (type) {
    case kRecordRowHeight:
        w.Int(*static_cast<const int*>(a1));
        w.Int(m_nRowHeight);
        break;
    case kColumnWidths:
    case kRowHeights: {
        const auto& before = *static_cast<const CUIntArray*>(a1);
        const auto& after = *static_cast<const CUIntArray*>(a2);
        const int n = std::min(before.GetSize(), after.GetSize());
        for (int v : {m_nSelAnchorRow, m_nSelEndRow, m_nSelAnchorCol, m_nSelEndCol, n, kSizesHead, kSizesHead + 4 * n})
            w.Int(v);
        const bool rows = type == kRowHeights;
        w.Int(rows ? m_bInnerForm : 0);
        w.Int(rows ? m_cur.row : 0);
        w.Int(rows ? m_nCurCol : 0);
        w.Int(rows && a5 ? *static_cast<const int*>(a5) : 0);
        w.Int(rows && a4 ? *static_cast<const int*>(a4) : m_nRowHeight);
        CUIntArray oldValues, newValues;
        for (int i = 0; i < n; ++i) {
            oldValues.Add(before[i]);
            newValues.Add(after[i]);
        }
        AppendList(w, oldValues);
        AppendList(w, newValues);
        break;
    }
    case kLineMove: {
        const int distance = *static_cast<const int*>(a1);
        const int kind = *static_cast<const int*>(a2);
        const int* marks = static_cast<const int*>(a5);
        for (int v : {marks[0], marks[1], marks[2], marks[3], kind, distance, *static_cast<const int*>(a3),
                      *static_cast<const int*>(a4)})
            w.Int(v);
        const int before = LineMovedRowHeight(kind);
        w.Int(before);
        w.Int(before + distance);
        break;
    }
    case kCharFormat: {
        const auto& change = *static_cast<const CharFormatChange*>(a1);
        for (int v : {0, m_nSelAnchorRow, std::min(m_nSelAnchorCol, m_nSelEndCol), m_nSelEndRow,
                      std::max(m_nSelAnchorCol, m_nSelEndCol)})
            w.Int(v);
        WriteCharFormatParts(w, change);
        for (int v : {int(m_bInnerForm), m_cur.row, m_nCurCol, DefaultCellFormatIndex()})
            w.Int(v);
        ForEachSelectedCell([&](CContentBlock& cell, int, int) {
            const std::vector<RunPair> pairs = cell.GetRunFormats();
            w.Int(int(pairs.size()));
            for (const RunPair& pair : pairs) {
                w.Int(pair.poolIndex);
                w.Int(pair.count);
            }
        });
        break;
    }
    case kRowSort: {
        const auto& sort = *static_cast<const RowSortUndo*>(a1);
        const int n = int(sort.order.size());
        for (int v : {sort.ascending, sort.asText, sort.ranged, sort.ranged ? m_nSelAnchorRow : 0,
                      sort.ranged ? m_nSelEndRow : 0, sort.column, -1, n, kSortHead, kSortHead + 4 * n, -1, -1, 0, 0})
            w.Int(v);
        for (int v : sort.order)
            w.Int(v);
        for (int v : sort.furtherRows)
            w.Int(v);
        break;
    }
    case kLineSetting:
        if (!WriteLineSettingRecord(w, *static_cast<const LineStyleSettings*>(a1), *static_cast<const int*>(a2),
                                    *static_cast<const int*>(a3), *static_cast<const int*>(a4)))
            return 0;
        break;
    case kSelectionFill: {
        const auto* fill = static_cast<const FillBlock*>(a1);
        w.Bytes(fill, int(sizeof(FillBlock)));
        WriteSelectionHead(w);
        w.Int(int32_t(DefaultCell().GetBackColour()));
        ForEachSelectedCell([&](CContentBlock& cell, int, int) { w.Int(int32_t(cell.GetBackColour())); });
        break;
    }
    case kVertAlignment:
        w.Int(*static_cast<const int*>(a1));
        w.Int(DefaultCell().GetVertAlignment());
        WriteSelectionHead(w);
        ForEachSelectedCell([&](CContentBlock& cell, int, int) { w.Int(cell.GetVertAlignment()); });
        break;
    case kHorzAlignment: {
        const BYTE bytes[4] = {*static_cast<const BYTE*>(a1), DefaultCell().GetHorzAlignment(), 0, 0};
        w.Bytes(bytes, 4);
        WriteSelectionHead(w);
        ForEachSelectedCell([&](CContentBlock& cell, int, int) {
            const BYTE b = cell.GetHorzAlignment();
            w.Bytes(&b, 1);
        });
        break;
    }
    case kClearCells:
        if (!WriteClearedCells(w, *static_cast<const CUIntArray*>(a1)))
            return 0;
        break;
    case kCellTexts:
        WriteCellTextsRecord(w, *static_cast<const std::vector<int>*>(a1), *static_cast<const CStringArray*>(a2),
                             *static_cast<const CStringArray*>(a3));
        break;
    case kColumnButtonRemoved:
    case kColumnButtonSet:
        WriteColumnButtonRecord(w, type, static_cast<const CZarnButtonCtrl*>(a1),
                                static_cast<const CZarnButtonCtrl*>(a2), a3 ? *static_cast<const int*>(a3) : 0);
        break;
    case kCalcSet:
    case kCalcRemoved:
    case kCalcsDeleted:
    case kCalcDecimals:
        if (!WriteCalcRecord(w, type, a1, a2))
            return 0;
        break;
    case kOptionToggled:
        WriteOptionRecord(w, a1, a2, a3, a4);
        break;
    case kCellValueFirst:
    case kCellValueFirst + 1:
    case kCellValueFirst + 5:
    case kCellValueFirst + 6:
    case kCellValueLast:
    case kOleObjectDeleted:
    case kOleObjectInserted:
        WriteCellValueRecord(w, a1, a2, a3);
        break;
    case kInsertColumns:
    case kInsertRows:
    case kDeleteRow:
    case kDeleteColumn: {
        // The record's values, then the structure before the edit.
        if (!WriteStructureRecord(w, StructureValues(type, a1, a2).data()))
            return 0;
        break;
    }
    default:
        return 1; // not recorded yet
    }
    m_pView->PushUndoData(w.Data(), w.Size());
    return 1;
}

// The form's default cell; a form without one answers with a blank cell.
const CContentBlock& CRegularForm::DefaultCell() const
{
    static const CContentBlock blank(0, nullptr);
    return m_pDefaultBlock ? *m_pDefaultBlock : blank;
}

void CRegularForm::WriteSelectionHead(UndoRecordWriter& w) const
{
    for (int v : {m_nSelAnchorRow, m_nSelEndRow, m_nSelAnchorCol, m_nSelEndCol, m_nCurCol, m_cur.row, m_bInnerForm,
                  m_cur.row, m_nCurCol})
        w.Int(v);
}

int CRegularForm::WriteClearedCells(UndoRecordWriter& w, const CUIntArray& columns)
{
    std::vector<int> rows;
    const std::vector<BYTE> contents = ArchiveSelectedColumns(columns, &rows);
    if (rows.empty())
        return 0;
    int r1 = 0, r2 = 0;
    GetSelectedRowRange(&r1, &r2);
    const int n = int(rows.size());
    for (int v : {n, kClearHead, kClearHead + 4 * n, int(contents.size()), r1, r2, int(columns[0]),
                  int(columns[columns.GetSize() - 1]), m_cur.row, m_nCurCol, m_bInnerForm})
        w.Int(v);
    for (int row : rows)
        w.Int(row);
    w.Bytes(contents.data(), int(contents.size()));
    return 1;
}

int CRegularForm::DispatchUndo(const BYTE* record)
{
    return ReplayRegularRecord(record, true);
}

int CRegularForm::DispatchRedo(const BYTE* record)
{
    return ReplayRegularRecord(record, false);
}

// The smallest length of each record type's fixed part.
static int HeadBytes(int type)
{
    switch (type) {
    case kPositionRecord: return kPositionBytes;
    case kRecordRowHeight: return 12;
    case kColumnWidths:
    case kRowHeights: return kSizesHead;
    case kSelectionFill: return kFillHead;
    case kLineSetting: return kLineSettingHead;
    case kVertAlignment: return kVertHead;
    case kHorzAlignment: return kHorzHead;
    case kClearCells: return kClearHead;
    case kLineMove: return 44;
    case kRowSort: return kSortHead;
    case kCharFormat: return kCharFormatCells;
    case kBindingEdit: return kBindingHead;
    case kInputListEdit: return kInputListHead;
    case kInsertColumns:
    case kInsertRows:
    case kDeleteRow:
    case kDeleteColumn: return kStructureHead;
    default: return 4;
    }
}

int CRegularForm::ReplayRegularRecord(const BYTE* record, bool undo)
{
    const int type = RecordInt(record, 0);
    if ((type >= kFirstRegularRecord && type <= kLastRegularRecord) || type == kPositionRecord) {
        // The header in front of a record in the log gives its length.
        m_nReplayLength = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
        if (!ReplayFits(0, HeadBytes(type)))
            return 1;
    }
    switch (type) {
    case kPositionRecord: {
        // The first pair is where the edit behind it was made, the second
        // where the next one was.
        const int row = RecordInt(record, undo ? 4 : 12), column = RecordInt(record, undo ? 8 : 16);
        if (row >= 0 && column >= 0) {
            SetTrackedPosition(POINT{row, column});
            ActivateReplayedCell(row, column);
        }
        return 1;
    }
    case kRecordRowHeight:
        SetRecordRowHeight(RecordInt(record, undo ? 8 : 4));
        return 1;
    case kColumnWidths:
    case kRowHeights: {
        const int n = RecordInt(record, 20);
        if (n <= 0 || n > m_nReplayLength / 8 || !ReplayFits(RecordInt(record, undo ? 24 : 28), 4 * n))
            return 1;
        const CUIntArray values = ReadList(record, RecordInt(record, undo ? 24 : 28), n);
        // The selection the sizes belong to comes back first.
        RestoreSelection(record, 4);
        if (type == kColumnWidths)
            return SetSelectedColumnWidths(values);
        const int newRecordHeight = RecordInt(record, 44);
        const int recordHeight = newRecordHeight > 0 ? (undo ? RecordInt(record, 48) : newRecordHeight) : -1;
        return SetSelectedRowHeights(values, recordHeight, -1, -1);
    }
    case kSelectionFill:
    case kVertAlignment:
    case kHorzAlignment:
        return ReplayRangeFormat(record, type, undo);
    case kLineSetting:
        return ReplayLineSetting(record, undo);
    case kClearCells:
        return ReplayClearedCells(record, undo);
    case kRowSort:
        return ReplayRowSort(record, undo);
    case kCharFormat:
        return ReplayCharFormat(record, undo);
    case kCellTexts:
        return ReplayCellTexts(record, undo);
    case kColumnButtonRemoved:
    case kColumnButtonSet:
        return ReplayColumnButton(record, undo);
    case kCalcSet:
    case kCalcRemoved:
    case kCalcsDeleted:
    case kCalcDecimals:
        return ReplayCalcRecord(record, undo);
    case kOptionToggled:
        return ReplayOptionRecord(record, undo);
    case kCellValueFirst:
    case kCellValueFirst + 1:
    case kCellValueFirst + 5:
    case kCellValueFirst + 6:
    case kCellValueLast:
    case kOleObjectDeleted:
    case kOleObjectInserted:
        return ReplayCellValueRecord(record, undo);
    case kBindingEdit:
        return undo ? UndoBinding(record) : RedoBinding(record);
    case kInputListEdit:
        return undo ? UndoInputList(record) : RedoInputList(record);
    case kInsertColumns:
    case kInsertRows:
    case kDeleteRow:
    case kDeleteColumn:
        return ReplayStructureRecord(record, undo);
    case kLineMove: {
        const int kind = RecordInt(record, 20);
        const bool rowBorder = kind == kLineRowTop || kind == kLineRowBottom;
        if (kind < 4)
            ActivateCell(RecordInt(record, RecordInt(record, 32) ? 12 : 4),
                         RecordInt(record, RecordInt(record, 32) ? 16 : 8), 0);
        const int distance = rowBorder ? RecordInt(record, undo ? 36 : 40) - LineMovedRowHeight(kind)
                                       : (undo ? -RecordInt(record, 24) : RecordInt(record, 24));
        return MoveTableLine(kind, distance, RecordInt(record, 28), -1, -1);
    }
    default:
        if (type >= kFirstRegularRecord && type <= kLastRegularRecord)
            return 1;
        return undo ? CTableForm::DispatchUndo(record) : CTableForm::DispatchRedo(record);
    }
}

void CRegularForm::RestoreSelection(const BYTE* record, int offset)
{
    ClearCellSelection(1);
    SetSelectionRect(RecordInt(record, offset + 4), RecordInt(record, offset), RecordInt(record, offset + 12),
                     RecordInt(record, offset + 8), 0);
}

int CRegularForm::ReplayRangeFormat(const BYTE* record, int type, bool undo)
{
    const int head = type == kSelectionFill ? 48 : type == kVertAlignment ? 12 : 8;
    RestoreSelection(record, head);
    if (!undo) {
        if (type == kSelectionFill) {
            FillBlock fill;
            std::memcpy(&fill, record + 4, sizeof fill);
            return SetSelectionFill(&fill);
        }
        if (type == kVertAlignment)
            return SetSelectionVertAlignment(RecordInt(record, 4));
        return SetSelectionHorzAlignment(record[4]);
    }
    int at = type == kSelectionFill ? kFillHead : type == kVertAlignment ? kVertHead : kHorzHead;
    ForEachSelectedCell([&](CContentBlock& cell, int, int) {
        if (!ReplayFits(at, type == kHorzAlignment ? 1 : 4))
            return; // a cell the record does not know keeps its value
        if (type == kSelectionFill) {
            cell.SetBackColour(COLORREF(RecordInt(record, at)));
            at += 4;
        } else if (type == kVertAlignment) {
            cell.SetVertAlignment(RecordInt(record, at));
            at += 4;
        } else {
            cell.SetAllLinesAlignment(record[at]);
            at += 1;
        }
    });
    if (SelectionCoversAll() && m_pDefaultBlock) {
        if (type == kSelectionFill)
            m_pDefaultBlock->SetBackColour(COLORREF(RecordInt(record, 84)));
        else if (type == kVertAlignment)
            m_pDefaultBlock->SetVertAlignment(RecordInt(record, 8));
        else
            m_pDefaultBlock->SetAllLinesAlignment(record[5]);
    }
    if (IsCurrentCellSelected() && m_pActiveUnit)
        GetCurrentContentBlock()->ApplyToUnit(m_pActiveUnit);
    InvalidateLogical(m_rcSelection);
    return 1;
}

int CRegularForm::ReplayClearedCells(const BYTE* record, bool undo)
{
    const int r1 = RecordInt(record, 20), r2 = RecordInt(record, 24);
    const int c1 = RecordInt(record, 28), c2 = RecordInt(record, 32);
    ClearCellSelection(1);
    SetSelectionRect(r2, r1, c2, c1, 0);
    if (!undo) {
        ClearSelectedCells();
        return 1;
    }
    CUIntArray columns;
    GetSelectedInputColumns(&columns); // the selection was just set to the record's
    const int n = RecordInt(record, 4);
    const int rowsAt = RecordInt(record, 8);
    if (n < 0 || n > m_nReplayLength / 4 || !ReplayFits(rowsAt, 4 * n) ||
        !ReplayFits(RecordInt(record, 12), RecordInt(record, 16)))
        return 1;
    CMemFile file;
    file.Write(record + RecordInt(record, 12), UINT(RecordInt(record, 16)));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        for (int i = 0; i < n; ++i) {
            POSITION pos = nullptr;
            CUnitArray* block = SplitRowBlockAt(&pos, RecordInt(record, rowsAt + 4 * i));
            for (int k = 0; k < columns.GetSize(); ++k) {
                CContentBlock* cell = block ? block->GetCell(int(columns[k])) : nullptr;
                CContentBlock spare(0, nullptr);
                CContentBlock* into = cell ? cell : &spare;
                into->ClearText();
                into->Serialize(ar, 0, nullptr);
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    if (IsCurrentCellSelected() && m_pActiveUnit && m_pDC) {
        AttachCurrentCell();
        m_pActiveUnit->Refresh(m_pDC, nullptr);
    }
    InvalidateLogical(m_rcSelection);
    for (int i = 0; i < n; ++i)
        for (int c = c1; c <= c2; ++c)
            RecalcAfterCellChange(RecordInt(record, rowsAt + 4 * i), c);
    return 1;
}

int CRegularForm::LineMovedRowHeight(int kind) const
{
    if (kind != kLineRowTop && kind != kLineRowBottom)
        return 0;
    int top = 0, height = 0;
    GetRowTopAndHeight(kind == kLineRowTop ? m_cur.row - 1 : m_cur.row, &top, &height);
    return height;
}

int CRegularForm::ReplayRowSort(const BYTE* record, bool undo)
{
    const int ranged = RecordInt(record, 12);
    const int column = RecordInt(record, 24);
    ClearCellSelection(1);
    if (ranged)
        SetSelectionRect(RecordInt(record, 20), RecordInt(record, 16), column, column, 0);
    if (!undo)
        return SortRows(RecordInt(record, 4), RecordInt(record, 8), column, -1, -1);
    // The sorted blocks stand where the sort put them: each goes back to its place.
    const int n = RecordInt(record, 32);
    std::vector<POSITION> sorted;
    if (ranged)
        ForEachSelectedBlock([&](CUnitArray*, int, POSITION at) { sorted.push_back(at); });
    else
        for (POSITION p = m_pRows->GetHeadPosition(); p; m_pRows->GetNext(p))
            sorted.push_back(p);
    if (int(sorted.size()) < n || n <= 0 || n > m_nReplayLength / 8 || !ReplayFits(RecordInt(record, 36), 4 * n) ||
        !ReplayFits(RecordInt(record, 40), 4 * n))
        return 1;
    sorted.resize(size_t(n));
    std::vector<CUnitArray*> original(size_t(n), nullptr);
    for (int k = 0; k < n; ++k) {
        const int place = RecordInt(record, RecordInt(record, 36) + 4 * k);
        if (place < 0 || place >= n || original[size_t(place)])
            return 1; // a damaged record changes nothing
        original[size_t(place)] = BlockAt(sorted[size_t(k)]);
    }
    POSITION before = sorted.front();
    m_pRows->GetPrev(before);
    for (POSITION at : sorted)
        m_pRows->RemoveAt(at);
    POSITION insertAt = before;
    for (int k = 0; k < n; ++k) {
        CUnitArray* block = original[size_t(k)];
        block->SetFurtherRows(RecordInt(record, RecordInt(record, 40) + 4 * k));
        insertAt = insertAt ? m_pRows->InsertAfter(insertAt, block) : m_pRows->AddHead(block);
    }
    m_cur = RowPosition{m_pRows->GetHeadPosition(), 0, 0};
    m_top = m_cur;
    m_posMerge = nullptr;
    ReattachCurrentCell();
    if (!ranged)
        ActivateCell(0, 0, kClearSelection);
    if (CWnd* wnd = GetFormWnd())
        wnd->Invalidate(FALSE);
    return 1;
}

// The pool index of the default cell's format; -1 for a form without one.
int CRegularForm::DefaultCellFormatIndex() const
{
    RunFormat run = {};
    return m_pDefaultBlock && m_pDefaultBlock->GetDefaultFormat(&run) ? InternRunFormat(&run) : -1;
}

int CRegularForm::ReplayCharFormat(const BYTE* record, bool undo)
{
    ClearCellSelection(1);
    SetSelectionRect(RecordInt(record, 16), RecordInt(record, 8), RecordInt(record, 20), RecordInt(record, 12), 0);
    if (!undo) {
        RunFormat full = {};
        LOGFONTA face = {};
        return ApplyCharFormatToSelection(ReadCharFormatParts(record + kCharFormatFull, &full, &face));
    }
    CUnit unit(CRect(), GetFormWnd(), nullptr, 1);
    unit.FreeTextModel();
    int at = kCharFormatCells;
    ForEachSelectedCell([&](CContentBlock& cell, int row, int column) {
        if (!ReplayFits(at, 4))
            return;
        const int count = RecordInt(record, at);
        if (count < 0 || count > m_nReplayLength / 8 || !ReplayFits(at + 4, 8 * count)) {
            at = m_nReplayLength;
            return;
        }
        at += 4;
        std::vector<RunPair> pairs(size_t(std::max(0, count)));
        for (RunPair& pair : pairs) {
            pair.poolIndex = RecordInt(record, at);
            pair.count = RecordInt(record, at + 4);
            at += 8;
        }
        unit.SetRect(GetCellRect(row, column), 1, 1);
        cell.ApplyRunFormats(&unit, pairs.data(), int(pairs.size()));
    });
    // A whole area took the default cell with it: its format comes back, its
    // device sizes worked out again.
    if (const RunFormat* pooled = RunFormatPool::GetAt(RecordInt(record, kCharFormatDefault));
        pooled && m_pDefaultBlock && SelectionCoversAll()) {
        RunFormat before = *pooled;
        unit.ConvertRunFontSize(&before, 1);
        m_pDefaultBlock->SetDefaultFormat(&before);
    }
    if (IsCurrentCellSelected() && m_pActiveUnit)
        ReattachCurrentCell();
    InvalidateLogical(m_rcSelection);
    return 1;
}
