// Drawing the record area: its lines, the rows from the first visible one
// down (the first row of a block with its cells, further rows in the default
// colour), the white part below the rows, and the frame around the current cell.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/MoreRowsSign.h"
#include "forms/StatusPaneText.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Rgn.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <climits>

namespace {

// Paints the form from the first visible row down, in layers whose order matters: separators and
// borders, the area where rows run out, the rows' cells, then signs for records out of sight.
// DrawForm starts this and afterwards adds the selection highlight, the active unit and the column
// buttons. Drawing walks the block list from the same top position, taking the block's height for
// its first row and the common row height for further ones, so lines and cells meet at the same
// coordinates. The invalidating methods work the other way, turning logical rectangles into window
// areas to be painted later.
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

// Halves rounding down, so an odd line has its extra pixel on the coordinate: width 3 at x = 10
// covers 9 to 12, width 1 covers 10 to 11. Code that fills or invalidates beside a line uses the
// same rounding to meet its edge.
int HalfDown(int w) { return w / 2; }

// The band of a line of width w centred on a coordinate.
CRect VerticalBand(int x, int w, int top, int bottom) { return CRect(x - HalfDown(w), top, x - HalfDown(w) + w, bottom); }
CRect HorizontalBand(int y, int w, int left, int right) { return CRect(left, y - HalfDown(w), right, y - HalfDown(w) + w); }

// COLORREF(-1) stands for a cell without a colour of its own, which takes the system's window
// colour.
COLORREF CellColour(COLORREF colour) { return colour == COLORREF(-1) ? GetSysColor(COLOR_WINDOW) : colour; }

} // namespace

void CRegularForm::DrawForm(CDC* dc, const RECT* context, int drawAll)
{
    (void)context;
    (void)drawAll;
    // Stored even when it is null or the lattice is not ready, because InvalidateLogical later
    // uses this DC to convert coordinates.
    d->m_pDC = dc;
    if (!dc || !d->m_bLatticeReady)
        return;
    rd->m_bAreaAwaitsPaint = 0;
    DrawRecordArea(dc);
    DrawSelectionHighlight(dc);
    // DrawRowCells leaves out the current cell while there is an active unit, so the unit draws
    // its content here, clipped to that cell.
    if (d->m_pActiveUnit && d->m_pActiveUnit->GetContent()) {
        const CRect cell = GetCurrentCellRect();
        if (!cell.IsRectEmpty()) {
            const int saved = dc->SaveDC();
            dc->IntersectClipRect(&cell);
            d->m_pActiveUnit->Redraw(dc, nullptr, 1);
            dc->RestoreDC(saved);
        }
    }
    // The column buttons stand in the current record's cells, over what was drawn.
    PlaceColumnButtons(dc, 1);
}

void CRegularForm::RedrawForm(CDC* dc, const RECT* context, int drawAll)
{
    CTableForm::RedrawForm(dc, context, drawAll);
}

void CRegularForm::DrawRecordArea(CDC* dc)
{
    // Also drawn by an owning form, without a paint of its own.
    rd->m_bAreaAwaitsPaint = 0;
    // Clearing has to come before DrawLines: the bottom border is centred on the last drawn edge,
    // so part of it lies inside the cleared rectangle and would be wiped if drawn first.
    if (rd->m_bRecordsOnly && dc) {
        // What an earlier drawing left below the records goes first.
        const CRect outer = GetRecordAreaOuterBounds();
        const CRect below(outer.left, d->m_origin.y + DrawnAreaHeight(), outer.right, outer.bottom);
        DrawLineSegment(dc, rd->m_lsInner, below, FALSE, 1);
        // With no record to show, the cleared background is all that is left: no borders, cells or
        // signs.
        if (DrawnAreaHeight() == 0)
            return;
    }
    DrawLines(dc);
    int crossing = 0, runOut = -1;
    GetRowsThatFit(&crossing, &runOut);
    // A run-out that is not positive means there is nothing to fill under the rows.
    if (runOut > 0)
        FillBelowRows(dc, runOut);
    DrawRows(dc, -1, -1, 0);
    DrawMoreRecordsSigns(dc);
}

void CRegularForm::DrawMoreRecordsSigns(CDC* dc)
{
    // Only a list in a record's cell stands in a block of fixed height.
    if (!dc || !d->m_bInnerForm || !rd->m_pCurBlock || !rd->m_pRecordset)
        return;
    int crossing = 0;
    // A row crossing the bottom edge is not counted as seen. With top record 2, five rows fitting
    // of which one crosses, and 7 records besides the append rows, 2 + 4 < 7, so the lower sign is
    // shown.
    const int whole = GetRowsThatFit(&crossing) - (crossing ? 1 : 0);
    const bool above = rd->m_nTopRecord > 0;
    const bool below = rd->m_nTopRecord + whole < rd->m_nRowCount - rd->m_nAppendRows;
    if (above || below)
        CMoreRowsSign::Draw(dc, GetRecordAreaBounds(), above, below);
}

