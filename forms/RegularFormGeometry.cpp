// Where the rows, columns and cells of the record area lie on the view, which
// cell a point hits, and the form's extents as the form list measures them.
// Coordinates are the view's logical pixels; the origin is the form's left and top.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

// Added on every side by GetFormOuterRect, beyond the half lines that already stick out of the
// record area.
constexpr int kFrameMargin = 4;
// Indexes of m_lsBorder; the order must match that array's.
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

int HalfDown(int w) { return w / 2; }

} // namespace

// An index outside the columns has width 0, so callers may ask about column -1 or the one past the
// last.
int CRegularForm::GetColumnWidth(int column) const
{
    return column >= 0 && column < rd->m_aColWidths.GetSize() ? int(rd->m_aColWidths[column]) : 0;
}

// A count beyond the columns gives the width of them all, and 0 or less gives 0, so GetColumnLeft
// of the index after the last column is the right edge of the last one.
int CRegularForm::GetColumnsWidth(int count) const
{
    int width = 0;
    for (int i = 0; i < count && i < rd->m_aColWidths.GetSize(); ++i)
        width += int(rd->m_aColWidths[i]);
    return width;
}

int CRegularForm::GetColumnLeft(int column) const
{
    return d->m_origin.x + GetColumnsWidth(column);
}

int CRegularForm::GetColumnRight(int column) const
{
    return GetColumnLeft(column) + GetColumnWidth(column);
}

// Each column owns its left edge but not its right one, so a point on a shared edge belongs to the
// column on the right. With widths 50 and 30 and the origin at 10, x = 60 gives column 1 and x =
// 90 gives -1. A column of width 0 is never hit.
int CRegularForm::GetColumnAt(int x) const
{
    int left = d->m_origin.x;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int right = left + GetColumnWidth(c);
        if (x >= left && x < right)
            return c;
        left = right;
    }
    return -1;
}

CRect CRegularForm::GetRecordAreaBounds() const
{
    return CRect(d->m_origin.x, d->m_origin.y, d->m_origin.x + GetRecordAreaWidth(), d->m_origin.y + rd->m_nAreaHeight);
}

CRect CRegularForm::GetRecordAreaOuterBounds() const
{
    const CRect area = GetRecordAreaBounds();
    const int wL = rd->m_lsBorder[kLeft].drawnWidth, wT = rd->m_lsBorder[kTop].drawnWidth;
    const int wR = rd->m_lsBorder[kRight].drawnWidth, wB = rd->m_lsBorder[kBottom].drawnWidth;
    return CRect(area.left - HalfDown(wL), area.top - HalfDown(wT), area.right + wR - HalfDown(wR),
                 area.bottom + wB - HalfDown(wB));
}

int CRegularForm::IsPointInRecordArea(int x, int y) const
{
    return GetRecordAreaBounds().PtInRect(CPoint(x, y));
}

// Walks from the first visible row, as rows have no stored positions. A row above the view gets
// the area's top and one below it the area's bottom, both with height 0; that zero is how callers
// tell that a row does not show. The height of a row cut off by the area's bottom is given in
// full.
void CRegularForm::GetRowTopAndHeight(int row, int* top, int* height) const
{
    const int bottom = d->m_origin.y + rd->m_nAreaHeight;
    *top = d->m_origin.y;
    *height = 0;
    if (row < rd->m_rows.Top().row)
        return;
    int y = d->m_origin.y;
    RowPosition p = rd->m_rows.Top();
    POSITION at = p.block;
    int offset = p.offset;
    for (int r = p.row; at; ++r) {
        if (y >= bottom)
            break;
        const CUnitArray* block = BlockAt(at);
        // A block's first row, offset 0, has the block's own height; its further rows share the
        // form's row height.
        const int h = offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
        if (r == row) {
            *top = y;
            *height = h;
            return;
        }
        y += h;
        // Offsets run from 0 to GetFurtherRows() inclusive. With 2 further rows the offsets 0, 1
        // and 2 are used, and 3 moves on to the next block; GetNext itself advances the position.
        if (++offset > block->GetFurtherRows()) {
            offset = 0;
            rd->m_rows.List()->GetNext(at);
        }
    }
    *top = bottom;
}

