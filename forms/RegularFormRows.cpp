// The row blocks of the record area: finding the block of a row, splitting a
// row off as the first row of a block of its own, merging empty blocks back,
// re-ordering rows by the text of a column, and packing cells for undo.
// Every operation keeps the first visible and current positions on their rows.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "units/TextPacking.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsUnknownException = 154;
constexpr int kUndoRowSort = 0x18F0;
constexpr int kPackText = 1;
constexpr int kPackPicture = 3;
constexpr int kPackOle = 4;

// A block taking part in a sort: index is its place among the blocks taking part, which goes into
// the undo record, and pos its node in the row list.
struct SortItem {
    CString key;
    int index;
    POSITION pos;
};

void AppendBytes(std::vector<BYTE>& out, const BYTE* bytes, int length)
{
    // An empty vector may give a null data pointer, so null and zero lengths are let through as
    // nothing to add.
    if (bytes && length > 0)
        out.insert(out.end(), bytes, bytes + length);
}

} // namespace

// The new block is in no list yet: the caller has to insert it and so give it an owner. A block
// covers its first row plus the further rows, so furtherRows 0 makes a block of one row.
CUnitArray* CRegularForm::NewRowBlock(int height, int furtherRows)
{
    auto* block = new CUnitArray(height);
    block->LineStyle() = rd->m_lsInner;
    FillNewRowBlock(block);
    // A split keeps every row it divides, whatever new blocks are given.
    block->SetFurtherRows(furtherRows);
    return block;
}

// Starts at the block's present size, so cells already there are kept and only missing columns are
// added. The result is the form's column count, not the number of cells added.
int CRegularForm::FillNewRowBlock(CUnitArray* block)
{
    for (int c = block->GetSize(); c < GetColumnCount(); ++c)
        block->Add(MakeContentBlock(c));
    block->LineStyle() = rd->m_lsInner;
    if (rd->m_bRecordRows)
        block->SetFurtherRows(0);
    return GetColumnCount();
}

CContentBlock* CRegularForm::MakeContentBlock(int column)
{
    auto* cell = new CContentBlock(0, nullptr);
    FormatNewCell(cell, column);
    return cell;
}

// The run buffer must live as long as the returned pointer is used, because NewCellFormat may
// return the address of that very buffer.
void CRegularForm::FormatNewCell(CContentBlock* cell, int column)
{
    RunFormat run{};
    if (const RunFormat* format = NewCellFormat(column, run))
        cell->SetDefaultFormat(format);
    SetNewCellAttributes(cell, column);
}

// A sub form's column defaults win over the default block; null means that neither has a format.
// The result points either into m_aColDefaults or at the caller's run, so it must not be kept
// beyond them.
const RunFormat* CRegularForm::NewCellFormat(int column, RunFormat& run) const
{
    if (rd->m_bSubForm && column >= 0 && size_t(column) < rd->m_aColDefaults.size())
        return &rd->m_aColDefaults[size_t(column)].run;
    if (rd->m_pDefaultBlock && rd->m_pDefaultBlock->GetDefaultFormat(&run))
        return &run;
    return nullptr;
}

void CRegularForm::SetNewCellAttributes(CContentBlock* cell, int column) const
{
    CellTextAttributes attributes;
    if (NewCellAttributes(column, attributes))
        cell->SetTextAttributes(attributes, TRUE);
}

// Chooses its source in the same order as NewCellFormat, so run format and cell attributes follow
// the same rule. On false, out is left unchanged.
bool CRegularForm::NewCellAttributes(int column, CellTextAttributes& out) const
{
    if (rd->m_bSubForm && column >= 0 && size_t(column) < rd->m_aColDefaults.size()) {
        const ColumnDefaultFormat& d = rd->m_aColDefaults[size_t(column)];
        out = CellTextAttributes{d.backColour, d.vertAlignment, d.horzAlignment};
        return true;
    }
    if (!rd->m_pDefaultBlock)
        return false;
    out = CellTextAttributes{rd->m_pDefaultBlock->GetBackColour(), rd->m_pDefaultBlock->GetVertAlignment(),
                             rd->m_pDefaultBlock->GetHorzAlignment()};
    return true;
}

