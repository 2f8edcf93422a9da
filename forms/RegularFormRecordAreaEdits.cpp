// Inserting and deleting rows and columns of the record area. The record
// area always covers the row limit: rows inserted are taken from the last
// block and rows deleted are given back to it. Positions are kept as row
// indexes and found again in the blocks after each change.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/MessageBox.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <array>

namespace {

// Changes the record area by editing its list of row blocks and its per-column arrays. A block
// stands for its first row plus GetFurtherRows() more, so many row edits only move counts between
// blocks, and a block is split or removed where counts are not enough. A column lives at the same
// index in the blocks' cells, widths, line styles, bindings and edit units, which therefore have
// to change together. The four commands test whether the change is possible and write their undo
// record before touching rows or columns. At the end they attach the current cell again and
// redraw.
constexpr int kUndoInsertColumns = 0x1810;
constexpr int kUndoInsertRows = 0x1820;
constexpr int kUndoDeleteRow = 0x1830;
constexpr int kUndoDeleteColumn = 0x1840;
constexpr UINT kIdsLastRowWouldBeLost = 267;
constexpr UINT kIdsViewFieldColumn = 422;
constexpr int kSourceViewField = 1;
constexpr int kMostInsertedColumns = 100;

} // namespace

// Inside a combined form the host's cell comes first; else the current cell
// and the combined-form marks.
std::array<int, 4> CRegularForm::RowEditMarks(int outerRow, int outerColumn) const
{
    // The undo record gets four numbers in either case; only their meaning depends on whether this
    // is an inner form.
    if (d->m_bInnerForm)
        return {outerRow, outerColumn, rd->m_rows.Cur().row, rd->m_nCurCol};
    return {rd->m_rows.Cur().row, rd->m_nCurCol, rd->m_anCombinedMarks[0], rd->m_anCombinedMarks[1]};
}

// Rebuilds both positions from plain row indexes, because a block they pointed to may have been
// split or deleted. Indexes outside the area are clamped, so callers may pass -1, or a row past
// the end. With no rows both become row 0.
void CRegularForm::RelocatePositions(int curRow, int topRow)
{
    const int last = std::max(0, CountRows() - 1);
    RowPosition cur{nullptr, 0, std::clamp(curRow, 0, last)};
    RowPosition top{nullptr, 0, std::clamp(topRow, 0, last)};
    GetRowBlockAt(cur.row, &cur.block, &cur.offset);
    GetRowBlockAt(top.row, &top.block, &top.offset);
    rd->m_rows.Cur() = cur;
    rd->m_rows.Top() = top;
}