// In records-only mode the append rows are not drawn, so the limit is the records from the top one
// on, never below 0. Otherwise INT_MAX leaves the area height as the only limit.
int CRegularForm::DrawnRowLimit() const
{
    if (!rd->m_bRecordsOnly)
        return INT_MAX;
    return std::max(0, rd->m_nRowCount - rd->m_nAppendRows - rd->m_nTopRecord);
}

// In records-only mode the height is that of the rows actually shown, cut at the area height: two
// records of 30 in an area of 100 give 60, five give 100. Lines, rows and the clearing below them
// rely on this value, so they end at the same place.
int CRegularForm::DrawnAreaHeight() const
{
    if (!rd->m_bRecordsOnly)
        return rd->m_nAreaHeight;
    const int limit = DrawnRowLimit();
    int height = 0;
    POSITION at = rd->m_rows.Top().block;
    int offset = rd->m_rows.Top().offset;
    for (int row = rd->m_rows.Top().row; at && row < limit && height < rd->m_nAreaHeight; ++row) {
        const CUnitArray* block = BlockAt(at);
        // Offset 0 is the block's first row, with the block's own height; offsets 1 to
        // GetFurtherRows() have the common row height. Passing the last of them moves on to the
        // next block.
        height += offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
        if (++offset > block->GetFurtherRows()) {
            offset = 0;
            rd->m_rows.List()->GetNext(at);
        }
    }
    return std::min(height, rd->m_nAreaHeight);
}

// Draws rows first to last, both included; when both are negative it draws every row down to the
// bottom of the drawn area.
void CRegularForm::DrawRows(CDC* dc, int first, int last, int flags)
{
    (void)flags;
    if (!dc)
        return;
    const bool all = first < 0 && last < 0;
    const int bottom = d->m_origin.y + DrawnAreaHeight();
    int y = d->m_origin.y;
    POSITION at = rd->m_rows.Top().block;
    int offset = rd->m_rows.Top().offset;
    for (int row = rd->m_rows.Top().row; at && y < bottom; ++row) {
        CUnitArray* block = BlockAt(at);
        const int h = offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
        if (all || (row >= first && row <= last)) {
            if (offset == 0)
                DrawRowCells(dc, block, y, h, row == rd->m_rows.Cur().row ? rd->m_nCurCol : -1, at);
            else
                FillFurtherRow(dc, y, h, at, offset);
        }
        // Advances for rows outside the requested range too, since a row's position is known only
        // by adding up the heights above it.
        y += h;
        if (++offset > block->GetFurtherRows()) {
            offset = 0;
            rd->m_rows.List()->GetNext(at);
        }
    }
}

void CRegularForm::DrawRowCells(CDC* dc, CUnitArray* block, int top, int height, int skipColumn, POSITION pos)
{
    // A row crossing the lower edge is cut there, so its cells do not run over the bottom border.
    const int bottom = std::min(top + height, d->m_origin.y + rd->m_nAreaHeight);
    for (int c = 0; c < GetColumnCount(); ++c) {
        // A skipColumn of -1 matches no column, so rows other than the current one are drawn
        // whole.
        if (c == skipColumn && d->m_pActiveUnit)
            continue; // the active unit shows the current cell
        const CRect outer(GetColumnLeft(c), top, GetColumnRight(c), bottom);
        const CRect inner = GetInnerCellRect(outer, pos, 0, c);
        if (CContentBlock* cell = block->GetCell(c))
            DrawCell(dc, cell, inner, GetColumnPainter(c), 0);
    }
}

void CRegularForm::FillFurtherRow(CDC* dc, int top, int height, POSITION block, int offset)
{
    const int bottom = std::min(top + height, d->m_origin.y + rd->m_nAreaHeight);
    const COLORREF colour = CellColour(rd->m_pDefaultBlock ? rd->m_pDefaultBlock->GetBackColour() : COLORREF(-1));
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CRect inner = GetInnerCellRect(CRect(GetColumnLeft(c), top, GetColumnRight(c), bottom), block, offset, c);
        if (!inner.IsRectEmpty())
            dc->FillSolidRect(&inner, colour);
    }
}