// Gathers what FormatNewCell would apply, without making a cell. The format is copied by value,
// since the local buffer it may point to ends with this call.
CRegularForm::NewCellLook CRegularForm::LookOfNewCell(int column) const
{
    NewCellLook look;
    RunFormat copied{};
    if (const RunFormat* format = NewCellFormat(column, copied)) {
        look.run = *format;
        look.hasRun = true;
    }
    look.hasAttributes = NewCellAttributes(column, look.attributes);
    return look;
}

// Makes the first block on demand. The limit counts the first row too: a limit of 100 gives 99
// further rows, while record rows start with a single row. The top and current positions are not
// set here, so a caller that needs them sets them itself.
CUnitArray* CRegularForm::GetFirstRowBlock()
{
    if (rd->m_rows.List()->IsEmpty()) {
        CUnitArray* block = NewRowBlock(rd->m_nRowHeight, rd->m_nRowLimit - 1);
        if (rd->m_bRecordRows)
            block->SetFurtherRows(0);
        rd->m_rows.List()->AddTail(block);
    }
    return BlockAt(rd->m_rows.List()->GetHeadPosition());
}

CUnitArray* CRegularForm::GetFirstRowBlockOf(CPtrList* rows)
{
    if (!rows)
        return nullptr;
    if (rows->IsEmpty()) {
        CUnitArray* block = NewRowBlock(rd->m_nRowHeight, rd->m_nRowLimit - 1);
        if (rd->m_bRecordRows)
            block->SetFurtherRows(0);
        rows->AddTail(block);
        // The positions refer to the form's own list, so a block made for another list leaves them
        // alone. Their offsets are not changed.
        if (rows == rd->m_rows.List())
            rd->m_rows.Cur().block = rd->m_rows.Top().block = rows->GetHeadPosition();
    }
    return static_cast<CUnitArray*>(rows->GetHead());
}

// On entry row counts from the block at pos, or from the head when pos is null or the current
// block is flagged for reload. On return it is the offset within the block found: with blocks of 3
// and 5 rows, row 4 from the head becomes offset 1 of the second. A row past the end leaves both
// arguments as they were, and the result is 1 there too.
int CRegularForm::FindRowBlock(POSITION* pos, int* row) const
{
    POSITION p = *pos;
    if (!p || (rd->m_pCurBlock && rd->m_pCurBlock->GetReloadFlag()))
        p = rd->m_rows.List()->GetHeadPosition();
    int left = *row;
    while (p) {
        const POSITION at = p;
        const CUnitArray* block = static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p));
        if (left < block->GetRowSpan()) {
            *pos = at;
            *row = left;
            return 1;
        }
        left -= block->GetRowSpan();
    }
    return 1;
}

// The positions on rows of `from` at or after `fromOffset` go to the block `to`.
static void MovePositions(RowPosition* positions[2], POSITION from, int fromOffset, POSITION to, bool* currentAtTop)
{
    // The callers pass the top position first and the current one second, hence the test for i ==
    // 1. With a split at offset 4, a position at offset 6 moves to offset 2 of the new block.
    for (int i = 0; i < 2; ++i) {
        RowPosition& p = *positions[i];
        if (p.block == from && p.offset >= fromOffset) {
            p.block = to;
            p.offset -= fromOffset;
            if (i == 1 && p.offset == 0)
                *currentAtTop = true;
        }
    }
}