// Counts the rows that begin above the bottom, including one that crosses it. From y = 0 to a
// bottom at 50 with rows 20 high, the rows at 0, 20 and 40 give 3, and crossingTop becomes 40.
// crossingTop is 0 when no row crosses; runOut is -1 unless the made rows end above the bottom.
int CRegularForm::GetRowsThatFit(int* crossingTop, int* runOut) const
{
    // Unlike the other walks over the rows, this one reaches past the area by the bottom reserve.
    const int bottom = d->m_origin.y + rd->m_nAreaHeight + GetBottomReserve();
    int y = d->m_origin.y, count = 0, crossing = 0, ranOut = -1;
    POSITION at = rd->m_rows.Top().block;
    int offset = rd->m_rows.Top().offset;
    while (y < bottom) {
        if (!at) {
            ranOut = y;
            // Record rows go on beyond the rows made so far.
            while (rd->m_bRecordRows && y < bottom) {
                ++count;
                if (y + rd->m_nRowHeight > bottom)
                    crossing = y;
                y += rd->m_nRowHeight;
            }
            break;
        }
        const CUnitArray* block = BlockAt(at);
        const int h = offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
        ++count;
        if (y + h > bottom)
            crossing = y;
        y += h;
        if (++offset > block->GetFurtherRows()) {
            offset = 0;
            rd->m_rows.List()->GetNext(at);
        }
    }
    if (crossingTop)
        *crossingTop = crossing;
    if (runOut)
        *runOut = ranOut;
    return count;
}

// The bottom is cut at the area's edge, so a row at 90 with height 20 in an area ending at 100
// gives 90 to 100. A row out of view still gives the column's left and right with no height: test
// Height(), not the whole rectangle against zero.
CRect CRegularForm::GetCellRect(int row, int column) const
{
    if (GetColumnCount() == 0)
        return CRect();
    int top = 0, height = 0;
    GetRowTopAndHeight(row, &top, &height);
    const int bottom = std::min(top + height, d->m_origin.y + rd->m_nAreaHeight);
    return CRect(GetColumnLeft(column), top, GetColumnRight(column), bottom);
}

// A block's LineStyle is the line below its first row. That makes it the line above offset 1,
// while the rows further down are parted by the inner line.
const CLineStyle& CRegularForm::LineAboveRow(POSITION block, int offset, int rowTop) const
{
    // Whatever row is scrolled to the top lies under the form's top border, so this test must come
    // before those on the offset.
    if (rowTop <= d->m_origin.y)
        return rd->m_lsBorder[kTop];
    if (offset == 1)
        return BlockAt(block)->LineStyle();
    if (offset >= 2)
        return rd->m_lsInner;
    // A block's first row has above it the last row of the block before. That row ends with its
    // block's own line only if the block has no further rows; otherwise the inner line is there.
    // GetPrev changes the position it is given, hence the copy.
    POSITION prev = block;
    rd->m_rows.List()->GetPrev(prev);
    if (!prev)
        return rd->m_lsBorder[kTop];
    const CUnitArray* previous = BlockAt(prev);
    return previous->GetFurtherRows() == 0 ? previous->LineStyle() : rd->m_lsInner;
}