// Uses the column's painter if it has one, otherwise one shared painter made at the first need and
// kept in m_pPainter. The content is attached just for this drawing; a unit left without text
// lines only gets the cell's back colour.
void CRegularForm::DrawCell(CDC* dc, CContentBlock* cell, const RECT& rect, CUnit* unit, int state)
{
    (void)state;
    if (!cell || CRect(rect).IsRectEmpty())
        return;
    if (!unit) {
        if (!rd->m_pPainter)
            rd->m_pPainter = MakePainterUnit();
        unit = rd->m_pPainter;
    }
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&rect);
    unit->AttachContent(cell, &rect, dc, nullptr);
    if (unit->GetLineList() && !unit->GetLineList()->IsEmpty())
        unit->Redraw(dc, &rect, 1);
    else
        dc->FillSolidRect(&rect, CellColour(cell->GetBackColour()));
    // The active unit is spared because it is still showing the current cell; detaching its
    // content would leave it empty.
    if (unit != d->m_pActiveUnit)
        unit->AttachContent(nullptr, nullptr, nullptr, nullptr); // a painter keeps no cell between drawings
    dc->RestoreDC(saved);
}

void CRegularForm::DrawLineSegment(CDC* dc, const CLineStyle& style, const RECT& rect, BOOL vertical,
                                   int backgroundOnly)
{
    if (CRect(rect).IsRectEmpty())
        return;
    // A hidden line still has its width between the cells, so its band is painted with background
    // instead of being left with old pixels.
    if (style.hidden || backgroundOnly) {
        if (d->m_pView)
            d->m_pView->PaintWindowBackground(dc, rect);
        else
            dc->FillSolidRect(&rect, RGB(255, 255, 255));
        return;
    }
    style.Draw(dc, rect, vertical);
}

void CRegularForm::DrawLines(CDC* dc, int backgroundOnly)
{
    if (!dc)
        return;
    const int saved = dc->SaveDC();
    // The client rectangle comes in device units and is converted to logical ones, as the clip on
    // this DC is given in logical coordinates.
    if (CWnd* wnd = GetFormWnd()) {
        CRect client;
        wnd->GetClientRect(&client);
        dc->DPtoLP(&client);
        dc->IntersectClipRect(&client);
    }
    const int left = d->m_origin.x, top = d->m_origin.y;
    const int right = left + GetRecordAreaWidth(), bottom = top + DrawnAreaHeight();
    // Stops before the last column, whose right edge belongs to the right border.
    for (int i = 0; i + 1 < GetColumnCount(); ++i) {
        const CLineStyle& style = *GetColumnLineStyle(i);
        DrawLineSegment(dc, style, VerticalBand(left + GetColumnsWidth(i + 1), style.drawnWidth, top, bottom), TRUE,
                        backgroundOnly);
    }
    int y = top;
    POSITION at = rd->m_rows.Top().block;
    int offset = rd->m_rows.Top().offset;
    while (at && y <= bottom) {
        const CUnitArray* block = BlockAt(at);
        y += offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
        const CLineStyle& style = offset == 0 ? block->LineStyle() : rd->m_lsInner;
        // Edges exactly at the top or bottom are left to the borders. A block of height 20 with
        // two further rows of 15 gives lines at 20, 35 and 50 below its top: the first in the
        // block's own style, the others in the inner style.
        if (y > top && y < bottom)
            DrawLineSegment(dc, style, HorizontalBand(y, style.drawnWidth, left, right), FALSE, backgroundOnly);
        if (++offset > block->GetFurtherRows()) {
            offset = 0;
            rd->m_rows.List()->GetNext(at);
        }
    }
    const int wL = rd->m_lsBorder[kLeft].drawnWidth, wR = rd->m_lsBorder[kRight].drawnWidth;
    // The top and bottom borders reach over the full width of the side borders, which closes the
    // corners. With edges at 10 and 110 and side widths of 3, they run from 9 to 112.
    const int spanLeft = left - HalfDown(wL), spanRight = right - HalfDown(wR) + wR;
    DrawLineSegment(dc, rd->m_lsBorder[kTop], HorizontalBand(top, rd->m_lsBorder[kTop].drawnWidth, spanLeft, spanRight), FALSE,
                    backgroundOnly);
    DrawLineSegment(dc, rd->m_lsBorder[kLeft], VerticalBand(left, wL, top, bottom), TRUE, backgroundOnly);
    DrawLineSegment(dc, rd->m_lsBorder[kBottom],
                    HorizontalBand(bottom, rd->m_lsBorder[kBottom].drawnWidth, spanLeft, spanRight), FALSE, backgroundOnly);
    DrawLineSegment(dc, rd->m_lsBorder[kRight], VerticalBand(right, wR, top, bottom), TRUE, backgroundOnly);
    dc->RestoreDC(saved);
    // RestoreDC has brought back the caller's clip, but the view's form region now replaces it. A
    // caller that needs a narrower clip must set it again after this call.
    if (d->m_pView)
        dc->SelectClipRgn(d->m_pView->GetFormClipRgn());
}