// Makes the given row the first of a block and returns that block, or null when the row lies past
// the end. The row counts from the block at pos, or from the head without one; pos is then set to
// the block returned.
CUnitArray* CRegularForm::SplitRowBlockAt(POSITION* pos, int row)
{
    POSITION p = pos && *pos ? *pos : rd->m_rows.List()->GetHeadPosition();
    int left = row;
    // The last offset in a block equals its further rows, so a larger one belongs to a later
    // block.
    while (p && left > BlockAt(p)->GetFurtherRows()) {
        left -= BlockAt(p)->GetRowSpan();
        rd->m_rows.List()->GetNext(p);
    }
    if (!p || left < 0)
        return nullptr;
    // The row already starts a block, so nothing is divided and no position has to move.
    if (left == 0) {
        if (pos)
            *pos = p;
        return BlockAt(p);
    }
    CUnitArray* b = BlockAt(p);
    // A block of ten rows (9 further) split at 4 keeps rows 0 to 3 with 3 further rows, and the
    // new one takes 4 to 9 with 5. The old count is read here before the next line changes it.
    CUnitArray* n = NewRowBlock(rd->m_nRowHeight, b->GetFurtherRows() - left);
    b->SetFurtherRows(left - 1);
    const POSITION np = rd->m_rows.List()->InsertAfter(p, n);
    if (pos)
        *pos = np;
    RowPosition* positions[2] = {&rd->m_rows.Top(), &rd->m_rows.Cur()};
    bool reattach = false;
    MovePositions(positions, p, left, np, &reattach);
    // A current position at offset 0 now stands on a row with cells of its own, so the unit has to
    // be attached to the new cell.
    if (reattach)
        ReattachCurrentCell();
    return n;
}

CUnitArray* CRegularForm::SplitRowBlockAtCurrent(int redraw)
{
    (void)redraw; // the cell the unit shows changes with the split: it is re-attached either way
    if (!rd->m_rows.Cur().block)
        return nullptr;
    if (rd->m_rows.Cur().offset == 0)
        return BlockAt(rd->m_rows.Cur().block);
    // A copy is needed. Given the address of the current position's own block, SplitRowBlockAt
    // would overwrite it before MovePositions compares it, and the offset would not be reduced.
    POSITION p = rd->m_rows.Cur().block;
    return SplitRowBlockAt(&p, rd->m_rows.Cur().offset);
}

// Gives the row just before pos a block of its own. Returns null when pos is null or the head, and
// the previous block itself when it has a single row.
CUnitArray* CRegularForm::SplitLastRowOfPrevious(POSITION pos)
{
    POSITION prev = pos;
    if (!prev)
        return nullptr;
    rd->m_rows.List()->GetPrev(prev);
    if (!prev)
        return nullptr;
    CUnitArray* previous = BlockAt(prev);
    const int last = previous->GetFurtherRows();
    if (last == 0)
        return previous;
    CUnitArray* n = NewRowBlock(rd->m_nRowHeight, 0);
    // The last row's offset equals the old further count. From a block of 5 rows (4 further), 4
    // rows stay with 3 further, and a position at offset 4 moves to offset 0 of the new block.
    previous->SetFurtherRows(last - 1);
    const POSITION np = rd->m_rows.List()->InsertAfter(prev, n);
    RowPosition* positions[2] = {&rd->m_rows.Top(), &rd->m_rows.Cur()};
    bool reattach = false;
    MovePositions(positions, prev, last, np, &reattach);
    if (reattach)
        ReattachCurrentCell();
    return n;
}

// Leaves the first row alone in its block and returns the block that starts with the second row.
// When there is nothing to divide, that is simply the next block in the list.
CUnitArray* CRegularForm::SplitAfterFirstRow(POSITION pos)
{
    if (!pos)
        return nullptr;
    CUnitArray* b = BlockAt(pos);
    if (b->GetFurtherRows() == 0) {
        POSITION next = pos;
        rd->m_rows.List()->GetNext(next);
        return BlockAt(next);
    }
    // One row stays and one becomes the new block's first: 6 rows (5 further) become 1 row and a
    // block with 4 further rows.
    CUnitArray* n = NewRowBlock(rd->m_nRowHeight, b->GetFurtherRows() - 1);
    b->SetFurtherRows(0);
    const POSITION np = rd->m_rows.List()->InsertAfter(pos, n);
    RowPosition* positions[2] = {&rd->m_rows.Top(), &rd->m_rows.Cur()};
    bool reattach = false;
    MovePositions(positions, pos, 1, np, &reattach);
    if (reattach)
        ReattachCurrentCell();
    return n;
}