// Inserts count rows before or after the current row and keeps that row current. With ownBlock
// set, every new row gets a block and the given height; otherwise the new rows usually just
// enlarge a neighbouring block. Returns 0, with nothing changed, when the insertion is refused.
int CRegularForm::InsertRowAtLine(int after, int height, int count, int outerRow, int outerColumn, int record,
                                  int ownBlock)
{
    if (!rd->m_rows.List() || rd->m_rows.List()->IsEmpty() || count <= 0 || !rd->m_rows.Cur().block)
        return 0;
    const POSITION lastPos = rd->m_rows.List()->GetTailPosition();
    // Here the rows would be taken from and added to the same block, which changes nothing.
    if (rd->m_rows.Cur().block == lastPos && (after || rd->m_rows.Cur().offset > 0))
        return 0;
    CUnitArray* last = BlockAt(lastPos);
    // A last block with 5 further rows can give 2 and keep 3. One with 2 further rows has 3 rows
    // in all, so giving 3 uses it up and the block itself must go. That is accepted only if it
    // holds no cells and is not the current block.
    const bool lastGoes = last->GetFurtherRows() < count;
    // The current block cannot give itself up: its current row would go.
    if (lastGoes && (!last->IsEmpty() || lastPos == rd->m_rows.Cur().block)) {
        MessageBoxAndRepaint(kIdsLastRowWouldBeLost, MB_OK);
        return 0;
    }
    const int h = height > 0 ? height : rd->m_nRowHeight;
    if (record) {
        const std::array<int, 4> marks = RowEditMarks(outerRow, outerColumn);
        const int head[4] = {after, h, count, ownBlock};
        // The record comes before the first change, so a refused record leaves the form as it was.
        if (!RecordUndo(kUndoInsertRows, head, marks.data()))
            return 0;
    }
    // Pending input is finished while the current position still points to its own block.
    FinishCellInput();
    if (lastGoes) {
        rd->m_rows.List()->RemoveAt(lastPos);
        delete last;
    } else {
        last->SetFurtherRows(last->GetFurtherRows() - count);
    }
    int curRow = rd->m_rows.Cur().row;
    if (ownBlock)
        SplitRowBlockAtCurrent(0);
    // Looked up only after the split above, which may have changed the blocks around the current
    // row.
    CUnitArray* current = BlockAt(rd->m_rows.Cur().block);
    // With current row 4 and count 2, inserting after makes rows 5 and 6 new. Inserting before
    // makes rows 4 and 5 new and moves the current row to 6.
    const int firstInserted = after ? curRow + 1 : curRow;
    if (after) {
        current->SetFurtherRows(current->GetFurtherRows() + count);
    } else {
        // GetPrev moves the position it is given, so it works on a copy. The copy ends as null
        // when the current block is the first.
        POSITION previous = rd->m_rows.Cur().block;
        rd->m_rows.List()->GetPrev(previous);
        // Inside a block the block itself grows. At a block's first row the one before it grows
        // instead, which pushes the current block down with its cells intact. Without a block
        // before it, a new head block of 1 + (count - 1) rows is made.
        if (rd->m_rows.Cur().offset > 0)
            current->SetFurtherRows(current->GetFurtherRows() + count);
        else if (previous)
            BlockAt(previous)->SetFurtherRows(BlockAt(previous)->GetFurtherRows() + count);
        else
            rd->m_rows.List()->AddHead(NewRowBlock(h, count - 1));
        curRow += count;
    }
    // Only a block's first row has its own height: every inserted row gets
    // a block, so that each is as high as asked.
    if (ownBlock)
        for (int row = firstInserted; row < firstInserted + count; ++row) {
            POSITION at = nullptr;
            if (CUnitArray* inserted = SplitRowBlockAt(&at, row))
                inserted->SetHeight(h);
        }
    // The top row keeps its index, not its content: rows inserted above it shift what is shown.
    RelocatePositions(curRow, rd->m_rows.Top().row);
    AttachCurrentCell();
    RedrawAfterSizeChange();
    return 1;
}

// Deletes the current row and adds one row to the last block, so the number of rows stays the
// same. Returns 0 when the row cannot go or the undo record is refused.
int CRegularForm::DeleteCurrentRow(int outerRow, int outerColumn, int record)
{
    if (!rd->m_rows.List() || rd->m_rows.List()->IsEmpty() || !rd->m_rows.Cur().block)
        return 0;
    const POSITION lastPos = rd->m_rows.List()->GetTailPosition();
    // Taking a row from the last block and giving it back would leave the count as it was.
    if (rd->m_rows.Cur().block == lastPos && rd->m_rows.Cur().offset > 0)
        return 0;
    CUnitArray* block = BlockAt(rd->m_rows.Cur().block);
    POSITION previous = rd->m_rows.Cur().block;
    rd->m_rows.List()->GetPrev(previous);
    // A one-row form keeps its row.
    if (!previous && rd->m_rows.List()->GetCount() == 1 && block->GetFurtherRows() == 0)
        return 0;
    if (record) {
        const std::array<int, 4> marks = RowEditMarks(outerRow, outerColumn);
        int top = 0, height = 0;
        // The height is read now because it belongs to the block, which may be deleted below.
        GetRowTopAndHeight(rd->m_rows.Cur().row, &top, &height);
        if (!RecordUndo(kUndoDeleteRow, marks.data(), &height))
            return 0;
    }
    FinishCellInput();
    // The unit lets go of the cell's content first; it would otherwise point into a deleted block.
    // AttachCurrentCell connects it again at the end.
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    int curRow = rd->m_rows.Cur().row;
    if (rd->m_rows.Cur().offset > 0) {
        block->SetFurtherRows(block->GetFurtherRows() - 1);
    } else {
        // Only the block's first row goes, so its further rows need a new home. In the first block
        // they are split off as a block of their own. Elsewhere the block before takes them: with
        // 2 further rows in each block, it ends up with 4.
        if (!previous && block->GetFurtherRows() > 0)
            SplitAfterFirstRow(rd->m_rows.Cur().block);
        else if (previous)
            BlockAt(previous)->SetFurtherRows(BlockAt(previous)->GetFurtherRows() + block->GetFurtherRows());
        // The last block of one row: the last row of the block before it.
        if (rd->m_rows.Cur().block == lastPos)
            --curRow;
        // RemoveAt only unlinks the block, so it is deleted separately. In a form of one block
        // curRow may be -1 by now, which RelocatePositions turns into 0.
        rd->m_rows.List()->RemoveAt(rd->m_rows.Cur().block);
        delete block;
    }
    // The tail is fetched anew, since the old last block may be the one just deleted.
    CUnitArray* last = BlockAt(rd->m_rows.List()->GetTailPosition());
    last->SetFurtherRows(last->GetFurtherRows() + 1);
    RelocatePositions(curRow, rd->m_rows.Top().row);
    AttachCurrentCell();
    RedrawAfterSizeChange();
    return 1;
}

