/*
 * Runs a tip window from a clock and the cursor position, without a timer. SetTip stores the
 * lines, the hot rectangle and a reference time; each OnIdleCheck call compares the clock with
 * that time and shows or hides the window. The line array doubles as the armed state: Hide empties
 * it, and idle checks then do nothing until SetTip fills it again. PlaceAndShow measures the
 * lines, and OnPaint draws them with the line height it stored.
 */
#include "forms/HoverTipWnd.h"

#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"

namespace {

SYSTEMTIME SystemClock()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now;
}

} // namespace

CHoverTipWnd::CHoverTipWnd() : m_hotRect(0, 0, 0, 0), m_clock(SystemClock) {}

CHoverTipWnd::~CHoverTipWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CHoverTipWnd::SetTip(const CString& text, const RECT& hotRect, int showDelay, int hideDelay)
{
    // The stored text is emptied too, so the next non-empty call differs from it and arms the tip
    // even for the same rectangle.
    if (text.IsEmpty()) {
        m_strText.Empty();
        m_lines.RemoveAll();
        if (GetSafeHwnd() && IsWindowVisible())
            ShowWindow(SW_HIDE);
        return;
    }
    // Hide keeps the text and rectangle, so a tip that has timed out is not armed again by the
    // same call. Reset empties the rectangle, which lets the same text be armed anew.
    if (text == m_strText && m_hotRect == hotRect)
        return;
    m_nShowDelay = showDelay;
    m_nHideDelay = hideDelay;
    m_strText = text;
    SplitTipLines(m_strText, m_lines);
    m_hotRect = hotRect;
    m_reference = m_clock();
    // A tip already on screen changes at once, without waiting for the show delay.
    if (GetSafeHwnd() && IsWindowVisible())
        PlaceAndShow();
}

void CHoverTipWnd::PlaceAndShow()
{
    const TipExtent extent = MeasureTipLines(this, m_lines);
    m_nLineHeight = extent.lineHeight;
    SetWindowPos(nullptr, m_hotRect.left, m_hotRect.top, extent.width, extent.height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // New text of the same size would not cause a repaint by itself.
    Invalidate();
}

void CHoverTipWnd::OnIdleCheck()
{
    if (m_lines.GetSize() == 0)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (CheckCursor(cursor))
        return;
    const SYSTEMTIME now = m_clock();
    // The difference below uses minutes and seconds only. From 10:59:58 to 11:00:01 it would give
    // -3597 seconds, so a change of hour restarts the wait instead.
    if (now.wYear != m_reference.wYear || now.wMonth != m_reference.wMonth || now.wDay != m_reference.wDay
        || now.wHour != m_reference.wHour) {
        m_reference = now;
        return;
    }
    // Whole seconds only: the tip's delays advance in steps of 1000 ms.
    const int elapsed = ((int(now.wMinute) - int(m_reference.wMinute)) * 60 + int(now.wSecond)
                         - int(m_reference.wSecond))
        * 1000;
    if (elapsed <= 0 || !GetSafeHwnd())
        return;
    // Both delays count from the same reference and must be exceeded, not just reached: with 1000
    // and 5000 ms the tip appears at 2 seconds and goes at 6.
    if (IsWindowVisible()) {
        if (elapsed > m_nHideDelay)
            Hide();
    } else if (elapsed > m_nShowDelay) {
        PlaceAndShow();
    }
}

BOOL CHoverTipWnd::CheckCursor(POINT screenPoint)
{
    if (m_hotRect.PtInRect(screenPoint))
        return FALSE;
    Reset();
    return TRUE;
}

BOOL CHoverTipWnd::IsHotRectEmpty() const { return m_hotRect.IsRectEmpty(); }

void CHoverTipWnd::Hide()
{
    if (GetSafeHwnd() && IsWindowVisible())
        ShowWindow(SW_HIDE);
    m_lines.RemoveAll();
}

void CHoverTipWnd::Reset()
{
    Hide();
    m_hotRect.SetRectEmpty();
}

// Leaves the outer pixel to the black frame that OnPaint draws.
BOOL CHoverTipWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(1, 1);
    pDC->FillSolidRect(&rc, kHoverTipColour);
    return TRUE;
}

void CHoverTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
    CRect inside = rc;
    inside.DeflateRect(1, 1);
    dc.FillSolidRect(&inside, kHoverTipColour);
    DrawTipLines(dc, m_lines, CPoint(rc.left + 1, rc.top + 1), m_nLineHeight, inside, kHoverTipColour);
}

void CHoverTipWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // Movement over the tip itself restarts the count, which keeps it open longer.
    m_reference = m_clock();
    CWnd::OnMouseMove(nFlags, point);
}