// Folds each empty block into the one before it, so the total of rows stays the same. A run of
// empty blocks all ends up in the same block before it. Returns 1 when something was removed; a
// form bound to a database is left as it is.
int CRegularForm::MergeEmptyRowBlocks(int keepFirst)
{
    (void)keepFirst; // the head has no block before it to take its rows: it always stays
    if (IsBoundToDatabase())
        return 0;
    bool removed = false, reattach = false;
    POSITION p = rd->m_rows.List()->GetHeadPosition();
    if (p)
        rd->m_rows.List()->GetNext(p);
    while (p) {
        const POSITION at = p;
        CUnitArray* block = BlockAt(at);
        // The walk moves on before the block can be removed, because removal makes its list
        // position invalid.
        rd->m_rows.List()->GetNext(p);
        if (!block->IsEmpty())
            continue;
        POSITION prev = at;
        rd->m_rows.List()->GetPrev(prev);
        CUnitArray* previous = BlockAt(prev);
        // The offsets must be shifted before the previous block grows, since they need its old
        // span. With a previous block of 3 rows, offset 2 in the empty block becomes offset 5.
        for (RowPosition* position : {&rd->m_rows.Cur(), &rd->m_rows.Top()}) {
            if (position->block != at)
                continue;
            if (position == &rd->m_rows.Cur() && position->offset == 0)
                reattach = true;
            position->block = prev;
            position->offset += previous->GetRowSpan();
        }
        // CompactRowBlocksStep would otherwise go on from a removed list position.
        if (rd->m_posMerge == at)
            rd->m_posMerge = nullptr;
        previous->SetFurtherRows(previous->GetFurtherRows() + block->GetRowSpan());
        rd->m_rows.List()->RemoveAt(at);
        delete block;
        removed = true;
    }
    if (reattach)
        ReattachCurrentCell();
    if (removed)
        UpdateRecordScrollBar();
    return removed ? 1 : 0;
}

// Does the work of MergeEmptyRowBlocks one block per call, with m_posMerge holding the place
// between calls. At the end of the list the place is null: the next call returns 0 and goes back
// to the head.
int CRegularForm::CompactRowBlocksStep()
{
    if (IsBoundToDatabase())
        return 0;
    if (!rd->m_posMerge) {
        rd->m_posMerge = rd->m_rows.List()->GetHeadPosition();
        return 0;
    }
    const POSITION left = rd->m_posMerge;
    // Moved on before the removal below, so the stored place does not point at the removed node.
    rd->m_rows.List()->GetNext(rd->m_posMerge);
    // The head has no block before it. The current block is passed over even when empty, so no
    // cell in use is deleted and no re-attachment is needed.
    if (left == rd->m_rows.List()->GetHeadPosition() || left == rd->m_rows.Cur().block)
        return 1;
    CUnitArray* block = BlockAt(left);
    if (block->IsEmpty()) {
        POSITION prev = left;
        rd->m_rows.List()->GetPrev(prev);
        CUnitArray* previous = BlockAt(prev);
        if (rd->m_rows.Top().block == left) {
            rd->m_rows.Top().block = prev;
            rd->m_rows.Top().offset += previous->GetRowSpan();
        }
        previous->SetFurtherRows(previous->GetFurtherRows() + block->GetRowSpan());
        rd->m_rows.List()->RemoveAt(left);
        delete block;
    }
    return 1;
}

