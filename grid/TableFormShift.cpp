// Moving content: a whole form down or up the page as the form list stacks
// forms, and a line with everything beyond it as rows and columns are
// inserted, deleted or dragged.
#include "grid/TableForm.h"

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
    if (m_trackedPosition.x >= 0 && m_trackedPosition.y >= 0)
        m_trackedPosition.y += dy;
    const int e = int(std::trunc(float(dy) * m_fZoom));
    ForEachNode([&](int, CGridNode& n) {
        n.y += dy;
        n.zoomY += e;
        if (n.holdsUnit)
            MoveUnitBy(n.unit, 0, e);
    });
    if (m_pActiveUnit) {
        CPoint caret = m_pActiveUnit->GetCaretPoint();
        caret.y += e;
        m_pActiveUnit->SetCaretPoint(caret);
    }
    m_origin.y += dy;
    UpdateCellSizeIndicator();
}

// ---- moving a line with everything beyond it -----------------------------------------

void CTableForm::ShiftColumnsRight(POINT start, POINT startZoom, int newX, int refit, int, int)
{
    ShiftBeyondLine(kColumnAxis, start, startZoom, newX, refit);
}

void CTableForm::ShiftRowsDown(POINT start, POINT startZoom, int newY, int refit, int, int)
{
    ShiftBeyondLine(kRowAxis, start, startZoom, newY, refit);
}

// The pixels beyond the line move with it: the band of this form from the
// line on, to the view's edge across and to the form's far edge along the
// shift, so that the following forms (moved on their own) are not moved twice.
void CTableForm::ScrollBeyondLine(const LatticeAxis& axis, int lineZoom, int distance)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !m_pDC || !distance)
        return;
    int widest = 0;
    for (int n = m_nLineSelFirst; n >= 0 && n != m_nLineSelSecond; n = axis.Next(Node(n)))
        widest = std::max(widest, int(axis.LineStyle(Node(n)).drawnWidth));
    RECT form;
    GetFormDisplayRect(&form, nullptr, nullptr);
    CRect band(form);
    band.InflateRect(1, 1);
    (axis.rows ? band.top : band.left) = lineZoom - widest / 2 - 1;
    m_pDC->LPtoDP(band);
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

void CTableForm::ShiftBeyondLine(const LatticeAxis& axis, POINT start, POINT startZoom, int newPos, int refit)
{
    const int from = axis.rows ? start.y : start.x;
    const int d = newPos - from;
    int s = m_nLineSelFirst;
    int e = m_nLineSelSecond;
    if (!d || s < 0 || e < 0)
        return;
    const int dz = int(std::trunc(float(d) * m_fZoom));
    const int dx = axis.rows ? 0 : dz;
    const int dy = axis.rows ? dz : 0;
    ScrollBeyondLine(axis, axis.rows ? startZoom.y : startZoom.x, dz);

    std::vector<int> moved;
    ForEachNode([&](int index, CGridNode& n) {
        if (axis.Across(n) <= from)
            return;
        axis.Across(n) += d;
        axis.ZoomAcross(n) += dz;
        moved.push_back(index);
    });
    // A whole line moves as the nodes beyond it did; part of a line is
    // dragged, its ends sliding along their crossing lines, and its cells
    // take their rectangles from the drag.
    const bool dragged = !IsWholeLine(axis, s, e);
    if (!dragged) {
        for (int n = s; n >= 0; n = axis.Next(Node(n))) {
            axis.Across(Node(n)) += d;
            axis.ZoomAcross(Node(n)) += dz;
            if (n == e)
                break;
        }
    } else {
        DragGridLine(axis.rows ? 1 : 0, newPos, 0);
        s = m_nLineSelFirst;
        e = m_nLineSelSecond;
    }
    for (const int index : moved)
        if (Node(index).holdsUnit)
            MoveUnitBy(Node(index).unit, dx, dy);
    // Cells that now reach across the moved line take their new size.
    std::vector<int> spanning;
    ForEachNode([&](int index, CGridNode& n) {
        if (!n.holdsUnit || axis.Across(n) > newPos || IsOnRun(index, s, e, axis.NextDir()))
            return;
        RECT rc;
        int c[4];
        if (GetCellRectFromTopLeft(index, &rc, c) && axis.Across(Node(c[2])) > newPos)
            spanning.push_back(index);
    });
    for (const int index : spanning)
        RefitUnit(index, 1);
    // Along the line: the cells after it move with it, those before it may grow.
    for (int n = s; n >= 0; n = axis.Next(Node(n))) {
        if (Node(n).holdsUnit && !dragged)
            MoveUnitBy(Node(n).unit, dx, dy);
        RECT rc;
        int c[4];
        if (refit && GetCellRectFromCorner(axis.BeforeCorner(), n, &rc, c))
            RefitUnit(c[0], 1);
        if (n == e)
            break;
    }
    PlaceActiveCaretAt(m_pDC);
    if (m_pView)
        m_pView->InvalidateOutsideForms();
}
