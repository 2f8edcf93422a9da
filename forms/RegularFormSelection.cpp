// The cell-range selection of the record area: its bounds, the highlight
// (inverted on the view, never over the current cell, which shows the editing
// unit), the mouse extending it, and the status texts of cell and selection.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "calc/VariantText.h"
#include "forms/StatusPaneText.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

namespace {

constexpr UINT kIdsRegularForm = 260; // "规则表单："

} // namespace

// Sorts the two ends, as a selection dragged upwards has its anchor below its end: anchor 7 and
// end 3 give 3 to 7. Without a selection the current row stands for both.
void CRegularForm::GetSelectedRowRange(int* first, int* last) const
{
    if (!rd->m_bSelection) {
        *first = *last = rd->m_rows.Cur().row;
        return;
    }
    *first = std::min(rd->m_nSelAnchorRow, rd->m_nSelEndRow);
    *last = std::max(rd->m_nSelAnchorRow, rd->m_nSelEndRow);
}

void CRegularForm::GetSelectedColumnRange(int* first, int* last) const
{
    if (!rd->m_bSelection) {
        *first = *last = rd->m_nCurCol;
        return;
    }
    *first = std::min(rd->m_nSelAnchorCol, rd->m_nSelEndCol);
    *last = std::max(rd->m_nSelAnchorCol, rd->m_nSelEndCol);
}

int CRegularForm::IsCellInSelection(int row, int column) const
{
    // Needed because the range methods answer with the current cell when nothing is selected,
    // which would make that cell count as selected.
    if (!rd->m_bSelection)
        return 0;
    int r1, r2, c1, c2;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    return row >= r1 && row <= r2 && column >= c1 && column <= c2;
}

int CRegularForm::IsCurrentCellSelected() const
{
    return IsCellInSelection(rd->m_rows.Cur().row, rd->m_nCurCol);
}

CRect CRegularForm::GetCellsRect(int row1, int column1, int row2, int column2) const
{
    // The corners may come in any order, since the smallest and largest edges of both cells are
    // taken.
    CRect a = GetCellRect(row1, column1);
    const CRect b = GetCellRect(row2, column2);
    CRect all(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
    return all;
}

// Inverting twice restores the pixels, so the same call both shows and removes a highlight. This
// works only if the rectangle, the scroll position and the current cell are the same both times.
void CRegularForm::DrawXorSelection(CDC* dc, const RECT& rect)
{
    if (!dc || CRect(rect).IsRectEmpty())
        return;
    dc->InvertRect(&rect);
    // The current cell shows the editing unit: it is inverted back.
    CRect current;
    // Only the overlap is inverted back, so a current cell outside the rectangle stays untouched.
    if (current.IntersectRect(&rect, GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol)))
        dc->InvertRect(&current);
}

void CRegularForm::DrawSelectionHighlight(CDC* dc)
{
    // Adds one inversion, so it belongs on a picture drawn without the highlight; over one already
    // showing it, the highlight would vanish.
    if (rd->m_bSelection && !rd->m_rcSelection.IsRectEmpty())
        DrawXorSelection(dc, rd->m_rcSelection);
}

// Each pair of arguments takes the last before the first; the first row and column become the
// anchor. A form bound to a database has no range selection here and returns 1 unchanged.
int CRegularForm::SetSelectionRect(int lastRow, int firstRow, int lastColumn, int firstColumn, int moveCurrent)
{
    if (IsBoundToDatabase())
        return 1;
    // The old highlight goes before the current cell may move: it was drawn around the old current
    // cell and would not cancel out around another.
    if (rd->m_bSelection)
        DrawXorSelection(d->m_pDC, rd->m_rcSelection);
    if (moveCurrent)
        ActivateCell(lastRow, lastColumn, 0);
    rd->m_nSelAnchorRow = firstRow;
    rd->m_nSelEndRow = lastRow;
    rd->m_nSelAnchorCol = firstColumn;
    rd->m_nSelEndCol = lastColumn;
    rd->m_bSelection = 1;
    rd->m_rcAnchorCell = GetCellRect(firstRow, firstColumn);
    rd->m_rcSelection = GetCellsRect(firstRow, firstColumn, lastRow, lastColumn);
    DrawXorSelection(d->m_pDC, rd->m_rcSelection);
    ShowSelectionStatus();
    return 1;
}

void CRegularForm::ClearCellSelection(int redraw)
{
    // Must run before the rectangle is emptied, as it is needed to invert the highlight away. With
    // redraw 0 the pixels are left as they are, for the caller to repaint.
    if (rd->m_bSelection && redraw)
        DrawXorSelection(d->m_pDC, rd->m_rcSelection);
    rd->m_bSelection = 0;
    rd->m_bSelectionDragging = 0;
    rd->m_rcSelection.SetRectEmpty();
    ShowCellStatus();
}

void CRegularForm::ClearUnitSelection(int redraw)
{
    ClearCellSelection(redraw);
}

void CRegularForm::SelectRow(int row)
{
    if (row < 0)
        row = rd->m_rows.Cur().row;
    // The current cell stays where it is, as the last argument is 0. The anchor is column 0 and
    // the end the last column.
    SetSelectionRect(row, row, GetColumnCount() - 1, 0, 0);
}

void CRegularForm::SelectColumn(int column)
{
    if (column < 0)
        column = rd->m_nCurCol;
    // Spans up to the row limit, not just the rows now in view: a limit of 100 selects rows 0 to
    // 99.
    SetSelectionRect(rd->m_nRowLimit - 1, 0, column, column, 0);
}