CRect CRegularForm::GetInnerCellRect(const RECT& outer, POSITION block, int offset, int column, int ignoreBottom,
                                     int bottomBorder) const
{
    if (!block)
        return CRect();
    const int last = GetColumnCount() - 1;
    const CLineStyle* leftStyle = column > 0 ? GetColumnLineStyle(column - 1) : nullptr;
    const CLineStyle* rightStyle = column < last ? GetColumnLineStyle(column) : nullptr;
    const int cL = leftStyle ? leftStyle->drawnWidth : rd->m_lsBorder[kLeft].drawnWidth;
    // The last column's right line is measured by the left border.
    const int cR = rightStyle ? rightStyle->drawnWidth : rd->m_lsBorder[kLeft].drawnWidth;
    const int cT = LineAboveRow(block, offset, outer.top).drawnWidth;
    const int areaBottom = d->m_origin.y + rd->m_nAreaHeight;
    int cB = offset == 0 ? BlockAt(block)->LineStyle().drawnWidth : rd->m_lsInner.drawnWidth;
    int bottom = outer.bottom;
    // With ignoreBottom the outer rectangle's bottom is kept even beyond the area, and the caller
    // says through bottomBorder whether the border line lies there.
    if (ignoreBottom) {
        if (bottomBorder)
            cB = rd->m_lsBorder[kBottom].drawnWidth;
    } else if (outer.bottom >= areaBottom) {
        // A row that reaches or crosses the area's bottom is closed by the form's border, not by
        // its own line.
        cB = rd->m_lsBorder[kBottom].drawnWidth;
        bottom = areaBottom;
    }
    return CRect(outer.left + cL - HalfDown(cL), outer.top + cT - HalfDown(cT), outer.right - HalfDown(cR),
                 bottom - HalfDown(cB));
}

CRect CRegularForm::GetCurrentCellRect() const
{
    const CRect outer = GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol);
    // No height means that the current row is scrolled out of view.
    if (outer.Height() <= 0)
        return CRect();
    return GetInnerCellRect(outer, rd->m_rows.Cur().block, rd->m_rows.Cur().offset, rd->m_nCurCol);
}

// Finds rows beyond the view too, going up or down from the first visible one, so the rectangle
// returned may lie outside the record area. It is empty when no cell is hit, and hit is filled in
// either case.
CRect CRegularForm::CellFromPoint(int x, int y, CellHit* hit) const
{
    CellHit found;
    CRect rect;
    const int left = d->m_origin.x, right = d->m_origin.x + GetRecordAreaWidth();
    if (y < d->m_origin.y) {
        // Upward through the rows above the first visible one.
        int bottom = d->m_origin.y, passed = 0;
        POSITION at = rd->m_rows.Top().block;
        int offset = rd->m_rows.Top().offset;
        // Stays the answer when the point lies above all rows.
        found.row = 0;
        while (at) {
            // Steps one row up; from a block's first row this leads to the last row of the block
            // before, whose offset equals its number of further rows.
            if (--offset < 0) {
                rd->m_rows.List()->GetPrev(at);
                if (!at)
                    break;
                offset = BlockAt(at)->GetFurtherRows();
            }
            const int h = offset == 0 ? BlockAt(at)->GetHeight() : rd->m_nRowHeight;
            ++passed;
            if (y >= bottom - h) {
                // With row 5 first in view, the first row passed going up is row 4. The column is
                // found below.
                found = CellHit{rd->m_rows.Top().row - passed, -1, at, offset};
                rect = CRect(left, bottom - h, right, bottom);
                break;
            }
            bottom -= h;
        }
    } else {
        int top = d->m_origin.y;
        POSITION at = rd->m_rows.Top().block;
        int offset = rd->m_rows.Top().offset;
        // Stays the answer when no row is found below, so the row is then the last one the form
        // may have.
        found.row = rd->m_nRowLimit - 1;
        for (int r = rd->m_rows.Top().row; at && top <= y; ++r) {
            const CUnitArray* block = BlockAt(at);
            const int h = offset == 0 ? block->GetHeight() : rd->m_nRowHeight;
            if (y < top + h) {
                if (x >= left && x < right) {
                    found = CellHit{r, -1, at, offset};
                    rect = CRect(left, top, right, top + h);
                }
                break;
            }
            top += h;
            if (++offset > block->GetFurtherRows()) {
                offset = 0;
                rd->m_rows.List()->GetNext(at);
            }
        }
    }
    // Until here the rectangle spans the whole row; now it is narrowed to the column, or emptied
    // when x is beside the columns.
    if (!rect.IsRectEmpty()) {
        found.column = GetColumnAt(x);
        if (found.column < 0)
            rect.SetRectEmpty();
        else
            rect = CRect(GetColumnLeft(found.column), rect.top, GetColumnRight(found.column), rect.bottom);
    }
    if (hit)
        *hit = found;
    return rect;
}

