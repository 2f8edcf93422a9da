// The undo records of the record area. Row heights, column widths and the
// record row height are recorded and replayed; the other edits of the record
// area are accepted and keep nothing yet. Records of the form core (the
// position record among them) are the base's; a column's binding and input
// list: RegularFormBindingUndo.cpp.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RegularFormUndoLayout.h"

#include "grid/CharFormatRecord.h"
#include "grid/FormHostView.h"
#include "grid/FormUndoLayout.h"
#include "grid/TableFormPrivate.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/LogFont.h"
#include "platform/core/MemFile.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Wnd.h"
#include "units/CharFormatChange.h"
#include "units/FillBlock.h"
#include "units/RunFormat.h"
#include "units/RunFormatPool.h"
#include "units/TextPacking.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

#include <algorithm>
#include <array>
#include <cstring>

// Layouts of the record area's records (those other readers meet too:
// forms/RegularFormUndoLayout.h). Every record opens with its type; offsets
// are in bytes, fields little-endian int32 unless noted.

// 0x18A0 column widths, 0x18B0 row heights of the selection: the fixed part,
// then n old values and n new ones.
namespace regular_sizes_record {
// Read through RestoreSelection, so the four words must keep the order of regular_selection_head:
// anchor row at 4, other row at 8, anchor column at 12, other column at 16. The count follows
// directly at 20.
constexpr int kSelection = 4; // the selection head's first four words
constexpr int kCount = 20;    // n
// These two words hold where the lists start, and the replay takes the places from the record
// instead of working them out. With n = 3 the old values start at 52, the new ones at 64, and the
// record ends at 76.
constexpr int kOldValuesAt = 24, kNewValuesAt = 28; // offsets: kHead, kHead + 4n
// 0x18B0 only (0 for 0x18A0): inner flag, host row and column, the new
// record row height (0 or less when unchanged); then the height before.
constexpr int kInner = 32, kHostRow = 36, kHostColumn = 40;
// Doubles as the switch for the record row height on replay: only a value above 0 makes the word
// at 48 count.
constexpr int kNewRecordHeight = 44;
constexpr int kOldRecordHeight = 48;
constexpr int kHead = 52;
} // namespace regular_sizes_record

// 0x18B5 record row height.
namespace regular_record_height {
constexpr int kNew = 4, kOld = 8;
constexpr int kSize = 12;
} // namespace regular_record_height

// 0x1870 selected cells cleared: the first row of each stored block, then
// the archived cells of the stored columns row by row.
namespace regular_clear_record {
// With two stored blocks the row list takes bytes 48 to 55 and the archived cells start at 56. The
// archive holds no row or column numbers, so its cells can be matched only by walking rows and
// columns in the order of writing.
constexpr int kRowCount = 4;
constexpr int kRowsAt = 8;
constexpr int kContentsAt = 12, kContentsLength = 16;
constexpr int kFirstRow = 20, kLastRow = 24, kFirstColumn = 28, kLastColumn = 32;
constexpr int kHostRow = 36, kHostColumn = 40, kInner = 44;
constexpr int kHead = 48;
} // namespace regular_clear_record

// 0x1800 one move of a line of the record area.
namespace regular_line_move {
constexpr int kRow = 4, kColumn = 8;            // the host's in an inner form
constexpr int kInnerRow = 12, kInnerColumn = 16; // -1 outside an inner form
constexpr int kKind = 20;
constexpr int kDistance = 24;
constexpr int kKeep = 28;
constexpr int kInner = 32;
// Both are filled for every kind of line, but the replay reads them for the two row borders only.
// The other kinds are replayed from kDistance.
constexpr int kHeightBefore = 36, kHeightAfter = 40; // row borders: the row's height
constexpr int kSize = 44;
} // namespace regular_line_move

// 0x1880 character formats of the selected cells. Word 4 is 0. The change
// in the order of WriteCharFormatParts; per selected cell its number of runs
// and, per run, the pool index of its format and its length.
namespace regular_char_format {
// The columns are stored in ascending order whichever way the selection was drawn, while the rows
// keep their anchor and other end.
constexpr int kAnchorRow = 8, kSmallerColumn = 12, kOtherRow = 16, kLargerColumn = 20;
constexpr int kChange = 24;
constexpr int kInner = 388;
constexpr int kHostRow = 392, kHostColumn = 396; // the current cell outside an inner form
constexpr int kDefaultBefore = 400; // pool index of the default cell's format, -1 for none
constexpr int kCells = 404;
constexpr int kRunCountBytes = 4;
constexpr int kRunBytes = 8, kRunLength = 4; // the pool index first
static_assert(kChange + kCharFormatRecordBytes == kInner);
} // namespace regular_char_format