void CRegularForm::SelectAll()
{
    SetSelectionRect(rd->m_nRowLimit - 1, 0, GetColumnCount() - 1, 0, 0);
}

// The first call only sets the anchor at the current cell and starts the drag; later calls move
// the end to the cell under the point and swap the highlight.
void CRegularForm::ExtendSelectionToPoint(int x, int y)
{
    if (!rd->m_bSelection) {
        if (!IsPointInRecordArea(x, y))
            return;
        rd->m_nSelAnchorRow = rd->m_nSelEndRow = rd->m_rows.Cur().row;
        rd->m_nSelAnchorCol = rd->m_nSelEndCol = rd->m_nCurCol;
        rd->m_rcAnchorCell = GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol);
        rd->m_bSelection = 1;
        rd->m_bSelectionDragging = 1;
        // An empty rectangle says that no highlight is on the screen, so the next call has nothing
        // to invert away.
        rd->m_rcSelection.SetRectEmpty();
        return;
    }
    CellHit hit;
    if (CellFromPoint(x, y, &hit).IsRectEmpty())
        return;
    // Dragging onto a row not wholly in view scrolls it in, after which both stored rectangles are
    // out of place and are worked out again.
    if (MakeRowVisible(hit.row, 1)) {
        rd->m_rcAnchorCell = GetCellRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol);
        rd->m_rcSelection = GetCellsRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol);
    }
    // The test for an empty rectangle lets a drag that had shrunk to one cell go on, even if the
    // end cell has not changed.
    if (hit.row != rd->m_nSelEndRow || hit.column != rd->m_nSelEndCol || rd->m_rcSelection.IsRectEmpty()) {
        rd->m_nSelEndRow = hit.row;
        rd->m_nSelEndCol = hit.column;
        const CRect next = GetCellsRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol);
        // Old highlight off, new one on: cells in both are inverted twice and keep their look, and
        // only the difference changes.
        DrawXorSelection(d->m_pDC, rd->m_rcSelection);
        rd->m_rcSelection = next;
        DrawXorSelection(d->m_pDC, rd->m_rcSelection);
    }
    // A single cell is no selection to show.
    if (rd->m_nSelAnchorRow == rd->m_nSelEndRow && rd->m_nSelAnchorCol == rd->m_nSelEndCol && !rd->m_rcSelection.IsRectEmpty()) {
        // The rectangle is emptied but the anchor and m_bSelection stay, so the same drag can grow
        // again.
        DrawXorSelection(d->m_pDC, rd->m_rcSelection);
        rd->m_rcSelection.SetRectEmpty();
    }
    ShowSelectionStatus();
}

void CRegularForm::FinishSelectionDrag()
{
    rd->m_bSelectionDragging = 0;
    // A drag that ends on its anchor cell, such as a plain click, leaves no selection behind.
    if (rd->m_rcSelection.IsRectEmpty())
        rd->m_bSelection = 0;
}

CellSelection CRegularForm::GetSelection() const
{
    return CellSelection{rd->m_bSelection, rd->m_nSelEndRow, rd->m_nSelAnchorRow, rd->m_nSelEndCol, rd->m_nSelAnchorRow, rd->m_nSelAnchorCol};
}

void CRegularForm::SetSelection(const CellSelection& selection)
{
    if (!selection.shown) {
        ClearCellSelection(1);
        return;
    }
    SetSelectionRect(selection.lastRow, selection.firstRow, selection.lastColumn, selection.firstColumn, 0);
}

CString CRegularForm::GetCellStatusText() const
{
    // Every move of the caret asks for it: the fixed words are converted once.
    static const CString kHead = LoadStringById(kIdsRegularForm), kRow = CString::FromUtf8("行，"),
                         kColumn = CString::FromUtf8("列");
    // Rows and columns count from 0 inside and from 1 in the text: row 0, column 2 reads as 1 and
    // 3.
    CString text = kHead;
    text += IntegerText(rd->m_rows.Cur().row + 1);
    text += kRow;
    text += IntegerText(rd->m_nCurCol + 1);
    text += kColumn;
    return text;
}

void CRegularForm::ShowCellStatus()
{
    // An inner form leaves the status to its companion form, if it has one.
    if (d->m_bInnerForm && d->m_pCompanionForm) {
        d->m_pCompanionForm->UpdateCellSizeIndicator();
        return;
    }
    if (!d->m_bFocused && !d->m_pView)
        return;
    SetStatusPaneText(GetCellStatusText());
}

void CRegularForm::ShowSelectionStatus()
{
    // A selection with an empty rectangle, as at the start of a drag, shows the text of the
    // current cell instead.
    if (rd->m_rcSelection.IsRectEmpty()) {
        ShowCellStatus();
        return;
    }
    CString text;
    // Anchor and end appear in that order, unsorted, so an upward drag names the larger row first.
    // The temporary strings live until the Format call ends, which keeps their GetString pointers
    // valid.
    text.Format("%s%d%s%d%s%d%s%d%s",
                (d->m_bInnerForm ? CString::FromUtf8("子记录选择：从（") : CString::FromUtf8("选择：从（")).GetString(),
                rd->m_nSelAnchorRow + 1, CString::FromUtf8("，").GetString(), rd->m_nSelAnchorCol + 1,
                CString::FromUtf8("）到（").GetString(), rd->m_nSelEndRow + 1, CString::FromUtf8("，").GetString(),
                rd->m_nSelEndCol + 1, CString::FromUtf8("）").GetString());
    SetStatusPaneText(text);
}
