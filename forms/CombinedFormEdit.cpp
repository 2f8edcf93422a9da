// The combined form's selection and cell edits: rows and columns selected
// over the template's columns, formats of the selection, text set by
// program, the nearest column above and below, and whole-row snapshots.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "grid/ToolKind.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "units/ContentBlock.h"
#include "units/DateTimeUnit.h"
#include "units/FillBlock.h"
#include "units/LineStyle.h"
#include "units/Unit.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr UINT kRowSnapshotGrowth = 1024;
constexpr int kRowSnapshotBuffer = 4096;
constexpr int kSelectedCellsScope = 2;    // the line dialog's 选定区域
constexpr int kHorizontalLinesOnly = 1;   // its 横线
constexpr UINT kIdsInnerLinesOnly = 305;  // "只能设置规则表单节点中的横线。"
constexpr UINT kIdsSolidFillOnly = 349;   // "只能用纯色填充规则(和组合)表单单元背景。"

} // namespace

// The last row and column come before the first ones: first is the anchor and last the moving end,
// and either may be the larger. With moveCurrent set, the cell at the moving end becomes current
// before the selection is stored.
int CCombinedForm::SetSelectionRect(int lastRow, int firstRow, int lastColumn, int firstColumn, int moveCurrent)
{
    if (moveCurrent)
        ActivateRecordCell(lastRow, lastColumn, 0, 0, 0);
    // The old rectangle is invalidated while it is still stored. Once overwritten, the area to
    // repaint would be lost and the old highlight could stay on screen.
    if (rd->m_bSelection)
        InvalidateLogical(rd->m_rcSelection);
    rd->m_nSelAnchorRow = firstRow;
    rd->m_nSelEndRow = lastRow;
    rd->m_nSelAnchorCol = firstColumn;
    rd->m_nSelEndCol = lastColumn;
    rd->m_bSelection = 1;
    // Kind 2 is a selection over this form's own rows and columns, kind 1 one that belongs to the
    // inner form, 0 none. The formatting methods test for 2 before they hand work to an active
    // inner form.
    m_nSelectionKind = 2;
    // The visible part of the selection: the rows and the columns' cells.
    CRect rect;
    // Either end may be the larger, so both are ordered before they are cut to the visible rows.
    // With rows 0 to 99 selected, first visible row 10 and 5 visible rows, r1 is 10 and r2 is 14.
    const int r1 = std::max(std::min(firstRow, lastRow), m_nFirstVisibleRow);
    const int r2 = std::min(std::max(firstRow, lastRow), m_nFirstVisibleRow + rd->m_nVisibleRows - 1);
    for (int c = std::min(firstColumn, lastColumn); c <= std::max(firstColumn, lastColumn); ++c)
        for (int r : {r1, r2})
            if (const CRect cell = GetCellRectOf(r, c); !cell.IsRectEmpty())
                rect = rect.IsRectEmpty() ? cell : (rect | cell);
    rd->m_rcSelection = rect;
    InvalidateLogical(rd->m_rcSelection);
    ShowSelectionStatus();
    return 1;
}

// An inner form's selection is cleared first, as the kind that tells of it is reset below. In the
// same way the rectangle is invalidated before it is emptied. With redraw 0 the flags are reset
// but the old area is not invalidated here.
void CCombinedForm::ClearCellSelection(int redraw)
{
    if (m_nSelectionKind == 1 && m_pInnerForm)
        m_pInnerForm->ClearCellSelection(redraw);
    if (rd->m_bSelection && redraw)
        InvalidateLogical(rd->m_rcSelection);
    rd->m_bSelection = 0;
    m_nSelectionKind = 0;
    rd->m_rcSelection.SetRectEmpty();
    UpdateCellSizeIndicator();
}

// The anchor is row 0, column 0 and the moving end the last row and column. The final 0 leaves the
// current cell where it is, so selecting everything does not activate another record.
void CCombinedForm::SelectAllUnits()
{
    if (GetColumnCount() > 0)
        SetSelectionRect(rd->m_nRowLimit - 1, 0, GetColumnCount() - 1, 0, 0);
}

void CCombinedForm::SelectCurrentRow()
{
    if (GetColumnCount() > 0)
        SetSelectionRect(rd->m_rows.Cur().row, rd->m_rows.Cur().row, GetColumnCount() - 1, 0, 0);
}

