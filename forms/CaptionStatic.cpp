/*
 * Draws separators and frames from one-pixel lines in system colours, where a shadow line beside a
 * highlight line gives the sunken or raised look. OnPaint chooses the lines by style and draws
 * none for an unknown one.
 */
#include "forms/CaptionStatic.h"

#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PaintDC.h"

namespace {

void Line(CDC& dc, int colour, int x1, int y1, int x2, int y2)
{
    CPen pen(PS_SOLID, 1, GetSysColor(colour));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    // The old pen goes back before the local one is destroyed, since GDI must not delete a
    // selected pen.
    dc.SelectObject(old);
}

} // namespace

void CCaptionStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    const int m = t + (b - t) / 2;
    switch (m_nStyle) {
    case kSunkenFrame:
        Line(dc, COLOR_BTNSHADOW, l, t, l, b);
        Line(dc, COLOR_BTNSHADOW, l, t, r, t);
        // The client rectangle's right and bottom edges lie just outside it, so the last visible
        // column is r - 1.
        Line(dc, COLOR_BTNHIGHLIGHT, r - 1, t, r - 1, b);
        Line(dc, COLOR_BTNHIGHLIGHT, l + 1, b - 1, r, b - 1);
        break;
    case kRaisedRule:
        // A height of 20 gives m = 10, so the rule covers rows 9 to 11.
        Line(dc, COLOR_BTNHIGHLIGHT, l, m - 1, r, m - 1);
        Line(dc, COLOR_BTNFACE, l, m, r, m);
        Line(dc, COLOR_BTNSHADOW, l, m + 1, r, m + 1);
        break;
    case kEtchedHorizontal:
        Line(dc, COLOR_BTNSHADOW, l + 4, m - 1, r - 4, m - 1);
        Line(dc, COLOR_BTNHIGHLIGHT, l + 4, m, r - 4, m);
        break;
    case kEtchedVertical:
        Line(dc, COLOR_BTNSHADOW, l, t, l, b);
        Line(dc, COLOR_BTNHIGHLIGHT, l + 1, t, l + 1, b);
        break;
    default:
        break;
    }
}

// The sunken frame paints over whatever lies behind it.
BOOL CCaptionStatic::OnEraseBkgnd(CDC* pDC)
{
    return m_nStyle == kSunkenFrame ? TRUE : CStatic::OnEraseBkgnd(pDC);
}
