// Byte snapshots of record-area cells that the undo records keep and replay:
// the selected cells, the selected columns, a rectangle of multi-paragraph
// cells, and a copy of the whole row list.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "units/Unit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace
{

// Turns cells of the record area into byte buffers and puts one kind of them back. The selected
// cells are stored one after another with their lengths, the selected columns as one archive, and
// a rectangle as a header with tables that point to the cell bytes. MakeRangeSnapshot and
// RestoreRangeSnapshot share that last layout, so a change to one needs the same change in the
// other. CopyRowList copies live row blocks instead of bytes.
constexpr UINT kIdsSnapshotOutOfMemory = 235;
// Room for 21 words, of which the 11 below are used; the rest stay zero.
constexpr size_t kSnapshotHeadBytes = 84;
// Header words, each 32 bits.
enum SnapshotWord {
    // Each value is a word index, so its byte position is four times as large. The three "At"
    // words hold byte positions counted from the start of the snapshot.
    kSnapFormId,
    kSnapFilled,
    kSnapTotal,
    kSnapFirstRow,
    kSnapFirstColumn,
    kSnapLastRow,
    kSnapLastColumn,
    kSnapRowsAt,
    kSnapOffsetsAt,
    kSnapLengthsAt,
    kSnapBlockCount,
};

// Copies the bytes because a position need not be aligned for an int. The four bytes at that
// position must already exist in the buffer.
void PutSnapshotWord(std::vector<BYTE>& bytes, size_t at, int value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

int SnapshotWordAt(const BYTE* bytes, size_t at)
{
    int value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

} // namespace

// Stores each selected cell as a length of four bytes followed by its contents. The position of
// the first selected block goes to firstBlock, or null if there is none. An empty result can mean
// either no cells or too little memory.
std::vector<BYTE> CRegularForm::GetSelectedCellsBuffer(POSITION* firstBlock)
{
    std::vector<BYTE> out;
    if (firstBlock)
        *firstBlock = nullptr;
    try {
        ForEachSelectedBlock([&](CUnitArray*, int, POSITION at) {
            if (firstBlock && !*firstBlock)
                *firstBlock = at;
        });
        ForEachSelectedCell([&](CContentBlock& cell, int, int) {
            const std::vector<BYTE> bytes = cell.SaveToMemory();
            const int length = int(bytes.size());
            const BYTE* head = reinterpret_cast<const BYTE*>(&length);
            out.insert(out.end(), head, head + sizeof length);
            out.insert(out.end(), bytes.begin(), bytes.end());
        });
    } catch (const std::bad_alloc&) {
        MessageBoxAndRepaint(kIdsSnapshotOutOfMemory, MB_OK);
        return {};
    }
    return out;
}

std::vector<BYTE> CRegularForm::SaveSelectedColumns(std::vector<int>* rows)
{
    if (!rd->m_bSelection)
        return {};
    CUIntArray columns;
    GetSelectedInputColumns(&columns);
    return ArchiveSelectedColumns(columns, rows);
}

// Leaves out columns that a calculation fills. The numbers are added to the list, which is not
// emptied first.
void CRegularForm::GetSelectedInputColumns(CUIntArray* columns) const
{
    int c1 = 0, c2 = 0;
    GetSelectedColumnRange(&c1, &c2);
    for (int c = c1; c <= c2; ++c)
        if (!IsColumnCalcTarget(c))
            columns->Add(UINT(c));
}

std::vector<BYTE> CRegularForm::ArchiveSelectedColumns(const CUIntArray& columns, std::vector<int>* rows)
{
    try {
        CMemFile file;
        {
            // The inner scope ends the archive before the bytes are taken from the file, since the
            // archive buffers what it writes.
            CArchive ar(&file, CArchive::store);
            ForEachSelectedBlock([&](CUnitArray* block, int row, POSITION) {
                if (rows)
                    rows->push_back(row);
                for (int i = 0; i < columns.GetSize(); ++i) {
                    // An empty cell stands in for a missing one, so each block writes the same
                    // number of cells: two blocks and three columns always give six. The archive
                    // itself carries no row or column numbers.
                    CContentBlock empty(0, nullptr);
                    CContentBlock* cell = block->GetCell(int(columns[i]));
                    (cell ? cell : &empty)->Serialize(ar, 0, nullptr);
                }
            });
            ar.Close();
        }
        return TakeBytes(file);
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    // Reached only after a failure; clearing the rows keeps them from being returned without their
    // bytes.
    if (rows)
        rows->clear();
    return {};
}

std::vector<BYTE> CRegularForm::MakeRangeSnapshot(const CellRange& range, int withContents)
{
    const int r1 = std::min(range.firstRow, range.lastRow), r2 = std::max(range.firstRow, range.lastRow);
    const int c1 = std::min(range.firstColumn, range.lastColumn);
    const int c2 = std::max(range.firstColumn, range.lastColumn);
    std::vector<BYTE> out(kSnapshotHeadBytes, 0);
    PutSnapshotWord(out, 4 * kSnapFormId, GetFormId());
    PutSnapshotWord(out, 4 * kSnapFilled, 1);
    for (auto [word, value] : {std::pair{kSnapFirstRow, r1}, {kSnapFirstColumn, c1}, {kSnapLastRow, r2},
                               {kSnapLastColumn, c2}})
        PutSnapshotWord(out, 4 * word, value);
    // Without contents the list stays empty, the tables take no room and the snapshot is just its
    // 84 header bytes.
    std::vector<std::pair<int, CUnitArray*>> blocks;
    if (withContents)
        ForEachBlockInRows(r1, r2, [&](CUnitArray* block, int row, POSITION) { blocks.emplace_back(row, block); });
    const size_t n = blocks.size(), columns = size_t(c2 - c1 + 1);
    // With two blocks and three columns the rows start at 84, the offsets at 92, the lengths at
    // 116 and the cell bytes at 140.
    const size_t rowsAt = kSnapshotHeadBytes, offsetsAt = rowsAt + 4 * n, lengthsAt = offsetsAt + 4 * n * columns;
    out.resize(lengthsAt + 4 * n * columns, 0);
    for (size_t i = 0; i < n; ++i) {
        PutSnapshotWord(out, rowsAt + 4 * i, blocks[i].first);
        for (size_t k = 0; k < columns; ++k) {
            const CContentBlock* cell = blocks[i].second->GetCell(c1 + int(k));
            // Cells with at most one text are not saved; their offset and length stay 0, which
            // restoring reads as nothing to do.
            if (!cell || cell->Texts().GetCount() <= 1)
                continue;
            const std::vector<BYTE> bytes = const_cast<CContentBlock*>(cell)->SaveToMemory();
            // The offset is the buffer size before the bytes are appended, so it must be written
            // first. Tables run block by block: with three columns, block 1 and column index 2 use
            // entry 5.
            PutSnapshotWord(out, offsetsAt + 4 * (i * columns + k), int(out.size()));
            PutSnapshotWord(out, lengthsAt + 4 * (i * columns + k), int(bytes.size()));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    PutSnapshotWord(out, 4 * kSnapRowsAt, int(rowsAt));
    PutSnapshotWord(out, 4 * kSnapOffsetsAt, int(offsetsAt));
    PutSnapshotWord(out, 4 * kSnapLengthsAt, int(lengthsAt));
    PutSnapshotWord(out, 4 * kSnapBlockCount, int(n));
    // Written last, when the size is final; restoring refuses a snapshot whose total differs from
    // the size it is given.
    PutSnapshotWord(out, 4 * kSnapTotal, int(out.size()));
    return out;
}

int CRegularForm::RestoreRangeSnapshot(CDC* dc, const BYTE* snapshot, size_t size)
{
    // The snapshot comes back from the undo log: every table and cell must
    // lie inside it before anything is written.
    if (!snapshot || size < kSnapshotHeadBytes || size > size_t(INT_MAX))
        return 0;
    auto word = [&](SnapshotWord w) { return SnapshotWordAt(snapshot, 4 * size_t(w)); };
    const int c1 = word(kSnapFirstColumn), c2 = word(kSnapLastColumn);
    const long long n = word(kSnapBlockCount);
    if (word(kSnapFilled) != 1 || size_t(word(kSnapTotal)) != size || c1 < 0 || c2 < c1 ||
        c2 >= GetColumnCount() || n < 0)
        return 0;
    const long long columns = c2 - c1 + 1, total = (long long)size;
    auto fits = [&](long long at, long long bytes) {
        // Subtracts instead of adding position and length, so the comparison cannot overflow.
        return at >= (long long)kSnapshotHeadBytes && bytes >= 0 && bytes <= total && at <= total - bytes;
    };
    const long long rowsAt = word(kSnapRowsAt), offsetsAt = word(kSnapOffsetsAt), lengthsAt = word(kSnapLengthsAt);
    // The bound on n comes first and keeps the products after it within 64 bits.
    if (n > total / 4 || !fits(rowsAt, 4 * n) || !fits(offsetsAt, 4 * n * columns) ||
        !fits(lengthsAt, 4 * n * columns))
        return 0;
    for (long long i = 0; i < n; ++i) {
        const int row = SnapshotWordAt(snapshot, size_t(rowsAt + 4 * i));
        CUnitArray* block = LocateRow(row);
        for (long long k = 0; k < columns; ++k) {
            const long long cellAt = SnapshotWordAt(snapshot, size_t(offsetsAt + 4 * (i * columns + k)));
            const long long length = SnapshotWordAt(snapshot, size_t(lengthsAt + 4 * (i * columns + k)));
            const int column = c1 + int(k);
            CContentBlock* cell = block ? block->GetCell(column) : nullptr;
            // Each cell is checked on its own just before it is loaded. One that was not saved, no
            // longer exists or does not load is skipped, and the others are still restored.
            if (length == 0 || !cell || !fits(cellAt, length) ||
                !cell->LoadFromMemory(snapshot + cellAt, int(length)))
                continue;
            RedrawRestoredCell(dc, row, column);
        }
    }
    return 1;
}

void CRegularForm::RedrawRestoredCell(CDC* dc, int row, int column)
{
    // The active unit is attached to the current cell again after its contents were replaced;
    // other cells are only marked for repainting, if they have a rectangle.
    if (row == rd->m_rows.Cur().row && column == rd->m_nCurCol && d->m_pActiveUnit) {
        AttachCurrentCell();
        if (dc)
            d->m_pActiveUnit->Refresh(dc, nullptr);
        return;
    }
    const CRect rect = GetCellRect(row, column);
    if (!rect.IsRectEmpty())
        InvalidateLogical(rect);
}

// Appends a deep copy of each row block to the target, which may already hold entries; the result
// counts those too. The blocks are plain allocations in a pointer list, so whoever holds the list
// has to delete them.
int CRegularForm::CopyRowList(CPtrList* target)
{
    if (!target)
        return 0;
    for (POSITION pos = rd->m_rows.List() ? rd->m_rows.List()->GetHeadPosition() : nullptr; pos;) {
        const CUnitArray* from = BlockAt(pos);
        rd->m_rows.List()->GetNext(pos);
        auto* copy = new CUnitArray(rd->m_nRowHeight);
        copy->LineStyle() = rd->m_lsInner;
        copy->SetFurtherRows(from->GetFurtherRows());
        for (int c = 0; c < from->GetSize(); ++c) {
            // A cell is added even where the source has none, so that later columns keep their
            // index.
            auto* cell = new CContentBlock(0, nullptr);
            if (const CContentBlock* source = from->GetCell(c))
                cell->CopyFrom(*source);
            copy->Add(cell);
        }
        target->AddTail(copy);
    }
    return int(target->GetCount());
}