// Sorts by re-linking whole blocks, keyed by the first paragraph of their cell in the column.
// Returns TRUE only when the rows were re-ordered: with no key in the column, or when the undo
// record is refused, the order stays as it was. A negative column means the current one.
int CRegularForm::SortRows(int ascending, int asText, int column, int mark1, int mark2)
{
    BeginUpdate();
    int result = FALSE;
    try {
        MergeEmptyRowBlocks(1);
        if (column < 0)
            column = rd->m_nCurCol;
        const bool withSelection = rd->m_bSelection != 0;
        // Read before the list changes, so that the same rectangle can be selected again after the
        // sort.
        int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
        GetSelectedRowRange(&firstRow, &lastRow);
        GetSelectedColumnRange(&firstCol, &lastCol);
        // The blocks taking part, in list order.
        std::vector<POSITION> taking;
        if (withSelection) {
            ForEachSelectedBlock([&](CUnitArray*, int, POSITION at) { taking.push_back(at); });
        } else {
            for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p; rd->m_rows.List()->GetNext(p))
                taking.push_back(p);
        }
        std::vector<SortItem> items;
        std::vector<POSITION> rest;
        std::vector<int> restIndexes;
        for (size_t i = 0; i < taking.size(); ++i) {
            const CContentBlock* cell = BlockAt(taking[i])->GetCell(column);
            const CString key = cell ? cell->GetFirstParagraph() : CString();
            // Blocks with an empty key are kept apart and follow the sorted ones in their old
            // order, whether the sort is ascending or descending.
            if (key.IsEmpty()) {
                rest.push_back(taking[i]);
                restIndexes.push_back(int(i));
            } else {
                items.push_back(SortItem{key, int(i), taking[i]});
            }
        }
        if (!items.empty()) {
            // strcmp compares bytes, so "10" comes before "9" here; by number 9 comes first.
            auto byText = [](const SortItem& a, const SortItem& b) {
                return std::strcmp(a.key.GetString(), b.key.GetString()) < 0;
            };
            // atof gives 0 for a text that does not start with a number, so such texts sort
            // together with zeros.
            auto byNumber = [](const SortItem& a, const SortItem& b) {
                return std::atof(a.key.GetString()) < std::atof(b.key.GetString());
            };
            if (asText)
                std::stable_sort(items.begin(), items.end(), byText);
            else
                std::stable_sort(items.begin(), items.end(), byNumber);
            // Turning the stable order round also turns equal keys round: in a descending sort,
            // blocks with the same key end up in the reverse of their former order.
            if (!ascending)
                std::reverse(items.begin(), items.end());
            // The record keeps where each block stood and how many rows it covered.
            RowSortUndo undo{ascending, asText, column, withSelection ? 1 : 0, {}, {}};
            for (const SortItem& item : items)
                undo.order.push_back(item.index);
            undo.order.insert(undo.order.end(), restIndexes.begin(), restIndexes.end());
            for (POSITION at : taking)
                undo.furtherRows.push_back(BlockAt(at)->GetFurtherRows());
            // Recorded before anything is changed, while the further rows are still the old ones.
            // If no record can be made, the rows are left untouched.
            if (RecordUndo(kUndoRowSort, &undo, &mark1, &mark2)) {
                // Summed before the counts are set to 0 below, as the last block needs the old
                // total.
                int span = 0;
                for (POSITION at : taking)
                    span += BlockAt(at)->GetRowSpan();
                // The node before the first block taking part marks where the sorted blocks go
                // back in. It is null when that block is the head.
                POSITION before = taking.front();
                rd->m_rows.List()->GetPrev(before);
                std::vector<CUnitArray*> order;
                // The block pointers are fetched while the positions are still valid. Removing the
                // nodes does not delete the blocks, so this vector is what keeps track of them
                // until they are inserted again.
                for (const SortItem& item : items)
                    order.push_back(BlockAt(item.pos));
                for (POSITION at : rest)
                    order.push_back(BlockAt(at));
                for (POSITION at : taking)
                    rd->m_rows.List()->RemoveAt(at);
                POSITION insertAt = before;
                for (CUnitArray* block : order) {
                    block->SetFurtherRows(0);
                    // AddHead is used just for the first block, when nothing stood before it. From
                    // then on insertAt is set and each block follows the one inserted before it.
                    insertAt = before || insertAt ? rd->m_rows.List()->InsertAfter(insertAt, block)
                                                  : rd->m_rows.List()->AddHead(block);
                }
                // The rows the blocks covered stay covered: the last takes the rest.
                order.back()->SetFurtherRows(span - int(order.size()));
                // The old positions may name removed nodes, so the view and the current cell go
                // back to the first row, and the merge place is dropped for the same reason.
                rd->m_rows.Cur() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
                rd->m_rows.Top() = rd->m_rows.Cur();
                rd->m_posMerge = nullptr;
                ReattachCurrentCell();
                if (withSelection)
                    SetSelectionRect(lastRow, firstRow, lastCol, firstCol, 0);
                else
                    ActivateCell(0, 0, kClearSelection);
                if (CWnd* wnd = GetFormWnd())
                    wnd->Invalidate(FALSE);
                result = TRUE;
            }
        }
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsOutOfMemory, MB_OK);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kIdsOutOfMemory, MB_OK);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kIdsUnknownException, MB_OK);
    }
    // Reached after the handled exceptions too, so the BeginUpdate at the start is matched.
    EndUpdate();
    return result;
}