// 0x18F0 rows sorted: per block in its sorted order its place before the
// sort, then per block in the old order its further rows.
namespace regular_sort_record {
constexpr int kAscending = 4, kAsText = 8;
constexpr int kRanged = 12; // 1 when a selection was sorted
constexpr int kAnchorRow = 16, kOtherRow = 20;
constexpr int kColumn = 24;
constexpr int kFrontRows = 28; // the further rows of the block in front, -1 for none
constexpr int kCount = 32;     // n
// Both lists have n entries of four bytes. With n = 3 the order starts at 60 and the further rows
// at 72.
constexpr int kOrderAt = 36, kFurtherRowsAt = 40; // offsets: kHead, kHead + 4n
constexpr int kHostRow = 44, kHostColumn = 48; // -1 outside an inner form
constexpr int kOpenBlock = 52; // 0: no open block of new-record rows; 56 is 0
constexpr int kHead = 60;
} // namespace regular_sort_record

namespace {

// Lies outside the range below, so RecordUndo turns it away, yet ReplayRegularRecord handles it
// here and does not pass it to the base.
constexpr int kPositionRecord = 0x1010;
constexpr int kFirstRegularRecord = 0x1800;
// Both ends are inclusive. A new record type outside them would be refused by RecordUndo and
// handed to the base on replay.
constexpr int kLastRegularRecord = 0x1AD0;
constexpr int kCellTexts = 0x1975;
constexpr int kColumnButtonRemoved = 0x1976;
constexpr int kColumnButtonSet = 0x1977;
constexpr int kColumnWidths = 0x18A0;
constexpr int kRowHeights = 0x18B0;
constexpr int kRecordRowHeight = 0x18B5;
constexpr int kSelectionFill = 0x1860;
constexpr int kLineSetting = 0x1850;
constexpr int kClearCells = 0x1870;
constexpr int kVertAlignment = 0x1920;
constexpr int kHorzAlignment = 0x1930;
constexpr int kLineMove = 0x1800;
constexpr int kCharFormat = 0x1880;
constexpr int kRowSort = 0x18F0;
constexpr int kBindingEdit = 0x19B0;
constexpr int kInputListEdit = 0x19C0;
constexpr int kCalcSet = 0x18C0;
constexpr int kCalcRemoved = 0x18D0;
constexpr int kCalcsDeleted = 0x18E0;
constexpr int kCalcDecimals = 0x1940;
constexpr int kOptionToggled = 0x1955;
// Of the eight numbers from 0x1900 to 0x1907 only the first two and the last three have cases in
// the switches below.
constexpr int kCellValueFirst = 0x1900; // pictures, pasted bitmaps, metafiles, files
constexpr int kCellValueLast = 0x1907;
// A cell's OLE object deleted or inserted: the cell-value layout, the object
// in the data.
constexpr int kOleObjectDeleted = 0x1AC0;
constexpr int kOleObjectInserted = 0x1AD0;
constexpr int kInsertColumns = 0x1810;
constexpr int kInsertRows = 0x1820;
constexpr int kDeleteRow = 0x1830;
constexpr int kDeleteColumn = 0x1840;

// Writes no count of its own: the reader needs the count and the start offset from the fixed part.
void AppendList(UndoRecordWriter& w, const CUIntArray& values)
{
    for (int i = 0; i < values.GetSize(); ++i)
        w.Int(int32_t(values[i]));
}

// Does no bounds check. The caller must first have made sure with ReplayFits that 4 * count bytes
// from offset lie within the record.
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
    // Starts as zeros, so the places an edit does not fill are written as 0 and the record keeps
    // its fixed eight values. The array lengths are the caller's duty: three ints for inserted
    // columns, four for a deleted column, and so on. The second pointer is read for the two row
    // edits only.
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

// Builds one record from the type and its arguments, whose meaning changes with the type, and
// pushes it to the view's log. Old colours, alignments, run formats and the row height of a moved
// line are read from the form as it stands, so the call has to come before the edit changes them.
// The result 1 does not prove that a record was made: it is also returned for types and states
// that record nothing. The result 0 means a record could not be written, and nothing was pushed.
int CRegularForm::RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4,
                             const void* a5)
{
    // The form core's records name grid nodes, which the record area has
    // not: they are not made here (the position record is made by name).
    if (type < kFirstRegularRecord || type > kLastRegularRecord)
        return 1;
    // Replaying runs ordinary edits such as SetRecordRowHeight or SortRows. While the flag is set,
    // a request for a record from within them ends here, so a replay does not add to the log it is
    // working through.
    if (g_bUndoReplaying || !d->m_pView)
        return 1;
    UndoRecordWriter w;
    w.Int(type);
    switch (type) {
    case kRecordRowHeight:
        w.Int(*static_cast<const int*>(a1));
        w.Int(rd->m_nRowHeight);
        break;
    case kColumnWidths:
    case kRowHeights: {
        const auto& before = *static_cast<const CUIntArray*>(a1);
        const auto& after = *static_cast<const CUIntArray*>(a2);
        // The shorter list decides. Both lists are cut to n below, because a longer old list would
        // push the new values past the offset head + 4 * n written in the fixed part.
        const int n = std::min(before.GetSize(), after.GetSize());
        const int head = regular_sizes_record::kHead;
        for (int v : {rd->m_nSelAnchorRow, rd->m_nSelEndRow, rd->m_nSelAnchorCol, rd->m_nSelEndCol, n, head, head + 4 * n})
            w.Int(v);
        const bool rows = type == kRowHeights;
        w.Int(rows ? d->m_bInnerForm : 0);
        w.Int(rows ? rd->m_rows.Cur().row : 0);
        w.Int(rows ? rd->m_nCurCol : 0);
        // The new record row height is optional; 0 tells the replay to leave the height alone. The
        // next word then still gets a height, the one given in a4 or else the current one, so that
        // the fixed part stays 52 bytes long.
        w.Int(rows && a5 ? *static_cast<const int*>(a5) : 0);
        w.Int(rows && a4 ? *static_cast<const int*>(a4) : rd->m_nRowHeight);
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
        // Four ints: row, column, inner row and inner column, in the order of the layout's first
        // words.
        const int* marks = static_cast<const int*>(a5);
        for (int v : {marks[0], marks[1], marks[2], marks[3], kind, distance, *static_cast<const int*>(a3),
                      *static_cast<const int*>(a4)})
            w.Int(v);
        // For a row border this is a real height, so a row of 20 moved by 5 gives 20 and 25. For
        // other lines LineMovedRowHeight answers 0, and the pair is merely 0 and the distance.
        const int before = LineMovedRowHeight(kind);
        w.Int(before);
        w.Int(before + distance);
        break;
    }
    case kCharFormat: {
        const auto& change = *static_cast<const CharFormatChange*>(a1);
        for (int v : {0, rd->m_nSelAnchorRow, std::min(rd->m_nSelAnchorCol, rd->m_nSelEndCol), rd->m_nSelEndRow,
                      std::max(rd->m_nSelAnchorCol, rd->m_nSelEndCol)})
            w.Int(v);
        WriteCharFormatParts(w, change);
        for (int v : {int(d->m_bInnerForm), rd->m_rows.Cur().row, rd->m_nCurCol, DefaultCellFormatIndex()})
            w.Int(v);
        // No cell position is written, only the runs in the order of the walk. The replay must
        // therefore select the same cells and walk them in the same way. The formats are kept as
        // pool indices, so an index has to go on meaning the same format for as long as the record
        // can be replayed.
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
        // Fourteen words that fill offsets 4 to 56, which brings the lists to kHead. Both
        // sort.order and sort.furtherRows must have n entries, since the second offset is worked
        // out from the size of the first alone.
        for (int v : {sort.ascending, sort.asText, sort.ranged, sort.ranged ? rd->m_nSelAnchorRow : 0,
                      sort.ranged ? rd->m_nSelEndRow : 0, sort.column, -1, n, regular_sort_record::kHead,
                      regular_sort_record::kHead + 4 * n, -1, -1, 0, 0})
            w.Int(v);
        for (int v : sort.order)
            w.Int(v);
        for (int v : sort.furtherRows)
            w.Int(v);
        break;
    }
    case kLineSetting:
        // On failure the half-filled writer is simply dropped. Nothing has reached the log,
        // because the push comes only after the switch.
        if (!WriteLineSettingRecord(w, *static_cast<const LineStyleSettings*>(a1), *static_cast<const int*>(a2),
                                    *static_cast<const int*>(a3), *static_cast<const int*>(a4)))
            return 0;
        break;
    case kSelectionFill: {
        const auto* fill = static_cast<const FillBlock*>(a1);
        // Copied as raw bytes, so the size of FillBlock is part of the record layout; the
        // static_assert in the layout header stops the build if it changes.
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
        // The new and the old default value take one byte each. The two zero bytes bring the
        // selection head to offset 8, where the replay looks for it.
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
        // Types inside the range but without a case end here, among them the binding and input
        // list edits, for which the replay does have cases. The caller sees the same 1 as for a
        // recorded edit.
        return 1; // not recorded yet
    }
    d->m_pView->PushUndoData(w.Data(), w.Size());
    return 1;
}

// The form's default cell; a form without one answers with a blank cell.
const CContentBlock& CRegularForm::DefaultCell() const
{
    // One blank cell shared by all forms, made at the first call. It is const and serves only for
    // reading old values; code that changes the default cell tests m_pDefaultBlock itself.
    static const CContentBlock blank(0, nullptr);
    return rd->m_pDefaultBlock ? *rd->m_pDefaultBlock : blank;
}

void CRegularForm::WriteSelectionHead(UndoRecordWriter& w) const
{
    // Nine words, 36 bytes, in the order of regular_selection_head. The current row and column go
    // in twice, first as the current cell (column first) and then as the host cell (row first).
    // The static_asserts of the range records count on this size.
    for (int v : {rd->m_nSelAnchorRow, rd->m_nSelEndRow, rd->m_nSelAnchorCol, rd->m_nSelEndCol, rd->m_nCurCol, rd->m_rows.Cur().row,
                  d->m_bInnerForm, rd->m_rows.Cur().row, rd->m_nCurCol})
        w.Int(v);
}

int CRegularForm::WriteClearedCells(UndoRecordWriter& w, const CUIntArray& columns)
{
    std::vector<int> rows;
    const std::vector<BYTE> contents = ArchiveSelectedColumns(columns, &rows);
    // No stored block in the selection means there is nothing to bring back. RecordUndo then
    // answers 0 and pushes no record.
    if (rows.empty())
        return 0;
    int r1 = 0, r2 = 0;
    GetSelectedRowRange(&r1, &r2);
    const int n = int(rows.size());
    const int head = regular_clear_record::kHead;
    // The first and last entries of columns are taken as the column range, so the list must be in
    // ascending order and must not be empty once a row was found.
    for (int v : {n, head, head + 4 * n, int(contents.size()), r1, r2, int(columns[0]),
                  int(columns[columns.GetSize() - 1]), rd->m_rows.Cur().row, rd->m_nCurCol, d->m_bInnerForm})
        w.Int(v);
    for (int row : rows)
        w.Int(row);
    w.Bytes(contents.data(), int(contents.size()));
    return 1;
}

int CRegularForm::DispatchUndo(const BYTE* record)
{
    // Undo and redo share one reader. The flag chooses between the old and the new values of the
    // same record.
    return ReplayRegularRecord(record, true);
}

int CRegularForm::DispatchRedo(const BYTE* record)
{
    return ReplayRegularRecord(record, false);
}

// The smallest length of each record type's fixed part.
static int HeadBytes(int type)
{
    // ReplayRegularRecord checks this length once, which lets the cases read their fixed words
    // without further tests. Lists and cells behind the fixed part need their own ReplayFits. For
    // types under default just the type word is checked, so their readers cannot count on more.
    switch (type) {
    case kPositionRecord: return form_position_record::kSize;
    case kRecordRowHeight: return regular_record_height::kSize;
    case kColumnWidths:
    case kRowHeights: return regular_sizes_record::kHead;
    case kSelectionFill: return regular_fill_record::kCells;
    case kLineSetting: return regular_line_setting::kHead;
    case kVertAlignment: return regular_vert_record::kCells;
    case kHorzAlignment: return regular_horz_record::kCells;
    case kClearCells: return regular_clear_record::kHead;
    case kLineMove: return regular_line_move::kSize;
    case kRowSort: return regular_sort_record::kHead;
    case kCharFormat: return regular_char_format::kCells;
    case kBindingEdit: return regular_binding_record::kHead;
    case kInputListEdit: return regular_input_list_record::kHead;
    case kInsertColumns:
    case kInsertRows:
    case kDeleteRow:
    case kDeleteColumn: return regular_structure_record::kHead;
    default: return 4;
    }
}

// Selects the cells the edit worked on, then either runs the edit again with the stored values or
// puts the old contents back. The result 1 is also given for a record that is too short or does
// not add up.
int CRegularForm::ReplayRegularRecord(const BYTE* record, bool undo)
{
    const int type = RecordInt(record, 0);
    if ((type >= kFirstRegularRecord && type <= kLastRegularRecord) || type == kPositionRecord) {
        // The header in front of a record in the log gives its length.
        rd->m_nReplayLength = UndoEntry::LengthAfter(record - UndoEntry::kHeaderSize);
        if (!ReplayFits(0, HeadBytes(type)))
            return 1;
    }
    switch (type) {
    case kPositionRecord: {
        // The first pair is where the edit behind it was made, the second
        // where the next one was.
        const POINT at = RecordPoint(record, undo ? form_position_record::kBefore : form_position_record::kAfter);
        // The POINT holds the row in x and the column in y. A negative value in either means there
        // is no cell to go to, and the current one stays.
        const int row = at.x, column = at.y;
        if (row >= 0 && column >= 0) {
            SetTrackedPosition(POINT{row, column});
            ActivateReplayedCell(row, column);
        }
        return 1;
    }
    case kRecordRowHeight:
        SetRecordRowHeight(RecordInt(record, undo ? regular_record_height::kOld : regular_record_height::kNew));
        return 1;
    case kColumnWidths:
    case kRowHeights: {
        namespace field = regular_sizes_record;
        const int n = RecordInt(record, field::kCount);
        const int valuesAt = RecordInt(record, undo ? field::kOldValuesAt : field::kNewValuesAt);
        // Each entry takes 8 bytes, an old and a new value, so n cannot exceed an eighth of the
        // length. The test also comes before 4 * n is worked out, which keeps that product from
        // overflowing. A record of 76 bytes allows 9 at most, and its n = 3 passes.
        if (n <= 0 || n > rd->m_nReplayLength / 8 || !ReplayFits(valuesAt, 4 * n))
            return 1;
        const CUIntArray values = ReadList(record, valuesAt, n);
        // The selection the sizes belong to comes back first.
        RestoreSelection(record, field::kSelection);
        if (type == kColumnWidths)
            return SetSelectedColumnWidths(values);
        const int newRecordHeight = RecordInt(record, field::kNewRecordHeight);
        // With a stored change from 18 to 24 the undo passes 18 and the redo 24. When the new
        // height is 0 or less, both pass -1.
        const int recordHeight =
            newRecordHeight > 0 ? (undo ? RecordInt(record, field::kOldRecordHeight) : newRecordHeight) : -1;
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
        return CRegularFormBindingUndo(*this).ReplayBinding(record, undo);
    case kInputListEdit:
        return CRegularFormBindingUndo(*this).ReplayInputList(record, undo);
    case kInsertColumns:
    case kInsertRows:
    case kDeleteRow:
    case kDeleteColumn:
        return ReplayStructureRecord(record, undo);
    case kLineMove: {
        namespace field = regular_line_move;
        const int kind = RecordInt(record, field::kKind);
        const bool rowBorder = kind == kLineRowTop || kind == kLineRowBottom;
        // The cell has to be current before the distance is worked out, since LineMovedRowHeight
        // measures from the current row. In an inner form the inner pair is used, as the first
        // pair then names the host's cell.
        if (kind < 4) {
            const bool inner = RecordInt(record, field::kInner) != 0;
            ActivateCell(RecordInt(record, inner ? field::kInnerRow : field::kRow),
                         RecordInt(record, inner ? field::kInnerColumn : field::kColumn), 0);
        }
        const int moved = RecordInt(record, field::kDistance);
        // A row border is moved to the recorded height, not by the recorded distance. With 20
        // before and 25 after, a row now 25 high gets 20 - 25 = -5 on undo; had it become 27, it
        // would get -7 and still end at 20. Other lines go back by the negated distance.
        const int distance =
            rowBorder ? RecordInt(record, undo ? field::kHeightBefore : field::kHeightAfter) - LineMovedRowHeight(kind)
                      : (undo ? -moved : moved);
        return MoveTableLine(kind, distance, RecordInt(record, field::kKeep), -1, -1);
    }
    default:
        // Types of the record area without a case are taken as done and kept from the base, which
        // gets just the records outside the range.
        if (type >= kFirstRegularRecord && type <= kLastRegularRecord)
            return 1;
        return undo ? CTableForm::DispatchUndo(record) : CTableForm::DispatchRedo(record);
    }
}

void CRegularForm::RestoreSelection(const BYTE* record, int offset)
{
    namespace field = regular_selection_head;
    // The old selection goes first, so that exactly the recorded rectangle is selected afterwards.
    // This matters beyond the display: the replays find the cells for their stored values by
    // walking the selection.
    ClearCellSelection(1);
    // The far end is passed before the anchor, for rows and columns alike. Swapping them would
    // exchange the ends of the selection.
    SetSelectionRect(RecordInt(record, offset + field::kOtherRow), RecordInt(record, offset + field::kAnchorRow),
                     RecordInt(record, offset + field::kOtherColumn), RecordInt(record, offset + field::kAnchorColumn),
                     0);
}

// A redo has one new value for all cells and runs the ordinary edit. An undo has a separate old
// value for each cell and sets the cells one by one, then the default cell and the active unit.
int CRegularForm::ReplayRangeFormat(const BYTE* record, int type, bool undo)
{
    namespace fill = regular_fill_record;
    namespace vert = regular_vert_record;
    namespace horz = regular_horz_record;
    RestoreSelection(record, type == kSelectionFill   ? fill::kSelection
                             : type == kVertAlignment ? vert::kSelection
                                                      : horz::kSelection);
    if (!undo) {
        if (type == kSelectionFill) {
            FillBlock block;
            // Copied into a real FillBlock, as the record is a plain byte buffer that need not be
            // aligned for one.
            std::memcpy(&block, record + fill::kFill, sizeof block);
            return SetSelectionFill(&block);
        }
        if (type == kVertAlignment)
            return SetSelectionVertAlignment(RecordInt(record, vert::kNew));
        return SetSelectionHorzAlignment(record[horz::kNew]);
    }
    // Runs through the old values in step with the cells. For the third selected cell it stands at
    // 88 + 2 * 4 = 96 in a colour record and at 44 + 2 = 46 in one of horizontal alignment.
    int at = type == kSelectionFill ? fill::kCells : type == kVertAlignment ? vert::kCells : horz::kCells;
    ForEachSelectedCell([&](CContentBlock& cell, int, int) {
        const int cellBytes = type == kSelectionFill   ? fill::kCellBytes
                              : type == kVertAlignment ? vert::kCellBytes
                                                       : horz::kCellBytes;
        // The position is not moved on when a value does not fit, so the cells after this one are
        // skipped as well.
        if (!ReplayFits(at, cellBytes))
            return; // a cell the record does not know keeps its value
        if (type == kSelectionFill)
            cell.SetBackColour(COLORREF(RecordInt(record, at)));
        else if (type == kVertAlignment)
            cell.SetVertAlignment(RecordInt(record, at));
        else
            cell.SetAllLinesAlignment(record[at]);
        at += cellBytes;
    });
    // The default cell's old value is stored in every record but applied only when the whole area
    // is selected. After a smaller selection the default cell is left as it is.
    if (SelectionCoversAll() && rd->m_pDefaultBlock) {
        if (type == kSelectionFill)
            rd->m_pDefaultBlock->SetBackColour(COLORREF(RecordInt(record, fill::kDefaultBefore)));
        else if (type == kVertAlignment)
            rd->m_pDefaultBlock->SetVertAlignment(RecordInt(record, vert::kDefaultBefore));
        else
            rd->m_pDefaultBlock->SetAllLinesAlignment(record[horz::kDefaultBefore]);
    }
    // The setters above work on the stored cells. The unit active on the current cell has to be
    // given the restored values separately.
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        GetCurrentContentBlock()->ApplyToUnit(d->m_pActiveUnit);
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}

int CRegularForm::ReplayClearedCells(const BYTE* record, bool undo)
{
    namespace field = regular_clear_record;
    const int r1 = RecordInt(record, field::kFirstRow), r2 = RecordInt(record, field::kLastRow);
    const int c1 = RecordInt(record, field::kFirstColumn), c2 = RecordInt(record, field::kLastColumn);
    ClearCellSelection(1);
    SetSelectionRect(r2, r1, c2, c1, 0);
    // Clearing again needs only the selection; the archived contents serve the undo alone.
    if (!undo) {
        ClearSelectedCells();
        return 1;
    }
    CUIntArray columns;
    // The record keeps just the first and last column. The list asked for here must match the one
    // used for writing, in number and order, or the archive would be read into the wrong cells.
    GetSelectedInputColumns(&columns); // the selection was just set to the record's
    const int n = RecordInt(record, field::kRowCount);
    const int rowsAt = RecordInt(record, field::kRowsAt);
    const int contentsAt = RecordInt(record, field::kContentsAt);
    const int contentsLength = RecordInt(record, field::kContentsLength);
    // Dividing the length by 4 first bounds n, so 4 * n cannot overflow in the checks that follow.
    if (n < 0 || n > rd->m_nReplayLength / 4 || !ReplayFits(rowsAt, 4 * n) || !ReplayFits(contentsAt, contentsLength))
        return 1;
    CMemFile file;
    file.Write(record + contentsAt, UINT(contentsLength));
    // Writing leaves the file position at the end; without going back the archive would find
    // nothing to load.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        for (int i = 0; i < n; ++i) {
            POSITION pos = nullptr;
            CUnitArray* block = SplitRowBlockAt(&pos, RecordInt(record, rowsAt + 4 * i));
            for (int k = 0; k < columns.GetSize(); ++k) {
                CContentBlock* cell = block ? block->GetCell(int(columns[k])) : nullptr;
                // A missing block or cell still has its contents in the archive. They are read
                // into this spare cell and dropped, which keeps the next cell's data in step.
                CContentBlock spare(0, nullptr);
                CContentBlock* into = cell ? cell : &spare;
                into->ClearText();
                into->Serialize(ar, 0, nullptr);
            }
        }
    } catch (CException* e) {
        // A failed read ends the restoring: cells already loaded keep their contents and the rest
        // are not touched. The display and the calculations below still follow. The exception came
        // as a pointer and has to be released with Delete.
        e->Delete();
    }
    if (IsCurrentCellSelected() && d->m_pActiveUnit && d->m_pDC) {
        AttachCurrentCell();
        d->m_pActiveUnit->Refresh(d->m_pDC, nullptr);
    }
    InvalidateLogical(rd->m_rcSelection);
    // A loop of its own, so that calculations start only when all cells are back and do not work
    // with half the values. It covers every column from c1 to c2, for the first row of each stored
    // block.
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
    // The top border of a row is the bottom border of the one above, so moving it changes the
    // height of that row. With row 3 current, the top border measures row 2 and the bottom border
    // row 3.
    GetRowTopAndHeight(kind == kLineRowTop ? rd->m_rows.Cur().row - 1 : rd->m_rows.Cur().row, &top, &height);
    return height;
}