void CCombinedForm::SelectCurrentColumn()
{
    if (rd->m_nCurCol >= 0)
        SetSelectionRect(rd->m_nRowLimit - 1, 0, rd->m_nCurCol, rd->m_nCurCol, 0);
}

// Only the anchor row is kept here. Nothing is selected until ExtendRowDrag sees the pointer on
// another row.
void CCombinedForm::BeginRowDrag(int row)
{
    ClearCellSelection(1);
    rd->m_bSelectionDragging = 1;
    m_nRowDragAnchor = row;
}

int CCombinedForm::ExtendRowDrag(int x, int y)
{
    if (!rd->m_bSelectionDragging || rd->m_nRowHeight <= 0 || GetColumnCount() == 0)
        return 0;
    // The last row is bounded by both the row limit and the view: with limit 12, first visible row
    // 10 and 5 visible rows it is min(12, 15) - 1 = 11. The clamp below then holds the drag at the
    // edge when the pointer leaves the area.
    const int lastVisible = std::min(rd->m_nRowLimit, m_nFirstVisibleRow + rd->m_nVisibleRows) - 1;
    const int row = std::clamp(RowAtPoint(x, y), m_nFirstVisibleRow, lastVisible);
    // Back on the anchor row the selection is dropped, not shrunk to one row. ClearCellSelection
    // leaves the dragging flag set, so the drag goes on and can select again.
    if (row == m_nRowDragAnchor)
        ClearCellSelection(1);
    else
        SetSelectionRect(row, m_nRowDragAnchor, GetColumnCount() - 1, 0, 0);
    return 1;
}

// Inverting the same pixels twice restores them, so this must run once over freshly drawn cells;
// DrawForm calls it after the cells and the active cell. The current cell is left out and keeps
// its normal look.
void CCombinedForm::DrawCellSelection(CDC* dc)
{
    if (!dc || m_nSelectionKind != 2 || !rd->m_bSelection)
        return;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    r1 = std::max(r1, m_nFirstVisibleRow);
    r2 = std::min(r2, m_nFirstVisibleRow + rd->m_nVisibleRows - 1);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (const CRect cell = GetCellRectOf(r, c);
                !cell.IsRectEmpty() && !(r == rd->m_rows.Cur().row && c == rd->m_nCurCol))
                dc->InvertRect(&cell);
}

// True only when every column and all rows up to the limit are selected: with 100 rows and 4
// columns, rows 0 to 99 and columns 0 to 3. AlignSelection relies on it to decide whether the
// default block changes too.
int CCombinedForm::SelectionCoversAll() const
{
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    return rd->m_bSelection && r1 == 0 && r2 >= rd->m_nRowLimit - 1 && c1 == 0 && c2 == GetColumnCount() - 1;
}

int CCombinedForm::IsCurrentCellSelected() const
{
    if (m_nSelectionKind == 1 && m_pInnerForm)
        return m_pInnerForm->IsCurrentCellSelected();
    if (m_nSelectionKind != 2 || !rd->m_bSelection)
        return 0;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    return rd->m_rows.Cur().row >= r1 && rd->m_rows.Cur().row <= r2 && rd->m_nCurCol >= c1 && rd->m_nCurCol <= c2;
}

// The fill goes one of three ways: to the active inner form unless this form's own rows are
// selected, to the active unit when nothing is selected, or to all selected cells.
int CCombinedForm::SetFillOfSelection(const FillBlock& fill)
{
    if (m_bInnerActive && m_pInnerForm && m_nSelectionKind != 2) {
        m_pInnerForm->SetDC(d->m_pDC);
        return m_pInnerForm->SetFillOfSelection(fill);
    }
    if (!rd->m_bSelection) {
        if (!d->m_pActiveUnit)
            return 0;
        // The undo position is recorded before the unit changes. The fill is then copied from the
        // unit into its content block, because DrawCellAt draws a cell from its block and would
        // not see a fill held by the unit alone.
        RecordActivePositionUndo();
        d->m_pActiveUnit->SetFillBlock(d->m_pDC, fill, 1);
        if (CContentBlock* block = d->m_pActiveUnit->GetContent())
            block->CopyAttributesFromUnit(*d->m_pActiveUnit);
        return 1;
    }
    return SetSelectionFill(&fill);
}

