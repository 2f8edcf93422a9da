// Moving a regular form through its records: a window of m_nVisibleRows
// rows from record m_nTopRecord, followed after the last record by the
// append row. Every move saves the current record first; a move that cannot
// save does not happen. Invariant after a move: the record set stands on the
// record of the current row (on the last record on the append row).
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "forms/CaretGuard.h"
#include "forms/UnitTipWindow.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsSameField = 527;
constexpr UINT kIdsChangedByOthers = 488;
// Record numbers in DAO errors come through as LONG codes; ReportDaoError picks its added detail
// by these three.
constexpr LONG kErrNoCurrentRecord = 3021;
constexpr LONG kErrRecordDeleted = 3167;
constexpr LONG kErrItemNotFound = 3265;

// Gives 0 when the exception or its error info is null, so ReportDaoError then adds no detail.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// A DAO error into the message batch, with the detail its code asks for.
void ReportDaoError(CDaoException* e)
{
    CMsgBatch::AddDaoError(e);
    const LONG code = DaoCode(e);
    if (code == kErrItemNotFound)
        CMsgBatch::AddDetail(LoadStringById(kIdsSameField));
    else if (code == kErrRecordDeleted || code == kErrNoCurrentRecord)
        CMsgBatch::AddDetail(LoadStringById(kIdsChangedByOthers));
}

// GetBookmark needs a current record, so callers test this first; a null record set counts as not
// being on one.
bool OnRecord(CDaoRecordset* rs) { return rs && !rs->IsBOF() && !rs->IsEOF(); }

} // namespace

// ---- tests ----------------------------------------------------------------------------

int CRegularForm::HasRecords() const { return !(rd->m_nRowCount <= 0 || (rd->m_nRowCount == 1 && rd->m_nAppendRows > 0)); }

// m_nRowCount includes the append row: with no records and one append row both counts are 1.
// Without a record set the answer is 0.
int CRegularForm::IsRecordSetEmpty() { return rd->m_pRecordset && rd->m_nRowCount == rd->m_nAppendRows; }

int CRegularForm::HasCurrentRecord() const
{
    // BOF and EOF both set is how DAO shows an empty set. A set that has merely run past one end
    // still passes.
    return rd->m_pRecordset && !(rd->m_pRecordset->IsBOF() && rd->m_pRecordset->IsEOF());
}

int CRegularForm::IsOnAppendRow() const
{
    // In index order the row is judged by its place in the block list: an offset above 0 means one
    // of the rows the last block carries beyond its own record.
    if (rd->m_bIndexOrder)
        return rd->m_rows.Cur().offset > 0;
    // Record numbers start at 0: with 5 records and one append row the count is 6 and the append
    // row is number 5.
    return (rd->m_nRowCount == rd->m_nCurRecord + 1 && rd->m_nAppendRows > 0) || rd->m_nRowCount == 1;
}

int CRegularForm::CanMoveNext() const
{
    if (!rd->m_pRecordset)
        return 0;
    // Index order asks the record set itself; otherwise the numbers decide, and since the append
    // row is counted, the last record can still move on to it.
    return rd->m_bIndexOrder ? !rd->m_pRecordset->IsEOF() : rd->m_nCurRecord < rd->m_nRowCount - 1;
}

int CRegularForm::CanMovePrev() const
{
    if (!rd->m_pRecordset)
        return 0;
    return rd->m_bIndexOrder ? !rd->m_pRecordset->IsBOF() : rd->m_nCurRecord > 0;
}

int CRegularForm::IsAtFirstRecord() const { return !rd->m_bIndexOrder && rd->m_nCurRecord == 0; }

int CRegularForm::IsAtLastRecord() const
{
    return rd->m_bIndexOrder ? rd->m_rows.Cur().offset > 0 : rd->m_nRowCount == rd->m_nCurRecord + 1;
}

static bool RightForbidsDeleting(short right) { return right == 2 || right == 3 || right == 5; }

int CRegularForm::CanDeleteCurrent() const
{
    // Unlike CanDeleteRecords, which only needs one record somewhere in the set, this also needs
    // the current row to be a record.
    return rd->m_pRecordset && !RightForbidsDeleting(rd->m_nUserRight) && rd->m_pRecordset->CanUpdate() && !IsOnAppendRow();
}

int CRegularForm::CanDeleteRecords() const
{
    return rd->m_pRecordset && !RightForbidsDeleting(rd->m_nUserRight) && rd->m_pRecordset->CanUpdate() &&
           rd->m_nAppendRows < rd->m_nRowCount;
}

int CRegularForm::IsTableType() const { return rd->m_pRecordset && rd->m_pRecordset->GetType() == dbOpenTable; }