int CRegularForm::ReplayRowSort(const BYTE* record, bool undo)
{
    namespace field = regular_sort_record;
    const int ranged = RecordInt(record, field::kRanged);
    const int column = RecordInt(record, field::kColumn);
    ClearCellSelection(1);
    // Only one column is kept, so the selection is restored one column wide. Without a selection
    // the sort covered all row blocks, and the undo below takes the whole list.
    if (ranged)
        SetSelectionRect(RecordInt(record, field::kOtherRow), RecordInt(record, field::kAnchorRow), column, column, 0);
    if (!undo)
        return SortRows(RecordInt(record, field::kAscending), RecordInt(record, field::kAsText), column, -1, -1);
    // The sorted blocks stand where the sort put them: each goes back to its place.
    const int n = RecordInt(record, field::kCount);
    const int orderAt = RecordInt(record, field::kOrderAt);
    const int furtherRowsAt = RecordInt(record, field::kFurtherRowsAt);
    std::vector<POSITION> sorted;
    if (ranged)
        ForEachSelectedBlock([&](CUnitArray*, int, POSITION at) { sorted.push_back(at); });
    else
        for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p; rd->m_rows.List()->GetNext(p))
            sorted.push_back(p);
    // More blocks than n may be present; those beyond n are cut off below and stay where they are
    // in the list. Fewer than n cannot be put in order, so nothing is changed.
    if (int(sorted.size()) < n || n <= 0 || n > rd->m_nReplayLength / 8 || !ReplayFits(orderAt, 4 * n) ||
        !ReplayFits(furtherRowsAt, 4 * n))
        return 1;
    sorted.resize(size_t(n));
    std::vector<CUnitArray*> original(size_t(n), nullptr);
    for (int k = 0; k < n; ++k) {
        // Entry k tells where the block now in place k stood before. With the order 2, 0, 1 the
        // first block goes to place 2, the second to 0 and the third to 1. Refusing places that
        // are out of range or taken twice also proves that all n slots are filled, so the loop
        // below meets no empty one.
        const int place = RecordInt(record, orderAt + 4 * k);
        if (place < 0 || place >= n || original[size_t(place)])
            return 1; // a damaged record changes nothing
        original[size_t(place)] = BlockAt(sorted[size_t(k)]);
    }
    // GetPrev moves the position to the node in front, or to null when the first sorted block
    // heads the list. It must be found before the removal, which makes the sorted positions
    // invalid.
    POSITION before = sorted.front();
    rd->m_rows.List()->GetPrev(before);
    // Takes out the list nodes only. The blocks live on through the pointers in original and are
    // put back below.
    for (POSITION at : sorted)
        rd->m_rows.List()->RemoveAt(at);
    POSITION insertAt = before;
    for (int k = 0; k < n; ++k) {
        CUnitArray* block = original[size_t(k)];
        // The further rows are stored by old place, so they are indexed with k here and not
        // through the order list.
        block->SetFurtherRows(RecordInt(record, furtherRowsAt + 4 * k));
        // A null position means the run starts the list: the first block becomes the head and the
        // others follow it one after another.
        insertAt = insertAt ? rd->m_rows.List()->InsertAfter(insertAt, block) : rd->m_rows.List()->AddHead(block);
    }
    // The current, top and merge positions may refer to nodes that were just removed. They are
    // reset before ReattachCurrentCell, or it could follow a stale position.
    rd->m_rows.Cur() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    rd->m_rows.Top() = rd->m_rows.Cur();
    rd->m_posMerge = nullptr;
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
    // A default cell that yields no format is also recorded as -1.
    return rd->m_pDefaultBlock && rd->m_pDefaultBlock->GetDefaultFormat(&run) ? InternRunFormat(&run) : -1;
}