int CCombinedForm::ApplyFillBottle()
{
    if (!g_bFillBottleArmed)
        return 0;
    const FillBlock& fill = GetBottleFill();
    if (fill.kind != kFillSolid) {
        MessageBoxAndRepaint(kIdsSolidFillOnly, MB_OK);
        return 0;
    }
    // Without a selection the bottle acts on the active unit. Picture and OLE units refuse it, and
    // a unit that already has this solid colour is left alone, so no undo step is recorded for a
    // fill that changes nothing.
    if (!rd->m_bSelection) {
        CUnit* unit = GetActiveUnit();
        FillBlock own;
        if (!unit || unit->IsPictureBound() || unit->IsOleUnit()
            || (unit->GetFillBlock(&own) && own.kind == kFillSolid && own.color == fill.color))
            return 0;
    }
    return SetFillOfSelection(fill);
}

// Lines can be set only inside an inner form that has a selection of its own; otherwise the call
// returns 0 without a message. The message appears when such a selection exists but the scope or
// direction is not the permitted one.
int CCombinedForm::ApplyLineStyleChange(const LineStyleSettings& settings, int direction)
{
    if (!m_bInnerActive || !m_pInnerForm || m_nSelectionKind == 2 || !m_pInnerForm->HasSelection())
        return 0;
    if (settings.scope != kSelectedCellsScope || direction != kHorizontalLinesOnly) {
        MessageBoxAndRepaint(kIdsInnerLinesOnly, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    CRegularForm* inner = OwnInnerCell();
    return inner ? inner->ApplyLineSetting(settings, direction, rd->m_rows.Cur().row, rd->m_nCurCol) : 0;
}

// Unlike fill and alignment, a character format has no fallback to the active unit here: without a
// selection the result is 0.
int CCombinedForm::ApplyFormatToSelection(const CharFormatChange* change)
{
    if (m_bInnerActive && m_pInnerForm && m_nSelectionKind != 2) {
        m_pInnerForm->SetDC(d->m_pDC);
        return m_pInnerForm->ApplyFormatToSelection(change);
    }
    if (!change || !rd->m_bSelection)
        return 0;
    return ApplyCharFormatToSelection(*change);
}

// A selection of this form's own rows wins over an active inner form. With neither, the base class
// aligns the current cell.
void CCombinedForm::SetAlignmentOfSelection(int alignment)
{
    if (m_bInnerActive && m_pInnerForm && m_nSelectionKind != 2) {
        m_pInnerForm->SetAlignmentOfSelection(alignment);
        return;
    }
    if (!rd->m_bSelection) {
        CTableForm::SetAlignmentOfSelection(alignment);
        return;
    }
    AlignSelection(kUndoHorzAlignment, alignment);
}

void CCombinedForm::SetVerticalAlignmentOfSelection(int alignment)
{
    if (m_bInnerActive && m_pInnerForm && m_nSelectionKind != 2) {
        m_pInnerForm->SetVerticalAlignmentOfSelection(alignment);
        return;
    }
    if (!rd->m_bSelection) {
        CTableForm::SetVerticalAlignmentOfSelection(alignment);
        return;
    }
    AlignSelection(kUndoVertAlignment, alignment);
}

int CCombinedForm::AlignSelection(int type, int alignment)
{
    // Unlike a lone cell, the selected cells keep their other attributes:
    // the undo record restores the alignment only.
    MergeEmptyRowBlocks(1);
    const bool horizontal = type == kUndoHorzAlignment;
    const BYTE code = BYTE(alignment);
    // The pointer leads to a BYTE for horizontal alignment and to an int for vertical, so whatever
    // reads the record must go by its type. If the record is refused, no cell is aligned.
    if (!RecordUndo(type, horizontal ? static_cast<const void*>(&code) : &alignment))
        return 0;
    ForEachSelectedCell([&](CContentBlock& cell, int, int) {
        if (horizontal)
            cell.SetAllLinesAlignment(code);
        else
            cell.SetVertAlignment(alignment);
    });
    // Rows without cells of their own show the default contents, which the loop over selected
    // cells does not stand for. When everything is selected the default block is aligned as well,
    // so those rows match the rest.
    if (SelectionCoversAll() && rd->m_pDefaultBlock) {
        if (horizontal)
            rd->m_pDefaultBlock->SetAllLinesAlignment(code);
        else
            rd->m_pDefaultBlock->SetVertAlignment(alignment);
    }
    // The active unit carries its own copy of the attributes and would go on showing the old
    // alignment until the block is applied to it again.
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        GetCurrentContentBlock()->ApplyToUnit(d->m_pActiveUnit);
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}

// Returns 1 only when a text was set. The current cell is changed through its active unit with an
// undo position; any other cell is written straight to its block, with no undo record made here.
// Columns with an inner form are refused.
int CCombinedForm::SetCellText(CDC* dc, int row, int column, const CString& text)
{
    if (column < 0 || column >= GetColumnCount() || row < 0 || row >= rd->m_nRowLimit || GetInnerFormOfColumn(column))
        return 0;
    if (row == rd->m_rows.Cur().row && column == rd->m_nCurCol && d->m_pActiveUnit) {
        RecordActivePositionUndo();
        CContentBlock* block = GetCurrentContentBlock();
        if (!block || !block->SetText(text))
            return 0;
        const CRect rect = GetActiveUnitRect();
        // The block is attached again so that the active unit takes over the new text; otherwise
        // it would still work with the old one.
        d->m_pActiveUnit->AttachContent(block, &rect, d->m_pDC, nullptr);
        if (dc)
            d->m_pActiveUnit->Redraw(dc, nullptr, 1);
        return 1;
    }
    // An unchanged text stops here, before the row is split off, so that setting the same text
    // again does not create a row block for nothing.
    if (const CContentBlock* shown = GetCellBlock(row, column); shown && shown->GetText() == text)
        return 0;
    // The shared blank cells stand for every row without cells: split first.
    POSITION pos = nullptr;
    CUnitArray* block = SplitRowBlockAt(&pos, row);
    CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    if (!cell || !cell->SetText(text))
        return 0;
    if (dc && !GetCellRectOf(row, column).IsRectEmpty()) {
        CUpdateGuard guard(this);
        DrawCellAt(dc, row, column);
    }
    return 1;
}

int CCombinedForm::OnChoiceListPick(const CString& label)
{
    if (m_bInnerActive) {
        CRegularForm* inner = OwnInnerCell();
        return inner ? inner->OnChoiceListPick(label) : 0;
    }
    // A closed list refuses typing, not its own picks.
    if (!d->m_pActiveUnit || !d->m_pActiveUnit->GetContent() || !CanEditCurrentCell())
        return 0;
    const CString before = d->m_pActiveUnit->GetContent()->GetText();
    // Picking the text already shown counts as handled, but leaves no undo step.
    if (before == label)
        return 1;
    RecordActivePositionUndo();
    // Both texts are known in advance, so the record is made before the change, and a refused
    // record leaves the cell as it was.
    if (!RecordUndo(kUndoChoicePick, &label, &before))
        return 0;
    CString text = label;
    d->m_pActiveUnit->SetText(&text);
    if (d->m_pDC)
        d->m_pActiveUnit->Redraw(d->m_pDC, nullptr, 1);
    return 1;
}

int CCombinedForm::OnCalendarPick(const COleDateTime& date)
{
    if (m_bInnerActive) {
        CRegularForm* inner = OwnInnerCell();
        return inner ? inner->OnCalendarPick(date) : 0;
    }
    auto* unit = dynamic_cast<CDateTimeUnit*>(d->m_pActiveUnit);
    if (!unit || !unit->IsDateUnit() || date.GetStatus() != COleDateTime::valid || !CanOfferCellChoices()
        || !unit->GetContent())
        return 0;
    const CString before = unit->GetContent()->GetText();
    // The position is recorded before the change, but the texts only after it: the unit itself
    // turns the date into text, so the new one is not known earlier. A date that gives the same
    // text adds no text record.
    RecordActivePositionUndo();
    unit->SetDateTime(date);
    // Kept as the texts the cell had: the regular form's cell-text record
    // does not reach a template cell.
    const CString after = unit->GetContent()->GetText();
    if (after != before)
        RecordUndo(kUndoCalendarPick, &after, &before);
    if (d->m_pDC) {
        unit->Redraw(d->m_pDC, nullptr, 1);
        ShowUnitCaret();
    }
    return 1;
}

namespace {

// The distance of a candidate cell from the current one: left edges apart
// plus the facing edges apart.
int ColumnDistance(const CRect& from, const CRect& to, bool below)
{
    // For example, going below from a cell with left 10 and bottom 40 to one with left 25 and top
    // 50 gives 15 + 10 = 25.
    return std::abs(to.left - from.left) + std::abs(below ? to.top - from.bottom : from.top - to.bottom);
}

} // namespace

int CCombinedForm::FindColumnBelow() const
{
    return FindColumnBeside(true);
}

int CCombinedForm::FindColumnAbove() const
{
    return FindColumnBeside(false);
}

// Only columns of the current column's template form are compared. The result is -1 while an inner
// form is active, without a current column, or when nothing lies on that side. On equal distances
// the lower column number wins, since a later one must be strictly nearer.
int CCombinedForm::FindColumnBeside(bool below) const
{
    if (m_bInnerActive || rd->m_nCurCol < 0)
        return -1;
    int form = -1;
    if (!GetColumnForm(rd->m_nCurCol, &form))
        return -1;
    int first = 0, last = 0;
    GetFormColumnRange(form, &first, &last);
    const CRect from = GetColumnRect(rd->m_nCurCol);
    int best = -1, bestDistance = INT_MAX;
    for (int c = first; c <= last; ++c) {
        const CRect to = GetColumnRect(c);
        // A candidate must lie wholly past the facing edge, though it may touch it: below a cell
        // whose bottom is 40, a top of 40 qualifies and 39 does not. This also keeps the vertical
        // part of the distance from being negative.
        if (c == rd->m_nCurCol || (below ? to.top < from.bottom : to.bottom > from.top))
            continue;
        if (const int d = ColumnDistance(from, to, below); d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// The bytes follow the present column count, and LoadRowSnapshot reads them with the count it
// finds, so the two must agree. A row without cells of its own gives an empty vector, which
// LoadRowSnapshot refuses.
std::vector<BYTE> CCombinedForm::SnapshotCurrentRow()
{
    CUnitArray* block = LocateRow(rd->m_rows.Cur().row);
    if (!block)
        return {};
    CMemFile file(kRowSnapshotGrowth);
    {
        CArchive ar(&file, CArchive::store, kRowSnapshotBuffer);
        block->Serialize(ar, GetColumnCount(), 0, nullptr);
        // Closing flushes the archive's buffer into the memory file. Measured before that, the
        // length could miss the last bytes of the row.
        ar.Close();
    }
    const int length = int(file.GetLength());
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(length));
    return bytes;
}

void CCombinedForm::ClearCurrentRowCells()
{
    CUnitArray* block = LocateRow(rd->m_rows.Cur().row);
    if (!block)
        return;
    block->ClearCells(1);
    RedrawRows();
    PlaceActiveUnit();
}

// The current row is split off first, so the loaded cells go into a block for that row and not
// into one shared with others.
int CCombinedForm::LoadRowSnapshot(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    CUpdateGuard guard(this);
    POSITION pos = nullptr;
    CUnitArray* block = SplitRowBlockAt(&pos, rd->m_rows.Cur().row);
    if (!block)
        return 0;
    // Loading may replace the block's further-row count and height with those of the snapshot. The
    // count is therefore saved and put back, and the height set to the present row height, so the
    // row list still fits the layout.
    const int further = block->GetFurtherRows();
    CMemFile file(const_cast<BYTE*>(bytes), UINT(length));
    CArchive ar(&file, CArchive::load, kRowSnapshotBuffer);
    block->Serialize(ar, GetColumnCount(), 0, nullptr);
    block->SetFurtherRows(further);
    block->SetHeight(rd->m_nRowHeight);
    RedrawRows();
    PlaceActiveUnit();
    return 1;
}

int CCombinedForm::ResetRowToBlank(int recordUndo)
{
    // The blank row is built and serialized once, then reused from m_blankRow. Its bytes hold the
    // column count and new-row contents of that first call, so they stay usable only while the
    // columns are the same.
    if (m_blankRow.empty()) {
        // An empty record's cells, as a new row block makes them.
        CUnitArray blank(rd->m_nRowHeight);
        FillNewRowBlock(&blank);
        CMemFile file(kRowSnapshotGrowth);
        {
            CArchive ar(&file, CArchive::store, kRowSnapshotBuffer);
            blank.Serialize(ar, GetColumnCount(), 0, nullptr);
            ar.Close();
        }
        m_blankRow.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        file.Read(m_blankRow.data(), UINT(m_blankRow.size()));
    }
    // The undo record must come before the load, which overwrites the row's cells. If it is
    // refused, the row keeps its contents.
    if (recordUndo && !RecordUndo(kUndoBlankRow))
        return 0;
    return LoadRowSnapshot(m_blankRow.data(), int(m_blankRow.size()));
}
