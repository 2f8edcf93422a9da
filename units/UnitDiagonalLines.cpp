// The diagonal lines of a unit: one to three lines from one corner of its
// text rectangle, as corner headings of tables use them.
#include "units/Unit.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPointsPerInch = 72;

// The integer part of (length * eighths) / 8.
int Eighths(int length, int eighths) { return length * eighths / 8; }

void DrawLinesFromCorner(CDC* dc, const DiagonalLineStyle& s, const CRect& r)
{
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    const int w = rt - l, h = b - t;
    const int p1 = s.firstEighths, p2 = s.secondEighths;
    POINT start, opposite, first, second;
    switch (s.startCorner) {
    case 0:
        start = {l, t}, opposite = {rt, b}, first = {rt, t + Eighths(h, p1)}, second = {l + Eighths(w, p2), b};
        break;
    case 1:
        start = {rt, t}, opposite = {l, b}, first = {l, t + Eighths(h, p2)}, second = {l + Eighths(w, p1), b};
        break;
    case 2:
        start = {rt, b}, opposite = {l, t}, first = {l, t + Eighths(h, p1)}, second = {l + Eighths(w, p2), t};
        break;
    case 3:
        start = {l, b}, opposite = {rt, t}, first = {rt, t + Eighths(h, p2)}, second = {l + Eighths(w, p1), t};
        break;
    default: return;
    }
    auto line = [&](POINT to) {
        dc->MoveTo(start);
        dc->LineTo(to);
    };
    if (s.count == 1 || s.count == 3)
        line(opposite);
    if (s.count == 2 || s.count == 3) {
        line(first);
        line(second);
    }
}

} // namespace

int CUnit::DrawDiagonalLines(CDC* dc, const RECT* rect, BOOL print)
{
    if (!m_diagonal.present || m_diagonal.count < 1 || m_diagonal.count > 3)
        return 0;
    int width = m_diagonal.penPixels;
    if (print) {
        const float pixels = m_diagonal.penPoints * float(dc->GetDeviceCaps(LOGPIXELSX)) / float(kPointsPerInch);
        width = std::max(1, int(std::lround(pixels)));
    } else {
        // Worked out again at the owner's zoom, so thin lines stay visible.
        width = CScreenScale::PointsToPixelsX(m_diagonal.penPoints, GetZoom());
        m_diagonal.penPixels = width;
    }
    CPen pen(PS_SOLID, width, m_diagonal.color);
    CPen* old = dc->SelectObject(&pen);
    DrawLinesFromCorner(dc, m_diagonal, CRect(rect));
    dc->SelectObject(old);
    return 1;
}

void CUnit::DrawDiagonalLinesInBand(CDC* dc, int bandTop, const RECT* clip)
{
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(clip);
    CRect r = m_rcText;
    r.OffsetRect(-m_rcText.left, -m_rcText.top - bandTop);
    DrawDiagonalLines(dc, r, FALSE);
    dc->RestoreDC(saved);
}
