// Sizing a column of the record list by dragging its right border in the
// title row; a line drawn with exclusive-or follows the mouse, so drawing it
// again takes it away.
#include "recview/RecordsetView_p.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A border is hit this close to it.
constexpr int kBorderSlack = 2;
// No column is dragged narrower.
constexpr int kNarrowestDragWidth = 30;

} // namespace

// Hit test for the title row: gives the visible column whose right border is at the point, or -1
// in the row numbers, below the titles or with no recordset. ColumnLeft counts from the unscrolled
// start of the list, so the scroll offset is added to the mouse position first.
int CRecordsetView::SizingColumnAt(CPoint point) const
{
    if (!m_pRecordset || point.y < 0 || point.y >= m_nTitleHeight || point.x < m_nRowNumWidth)
        return -1;
    const int x = point.x + (GetSafeHwnd() ? GetDeviceScrollPosition().x : 0);
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!m_arrVisible[c])
            continue;
        // The border is the column's last pixel. With a left of 100 and a width of 80 it is 179,
        // and x from 178 to 180 hits it.
        const int edge = ColumnLeft(c) + int(m_arrWidths[c]) - 1;
        if (std::abs(x - edge) < kBorderSlack)
            return c;
    }
    return -1;
}

int CColumnWidthDrag::ClampX(int x) const
{
    CRect client;
    m_view.GetClientRect(&client);
    const int left = m_view.ColumnLeft(m_nSizingColumn) - m_view.GetDeviceScrollPosition().x;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow, when the column starts near or beyond the window's right edge.
    return std::clamp(x, left + kNarrowestDragWidth, std::max(left + kNarrowestDragWidth, int(client.right)));
}

BOOL CColumnWidthDrag::Begin(CPoint point)
{
    m_nSizingColumn = m_view.SizingColumnAt(point);
    if (m_nSizingColumn < 0)
        return FALSE;
    // The border in client coordinates, the base from which End measures the change.
    m_nDragStartX = m_view.ColumnLeft(m_nSizingColumn) + int(m_view.m_arrWidths[m_nSizingColumn]) - 1 -
                    m_view.GetDeviceScrollPosition().x;
    m_view.SetCapture();
    m_nDragLineX = m_nDragStartX;
    DrawLine(m_nDragLineX);
    return TRUE;
}

void CColumnWidthDrag::Follow(int x)
{
    if (ClampX(x) == m_nDragLineX)
        return;
    // The old line has to be drawn again at its old x before m_nDragLineX moves on, or it would
    // stay on the screen.
    DrawLine(m_nDragLineX);
    m_nDragLineX = ClampX(x);
    DrawLine(m_nDragLineX);
}

int CColumnWidthDrag::End(int x)
{
    ReleaseCapture();
    DrawLine(m_nDragLineX);
    m_nDragLineX = -1;
    // Taken before the start is reset. With left 100, width 80 and start 179, a release at 90 is
    // clamped to 130, so the change is -49 and the new width 31.
    const int change = ClampX(x) - m_nDragStartX;
    m_nDragStartX = -1;
    return change;
}

void CColumnWidthDrag::DrawLine(int x)
{
    // An x of -1 stands for no line.
    if (!m_view.GetSafeHwnd() || x < 0)
        return;
    CClientDC dc(&m_view);
    CRect client;
    m_view.GetClientRect(&client);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* old = dc.SelectObject(&pen);
    const int mode = dc.SetROP2(R2_XORPEN);
    dc.MoveTo(x, m_view.m_nTitleHeight);
    dc.LineTo(x, client.bottom);
    // Mode and pen go back before the local pen is destroyed, as a pen must not be deleted while a
    // DC has it selected.
    dc.SetROP2(mode);
    dc.SelectObject(old);
}

void CRecordsetView::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((nFlags & MK_LBUTTON) && m_cellUnit->DragInActiveUnit(point))
        return;
    if (!m_drag->IsDragging()) {
        m_drag->TrackPointer(point);
        ShowPointerAt(point);
        // Over the current cell its list or calendar button shows.
        if (CurrentCellClientRect().PtInRect(point))
            ShowDropButton(FALSE);
        else
            HideDropButtons();
    } else if (nFlags & MK_LBUTTON) {
        m_drag->Follow(point.x);
    }
    CScrollView::OnMouseMove(nFlags, point);
}

void CRecordsetView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_cellUnit->ReleaseActiveUnit())
        return;
    const int column = m_drag->SizingColumn();
    if (!m_drag->IsDragging() || column < 0 || column >= GetColumnCount()) {
        CScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    const int change = m_drag->End(point.x);
    if (change == 0)
        return;
    m_arrWidths[column] = UINT(int(m_arrWidths[column]) + change);
    m_bLayoutChanged = 1;
    UpdateScrollSizes();
    Invalidate();
}
