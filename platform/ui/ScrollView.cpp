/*
 * Scrolls a surface larger than its window by changing the bars' positions and shifting the pixels
 * by the same amount. SetScrollSizes and OnSize lead to UpdateBars, which decides which bars show
 * and sets their ranges. Bar messages pass through OnScroll to OnScrollBy, and the wheel goes to
 * OnScrollBy directly. The position is kept in the bars alone, so painting and scrolling both read
 * it through GetDeviceScrollPosition.
 */
#include "platform/ui/ScrollView.h"

#include "platform/gdi/DC.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = SIZE{0, 0};

BOOL CScrollView::PreCreateWindow(CREATESTRUCT& cs)
{
    // The view asks for both bars at creation; UpdateBars later hides those not needed.
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CView::PreCreateWindow(cs);
}

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // A zero page becomes a tenth of the total and a zero line a tenth of the page: a total of
    // 1000 gives 100 and 10. The pages must be settled before the lines.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalLog.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalLog.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Without a window the sizes are only stored, and OnSize applies them later.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalLog;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    const CPoint now = GetDeviceScrollPosition();
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs its bounds in
    // order.
    const int x = std::clamp(int(pt.x), 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp(int(pt.y), 0, std::max(0, GetScrollLimit(SB_VERT)));
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    // Read back after setting, so the pixels move by what the bars really took. Going from 100 to
    // 160 shifts them by -60.
    const CPoint moved = GetDeviceScrollPosition();
    ScrollWindow(now.x - moved.x, now.y - moved.y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // At position 250 the origin is -250, so document row 300 lands on window row 50. A printer's
    // origin is left alone, since paper does not scroll.
    if (pDC && !pDC->IsPrinting()) {
        const CPoint pos = GetDeviceScrollPosition();
        pDC->SetViewportOrg(-pos.x, -pos.y);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar can resize the view and call OnSize, which would start a second pass
    // inside this one.
    if (m_bInUpdateBars || !GetWidget())
        return;
    m_bInUpdateBars = true;
    // Bars show only where the total exceeds what the window shows without them.
    const QSize outer = GetWidget()->size();
    const int barW = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool needV = m_totalLog.cy > outer.height();
    bool needH = m_totalLog.cx > outer.width();
    // One bar takes room from the other direction. In a window of 200 by 100 with bars 16 wide, a
    // total of 190 by 150 needs the vertical bar, which leaves 184 across, so the horizontal one
    // is needed too.
    if (needV && !needH)
        needH = m_totalLog.cx > outer.width() - barW;
    if (needH && !needV)
        needV = m_totalLog.cy > outer.height() - barW;
    // Taken before the bars change, both to hand it back to them and to notice whether it moved.
    const CPoint pos = GetDeviceScrollPosition();
    ShowScrollBar(SB_HORZ, needH);
    ShowScrollBar(SB_VERT, needV);
    CRect client;
    // Only now does the client area have the room the chosen bars leave, which is the page size.
    GetClientRect(&client);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The maximum is inclusive: a total of 1000 runs 0 to 999, and with a page of 300 the last
    // position is 700.
    si.nMax = needH ? m_totalLog.cx - 1 : 0;
    si.nPage = needH ? UINT(client.Width()) : 0;
    si.nPos = needH ? pos.x : 0;
    SetScrollInfo(SB_HORZ, &si);
    si.nMax = needV ? m_totalLog.cy - 1 : 0;
    si.nPage = needV ? UINT(client.Height()) : 0;
    si.nPos = needV ? pos.y : 0;
    SetScrollInfo(SB_VERT, &si);
    const CPoint now = GetDeviceScrollPosition();
    // A shrunken total or a grown window can pull the position back. No pixels were shifted for
    // that, so everything is repainted.
    if (now != pos)
        Invalidate(TRUE);
    m_bInUpdateBars = false;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

// The message carries 16 bits of the thumb's place; a view taller or wider
// than that reads the whole of it from the bar.
UINT CScrollView::ThumbPosition(int nBar, UINT nSBCode, UINT nPos) const
{
    if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION)
        return nPos;
    SCROLLINFO info{};
    // The bar's value is used only if its low 16 bits match the message: 4464 with a tracked 70000
    // gives 70000. Otherwise the message's own number stands.
    if (!GetScrollInfo(nBar, &info, SIF_TRACKPOS) || (UINT(info.nTrackPos) & 0xFFFF) != (nPos & 0xFFFF))
        return nPos;
    return UINT(info.nTrackPos);
}

// A scroll bar control of the view's own reports for its owner, not for the view.
void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!pScrollBar)
        OnScroll(MAKEWORD(BYTE(nSBCode), 0xFF), ThumbPosition(SB_HORZ, nSBCode, nPos));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (!pScrollBar)
        OnScroll(MAKEWORD(0xFF, BYTE(nSBCode)), ThumbPosition(SB_VERT, nSBCode, nPos));
}