// The whole text of a cell packed through a plain unit; empty for an empty cell.
static std::vector<BYTE> PackCellText(CContentBlock* cell)
{
    // A throwaway unit without a window does the packing, so the form's active unit and its state
    // are not involved.
    CUnit unit(CRect(), nullptr, nullptr, 1);
    unit.AttachContent(cell, nullptr, nullptr, nullptr);
    int size = 0;
    BYTE* packed = unit.PackWholeText(nullptr, &size, FALSE);
    // A null result gives an empty vector, whatever size was reported.
    std::vector<BYTE> bytes(packed, packed + (packed ? size : 0));
    delete[] packed;
    // The cell belongs to its block, so the unit lets go of it before it is destroyed.
    unit.AttachContent(nullptr, nullptr, nullptr, nullptr);
    return bytes;
}

// Packs the current column's cells one after another. lengths, if given, receives a pair for each
// cell packed: the row its block starts at and the byte count. Blocks of 3 and 2 rows with 10 and
// 4 bytes give 0, 10, 3, 4. The bytes carry no separators, so these pairs are needed to take them
// apart.
std::vector<BYTE> CRegularForm::PackColumnCells(CUIntArray* lengths)
{
    std::vector<BYTE> all;
    int row = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        CUnitArray* block = static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p));
        CContentBlock* cell = block->GetCell(rd->m_nCurCol);
        if (cell && !cell->IsEmpty()) {
            const std::vector<BYTE> packed = PackCellText(cell);
            AppendBytes(all, packed.data(), int(packed.size()));
            if (lengths) {
                lengths->Add(UINT(row));
                lengths->Add(UINT(packed.size()));
            }
        }
        // Counted for empty cells too, so the row numbers stay true to the form.
        row += block->GetRowSpan();
    }
    return all;
}

// Like PackColumnCells, but across the current row, and the first number of each pair is the
// column. Empty cells add neither bytes nor a pair.
std::vector<BYTE> CRegularForm::PackCurrentRowCells(CUIntArray* lengths)
{
    std::vector<BYTE> all;
    // Only a block's first row has cells. With the current position further down in the block, the
    // result is empty.
    CUnitArray* block = rd->m_rows.Cur().offset == 0 ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    for (int c = 0; block && c < block->GetSize(); ++c) {
        CContentBlock* cell = block->GetCell(c);
        if (!cell || cell->IsEmpty())
            continue;
        const CUnitField* binding = GetColumnBinding(c);
        const int kind = binding && binding->GetContentType() == CUnitField::kPicture ? kPackPicture : kPackText;
        std::vector<BYTE> packed;
        // Nested content is saved as a whole before the kind is looked at, so it is handled the
        // same way in a picture column.
        if (!cell->IsLeaf()) {
            packed = cell->SaveNestedToMemory();
        } else if (kind == kPackText) {
            packed = PackCellText(cell);
        } else if (kind == kPackPicture) {
            const CString& text = cell->GetDescription();
            // The closing zero is packed along with the description: a text of 2 characters takes
            // 3 bytes.
            packed.assign(text.GetString(), text.GetString() + text.GetLength() + 1);
        } else if (kind == kPackOle) {
            continue;
        }
        AppendBytes(all, packed.data(), int(packed.size()));
        if (lengths) {
            lengths->Add(UINT(c));
            lengths->Add(UINT(packed.size()));
        }
    }
    return all;
}
