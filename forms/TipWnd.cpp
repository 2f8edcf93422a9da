/*
 * Places, shows and paints a small text window. Text arrives with a screen point or for an owner
 * window; both ways split it into m_lines, measure it, let CalcTipRect choose the rectangle and
 * pass that to MoveOnTop. OnPaint draws from m_lines and m_nLineHeight, so both must be current
 * before the window is invalidated. Hiding keeps the text, which lets the owner form of ShowTip
 * bring it back. Only that form sets m_bShown, so the flag can be clear while the window is
 * visible.
 */
#include "forms/TipWnd.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PaintDC.h"

namespace {

constexpr int kOwnerGap = 10; // between the owner (or the point) and the tip
constexpr int kCursorGap = 20;

} // namespace

CTipWnd::~CTipWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CTipWnd::ShowTip(const CString& text, POINT screenPoint)
{
    if (text.IsEmpty()) {
        HideTip();
        return;
    }
    // The window is made on first use, and MoveOnTop replaces the 10 by 10 size. The calls that
    // take an owner return when there is no window.
    if (!GetSafeHwnd() && !Create(CRect(0, 0, 10, 10), kControlId))
        return;
    m_strText = text;
    SplitTipLines(m_strText, m_lines);
    TipPlacement place;
    place.extent = MeasureTipLines(this, m_lines);
    m_nLineHeight = place.extent.lineHeight;
    place.cursor = screenPoint;
    place.desktop = DesktopRect();
    MoveOnTop(CalcTipRect(place), TRUE);
    m_pOwnerWnd = nullptr;
}

BOOL CTipWnd::IsTipHeld() const
{
    if (!IsTipShown())
        return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    POINT cursor{};
    return GetCursorPos(&cursor) && rect.PtInRect(cursor);
}

CRect CTipWnd::CalcTipRect(const TipPlacement& place)
{
    const int w = place.extent.width;
    const int h = place.extent.height;
    const CRect& d = place.desktop;
    const POINT c = place.cursor;
    // Without followCursor the tip keeps its present coordinate on this axis, so new text does not
    // make it slide along with the pointer.
    auto cursorX = [&] {
        if (!place.followCursor)
            return int(place.present.x);
        return c.x + w > d.right ? int(d.right) - w : int(c.x);
    };
    auto cursorY = [&] {
        if (!place.followCursor)
            return int(place.present.y);
        return c.y + h > d.bottom ? int(d.bottom) - h : int(c.y);
    };
    int x = 0;
    int y = 0;
    if (place.owner) {
        const RECT& o = *place.owner;
        if (place.aboveBelow) {
            // An owner whose top lies past half the desktop's height gets the tip above it: with a
            // desktop from 0 to 1080, an owner top of 600 and h of 40, y is 558.
            y = o.top > (d.bottom - d.top) / 2 ? o.top - h - 2 : o.bottom + kOwnerGap;
            x = cursorX();
        } else {
            x = o.right + kOwnerGap;
            // With no room on the right the tip goes to the left: for an owner from 1700 to 1850,
            // w of 100 and a desktop right of 1920, 1860 + 100 is too far, so x becomes 1590.
            if (x + w > d.right)
                x = o.left - w - kOwnerGap;
            y = cursorY();
        }
    } else if (!place.point) {
        x = c.x + w > d.right ? int(d.right) - w : int(c.x);
        // With c.y 1050, h 40 and a desktop bottom of 1080, 1110 does not fit, so the tip goes
        // above the cursor at 1000.
        y = c.y + h + kCursorGap > d.bottom ? c.y - h - kOwnerGap : c.y + kCursorGap;
        if (y < 0)
            y = 0;
    } else if (place.aboveBelow) {
        y = place.point->y - h - kOwnerGap;
        x = cursorX();
    } else {
        x = place.point->x - w - kOwnerGap;
        y = cursorY();
    }
    return CRect(x, y, x + w + 2, y + h + 2);
}