namespace {
// Turns a code into a position that may lie out of range; OnScrollBy clamps it. Codes without a
// case, such as SB_ENDSCROLL, return the current position and so cause no move.
int ScrollTarget(UINT code, int pos, int page, int line, int limit, UINT trackPos)
{
    switch (code) {
    case SB_TOP: return 0;
    case SB_BOTTOM: return limit;
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return int(trackPos);
    default: return pos;
    }
}
} // namespace

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const CPoint pos = GetDeviceScrollPosition();
    CRect client;
    GetClientRect(&client);
    const BYTE hCode = LOBYTE(WORD(nScrollCode));
    const BYTE vCode = HIBYTE(WORD(nScrollCode));
    int x = pos.x;
    int y = pos.y;
    if (hCode != 0xFF)
        x = ScrollTarget(hCode, pos.x, m_pageDev.cx, m_lineDev.cx, GetScrollLimit(SB_HORZ), nPos);
    if (vCode != 0xFF)
        y = ScrollTarget(vCode, pos.y, m_pageDev.cy, m_lineDev.cy, GetScrollLimit(SB_VERT), nPos);
    // Handed on as a difference, so an override of OnScrollBy sees these scrolls as well as the
    // wheel's.
    return OnScrollBy(CSize(x - pos.x, y - pos.y), bDoScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CPoint pos = GetDeviceScrollPosition();
    const int x = std::clamp(int(pos.x + sizeScroll.cx), 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp(int(pos.y + sizeScroll.cy), 0, std::max(0, GetScrollLimit(SB_VERT)));
    // FALSE means there is nowhere to go, as at either end. With bDoScroll off the call only
    // answers whether a move is possible.
    if (x == pos.x && y == pos.y)
        return FALSE;
    if (bDoScroll) {
        SetScrollPos(SB_HORZ, x);
        SetScrollPos(SB_VERT, y);
        // The pixels go against the position: from 100 to 130 they move by -30.
        ScrollWindow(pos.x - x, pos.y - y);
    }
    return TRUE;
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three lines per notch, as the desktop's default.
    const int lines = -zDelta / WHEEL_DELTA * 3;
    // Small totals can leave a line of 0, as 90 gives a page of 9 and then 0; the wheel then
    // counts a line as one pixel.
    const int line = m_lineDev.cy > 0 ? m_lineDev.cy : 1;
    // The wheel scrolls sideways only when there is nothing to scroll vertically.
    const bool vertical = GetScrollLimit(SB_VERT) > 0;
    const CSize by = vertical ? CSize(0, lines * line) : CSize(lines * std::max<int>(m_lineDev.cx, 1), 0);
    const BOOL done = OnScrollBy(by, TRUE);
    // Paints the uncovered strip at once instead of waiting for the next paint message.
    if (done)
        UpdateWindow();
    return done;
}