int CRegularForm::IsDocumentModified() const
{
    // Only the current row is looked at. With an offset above 0 the row has no block of its own,
    // so the answer is 0.
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    for (int c = 0; block && c < block->GetSize(); ++c)
        if (block->GetCell(c) && block->GetCell(c)->IsModified())
            return 1;
    return 0;
}

// ---- loading the window ---------------------------------------------------------------

CUnitArray* CRegularForm::MakeRecordBlock(RowBlocks* spare, NewCellLooks* looks, const NewCellLooks** renewOnLoad)
{
    // Null tells the caller that the cells need no renewing, because the block is new or was
    // renewed here.
    if (renewOnLoad)
        *renewOnLoad = nullptr;
    // A page of records loads into the blocks of the last one: each cell is
    // renewed in place rather than freed and made again, and the block keeps
    // its node of the list.
    const int columns = GetColumnCount();
    // A block can be reused only if it has exactly the present number of columns and no null cell,
    // since renewing works on cells that exist.
    const auto renewable = [columns](const CUnitArray& b) {
        if (b.GetSize() != columns)
            return false;
        void* const* cells = b.GetData();
        return std::all_of(cells, cells + columns, [](const void* cell) { return cell != nullptr; });
    };
    CUnitArray* block = nullptr;
    // Spare blocks that do not fit are deleted from the head until one fits or none is left. The
    // fitting block stays at the head, where the MoveHeadTo below finds it.
    while (spare && !spare->blocks.IsEmpty() && !block) {
        block = static_cast<CUnitArray*>(spare->blocks.GetHead());
        if (renewable(*block))
            break;
        delete block;
        block = nullptr;
        spare->blocks.RemoveHead();
    }
    if (block) {
        // The block may come from another place on the last page, such as its end, where it
        // carried the append row; height, line style and further rows are therefore set again.
        block->SetHeight(rd->m_nRowHeight);
        block->LineStyle() = rd->m_lsInner;
        block->SetFurtherRows(0);
        // Each cell starts from its column's format at once: a line in it is
        // measured once for the page, not for every cell.
        NewCellLooks own;
        NewCellLooks& known = looks ? *looks : own;
        // Only columns not yet known are measured. When LoadRows has refreshed the looks
        // beforehand, this adds nothing.
        if (int(known.size()) < columns) {
            known.reserve(size_t(columns));
            for (int c = int(known.size()); c < columns; ++c) {
                known.push_back(LookOfNewCell(c));
                CContentBlock::MeasureStart(known.back());
            }
        }
        // With renewOnLoad the renewing is left to the load that fills the cells. Until then the
        // block still holds the old record, so a caller that fails in between must renew it
        // itself.
        if (renewOnLoad && looks)
            *renewOnLoad = looks;
        else
            block->RenewCells(known);
        spare->blocks.MoveHeadTo(*rd->m_rows.List());
        return block;
    }
    block = NewRowBlock(rd->m_nRowHeight, 0);
    rd->m_rows.List()->AddTail(block);
    return block;
}

void CRegularForm::RefreshCellLooks(NewCellLooks& looks) const
{
    // Each look is brought up to date in place (what LookOfNewCell gives):
    // a run unchanged byte for byte keeps its measured height.
    const size_t columns = size_t(std::max(0, GetColumnCount()));
    // Entries past the old size are fresh from resize and hold no measured run, so they are never
    // taken as unchanged.
    const size_t known = std::min(columns, looks.size());
    looks.resize(columns);
    RunFormat copied;
    for (size_t c = 0; c < columns; ++c) {
        NewCellLook& look = looks[c];
        const RunFormat* run = NewCellFormat(int(c), copied);
        // A negative textHeight counts as not measured and forces a measurement even if the run is
        // the same.
        const bool sameRun = c < known && look.textHeight >= 0 && look.hasRun == (run != nullptr) &&
                             (!run || std::memcmp(run, &look.run, sizeof look.run) == 0);
        // Attributes are renewed for every column, also where the run is unchanged and the
        // measuring is skipped.
        look.hasAttributes = NewCellAttributes(int(c), look.attributes);
        if (!look.hasAttributes)
            look.attributes = CellTextAttributes();
        if (sameRun)
            continue;
        look.run = run ? *run : RunFormat{};
        look.hasRun = run != nullptr;
        CContentBlock::MeasureStart(look);
    }
}

void CRegularForm::ReleaseUnitCells()
{
    // Both units may hold pointers into cells about to go, so this must run before blocks are
    // deleted or reused. The active unit gets content again through ActivateLoadedCell.
    for (CUnit* unit : {d->m_pActiveUnit, rd->m_pSavedUnit})
        if (unit)
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
}

CRegularForm::RowBlocks::~RowBlocks()
{
    // Blocks still in the list belong to it. If a page of 20 rows is followed by one of 5 that
    // reuses 5 blocks, the other 15 are deleted here.
    while (!blocks.IsEmpty())
        delete static_cast<CUnitArray*>(blocks.RemoveHead());
}