void CRegularForm::FillBelowRows(CDC* dc, int y)
{
    if (y <= 0 || !dc)
        return;
    // Fills just between the line bands: with an inner width of 3 and rows ending at 60, that line
    // covers 59 to 62 and the fill starts at 62.
    const int wL = rd->m_lsBorder[kLeft].drawnWidth, wI = rd->m_lsInner.drawnWidth, wB = rd->m_lsBorder[kBottom].drawnWidth;
    // The right edge is measured by the left border, as the cells are.
    const CRect rect(d->m_origin.x + wL - HalfDown(wL), y + wI - HalfDown(wI),
                     d->m_origin.x + GetRecordAreaWidth() - HalfDown(wL), d->m_origin.y + rd->m_nAreaHeight - HalfDown(wB));
    if (!rect.IsRectEmpty())
        dc->FillSolidRect(&rect, GetRecordAreaColour());
}

void CRegularForm::InvalidateLogical(const RECT& rect, BOOL erase)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    CRect device(rect);
    // Without a stored DC the rectangle is used unchanged, as if logical and device units were the
    // same.
    if (d->m_pDC)
        d->m_pDC->LPtoDP(&device);
    wnd->InvalidateRect(&device, erase);
    // The union equals the rectangle only if it already contains the whole record area. Then the
    // full area is known to be waiting for paint, a mark that DrawRecordArea clears.
    CRect covered(rect);
    covered |= GetRecordAreaBounds();
    if (covered == CRect(rect))
        rd->m_bAreaAwaitsPaint = 1;
}

// Acts only when the current cell touches the left or right edge; in a form of one column both
// strips are invalidated. Each strip takes the full border width plus 1 on both sides, more than
// the centred line covers.
void CRegularForm::InvalidateSideBorder()
{
    const int wL = rd->m_lsBorder[kLeft].drawnWidth, wR = rd->m_lsBorder[kRight].drawnWidth;
    const int wT = rd->m_lsBorder[kTop].drawnWidth, wB = rd->m_lsBorder[kBottom].drawnWidth;
    const int top = d->m_origin.y - wT - 1, bottom = d->m_origin.y + rd->m_nAreaHeight + wB + 1;
    if (rd->m_nCurCol == 0)
        InvalidateLogical(CRect(d->m_origin.x - wL - 1, top, d->m_origin.x + wL + 1, bottom));
    if (rd->m_nCurCol == GetColumnCount() - 1) {
        const int right = d->m_origin.x + GetRecordAreaWidth();
        InvalidateLogical(CRect(right - wR - 1, top, right + wR + 1, bottom));
    }
}

void CRegularForm::InvalidateBorderStrips()
{
    const CRect outer = GetRecordAreaOuterBounds();
    const int wT = rd->m_lsBorder[kTop].drawnWidth, wB = rd->m_lsBorder[kBottom].drawnWidth;
    InvalidateLogical(CRect(outer.left, outer.top - 1, outer.right, d->m_origin.y + wT + 1));
    InvalidateLogical(CRect(outer.left, d->m_origin.y + rd->m_nAreaHeight - wB - 1, outer.right, outer.bottom + 1));
}

// GetCellsRect takes its arguments as row, column, row, column, unlike this method, so the order
// must be changed in the call.
void CRegularForm::InvalidateCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    CRect rect = GetCellsRect(firstRow, firstColumn, lastRow, lastColumn);
    // Lines are centred on cell edges and so reach outside the cells; the margin of 2 repaints the
    // near part of them as well.
    rect.InflateRect(2, 2);
    InvalidateLogical(rect);
}

void CRegularForm::DrawSelectionFrame(CDC* dc)
{
    // No frame is drawn without focus, with an update counter below 1, or before the lattice is
    // ready.
    if (!dc || !d->m_bFocused || s_nUpdateCounter < 1 || !d->m_bLatticeReady)
        return;
    const CRect cell = GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol);
    if (cell.Height() <= 0 || cell.Width() <= 0)
        return;
    DrawXorFrame(dc, cell);
}

void CRegularForm::UpdateCellSizeIndicator()
{
    ShowCellStatus();
}