// The message number is written only on refusal, and the caller may pass null if it does not need
// one.
int CRegularForm::CanDeleteColumn(UINT* message) const
{
    const CUnitField* binding = GetColumnBinding(rd->m_nCurCol);
    if (binding && binding->IsDefinition() && binding->Definition().sourceKind == kSourceViewField) {
        if (message)
            *message = kIdsViewFieldColumn;
        return 0;
    }
    return 1;
}

CUnitField* CRegularForm::NewColumnBinding() const
{
    return new CUnitField(1, 0);
}

// Opens count columns at one index in every parallel array. With at 2 and count 3, the new columns
// are 2 to 4 and the old column 2 becomes 5. It writes no undo record and leaves the current
// column alone; both are up to the caller.
int CRegularForm::InsertColumnsAt(int at, int width, int count)
{
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        for (int k = 0; k < count; ++k)
            block->InsertAt(at + k, MakeContentBlock(k));
    }
    // Compared before the column arrays grow. The second unit array takes part only if it has an
    // entry for each column.
    const bool secondUnits = rd->m_aEditUnits2.GetSize() == GetColumnCount();
    for (int k = 0; k < count; ++k) {
        rd->m_aColWidths.InsertAt(at + k, DWORD(width));
        // Each column owns its copy of the inner line style, and RemoveColumnAt deletes it.
        rd->m_aColLineStyles.InsertAt(at + k, new CLineStyle(rd->m_lsInner));
        rd->m_aBindings.InsertAt(at + k, NewColumnBinding());
        rd->m_aEditUnits.InsertAt(at + k, static_cast<void*>(nullptr));
        if (secondUnits)
            rd->m_aEditUnits2.InsertAt(at + k, static_cast<void*>(nullptr));
    }
    for (int c = at; c < rd->m_aBindings.GetSize(); ++c)
        GetColumnBinding(c)->SetNumber(c);
    InsertColumnFieldEntries(at, count);
    ShiftColumnCalcs(at, count);
    RebuildColumnDefaults();
    return 1;
}

int CRegularForm::InsertColumnAtLine(int after, int width, int count, int unused)
{
    (void)unused;
    if (count <= 0 || count > kMostInsertedColumns || !rd->m_rows.List() || rd->m_nCurCol < 0)
        return 0;
    const int w = width > 0 ? width : rd->m_nDefColWidth;
    const int head[3] = {after ? 1 : 0, w, count};
    if (!RecordUndo(kUndoInsertColumns, head))
        return 0;
    FinishCellInput();
    InsertColumnsAt(rd->m_nCurCol + (after ? 1 : 0), w, count);
    // The column that was current stays current: with column 3 and 2 columns inserted before it,
    // it is now 5.
    if (!after)
        rd->m_nCurCol += count;
    BindUnitToColumn();
    AttachCurrentCell();
    RedrawAfterSizeChange();
    return 1;
}