int CRegularForm::ReplayCharFormat(const BYTE* record, bool undo)
{
    namespace field = regular_char_format;
    ClearCellSelection(1);
    SetSelectionRect(RecordInt(record, field::kOtherRow), RecordInt(record, field::kAnchorRow),
                     RecordInt(record, field::kLargerColumn), RecordInt(record, field::kSmallerColumn), 0);
    if (!undo) {
        // These receive the parts read from the record and are declared here so that they still
        // exist while the selection is being formatted.
        RunFormat full = {};
        LOGFONTA face = {};
        return ApplyCharFormatToSelection(ReadCharFormatParts(record + field::kChange, &full, &face));
    }
    // A scratch unit for all cells. It is given each cell's rectangle in turn before the cell's
    // runs are applied with it.
    CUnit unit(CRect(), GetFormWnd(), nullptr, 1);
    unit.FreeTextModel();
    // The entries differ in length, so each cell's start depends on the ones before. A cell with
    // two runs takes 4 + 2 * 8 = 20 bytes, which puts the next cell's count at 424 when the first
    // stands at 404.
    int at = field::kCells;
    ForEachSelectedCell([&](CContentBlock& cell, int row, int column) {
        if (!ReplayFits(at, field::kRunCountBytes))
            return;
        const int count = RecordInt(record, at);
        if (count < 0 || count > rd->m_nReplayLength / field::kRunBytes ||
            !ReplayFits(at + field::kRunCountBytes, field::kRunBytes * count)) {
            // With an unusable count the start of the next cell is unknown. Moving to the end
            // makes the check fail for the remaining cells too, and they keep their formats.
            at = rd->m_nReplayLength;
            return;
        }
        at += field::kRunCountBytes;
        // A count of 0 is valid: the cell is still handed an empty list, and the position moves on
        // by the count word alone.
        std::vector<RunPair> pairs(size_t(std::max(0, count)));
        for (RunPair& pair : pairs) {
            pair.poolIndex = RecordInt(record, at);
            pair.count = RecordInt(record, at + field::kRunLength);
            at += field::kRunBytes;
        }
        unit.SetRect(GetCellRect(row, column), 1, 1);
        cell.ApplyRunFormats(&unit, pairs.data(), int(pairs.size()));
    });
    // A whole area took the default cell with it: its format comes back, its
    // device sizes worked out again.
    if (const RunFormat* pooled = RunFormatPool::GetAt(RecordInt(record, field::kDefaultBefore));
        pooled && rd->m_pDefaultBlock && SelectionCoversAll()) {
        // Works on a copy, because the pool's entry is const and the conversion changes the format
        // it is given.
        RunFormat before = *pooled;
        unit.ConvertRunFontSize(&before, 1);
        rd->m_pDefaultBlock->SetDefaultFormat(&before);
    }
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        ReattachCurrentCell();
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}
