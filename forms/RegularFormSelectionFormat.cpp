// Format commands over the cell-range selection: background, alignments and
// character formats go to every selected cell (without a selection to the
// current cell's unit, which hands them to its cell), and clearing the
// selected cells. Only the first row of a block has cells of its own; the
// walk visits the blocks whose first row lies in the selection.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/CharFormatChange.h"
#include "units/TextPacking.h"
#include "units/Unit.h"

namespace {

// The kind passed to RecordUndo goes with the type behind its data pointer: a FillBlock for the
// fill, a CUIntArray for clearing, a CharFormatChange for characters, an int for the vertical and
// a BYTE for the horizontal alignment. Changing one side means changing the other.
constexpr int kUndoSelectionFill = 0x1860;
constexpr int kUndoClearCells = 0x1870;
constexpr int kUndoCharFormat = 0x1880;
constexpr int kUndoVertAlignment = 0x1920;
constexpr int kUndoHorzAlignment = 0x1930;

} // namespace

// A selection of the whole area sets the form's default cell too, which the
// rows not yet made take their look from.
int CRegularForm::SelectionCoversAll() const
{
    // Without a selection these ranges give the current cell, so a form of one row and one column
    // would pass; the callers test m_bSelection first.
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    return r1 == 0 && r2 >= GetRowLimit() - 1 && c1 == 0 && c2 == GetColumnCount() - 1;
}

int CRegularForm::SetSelectionFill(const FillBlock* fill)
{
    if (!fill)
        return 0;
    // Without a selection the active unit takes the fill itself; with no unit either, the result
    // is 0.
    if (!rd->m_bSelection) {
        if (!d->m_pActiveUnit)
            return 0;
        d->m_pActiveUnit->SetFillBlock(d->m_pDC, *fill, 1);
        return 1;
    }
    // Merging comes before the undo record and the walk, so both meet the same row blocks.
    MergeEmptyRowBlocks(1);
    const CellSelection selection = GetSelection();
    // If no undo record can be made, the cells stay as they are.
    if (!RecordUndo(kUndoSelectionFill, fill, &selection))
        return 0;
    const COLORREF colour = COLORREF(fill->color);
    ForEachSelectedCell([&](CContentBlock& cell, int, int) { cell.SetBackColour(colour); });
    if (SelectionCoversAll() && rd->m_pDefaultBlock)
        rd->m_pDefaultBlock->SetBackColour(colour);
    // The editing unit covers the current cell with a look of its own, so it must take over the
    // cell's new colour.
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        GetCurrentContentBlock()->ApplyToUnit(d->m_pActiveUnit);
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}

int CRegularForm::SetSelectionVertAlignment(int alignment)
{
    // Runs with or without a selection, and before the undo record: a current cell with this back
    // colour first takes the unit's attributes, so the alignment is set on top of them.
    CContentBlock* current = d->m_pActiveUnit ? d->m_pActiveUnit->GetContent() : nullptr;
    if (current && current->GetBackColour() == COLORREF(-1))
        current->CopyAttributesFromUnit(*d->m_pActiveUnit);
    if (!rd->m_bSelection)
        return d->m_pActiveUnit ? d->m_pActiveUnit->SetVerticalAlignment(d->m_pDC, alignment, TRUE, TRUE, FALSE, TRUE) : 0;
    MergeEmptyRowBlocks(1);
    if (!RecordUndo(kUndoVertAlignment, &alignment))
        return 0;
    ForEachSelectedCell([&](CContentBlock& cell, int, int) { cell.SetVertAlignment(alignment); });
    if (SelectionCoversAll() && rd->m_pDefaultBlock)
        rd->m_pDefaultBlock->SetVertAlignment(alignment);
    // The cells are already changed by now; this brings the unit lying over the current cell into
    // line.
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        d->m_pActiveUnit->SetVerticalAlignment(d->m_pDC, alignment, TRUE, FALSE, TRUE, FALSE);
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}

int CRegularForm::SetSelectionHorzAlignment(BYTE alignment)
{
    CContentBlock* current = d->m_pActiveUnit ? d->m_pActiveUnit->GetContent() : nullptr;
    if (current && current->GetBackColour() == COLORREF(-1))
        current->CopyAttributesFromUnit(*d->m_pActiveUnit);
    if (!rd->m_bSelection)
        return d->m_pActiveUnit ? d->m_pActiveUnit->SetAllLinesAlignment(d->m_pDC, alignment) : 0;
    MergeEmptyRowBlocks(1);
    if (!RecordUndo(kUndoHorzAlignment, &alignment))
        return 0;
    // The alignment goes to every line of each visited cell, and below to the default cell too if
    // the whole area is selected.
    ForEachSelectedCell([&](CContentBlock& cell, int, int) { cell.SetAllLinesAlignment(alignment); });
    if (SelectionCoversAll() && rd->m_pDefaultBlock)
        rd->m_pDefaultBlock->SetAllLinesAlignment(alignment);
    if (IsCurrentCellSelected() && d->m_pActiveUnit)
        d->m_pActiveUnit->SetAlignment(d->m_pDC, alignment, 0);
    InvalidateLogical(rd->m_rcSelection);
    return 1;
}

