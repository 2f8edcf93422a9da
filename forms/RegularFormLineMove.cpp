// Moving a line of the record area: the lines around the current cell change
// the widths of the columns and the heights of the rows beside them; the
// area's top edge moves the form, its bottom edge the number of visible rows.
// The keep flag (shift held) moves what lies beyond the line along instead
// of giving the neighbour what the line took.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

constexpr int kUndoLineMove = 0x1800;

} // namespace

// The dotted XOR line between the two ends; drawn twice it is gone.
static void XorLine(CDC* dc, POINT from, POINT to)
{
    // GDI draws dotted pens only at width 1. With a black pen R2_NOTXORPEN inverts each pixel it
    // touches, so a second pass over the same pixels restores them.
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(from);
    dc->LineTo(to);
    // The old pen goes back before the local one is destroyed, since a pen still selected into a
    // DC cannot be deleted.
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
}

// Takes the previous line away first, so at most one is on screen, and keeps the ends in m_from
// and m_to so that Erase hits the very same pixels. Column kinds use only x, the others only y.
void CRegularFormLineDrag::Draw(int kind, int x, int y)
{
    Erase();
    CDC* dc = m_form.d->m_pDC;
    if (!dc)
        return;
    const CRect area = m_form.GetRecordAreaBounds();
    const bool vertical = kind == kLineColumnLeft || kind == kLineColumnRight;
    m_from = vertical ? CPoint(x, area.top) : CPoint(area.left, y);
    m_to = vertical ? CPoint(x, area.bottom) : CPoint(area.right, y);
    XorLine(dc, m_from, m_to);
    m_shown = 1;
}

// Returns 1 only when a line was really removed. Without a DC the line stays marked as shown.
int CRegularFormLineDrag::Erase()
{
    if (!m_shown || !m_form.d->m_pDC)
        return 0;
    XorLine(m_form.d->m_pDC, m_from, m_to);
    m_shown = 0;
    return 1;
}

void CRegularForm::DrawDragLine(int kind, int x, int y) { rd->m_pLineDrag->Draw(kind, x, y); }

int CRegularForm::EraseDragLine() { return rd->m_pLineDrag->Erase(); }

// Limits the distance by the sizes of the rows or columns it takes from, writes the undo record,
// then applies the move. Positive distances go right or down. Returns 0 when nothing moved.
int CRegularForm::MoveTableLine(int kind, int distance, int keep, int outerRow, int outerColumn)
{
    const int m = std::max(1, GetMinGridPartSize());
    int d = distance;
    const int c = rd->m_nCurCol;
    const int last = GetColumnCount() - 1;
    int rowHeight = 0, top = 0;
    GetRowTopAndHeight(rd->m_rows.Cur().row, &top, &rowHeight);
    if (rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block)
        rowHeight = BlockAt(rd->m_rows.Cur().block)->GetHeight();
    switch (kind) {
    case kLineColumnLeft:
        if (c < 0 || c > last)
            return 0;
        // A column of width 50 with a smallest size of 5 lets its left line go right by 45 at
        // most. With keep the column is not narrowed, so no limit is needed.
        if (d > 0 && !keep)
            d = std::min(d, GetColumnWidth(c) - m);
        // Moving left narrows the previous column: with width 30 and a smallest size of 5, a
        // distance of -40 becomes -25.
        if (d < 0 && c > 0)
            d = std::max(d, m - GetColumnWidth(c - 1));
        // The first column's left line carries the form's origin, which may not go below 0.
        if (c == 0 && this->d->m_origin.x + d < 0)
            return 0;
        break;
    case kLineColumnRight:
        if (c < 0 || c > last)
            return 0;
        // Only a right neighbour that gives up width sets a limit; the last column has none and
        // grows freely.
        if (d > 0 && c < last && !keep)
            d = std::min(d, GetColumnWidth(c + 1) - m);
        if (d < 0)
            d = std::max(d, m - GetColumnWidth(c));
        break;
    case kLineRowTop: {
        int previousTop = 0, previous = 0;
        GetRowTopAndHeight(rd->m_rows.Cur().row - 1, &previousTop, &previous);
        // A previous row without a measured height counts with the default row height.
        if (d < 0 && rd->m_rows.Cur().row > 0)
            d = std::max(d, m - (previous > 0 ? previous : rd->m_nRowHeight));
        if (d > 0 && !keep)
            d = std::min(d, rowHeight - m);
        break;
    }
    case kLineRowBottom: {
        if (d < 0)
            d = std::max(d, m - rowHeight);
        int nextTop = 0, next = 0;
        GetRowTopAndHeight(rd->m_rows.Cur().row + 1, &nextTop, &next);
        // The next row starts at or below the area's bottom edge, so there is no visible row to
        // take the height from; only a move with keep goes on.
        if (d > 0 && nextTop >= this->d->m_origin.y + rd->m_nAreaHeight && !keep)
            return 0;
        if (d > 0 && !keep)
            d = std::min(d, (next > 0 ? next : rd->m_nRowHeight) - m);
        break;
    }
    case kLineAreaBottom:
        d = ClampVisibleRowsChange(d);
        // The area keeps at least one default row: height 100 with rows of 20 can shrink by 80 at
        // most.
        d = std::max(d, rd->m_nRowHeight - rd->m_nAreaHeight);
        break;
    case kLineAreaTop:
        break;
    default:
        return 0; // kinds the regular form has no values for
    }
    if (d == 0)
        return 0;
    // The record comes before the change, and if it cannot be made the line stays where it was.
    if (!RecordLineMove(kind, d, keep, outerRow, outerColumn))
        return 0;
    ApplyLineMove(kind, d, keep);
    return 1;
}

