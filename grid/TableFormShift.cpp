// Moving content: a whole form down or up the page as the form list stacks
// forms, and a line with everything beyond it as rows and columns are
// inserted, deleted or dragged.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <vector>

void CTableForm::ShiftFormVertically(int dy)
{
    if (d->m_trackedPosition.x >= 0 && d->m_trackedPosition.y >= 0)
        d->m_trackedPosition.y += dy;
    const int e = int(std::trunc(float(dy) * d->m_lattice.Zoom()));
    ForEachNode([&](int, CGridNode& n) {
        n.y += dy;
        n.zoomY += e;
        if (n.holdsUnit)
            MoveUnitBy(n.unit, 0, e);
    });
    if (d->m_pActiveUnit) {
        CPoint caret = d->m_pActiveUnit->GetCaretPoint();
        caret.y += e;
        d->m_pActiveUnit->SetCaretPoint(caret);
    }
    d->m_origin.y += dy;
    UpdateCellSizeIndicator();
}

// ---- moving a line with everything beyond it -----------------------------------------

void CTableFormAxisEdits::ShiftColumnsRight(CTableForm& form, POINT start, POINT startZoom, int newX, int refit, int,
                                            int)
{
    ShiftBeyondLine(form, kColumnAxis, start, startZoom, newX, refit);
}

void CTableFormAxisEdits::ShiftRowsDown(CTableForm& form, POINT start, POINT startZoom, int newY, int refit, int, int)
{
    ShiftBeyondLine(form, kRowAxis, start, startZoom, newY, refit);
}

// The pixels beyond the line move with it: the band of this form from the
// line on, to the view's edge across and to the form's far edge along the
// shift, so that the following forms (moved on their own) are not moved twice.
void CTableFormAxisEdits::ScrollBeyondLine(CTableForm& form, const LatticeAxis& axis, int lineZoom, int distance)
{
    CWnd* wnd = form.GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !form.d->m_pDC || !distance)
        return;
    int widest = 0;
    for (int n = form.d->m_nLineSelFirst; n >= 0 && n != form.d->m_nLineSelSecond; n = axis.Next(form.Node(n)))
        widest = std::max(widest, int(axis.LineStyle(form.Node(n)).drawnWidth));
    RECT shown;
    form.GetFormDisplayRect(&shown, nullptr, nullptr);
    CRect band(shown);
    band.InflateRect(1, 1);
    (axis.rows ? band.top : band.left) = lineZoom - widest / 2 - 1;
    form.d->m_pDC->LPtoDP(band);
    CRect client;
    wnd->GetClientRect(client);
    if (!axis.rows)
        band.right = client.right;
    band.IntersectRect(band, client);
    if (band.IsRectEmpty())
        return;
    wnd->ScrollWindowEx(axis.rows ? 0 : distance, axis.rows ? distance : 0, band, client, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE);
}

void CTableFormAxisEdits::ShiftBeyondLine(CTableForm& form, const LatticeAxis& axis, POINT start, POINT startZoom,
                                          int newPos, int refit)
{
    const int from = axis.rows ? start.y : start.x;
    const int d = newPos - from;
    int s = form.d->m_nLineSelFirst;
    int e = form.d->m_nLineSelSecond;
    if (!d || s < 0 || e < 0)
        return;
    const int dz = int(std::trunc(float(d) * form.d->m_lattice.Zoom()));
    const int dx = axis.rows ? 0 : dz;
    const int dy = axis.rows ? dz : 0;
    ScrollBeyondLine(form, axis, axis.rows ? startZoom.y : startZoom.x, dz);

    std::vector<int> moved;
    form.ForEachNode([&](int index, CGridNode& n) {
        if (axis.Across(n) <= from)
            return;
        axis.Across(n) += d;
        axis.ZoomAcross(n) += dz;
        moved.push_back(index);
    });
    // A whole line moves as the nodes beyond it did; part of a line is
    // dragged, its ends sliding along their crossing lines, and its cells
    // take their rectangles from the drag.
    const bool dragged = !form.IsWholeLine(axis, s, e);
    if (!dragged) {
        for (int n = s; n >= 0; n = axis.Next(form.Node(n))) {
            axis.Across(form.Node(n)) += d;
            axis.ZoomAcross(form.Node(n)) += dz;
            if (n == e)
                break;
        }
    } else {
        form.DragGridLine(axis.rows ? 1 : 0, newPos, 0);
        s = form.d->m_nLineSelFirst;
        e = form.d->m_nLineSelSecond;
    }
    for (const int index : moved)
        if (form.Node(index).holdsUnit)
            form.MoveUnitBy(form.Node(index).unit, dx, dy);
    // Cells that now reach across the moved line take their new size.
    std::vector<int> spanning;
    form.ForEachNode([&](int index, CGridNode& n) {
        if (!n.holdsUnit || axis.Across(n) > newPos || form.IsOnRun(index, s, e, axis.NextDir()))
            return;
        RECT rc;
        int c[4];
        if (form.GetCellRectFromTopLeft(index, &rc, c) && axis.Across(form.Node(c[2])) > newPos)
            spanning.push_back(index);
    });
    for (const int index : spanning)
        form.RefitUnit(index, 1);
    // Along the line: the cells after it move with it, those before it may grow.
    for (int n = s; n >= 0; n = axis.Next(form.Node(n))) {
        if (form.Node(n).holdsUnit && !dragged)
            form.MoveUnitBy(form.Node(n).unit, dx, dy);
        RECT rc;
        int c[4];
        if (refit && form.GetCellRectFromCorner(axis.BeforeCorner(), n, &rc, c))
            form.RefitUnit(c[0], 1);
        if (n == e)
            break;
    }
    form.PlaceActiveCaretAt(form.d->m_pDC);
    if (form.d->m_pView)
        form.d->m_pView->InvalidateOutsideForms();
}