CString CRegularForm::GetColumnTipText(int column) const
{
    const CUnitField* binding = GetColumnBinding(column);
    if (!binding)
        return CString();
    CString tip = binding->Definition().unitTip;
    // The definition holds a line break as a backslash and an n; the tip needs real line ends.
    tip.Replace("\\n", "\r\n");
    return tip;
}

CString CRegularForm::GetFirstColumnName() const
{
    const CUnitField* binding = GetColumnBinding(0);
    return binding ? binding->Definition().fieldName : CString();
}

// Takes serial columns only from the run at the form's left. The first bound column with another
// source kind ends the search, while columns without a binding are passed over and do not end it.
void CRegularForm::CollectSerialNumberColumns()
{
    constexpr int kSourceSerial = 2;
    constexpr int kContentSerial = 0x7000;
    rd->m_aSerialColumns.RemoveAll();
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnitField* binding = GetColumnBinding(c);
        if (!binding)
            continue;
        if (binding->Definition().sourceKind != kSourceSerial)
            break;
        if (binding->Definition().columnContentKind == kContentSerial)
            rd->m_aSerialColumns.Add(UINT(c));
    }
}

void CRegularForm::GetColumnDefinitions(const ColumnDefinitionLists& lists) const
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const CUnitField* b = GetColumnBinding(c);
        if (lists.sources)
            lists.sources->Add(b ? b->GetSourceText() : CString());
        if (lists.valueKinds)
            lists.valueKinds->Add(UINT(b ? b->GetValueKind() : -1));
        if (lists.textLengths)
            lists.textLengths->Add(UINT(b ? b->GetTextLength() : 0));
        if (lists.inputMasks)
            lists.inputMasks->Add(b ? b->GetInputMask() : CString());
        if (lists.placeholders)
            lists.placeholders->Add(WORD(b ? GetMaskPlaceholder(0, b) : 0));
        if (lists.optionFlags)
            lists.optionFlags->Add(UINT(b ? b->IsTextFieldWithOption() : 0));
        if (lists.hintSources)
            lists.hintSources->Add(b ? b->GetRecordHintSource() : CString());
        if (lists.firstInts)
            lists.firstInts->Add(UINT(b ? b->Definition().flag6 : 1));
        if (lists.secondInts)
            lists.secondInts->Add(UINT(b ? b->Definition().intP : 0));
        if (lists.firstTexts)
            lists.firstTexts->Add(b ? b->Definition().textD : CString());
        if (lists.secondTexts)
            lists.secondTexts->Add(b ? b->Definition().textE : CString());
        if (lists.hasSource)
            lists.hasSource->Add(UINT(b ? b->HasValueSource() : 0));
        if (lists.objects)
            lists.objects->Add(nullptr);
        if (lists.marks)
            lists.marks->Add(UINT(-1));
    }
    // One entry more than there are columns: the first column's field name follows the sources, at
    // index GetColumnCount().
    if (lists.sources)
        lists.sources->Add(GetFirstColumnName());
}

int CRegularForm::HasFinishedSelection() const
{
    return rd->m_bSelection && !rd->m_bSelectionDragging;
}

int CRegularForm::SelectionSpansRows() const
{
    return !IsLinesProtected() && HasFinishedSelection() && rd->m_nSelAnchorRow != rd->m_nSelEndRow;
}

int CRegularForm::SelectionSpansColumns() const
{
    return !IsLinesProtected() && HasFinishedSelection() && rd->m_nSelAnchorCol != rd->m_nSelEndCol;
}

// An active unit without a binding takes text formats; only one bound to picture content refuses
// them.
int CRegularForm::CanTakeTextFormats() const
{
    const CUnitField* binding = d->m_pActiveUnit ? d->m_pActiveUnit->GetBinding() : nullptr;
    return d->m_pActiveUnit && !(binding && binding->GetContentType() == CUnitField::kPicture);
}

