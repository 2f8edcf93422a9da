// The diagonal lines of a unit: one to three lines from one corner of its
// text rectangle, as corner headings of tables use them.
#include "units/Unit_p.h"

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

int CUnitBackgroundPainter::DrawDiagonalLines(CDC* dc, const RECT* rect, BOOL print)
{
    DiagonalLineStyle& style = m_unit.m_diagonal;
    if (!style.present || style.count < 1 || style.count > 3)
        return 0;
    int width = style.penPixels;
    if (print) {
        const float pixels = style.penPoints * float(dc->GetDeviceCaps(LOGPIXELSX)) / float(kPointsPerInch);
        width = std::max(1, int(std::lround(pixels)));
    } else {
        // Worked out again at the owner's zoom, so thin lines stay visible.
        width = CScreenScale::PointsToPixelsX(style.penPoints, m_unit.GetZoom());
        style.penPixels = width;
    }
    CPen pen(PS_SOLID, width, style.color);
    CPen* old = dc->SelectObject(&pen);
    DrawLinesFromCorner(dc, style, CRect(rect));
    dc->SelectObject(old);
    return 1;
}