void CRegularForm::TakeRowBlocks(RowBlocks* into)
{
    // The units show cells of the blocks going: they let go of them first.
    ReleaseUnitCells();
    while (!rd->m_rows.List()->IsEmpty())
        rd->m_rows.List()->MoveHeadTo(into->blocks);
    // Both positions point into the list just emptied. Cur().row is kept on purpose:
    // PlaceCurrentAfterLoad finds the new position from it.
    rd->m_rows.Top() = RowPosition{};
    rd->m_rows.Cur().block = nullptr;
    rd->m_rows.Cur().offset = 0;
}

void CRegularForm::PlaceCurrentAfterLoad(int failed, int extraRows)
{
    // After a failed load the wanted row may not be there, so the first one becomes current.
    if (failed)
        rd->m_rows.Cur().row = 0;
    // The append rows must be on the last block before the step below, or a current row on the
    // append row could not be reached.
    SetLastBlockRowCount(extraRows);
    rd->m_rows.Top() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    RowPosition current{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    StepPosition(current, std::max(0, rd->m_rows.Cur().row));
    rd->m_rows.Cur().block = current.block;
    rd->m_rows.Cur().offset = current.offset;
    // The row is taken from the position reached, not from the one asked for, so that block,
    // offset and row agree.
    rd->m_rows.Cur().row = current.row;
}

void CRegularForm::WriteSerialNumbers(CUnitArray* block, int number)
{
    if (rd->m_aSerialColumns.GetSize() == 0)
        return;
    CString text;
    // The number is the record's place counted from 1: LoadRows passes first + i + 1, so a window
    // starting at record 20 begins with 21.
    text.Format("%d", number);
    for (int i = 0; i < rd->m_aSerialColumns.GetSize(); ++i)
        if (CContentBlock* cell = block->GetCell(int(rd->m_aSerialColumns[i])))
            cell->SetText(text);
}

int CRegularForm::LoadRows(int first, int redraw)
{
    // Takes over the old blocks for reuse; those the new page does not need are deleted when this
    // goes out of scope. The record set must already stand on record first, because the loop reads
    // from where it stands and uses first only for counting and numbering.
    RowBlocks spare;
    TakeRowBlocks(&spare);
    COleVariant bookmark;
    // The loop walks the record set down the window; the bookmark brings it back to where the
    // caller put it.
    const bool marked = OnRecord(rd->m_pRecordset);
    if (marked)
        bookmark = rd->m_pRecordset->GetBookmark();
    // A load inside this one (an inner form's) finds no scratch and makes its own.
    std::unique_ptr<PageScratch> scratch = std::move(rd->m_pPageScratch);
    if (!scratch)
        scratch = std::make_unique<PageScratch>();
    NewCellLooks& looks = scratch->looks;
    RefreshCellLooks(looks);
    const RecordRowLayout& layout = scratch->layout;
    FillRowLayout(scratch->layout);
    CDaoDatabase* database = rd->m_pProjectDb ? &rd->m_pProjectDb->GetDaoDatabase() : nullptr;
    int result = 1;
    int loaded = 0;
    try {
        for (int i = 0; i < rd->m_nVisibleRows; ++i) {
            // A pending count reads one key ahead of the row only: the row
            // then comes from the statement that read its key. Past the first
            // row the move itself reads that key, and the records end where
            // it finds none.
            const bool readOn = i > 0 && rd->m_bCountPending;
            if (readOn) {
                rd->m_pRecordset->MoveNext();
                if (rd->m_pRecordset->IsEOF())
                    break;
            } else {
                // The count must cover this row before it is compared with the records below. With
                // 6 rows, one of them the append row, and first = 3, records 3 and 4 load and i =
                // 2 stops, as 5 >= 5.
                KnowRecords(first + i + 1);
                if (first + i >= rd->m_nRowCount - rd->m_nAppendRows) {
                    // With nothing to load one empty block is still made, so that the window has a
                    // row to stand on.
                    if (i == 0)
                        MakeRecordBlock(&spare, &looks);
                    break;
                }
            }
            const NewCellLooks* renew = nullptr;
            CUnitArray* block = MakeRecordBlock(&spare, &looks, &renew);
            ++loaded;
            // The first row is read where the record set stands, and a pending count has already
            // moved it; only the remaining case needs a move.
            if (i > 0 && !readOn)
                MoveNextForBlock(block, renew);
            block->LoadFromRecord(rd->m_pRecordset, layout, database, renew);
            WriteSerialNumbers(block, first + i + 1);
            // Loading and numbering are not edits, so the marks are cleared after both; otherwise
            // IsDocumentModified could report a row nobody typed in.
            ClearRowMarks(block);
            CString message;
            // A refused row ends the page. Its block stays in the list, and the current row goes
            // back to the first.
            if (!AcceptLoadedRow(i, message)) {
                rd->m_rows.Cur().row = 0;
                if (!message.IsEmpty())
                    CMsgBatch::AddText(message);
                break;
            }
            // No field keeps a computed cell: each row read computes it,
            // after the lines it may fold.
            RecalcReadRow(block);
        }
    } catch (CDaoException* e) {
        // Rows loaded before the error stay in the window; only the result tells the caller that
        // the page is incomplete.
        ReportDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        result = 0;
    }
    // Handed back for the next load, so that its measured looks are used again.
    rd->m_pPageScratch = std::move(scratch);
    // Done before the bookmark is restored, so wherever this leaves the record set, the position
    // is put right afterwards.
    KnowRecords(KnownAhead(first));
    if (marked)
        rd->m_pRecordset->SetBookmark(bookmark);
    // A load that failed before its first block leaves nothing to place, and the current block
    // stays null.
    if (rd->m_rows.List()->IsEmpty())
        return 0;
    // Without records the one empty block is itself the append row, so no further row is added to
    // it.
    PlaceCurrentAfterLoad(!result, HasRecords() ? rd->m_nAppendRows : 0);
    rd->m_pStatistics->FillLoaded(loaded);
    if (redraw)
        InvalidateLogical(GetRecordAreaOuterBounds());
    RowsLoaded();
    return result;
}

void CRegularForm::MoveNextForBlock(CUnitArray* block, const NewCellLooks* renew)
{
    // The block is already in the window's list but may still show a record of the last page. The
    // exception goes on to LoadRows, which reports it.
    try {
        rd->m_pRecordset->MoveNext();
    } catch (...) {
        if (renew)
            block->RenewCells(*renew); // the row shows empty, as a renewed block would
        throw;
    }
}

void CRegularForm::ActivateLoadedCell(int row, int column, int redraw)
{
    (void)redraw;
    // The block is looked up again by row number, as a load replaces the whole list.
    RowPosition target{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    StepPosition(target, std::max(0, row));
    rd->m_rows.Cur().block = target.block;
    rd->m_rows.Cur().offset = target.offset;
    int top = 0, height = 0;
    GetRowTopAndHeight(target.row, &top, &height);
    const CRect rect(d->m_origin.x, top, d->m_origin.x + GetRecordAreaWidth(), top + height);
    // The old cell is gone with its block: the unit starts afresh on the new one.
    rd->m_rows.Cur().row = -1;
    // The column is held within the present columns: with 5 of them, 9 becomes 4 and -1 becomes 0.
    // With no columns it is 0.
    SetCurrentCell(target.row, std::clamp(column, 0, std::max(0, GetColumnCount() - 1)), rect, 0);
}

// ---- first, last, scrolling -----------------------------------------------------------

int CRegularForm::MoveFirstRecord(int force, int redraw, int save)
{
    if (!rd->m_pRecordset || rd->m_nRowCount == rd->m_nAppendRows)
        return 0;
    if (!force && rd->m_nCurRecord == 0)
        return 0;
    // The cell is asked before the record is saved, and both come before anything moves, so a
    // refusal leaves form and record set as they were.
    if (RefusesToLeaveCell())
        return 0;
    if (save && !SaveRecord())
        return 0;
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    rd->m_pRecordset->MoveFirst();
    // Set before LoadRows, which places the current row from Cur().row.
    rd->m_nCurRecord = 0;
    rd->m_nTopRecord = 0;
    rd->m_rows.Cur().row = 0;
    const int result = LoadRows(0, redraw);
    if (redraw || !d->m_bInnerForm)
        ActivateLoadedCell(0, rd->m_nCurCol, redraw);
    UpdateRecordScrollBar();
    // Going to the first record ends index order. SetIndexOrder relies on this sequence and sets
    // its flag only after calling here.
    rd->m_bIndexOrder = 0;
    return result;
}

int CRegularForm::MoveLastRecord(int force, int redraw)
{
    if (!rd->m_pRecordset)
        return 0;
    // The last row's number is needed below, so a pending count has to be completed first.
    FinishCount();
    bool target = rd->m_nRowCount != rd->m_nAppendRows;
    // When the last row is already current, there is only something to do if it is the append row.
    if (rd->m_nCurRecord == rd->m_nRowCount - 1)
        target = target && IsOnAppendRow();
    if (!force && !target)
        return 0;
    if (RefusesToLeaveCell() || !SaveRecord())
        return 0;
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    rd->m_nCurRecord = rd->m_nRowCount - 1;
    // With 100 records, one append row and 10 visible rows the count is 101: the top becomes 91
    // and the current row 9.
    rd->m_nTopRecord = std::max(0, rd->m_nRowCount - rd->m_nVisibleRows);
    int result = 0;
    if (rd->m_nRowCount != rd->m_nAppendRows) {
        rd->m_pRecordset->MoveLast();
        // Walks back from the last record to the top one. In the example above, 10 - 1 - 1 = 8
        // steps lead from record 99 to 91.
        for (int k = 0; k < rd->m_nVisibleRows - rd->m_nAppendRows - 1; ++k) {
            rd->m_pRecordset->MovePrev();
            // Fewer records than the window holds: the walk runs off the start and the window
            // begins at the first record.
            if (rd->m_pRecordset->IsBOF()) {
                rd->m_pRecordset->MoveFirst();
                break;
            }
        }
    }
    rd->m_rows.Cur().row = rd->m_nRowCount - rd->m_nTopRecord - 1;
    result = LoadRows(rd->m_nTopRecord, redraw);
    // LoadRows has put the record set back on the window's top record; the current row needs it on
    // the last one.
    if (rd->m_nRowCount != rd->m_nAppendRows)
        rd->m_pRecordset->MoveLast();
    ActivateLoadedCell(rd->m_nRowCount - rd->m_nTopRecord - 1, rd->m_nCurCol, redraw);
    UpdateRecordScrollBar();
    rd->m_bIndexOrder = 0;
    return result;
}

int CRegularForm::ScrollRecords(int delta, int force, int keepColumn)
{
    if (!rd->m_pRecordset)
        return 0;
    if (rd->m_bIndexOrder)
        return MoveRows(delta);
    if (!HasRecords())
        return 0;
    // Moving down needs rows below the window, moving up a top record above 0. With force the
    // window is loaded again even if it cannot move.
    bool possible = (rd->m_nTopRecord + rd->m_nVisibleRows < rd->m_nRowCount && delta != 0) || delta < 0;
    if (rd->m_nTopRecord == 0 && delta < 0)
        possible = false;
    if (!force && !possible)
        return 0;
    if (possible && RefusesToLeaveCell())
        return 0;
    if (const int saved = SaveRecord(); !saved)
        return saved;
    // A pending count knows the new window before the move is bounded by it.
    if (delta > 0)
        KnowRecords(KnownAhead(LONGLONG(rd->m_nTopRecord) + delta));
    const bool onAppend = IsOnAppendRow();
    // On the append row the record set stands on the last record, one before m_nCurRecord. The
    // relative moves below start from this number.
    const int index = onAppend ? rd->m_nCurRecord - 1 : rd->m_nCurRecord;
    // The window never runs past the last row: from top 0, a delta of 30 with 25 rows and 10
    // visible gives 15.
    const int newTop = std::max(0, std::min(rd->m_nTopRecord + delta, rd->m_nRowCount - rd->m_nVisibleRows));
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    const COleVariant bookmark = rd->m_pRecordset->GetBookmark();
    const int column = rd->m_nCurCol;
    const int row = rd->m_rows.Cur().row;
    // Moves from the current record to the new top, where LoadRows begins. From record 4 to top 15
    // that is 11 records.
    rd->m_pRecordset->Move(newTop - index);
    rd->m_nTopRecord = newTop;
    LoadRows(newTop, 1);
    rd->m_pRecordset->SetBookmark(bookmark);
    // The current row keeps its place in the window: row 4 under top 15 makes record 19 current.
    // The record set, back on its bookmark at record 4, then moves 15 on.
    rd->m_nCurRecord = std::min(newTop + row, rd->m_nRowCount - 1);
    // The append row has no record to move to, so the record set stops at the last one.
    if (rd->m_nCurRecord == rd->m_nRowCount - 1 && rd->m_nAppendRows > 0)
        rd->m_pRecordset->MoveLast();
    else
        rd->m_pRecordset->Move(rd->m_nCurRecord - index);
    ActivateLoadedCell(rd->m_nCurRecord - newTop, column, 1);
    if (!keepColumn && d->m_pActiveUnit)
        d->m_pActiveUnit->ResetTextPosition();
    UpdateRecordScrollBar();
    return 1;
}

int CRegularForm::MoveToScrollPosition(CDC* dc, int position, int unused, int keepColumn)
{
    (void)dc;
    (void)unused;
    // The position is the number of the record wanted at the top, so the difference is the
    // distance to scroll.
    const int moved = ScrollRecords(position - rd->m_nTopRecord, 0, keepColumn);
    if (JumpsToFirstColumnOnAppend() && IsOnAppendRow() && rd->m_nCurCol == GetColumnCount() - 1)
        ActivateLoadedCell(rd->m_rows.Cur().row, 0, 1);
    return moved;
}

int CRegularForm::GoToAppendRow()
{
    if (!CanAddRecords() || IsOnAppendRow())
        return 0;
    // The append row is the last row of the count, so moving to the last row lands on it.
    return MoveLastRecord(0, 1);
}

// ---- cells and keys -------------------------------------------------------------------

CUnit* CRegularForm::MoveToCell(int row, int column, int flags)
{
    // Here row counts from the top of the window and may lie outside it: below 0 means above the
    // window, m_nVisibleRows or more means below it.
    if (!IsBoundToDatabase() || !rd->m_pRecordset) {
        if (d->m_bInnerForm && IsBoundToDatabase() && row > 0)
            return d->m_pActiveUnit;
        // Without records nothing is saved or fetched: the cell is made current and shown.
        return ActivateCell(row, column, flags | kMakeVisible);
    }
    if (rd->m_bIndexOrder) {
        GoToRow(row, column);
        return d->m_pActiveUnit;
    }
    if ((row != rd->m_rows.Cur().row || column != rd->m_nCurCol) && RefusesToLeaveCell())
        return d->m_pActiveUnit;
    // Leaving a key's cell along its row fills the row from the main tables.
    if (row == rd->m_rows.Cur().row && column != rd->m_nCurCol)
        AutoFill(1);
    // The number of the record the bookmark stands for; the move at the end is counted from it.
    const int noted = IsOnAppendRow() ? rd->m_nCurRecord - 1 : rd->m_nCurRecord;
    COleVariant bookmark;
    bool marked = false;
    if (HasRecords() && OnRecord(rd->m_pRecordset)) {
        bookmark = rd->m_pRecordset->GetBookmark();
        marked = true;
    }
    int target = row;
    // A row above the window scrolls by its distance and lands on the top row: -2 scrolls two
    // records back and makes row 0 current.
    if (row < 0) {
        if (!ScrollRecordsBack(-row, 0))
            return d->m_pActiveUnit;
        target = 0;
    } else if (row < rd->m_nVisibleRows && rd->m_nTopRecord + row < rd->m_nRowCount) {
        // Moving within the row leaves the record unsaved; only a change of row saves it.
        if (row != rd->m_rows.Cur().row && !SaveRecord())
            return d->m_pActiveUnit;
    } else {
        // Past the rows: what was typed on the append row becomes a new
        // record before the window scrolls; a refused save moves nothing.
        if (!(IsOnAppendRow() ? AddRecord(nullptr) : SaveRecord()) || IsOnAppendRow())
            return d->m_pActiveUnit;
        if (!HasRecords() && row != rd->m_rows.Cur().row)
            return d->m_pActiveUnit;
        // Scrolls by the distance from the current row: from row 9 to row 10 that is one record.
        // ScrollRecords keeps the current row's place, so the target is read from there
        // afterwards.
        if (!ScrollRecords(row - rd->m_rows.Cur().row, 1, 0))
            return d->m_pActiveUnit;
        target = rd->m_rows.Cur().row;
    }
    ActivateCell(target, column, flags);
    rd->m_nCurRecord = rd->m_nTopRecord + rd->m_rows.Cur().row;
    // Puts the record set on the new row's record. From the bookmark at record 7 to record 8 it
    // moves by 1; without a bookmark it counts from the first record.
    if (HasRecords()) {
        if (marked)
            rd->m_pRecordset->SetBookmark(bookmark);
        else
            rd->m_pRecordset->MoveFirst();
        if (IsOnAppendRow())
            rd->m_pRecordset->MoveLast();
        else
            rd->m_pRecordset->Move(rd->m_nCurRecord - (marked ? noted : 0));
    }
    if (IsOnAppendRow()) {
        EnteredAppendRow();
        RefreshKeyCells();
    }
    return d->m_pActiveUnit;
}

int CRegularForm::HandleKey(UINT key)
{
    if (!IsBoundToDatabase() || !rd->m_pRecordset)
        return 0;
    const int r = rd->m_rows.Cur().row, c = rd->m_nCurCol, last = GetColumnCount() - 1;
    int row = r, column = c;
    switch (key) {
    case VK_TAB:
    case VK_RIGHT:
        if (c < last) {
            column = c + 1;
        } else {
            // Past the last cell of the last row there is nowhere to go unless something was
            // typed. Then the row below is asked for, and MoveToCell turns the typed row into a
            // record.
            if (!IsDocumentModified() && rd->m_nCurRecord >= rd->m_nRowCount - 1)
                return 1;
            row = r + 1;
            column = 0;
        }
        break;
    case VK_RETURN:
    case VK_DOWN: row = r + 1; break;
    case VK_UP: row = r - 1; break;
    case VK_LEFT:
        // From the first column, Left goes to the last column of the row above; at the top of the
        // window that is row -1, which scrolls.
        if (c > 0) {
            column = c - 1;
        } else {
            row = r - 1;
            column = last;
        }
        break;
    // A page is asked for as a row outside the window. From row 3 with 10 rows visible, page up
    // gives -7 and ends on the top row, while page down gives 13, a scroll by 10 that keeps row 3.
    case VK_PRIOR: row = r - rd->m_nVisibleRows; break;
    case VK_NEXT: row = r + rd->m_nVisibleRows; break;
    default: return 0;
    }
    try {
        // Errors end here in the message batch, and the key still counts as handled.
        MoveToCell(row, column, kFinishOldCell);
    } catch (CDaoException* e) {
        ReportDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    WarnIfChangedByOthers();
    return 1;
}

void CRegularForm::WarnIfChangedByOthers()
{
    if (rd->m_bIndexOrder || !rd->m_pRecordset)
        return;
    bool others = false;
    COleVariant bookmark;
    bool marked = false;
    try {
        if (OnRecord(rd->m_pRecordset)) {
            bookmark = rd->m_pRecordset->GetBookmark();
            marked = true;
        }
        // By the form's count nothing follows the last row, so a record found after it was not
        // known to this form. The first record is tested the same way in the other direction.
        if (rd->m_nCurRecord == rd->m_nRowCount - 1 && !rd->m_pRecordset->IsEOF() && marked) {
            rd->m_pRecordset->MoveNext();
            others = !rd->m_pRecordset->IsEOF();
        } else if (rd->m_nCurRecord == 0 && !rd->m_pRecordset->IsBOF() && marked) {
            rd->m_pRecordset->MovePrev();
            others = !rd->m_pRecordset->IsBOF();
        }
        // The test moves the record set, so it goes back to the current record.
        if (marked)
            rd->m_pRecordset->SetBookmark(bookmark);
    } catch (CException* e) {
        // This is only a check: an error in it is dropped, and the key that led here is not
        // affected.
        e->Delete();
    }
    if (others)
        CMsgBatch::AddStringId(kIdsChangedByOthers);
}

void CRegularForm::ClearRowMarks(CUnitArray* block)
{
    for (int c = 0; block && c < block->GetSize(); ++c)
        if (CContentBlock* cell = block->GetCell(c))
            cell->SetModified(0);
}

void CRegularForm::ClearCurrentRowMarks()
{
    if (rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block)
        ClearRowMarks(BlockAt(rd->m_rows.Cur().block));
}

void CRegularForm::RefreshCurrentRow()
{
    if (!OnRecord(rd->m_pRecordset) || rd->m_rows.Cur().offset != 0 || !rd->m_rows.Cur().block)
        return;
    CUnitArray* block = BlockAt(rd->m_rows.Cur().block);
    // The unit lets go of the cell before the load rewrites it; ActivateLoadedCell attaches it
    // again below.
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    block->LoadFromRecord(rd->m_pRecordset, MakeRowLayout(),
                          rd->m_pProjectDb ? &rd->m_pProjectDb->GetDaoDatabase() : nullptr);
    ClearRowMarks(block);
    RecalcReadRow(block);
    ActivateLoadedCell(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
}

// ---- the record scroll bar ------------------------------------------------------------

CString CRegularForm::GetRecordTipText(int record)
{
    const int records = rd->m_nRowCount - rd->m_nAppendRows;
    CString text;
    // The append row has no record to describe; the empty text tells the caller to show no tip.
    if (record >= records || rd->m_nCurCol < 0 || rd->m_nCurCol >= GetColumnCount())
        return text;
    // A count still pending shows the records read so far, marked with a "+".
    text.Format("%s%d [%s%d%s%s", CString::FromUtf8("记录: ").GetString(), record + 1,
                CString::FromUtf8("共").GetString(), records, rd->m_bCountPending ? "+" : "",
                CString::FromUtf8("条]").GetString());
    if (!rd->m_pRecordset)
        return text;
    try {
        // While the thumb is dragged, m_nScrollRecord holds the record the set was moved to, and
        // -1 means it has not been moved. With record 4 current, dragging to 50 moves 46 on, and
        // then to 53 only 3 more.
        if (rd->m_nScrollRecord == -1)
            rd->m_nScrollRecord = IsOnAppendRow() ? rd->m_nCurRecord - 1 : rd->m_nCurRecord;
        rd->m_pRecordset->Move(record - rd->m_nScrollRecord);
        rd->m_nScrollRecord = record;
        if (GetColumnRecordsetField(rd->m_nCurCol) >= 0) {
            COleVariant value;
            if (GetColumnFieldValue(rd->m_nCurCol, value, nullptr)) {
                const CString format = GetColumnFormat(rd->m_nCurCol);
                text += "\n" + VariantToCellText(value, format);
            }
        }
    } catch (CException* e) {
        // If the record cannot be read, the tip still shows its number and the count.
        e->Delete();
    }
    return text;
}

void CRegularForm::UpdateBoundScrollBar(CScrollBar* bar)
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // Windows stops the thumb at nMax - nPage + 1: with 101 rows and 10 visible that is 100 - 10 +
    // 1 = 91, the same top MoveLastRecord uses.
    info.nMax = std::max(0, rd->m_nRowCount - 1);
    info.nPage = UINT(std::max(1, rd->m_nVisibleRows));
    info.nPos = rd->m_nTopRecord;
    bar->SetScrollInfo(&info, TRUE);
    // Index order does not go by record numbers, so the bar has no position to offer.
    bar->EnableWindow(!rd->m_bIndexOrder);
}

int CRegularForm::OnBoundRecordScroll(UINT code, UINT pos, CScrollBar* bar, int notify)
{
    if (!bar)
        bar = GetRecordBar();
    int minimum = 0, maximum = std::max(0, rd->m_nRowCount - 1);
    if (bar && bar->GetSafeHwnd())
        bar->GetScrollRange(&minimum, &maximum);
    int position = bar && bar->GetSafeHwnd() ? bar->GetScrollPos() : rd->m_nTopRecord;
    // Does nothing when there is no bar window; the position is then kept only in the local
    // variable.
    auto place = [&](int p, BOOL redraw = TRUE) {
        if (bar && bar->GetSafeHwnd())
            bar->SetScrollPos(p, redraw);
    };
    switch (code) {
    case SB_LINEUP:
        position = std::max(minimum, position - 1);
        if (position >= 0) {
            place(position);
            if (notify)
                MoveToScrollPosition(d->m_pDC, position, 0, 0);
        }
        break;
    case SB_LINEDOWN:
        position = std::min(maximum, position + 1);
        place(position);
        if (notify)
            MoveToScrollPosition(d->m_pDC, position, 0, 0);
        break;
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        // Paging only moves the thumb; the records follow when SB_ENDSCROLL arrives.
        position += code == SB_PAGEUP ? -rd->m_nVisibleRows : rd->m_nVisibleRows;
        place(std::clamp(position, minimum, maximum));
        rd->m_bSuppressEndScroll = 0;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // Dragging loads no rows: it shows the tip and leaves the scroll to SB_ENDSCROLL.
        place(int(pos), FALSE);
        const CString text = GetRecordTipText(int(pos));
        if (IUnitTipWindow* tip = GetUnitTipWindow(); tip && !text.IsEmpty()) {
            POINT at{};
            GetCursorPos(&at);
            tip->ShowTip(text, at);
        }
        rd->m_bSuppressEndScroll = 0;
        break;
    }
    case SB_TOP:
    case SB_BOTTOM:
        place(code == SB_TOP ? minimum : maximum);
        rd->m_bSuppressEndScroll = 0;
        MessageBeep(MB_ICONEXCLAMATION);
        break;
    case SB_ENDSCROLL:
        if (!rd->m_bSuppressEndScroll) {
            if (rd->m_nScrollRecord != -1 && rd->m_pRecordset) {
                const int index = IsOnAppendRow() ? rd->m_nCurRecord - 1 : rd->m_nCurRecord;
                try {
                    // The tips have moved the record set, but ScrollRecords counts from the
                    // current record, so it goes back first. After a drag to 53 with record 4
                    // current, that is -49.
                    rd->m_pRecordset->Move(index - rd->m_nScrollRecord);
                } catch (CException* e) {
                    e->Delete();
                }
            }
            rd->m_nScrollRecord = -1;
            if (IUnitTipWindow* tip = GetUnitTipWindow())
                tip->HideTip();
            const int at = bar && bar->GetSafeHwnd() ? bar->GetScrollPos() : position;
            // If nothing scrolled, because of a refused save or an unchanged position, the thumb
            // is set back to the real top record.
            if (!MoveToScrollPosition(d->m_pDC, at, 0, 0))
                UpdateRecordScrollBar();
        }
        rd->m_bSuppressEndScroll = 0;
        break;
    default: break;
    }
    return 1;
}

// ---- index order ----------------------------------------------------------------------

int CRegularForm::SetIndexOrder(const CString& index)
{
    // DAO allows a current index only on a table-type record set.
    if (!IsTableType())
        return 0;
    try {
        rd->m_pRecordset->SetCurrentIndex(index);
        // Forced, because a new index changes the order even if the first record is already
        // current. The flag is set afterwards, as MoveFirstRecord clears it.
        MoveFirstRecord(1, 1, 1);
        rd->m_bIndexOrder = 1;
    } catch (CDaoException* e) {
        ReportDaoError(e);
        e->Delete();
        rd->m_bIndexOrder = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        rd->m_bIndexOrder = 0;
    }
    if (CScrollBar* bar = GetRecordBar(); bar && bar->GetSafeHwnd())
        bar->EnableWindow(!rd->m_bIndexOrder);
    return rd->m_bIndexOrder;
}