// ---- the form's extents -------------------------------------------------------------

int CRegularForm::IsPointInForm(int x, int y) const
{
    if (!d->m_bLatticeReady)
        return 0;
    const CRect area = GetRecordAreaBounds();
    // The right and bottom edges count as inside here, whereas PtInRect in IsPointInRecordArea
    // leaves them out.
    return x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
}

void CRegularForm::GetFormRect(RECT* rect) const
{
    *rect = d->m_bLatticeReady ? RECT(GetRecordAreaBounds()) : RECT{};
}

void CRegularForm::GetFormDrawnRect(RECT* rect) const
{
    *rect = d->m_bLatticeReady ? RECT(GetRecordAreaOuterBounds()) : RECT{};
}

void CRegularForm::GetFormOuterRect(RECT* rect) const
{
    *rect = RECT{};
    if (!d->m_bLatticeReady)
        return;
    CRect frame = GetRecordAreaOuterBounds();
    frame.InflateRect(kFrameMargin, kFrameMargin);
    *rect = frame;
}

void CRegularForm::GetFormDisplayRect(RECT* rect, POINT* topLeft, POINT* halfWidths) const
{
    GetFormDrawnRect(rect);
    if (topLeft)
        *topLeft = POINT{d->m_origin.x, d->m_origin.y};
    if (halfWidths)
        *halfWidths = POINT{HalfDown(rd->m_lsBorder[kLeft].drawnWidth), HalfDown(rd->m_lsBorder[kTop].drawnWidth)};
}

void CRegularForm::GetFormDisplayOuterRect(RECT* rect) const
{
    GetFormOuterRect(rect);
}

int CRegularForm::GetTopBorderWidth() const
{
    return rd->m_lsBorder[kTop].drawnWidth;
}

void CRegularForm::GetTopLeftPosition(POINT* p) const
{
    *p = POINT{d->m_origin.x, d->m_origin.y};
}

void CRegularForm::GetBottomRightPosition(POINT* p) const
{
    const CRect area = GetRecordAreaBounds();
    *p = POINT{area.right, area.bottom};
}

// The only corner given with the zoom applied; the fraction is cut off, so 301 at zoom 1.5 becomes
// 451.
void CRegularForm::GetBottomRightDisplayPosition(POINT* p) const
{
    const CRect area = GetRecordAreaBounds();
    *p = POINT{int(float(area.right) * d->m_lattice.Zoom()), int(float(area.bottom) * d->m_lattice.Zoom())};
}

int CRegularForm::GetFormBottom() const
{
    return d->m_origin.y + rd->m_nAreaHeight;
}

// The rectangle is written even when the result is 0, which means that the current row is not in
// view.
int CRegularForm::GetActiveCellRect(RECT* rect) const
{
    const CRect cell = GetCellRect(rd->m_rows.Cur().row, rd->m_nCurCol);
    *rect = cell;
    return cell.Height() > 0;
}

// Also makes dc the form's current device context, even when it is null; the result then stays in
// logical pixels.
int CRegularForm::GetTopEdgeDeviceY(CDC* dc)
{
    d->m_pDC = dc;
    POINT p{d->m_origin.x, d->m_origin.y};
    if (dc)
        dc->LPtoDP(&p);
    return p.y - HalfDown(rd->m_lsBorder[kTop].drawnWidth);
}

void CRegularForm::ShiftFormVertically(int dy)
{
    OffsetForm(POINT{0, dy});
}

// Rows and columns are computed from the origin and follow by themselves, but units hold their own
// rectangles and must be moved by the same amount.
int CRegularForm::OffsetForm(POINT delta)
{
    d->m_origin.Offset(delta.x, delta.y);
    for (CUnit* unit : {d->m_pActiveUnit, rd->m_pSavedUnit}) {
        if (!unit)
            continue;
        RECT r;
        unit->GetRect(&r);
        unit->SetRect(CRect(r) + delta, 1);
    }
    return 1;
}