int CRegularForm::RecordLineMove(int kind, int distance, int keep, int outerRow, int outerColumn)
{
    // An inner form is found again through its host cell, so the host's row and column come first
    // and its own second. Otherwise the own cell comes first and -1 fills the rest.
    const int marks[4] = {d->m_bInnerForm ? outerRow : rd->m_rows.Cur().row, d->m_bInnerForm ? outerColumn : rd->m_nCurCol,
                          d->m_bInnerForm ? rd->m_rows.Cur().row : -1, d->m_bInnerForm ? rd->m_nCurCol : -1};
    return RecordUndo(kUndoLineMove, &distance, &kind, &keep, &d->m_bInnerForm, marks);
}

// Applies the distance as given; the limits are MoveTableLine's work.
void CRegularForm::ApplyLineMove(int kind, int d, int keep)
{
    const int c = rd->m_nCurCol;
    switch (kind) {
    case kLineColumnLeft:
        if (c > 0) {
            // The left line of column c is the right edge of column c - 1. Widths 40 and 60 moved
            // by 10 become 50 and 50, or 50 and 60 with keep.
            rd->m_aColWidths[c - 1] = DWORD(GetColumnWidth(c - 1) + d);
            if (!keep)
                rd->m_aColWidths[c] = DWORD(GetColumnWidth(c) - d);
        } else {
            // No column lies to the left, so the form itself shifts; narrowing the column by the
            // same amount keeps its right edge in place.
            OffsetForm(POINT{d, 0});
            if (!keep)
                rd->m_aColWidths[0] = DWORD(GetColumnWidth(0) - d);
        }
        break;
    case kLineColumnRight:
        rd->m_aColWidths[c] = DWORD(GetColumnWidth(c) + d);
        if (c + 1 < GetColumnCount() && !keep)
            rd->m_aColWidths[c + 1] = DWORD(GetColumnWidth(c + 1) - d);
        break;
    case kLineRowTop: {
        // A block holds one height for its rows, so the current row is split off before its height
        // changes. The neighbouring row is split off likewise below.
        CUnitArray* current = SplitRowBlockAtCurrent(1);
        if (!keep)
            current->SetHeight(current->GetHeight() - d);
        if (CUnitArray* previous = SplitLastRowOfPrevious(rd->m_rows.Cur().block))
            previous->SetHeight(previous->GetHeight() + d);
        break;
    }
    case kLineRowBottom: {
        CUnitArray* current = SplitRowBlockAtCurrent(1);
        current->SetHeight(current->GetHeight() + d);
        CUnitArray* next = SplitAfterFirstRow(rd->m_rows.Cur().block);
        if (next && !keep)
            next->SetHeight(next->GetHeight() - d);
        break;
    }
    case kLineAreaTop: {
        // This form and the forms below it move together.
        CFormList* list = this->d->m_pView ? this->d->m_pView->GetDocumentFormList() : nullptr;
        const POSITION at = list ? list->FindFormPosition(GetFormId()) : nullptr;
        // Without a list, or when the form is not in it, only this form moves.
        if (at)
            list->ShiftForms(this->d->m_pDC, at, d, 1);
        else
            OffsetForm(POINT{0, d});
        break;
    }
    case kLineAreaBottom: {
        rd->m_nAreaHeight += d;
        CFormList* list = this->d->m_pView ? this->d->m_pView->GetDocumentFormList() : nullptr;
        POSITION after = list ? list->FindFormPosition(GetFormId()) : nullptr;
        if (after) {
            // Steps past this form: its own origin stays and only the forms after it shift by the
            // change in height.
            list->GetNext(after);
            list->ShiftForms(this->d->m_pDC, after, d, 1);
        }
        break;
    }
    default:
        break;
    }
    // The selection rectangle is kept in coordinates, so it is worked out again from its cells
    // after their sizes changed.
    if (rd->m_bSelection)
        rd->m_rcSelection = GetCellsRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol);
    RedrawAfterSizeChange();
}