std::vector<RunPair> CRegularForm::GetSelectionRunFormats()
{
    std::vector<RunPair> pairs;
    if (!rd->m_bSelection)
        return pairs;
    // Formats are gathered in the order of the walk, and the same format may appear many times;
    // nothing is merged here.
    ForEachSelectedCell([&](CContentBlock& cell, int, int) {
        const std::vector<RunPair> some = cell.GetRunFormats();
        pairs.insert(pairs.end(), some.begin(), some.end());
    });
    return pairs;
}

int CRegularForm::ApplyCharFormatToSelection(const CharFormatChange& change)
{
    if (!rd->m_bSelection)
        return 0;
    MergeEmptyRowBlocks(1);
    if (!RecordUndo(kUndoCharFormat, &change))
        return 0;
    // One working unit serves all cells in turn. It has to get a cell's rectangle before that cell
    // is formatted, or it would still have the one of the cell before.
    CUnit unit(CRect(), GetFormWnd(), nullptr, 1);
    unit.FreeTextModel();
    ForEachSelectedCell([&](CContentBlock& cell, int row, int column) {
        const CRect rect = GetCellRect(row, column);
        unit.SetRect(rect, 1, 1);
        cell.ApplyCharFormat(&unit, change);
    });
    if (SelectionCoversAll() && rd->m_pDefaultBlock)
        rd->m_pDefaultBlock->ApplyCharFormat(&unit, change);
    // The whole form is drawn again, since new characters may need more than the selected cells.
    // HideCaret calls add up in Windows, so each needs its ShowCaret or the caret stays hidden.
    BeginUpdate();
    if (CWnd* wnd = GetFormWnd())
        wnd->HideCaret();
    if (d->m_pDC)
        DrawForm(d->m_pDC, nullptr, 1);
    if (CWnd* wnd = GetFormWnd())
        wnd->ShowCaret();
    EndUpdate();
    return 1;
}

// Returns 0 on every path, so the result does not tell whether cells were cleared.
int CRegularForm::ClearSelectedCells()
{
    // Records are written one row at a time: cells cleared in the other rows
    // of a range would show as cleared and never be stored.
    if (!rd->m_bSelection || IsBoundToDatabase()) {
        if (d->m_pActiveUnit && d->m_pDC)
            d->m_pActiveUnit->Redraw(d->m_pDC, nullptr, 1);
        return 0;
    }
    MergeEmptyRowBlocks(1);
    CUIntArray columns;
    // Only the columns gathered here are cleared and recorded for undo; if there are none, nothing
    // happens.
    GetSelectedInputColumns(&columns);
    if (columns.IsEmpty() || !RecordUndo(kUndoClearCells, &columns))
        return 0;
    // The rows are noted during the walk and recalculated after it, so no calculation reads a cell
    // that is still to be cleared.
    std::vector<int> rows;
    ForEachSelectedBlock([&](CUnitArray* block, int row, POSITION) {
        for (int i = 0; i < columns.GetSize(); ++i)
            if (CContentBlock* cell = block->GetCell(int(columns[i])))
                cell->ClearCellTexts();
        rows.push_back(row);
    });
    if (IsCurrentCellSelected() && d->m_pActiveUnit && d->m_pDC) {
        // The unit still holds the old content, so it is attached to the cleared cell again before
        // it is refreshed.
        AttachCurrentCell();
        d->m_pActiveUnit->Refresh(d->m_pDC, nullptr);
    }
    InvalidateLogical(rd->m_rcSelection);
    // Runs for each cleared row with each column: 2 rows and 3 columns make 6 calls.
    for (int row : rows)
        for (int i = 0; i < columns.GetSize(); ++i)
            RecalcAfterCellChange(row, int(columns[i]));
    return 0;
}

void CRegularForm::RefreshUnit(int value, CUnit* unit, int flag)
{
    if (!unit || !d->m_pDC)
        return;
    // Redraw is used only when both value and flag are 0; either one being set leads to Refresh.
    if (!flag && !value)
        unit->Redraw(d->m_pDC, nullptr, 1);
    else
        unit->Refresh(d->m_pDC, nullptr);
}