// Deletes what the column owns and closes the gap in every array. Calculations of this form that
// read or fill the column must be gone by then: ShiftColumnCalcs would move their number down by
// one, onto the neighbouring column.
void CRegularForm::RemoveColumnAt(int column)
{
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        // A block may hold fewer cells than there are columns, and then has nothing to remove.
        if (column < block->GetSize()) {
            delete block->GetCell(column);
            block->RemoveAt(column);
        }
    }
    delete static_cast<CLineStyle*>(rd->m_aColLineStyles[column]);
    rd->m_aColLineStyles.RemoveAt(column);
    delete GetColumnBinding(column);
    rd->m_aBindings.RemoveAt(column);
    for (CPtrArray* units : {&rd->m_aEditUnits, &rd->m_aEditUnits2}) {
        if (column >= units->GetSize())
            continue;
        auto* unit = static_cast<CUnit*>(units->GetAt(column));
        // The active unit goes on serving other columns, so only its entry is dropped.
        if (unit != d->m_pActiveUnit)
            DeleteColumnUnit(unit);
        units->RemoveAt(column);
    }
    rd->m_aColWidths.RemoveAt(column);
    for (int c = column; c < rd->m_aBindings.GetSize(); ++c)
        GetColumnBinding(c)->SetNumber(c);
    RemoveColumnFieldEntries(column);
    ShiftColumnCalcs(column, -1);
    RebuildColumnDefaults();
}

int CRegularForm::DeleteCurrentColumn()
{
    const int c = rd->m_nCurCol;
    if (GetColumnCount() <= 1 || c < 0 || c >= GetColumnCount())
        return 0;
    UINT message = 0;
    if (!CanDeleteColumn(&message)) {
        AfxMessageBox(message, MB_OK);
        return 0;
    }
    // Calculations reading or filling the column go first, each with its
    // own record, so that undoing them meets the columns they were made on.
    RemoveCalcsOfColumn(c);
    const int values[4] = {rd->m_rows.Cur().row, c, GetColumnWidth(c), 0};
    if (!RecordUndo(kUndoDeleteColumn, values))
        return 0;
    const bool toNext = c < GetColumnCount() - 1;
    // The neighbour is activated while the column still exists, so that the cell being left can
    // finish normally. The right neighbour is preferred; the last column uses the left one.
    ActivateCell(rd->m_rows.Cur().row, toNext ? c + 1 : c - 1, 0);
    if (rd->m_nCurCol == c) // the cell refused to be left
        return 0;
    RemoveColumnAt(c);
    // The right neighbour slides into the gap: deleting column 2 activates 3, which is then
    // numbered 2. A left neighbour keeps its number.
    if (toNext)
        rd->m_nCurCol -= 1;
    BindUnitToColumn();
    AttachCurrentCell();
    RedrawAfterSizeChange();
    return 1;
}

// Removes the calculations of this form's record area that have the column as target or among
// their sources. Those of other forms are left alone.
int CRegularForm::RemoveCalcsOfColumn(int column)
{
    const CObArray* calcs = GetCalculations();
    for (int i = 0; calcs && i < calcs->GetSize();) {
        auto* calc = static_cast<CCellCalc*>(calcs->GetAt(i));
        const CUIntArray* sources = ColumnSourcesOf(calc);
        bool reads = false;
        for (int k = 0; sources && k < sources->GetSize(); ++k)
            reads = reads || int(sources->GetAt(k)) == column;
        const bool mine = calc->GetTargetForm() == this && calc->GetTarget().inBlock;
        if (mine && (reads || calc->GetTargetCell() == column)) {
            RemoveCalcSetting(calc->GetTargetCell());
            // Removal may shift or drop more than one entry, so the scan starts over instead of
            // trusting the old index.
            i = 0; // the list changed
        } else {
            ++i;
        }
    }
    return 1;
}

// Keeps column numbers in calculations in step with the columns: delta is the count inserted, or
// -1 after a removal. Inserting 2 columns at 3 turns target 3 into 5 and leaves 2 as it is.
void CRegularForm::ShiftColumnCalcs(int at, int delta)
{
    const CObArray* calcs = GetCalculations();
    for (int i = 0; calcs && i < calcs->GetSize(); ++i) {
        auto* calc = static_cast<CCellCalc*>(calcs->GetAt(i));
        if (calc->GetTargetForm() != this || !calc->GetTarget().inBlock)
            continue;
        if (calc->GetTargetCell() >= at)
            calc->SetTargetCell(calc->GetTargetCell() + delta);
        for (const auto& entry : calc->GetSourceEntries()) {
            // Only list entries on this form's block hold column numbers to shift; the others are
            // passed over.
            if (entry->form != this || !entry->block || !entry->list || entry->rectList)
                continue;
            for (int k = 0; k < entry->numbers.GetSize(); ++k)
                if (int(entry->numbers[k]) >= at)
                    entry->numbers[k] = UINT(int(entry->numbers[k]) + delta);
        }
    }
}