CRect CTipWnd::PlaceFor(CWnd* owner, BOOL followCursor, BOOL aboveBelow, const POINT* point)
{
    const TipExtent extent = MeasureTipLines(this, m_lines);
    m_nLineHeight = extent.lineHeight;
    TipPlacement place;
    place.extent = extent;
    GetCursorPos(&place.cursor);
    place.desktop = DesktopRect();
    CRect ownerRect;
    if (owner && owner->GetSafeHwnd()) {
        owner->GetWindowRect(&ownerRect);
        // The placement only borrows ownerRect, which must live until CalcTipRect has returned.
        place.owner = &ownerRect;
    }
    place.point = point;
    place.followCursor = followCursor;
    place.aboveBelow = aboveBelow;
    CRect present;
    GetWindowRect(&present);
    place.present = present.TopLeft();
    return CalcTipRect(place);
}

BOOL CTipWnd::CaptureHeldByOther(CWnd* owner) const
{
    CWnd* capture = CWnd::GetCapture();
    return owner && capture && capture != owner;
}

void CTipWnd::MoveOnTop(const CRect& rect, BOOL show)
{
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0));
    Invalidate();
}

void CTipWnd::Hide()
{
    if (GetSafeHwnd() && IsWindowVisible())
        ShowWindow(SW_HIDE);
    m_bShown = FALSE;
}

void CTipWnd::ShowTip(CWnd* owner, BOOL show, BOOL aboveBelow, const POINT* point)
{
    if (!GetSafeHwnd())
        return;
    if (!show) {
        // A null owner passes this test, which is how HideTip and OnMouseMove hide the tip whoever
        // owns it.
        if (owner && owner != m_pOwnerWnd)
            return;
        Hide();
        return;
    }
    if (CaptureHeldByOther(owner)) {
        Hide();
        return;
    }
    // Repeated calls for the same owner leave the tip where it is instead of moving it with the
    // pointer.
    if (m_bShown && owner == m_pOwnerWnd)
        return;
    MoveOnTop(PlaceFor(owner, TRUE, aboveBelow, point), TRUE);
    m_pOwnerWnd = owner;
    m_bShown = TRUE;
}

void CTipWnd::SetTipText(CWnd* owner, const CString& text, BOOL followCursor, BOOL aboveBelow, const POINT* point)
{
    if (!GetSafeHwnd())
        return;
    if (text.IsEmpty() || CaptureHeldByOther(owner)) {
        ShowTip(nullptr, FALSE, FALSE, nullptr);
        return;
    }
    if (m_bShown && text == m_strText)
        return;
    m_strText = text;
    SplitTipLines(m_strText, m_lines);
    if (m_bShown) {
        const CRect rect = PlaceFor(owner, followCursor, aboveBelow, point);
        CRect present;
        GetWindowRect(&present);
        // An unchanged rectangle still needs a repaint, because the text has changed.
        if (rect != present)
            MoveOnTop(rect, FALSE);
        else
            Invalidate();
    } else {
        // The shown flag stays clear, so the same text asked again is placed again.
        MoveOnTop(PlaceFor(owner, followCursor, aboveBelow, nullptr), TRUE);
    }
    m_pOwnerWnd = owner;
}

BOOL CTipWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(1, 1);
    pDC->FillSolidRect(&rc, kTextTipColour);
    return TRUE;
}

void CTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // From here right and bottom name the last pixel column and row: a 102 by 42 client area gets
    // its shadow lines at x 101 and y 41.
    rc.right -= 1;
    rc.bottom -= 1;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, face);
    dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), face);
    dc.FillSolidRect(rc.left, rc.bottom, rc.Width() + 1, 1, shadow);
    dc.FillSolidRect(rc.right, rc.top, 1, rc.Height() + 1, shadow);
    const CRect inside(rc.left + 1, rc.top + 1, rc.right, rc.bottom);
    dc.FillSolidRect(&inside, kTextTipColour);
    DrawTipLines(dc, m_lines, CPoint(rc.left + 2, rc.top + 2), m_nLineHeight, inside, kTextTipColour);
}

void CTipWnd::OnMouseMove(UINT, CPoint) { ShowTip(nullptr, FALSE, FALSE, nullptr); }
