/*
 * Shows a short text in a small topmost popup near a screen point without taking the focus. The
 * first ShowTip creates the window; later calls reuse it, and HideTip only hides it. ShowTip
 * measures the text with the font that OnPaint draws with, so the two have to stay in step.
 */
#include "app/TipWnd.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"

namespace {

constexpr int kMargin = 3;      // between the text and the border
constexpr int kOffsetX = 2;     // the tip stands right of and below the point,
constexpr int kOffsetY = 20;    // clear of the pointer

CFont* TipFont() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

} // namespace

CTipWnd::~CTipWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CTipWnd::EnsureWindow()
{
    return GetSafeHwnd()
        || CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, nullptr, WS_POPUP | WS_BORDER,
                    CRect(0, 0, 1, 1), nullptr, 0);
}

void CTipWnd::ShowTip(const CString& text, POINT screenPoint)
{
    // An empty text leaves a tip already on screen as it is.
    if (text.IsEmpty() || !EnsureWindow())
        return;
    m_strText = text;
    CRect extent(0, 0, 0, 0);
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(TipFont());
        dc.DrawText(m_strText, &extent, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
        dc.SelectObject(old);
    }
    // The size adds the margin and a one-pixel border on both sides: a text 100 wide gives a
    // window 108 wide.
    MoveWindow(screenPoint.x + kOffsetX, screenPoint.y + kOffsetY, extent.Width() + 2 * kMargin + 2,
               extent.Height() + 2 * kMargin + 2);
    ShowWindow(SW_SHOWNOACTIVATE);
    // Needed when the tip is already up at the same size, where moving and showing alone would not
    // repaint the new text.
    Invalidate();
}

void CTipWnd::HideTip()
{
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

BOOL CTipWnd::IsTipShown() const { return GetSafeHwnd() && IsWindowVisible(); }

BOOL CTipWnd::IsTipHeld() const
{
    if (!IsTipShown())
        return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    POINT cursor{};
    return GetCursorPos(&cursor) && rect.PtInRect(cursor);
}

void CTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Fills the whole client area, because OnEraseBkgnd erases nothing.
    dc.FillSolidRect(&rc, GetSysColor(COLOR_INFOBK));
    CFont* old = dc.SelectObject(TipFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    rc.DeflateRect(kMargin, kMargin);
    dc.DrawText(m_strText, &rc, DT_LEFT | DT_NOPREFIX);
    dc.SelectObject(old);
}
