// Sizing a column of the record list by dragging its right border in the
// title row; a line drawn with exclusive-or follows the mouse, so drawing it
// again takes it away.
#include "recview/RecordsetView.h"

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

int CRecordsetView::SizingColumnAt(CPoint point) const
{
    if (!m_pRecordset || point.y < 0 || point.y >= m_nTitleHeight || point.x < m_nRowNumWidth)
        return -1;
    const int x = point.x + (GetSafeHwnd() ? GetDeviceScrollPosition().x : 0);
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (!m_arrVisible[c])
            continue;
        const int edge = ColumnLeft(c) + int(m_arrWidths[c]) - 1;
        if (std::abs(x - edge) < kBorderSlack)
            return c;
    }
    return -1;
}

int CRecordsetView::ClampDragX(int x) const
{
    CRect client;
    GetClientRect(&client);
    const int left = ColumnLeft(m_nSizingColumn) - GetDeviceScrollPosition().x;
    return std::clamp(x, left + kNarrowestDragWidth, std::max(left + kNarrowestDragWidth, int(client.right)));
}

BOOL CRecordsetView::BeginWidthDrag(CPoint point)
{
    m_nSizingColumn = SizingColumnAt(point);
    if (m_nSizingColumn < 0)
        return FALSE;
    m_nDragStartX = ColumnLeft(m_nSizingColumn) + int(m_arrWidths[m_nSizingColumn]) - 1 - GetDeviceScrollPosition().x;
    SetCapture();
    m_nDragLineX = m_nDragStartX;
    DrawDragLine(m_nDragLineX);
    return TRUE;
}

void CRecordsetView::DrawDragLine(int x)
{
    if (!GetSafeHwnd() || x < 0)
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* old = dc.SelectObject(&pen);
    const int mode = dc.SetROP2(R2_XORPEN);
    dc.MoveTo(x, m_nTitleHeight);
    dc.LineTo(x, client.bottom);
    dc.SetROP2(mode);
    dc.SelectObject(old);
}

void CRecordsetView::OnMouseMove(UINT nFlags, CPoint point)
{
    if ((nFlags & MK_LBUTTON) && DragInActiveUnit(point))
        return;
    if (m_nDragStartX < 0) {
        m_nSizingColumn = SizingColumnAt(point);
        ShowPointerAt(point);
    }
    // Over the current cell its list or calendar button shows.
    if (m_nDragStartX < 0) {
        if (CurrentCellClientRect().PtInRect(point))
            ShowDropButton(FALSE);
        else
            HideDropButtons();
    } else if ((nFlags & MK_LBUTTON) && ClampDragX(point.x) != m_nDragLineX) {
        DrawDragLine(m_nDragLineX);
        m_nDragLineX = ClampDragX(point.x);
        DrawDragLine(m_nDragLineX);
    }
    CScrollView::OnMouseMove(nFlags, point);
}

void CRecordsetView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (ReleaseActiveUnit())
        return;
    if (m_nDragStartX < 0 || m_nSizingColumn < 0 || m_nSizingColumn >= GetColumnCount()) {
        CScrollView::OnLButtonUp(nFlags, point);
        return;
    }
    ReleaseCapture();
    DrawDragLine(m_nDragLineX);
    m_nDragLineX = -1;
    const int change = ClampDragX(point.x) - m_nDragStartX;
    m_nDragStartX = -1;
    if (change == 0)
        return;
    m_arrWidths[m_nSizingColumn] = UINT(int(m_arrWidths[m_nSizingColumn]) + change);
    m_bLayoutChanged = 1;
    UpdateScrollSizes();
    Invalidate();
}
