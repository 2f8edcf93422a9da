/*
 * Turns a style number into a series of one-pixel lines whose colour drifts a little from line to
 * line. Draw sets up two HSV colours in a Sweep, chooses whether hue or value varies, and hands it
 * to the painter for the style's group. The painter takes the step from StepOf, calls Start to set
 * the varied component, then alternates drawing with MoveA and MoveB. The Sweep is therefore
 * running state, and the order of draws and moves decides the shades.
 */
#include "units/GradientPainter.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "units/HsvColour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Below this the two ends count as one and the colour does not move.
constexpr float kFlatRange = 0.0001f;

// The two line colours of one painting and the component they vary.
struct Sweep {
    CDC* dc;
    int invert;
    float a[3];
    float b[3];
    int varied; // 0 hue, 2 value
    float step;

    void Line(const float* hsv, int x0, int y0, int x1, int y1) const
    {
        COLORREF c = HsvToRgb(hsv[0], hsv[1], hsv[2]);
        // The mask keeps the top byte of the COLORREF clear after the complement: 0x0000FF becomes
        // 0xFFFF00.
        if (invert)
            c = ~c & 0xFFFFFF;
        CPen pen(PS_SOLID, 1, c);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
        // The pen is a local, so the old one must be back in the DC before the pen is destroyed.
        dc->SelectObject(old);
    }
    void LineA(int x0, int y0, int x1, int y1) const { Line(a, x0, y0, x1, y1); }
    void LineB(int x0, int y0, int x1, int y1) const { Line(b, x0, y0, x1, y1); }
    void MoveA(float by) { a[varied] += by; }
    void MoveB(float by) { b[varied] += by; }
    void Start(float startA, float startB)
    {
        a[varied] = startA;
        b[varied] = startB;
    }
};

// The integer line walk the diagonal styles step along: fn(x, y, xMoved,
// yMoved) sees each point before the step away from it.
template <class Fn>
void Walk(int x0, int y0, int x1, int y1, Fn fn)
{
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool alongX = dx > dy;
    const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
    // fn runs once per step on the longer axis and the end point is not visited, so equal ends
    // give no call. From (0,0) to (4,2) it sees (0,0), (1,1), (2,1) and (3,2).
    int err = 2 * minor - major;
    int x = x0, y = y0;
    for (int i = 0; i < major; ++i) {
        fn(x, y);
        if (alongX)
            x += sx;
        else
            y += sy;
        if (err >= 0) {
            if (alongX)
                y += sy;
            else
                x += sx;
            err += 2 * (minor - major);
        } else {
            err += 2 * minor;
        }
    }
}

// Every row (or column) of the rectangle in turn, in the colour colourOf
// gives for its index from the first.
template <class Fn>
void Straight(Sweep& s, const CRect& r, bool rows, Fn colourOf)
{
    const int from = rows ? r.top : r.left;
    const int to = rows ? r.bottom : r.right;
    for (int i = from; i < to; ++i) {
        // Called once per index in rising order; the callers rely on this because their colourOf
        // moves the sweep as it answers.
        const float* c = colourOf(i - from);
        if (rows)
            s.Line(c, r.left, i, r.right, i);
        else
            s.Line(c, i, r.top, i, r.bottom);
    }
}

float StepOf(const GradientPair& range, int divisor)
{
    // The zero divisor is real: a rectangle one pixel high halves to 0 in PaintHalves. A falling
    // range gives a negative step.
    if (divisor == 0 || std::fabs(range.second - range.first) < kFlatRange)
        return 0.0f;
    return (range.second - range.first) / float(divisor);
}

// The first half is drawn in colour a and the rest in colour b, with b running back the way a
// came. At height 100 with edges first, a climbs from first in steps of 1/50 of the range, row 50
// starts b at second, and row 99 ends one step short of first. An odd extra row goes to b.
void PaintHalves(Sweep& s, const GradientPair& p, const CRect& r, int style)
{
    const bool rows = style <= 2;
    const int h2 = (rows ? r.Height() : r.Width()) >> 1;
    s.step = StepOf(p, h2);
    const bool edgesFirst = style == 1 || style == 3;
    if (edgesFirst) {
        s.Start(p.first, p.second);
    } else {
        s.Start(p.second, p.first);
        s.step = -s.step;
    }
    // A colour's component moves on between two of its lines.
    Straight(s, r, rows, [&](int i) -> const float* {
        if (i < h2) {
            if (i > 0)
                s.MoveA(s.step);
            return s.a;
        }
        if (i > h2)
            s.MoveB(-s.step);
        return s.b;
    });
}

// Both colours start alike on a corner-to-corner diagonal and move outwards, a into the half above
// it and b into the half below. The divisor equals the number of steps Walk takes, so the range is
// spent just as the corners are reached. Hue mode swaps which end of the pair the diagonal gets.
void PaintDiagonalBands(Sweep& s, const GradientPair& p, const CRect& r, int style, bool hueMode)
{
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    s.step = StepOf(p, std::max(rt - l, b - t));
    const bool fromSecond = (style == 5 || style == 7) != hueMode;
    const float start = fromSecond ? p.second : p.first;
    if (!fromSecond)
        s.step = -s.step;
    s.Start(start, start);
    Walk(l, t, rt, b, [&](int x, int y) {
        if (style <= 6) {
            s.LineA(x, t, rt, t + b - y);
            s.MoveA(-s.step);
            s.LineB(l, y, rt + l - x, b);
            s.MoveB(-s.step);
        } else {
            s.LineA(rt + l - 1 - x, t, l - 1, t + b - y);
            s.MoveA(-s.step);
            s.LineB(rt - 1, y, x, b);
            s.MoveB(-s.step);
        }
    });
}

void PaintRings(Sweep& s, const GradientPair& p, const CRect& r, int style)
{
    const int l = r.left, t = r.top;
    int x2 = r.right - 1, y2 = r.bottom - 1;
    // Half the width and half the height, rounded up: 10 by 6 pixels gives 5 and 3, so Walk draws
    // five frames, some sharing a row.
    const int g = ((r.right - l - 1) >> 1) + 1;
    const int h = ((r.bottom - 1 - t) >> 1) + 1;
    s.step = StepOf(p, r.right - l - 1 < r.bottom - 1 - t ? h : g);
    if (style == 9) {
        s.Start(p.second, p.second);
    } else {
        s.Start(p.first, p.first);
        s.step = -s.step;
    }
    int lastX = l, lastY = t;
    Walk(l, t, l + g, t + h, [&](int x, int y) {
        // The far corner moves in by as much as the near one did, which keeps each frame centred.
        if (x != lastX)
            x2 -= x - lastX;
        if (y != lastY)
            y2 -= y - lastY;
        lastX = x;
        lastY = y;
        // The sides run round the frame in one direction because LineTo leaves out its end point;
        // each side draws the corner the one before it omitted.
        s.LineA(x, y, x, y2);
        s.LineB(x, y2, x2, y2);
        s.LineA(x2, y2, x2, y);
        s.LineB(x2, y, x, y);
        s.MoveA(-s.step);
        s.MoveB(-s.step);
    });
}

// Nested right angles: their corner walks from the top left towards the bottom right, or for the
// mirrored styles from the top right towards the bottom left. One arm is in colour a, the other in
// b.
void PaintCorners(Sweep& s, const GradientPair& p, const CRect& r, int style)
{
    const int l = r.left, t = r.top, b = r.bottom;
    const bool mirrored = style >= 13;
    const int rt = mirrored ? r.right - 1 : r.right;
    s.step = StepOf(p, std::max(rt - l, b - t));
    if (style == 11 || style == 13) {
        s.Start(p.second, p.second);
    } else {
        s.Start(p.first, p.first);
        s.step = -s.step;
    }
    Walk(l, t, rt, b, [&](int x, int y) {
        if (mirrored) {
            const int x2 = rt - (x - l);
            s.LineA(l, y, x2, y);
            s.LineB(x2, y, x2, b);
        } else {
            s.LineA(x, y, x, b);
            s.LineB(x, y, r.right, y);
        }
        s.MoveA(-s.step);
        s.MoveB(-s.step);
    });
}

// Runs the whole range once across the rectangle in colour a; b is started but never drawn.
void PaintOneColour(Sweep& s, const GradientPair& p, const CRect& r, int style)
{
    const bool rows = style <= 16;
    s.step = StepOf(p, rows ? r.Height() : r.Width());
    if (style == 15 || style == 17) {
        s.Start(p.first, p.first);
    } else {
        s.Start(p.second, p.second);
        s.step = -s.step;
    }
    Straight(s, r, rows, [&](int i) -> const float* {
        if (i > 0)
            s.MoveA(s.step);
        return s.a;
    });
}

void PaintCornerToCorner(Sweep& s, const GradientPair& p, const CRect& r, int style, bool hueMode)
{
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // Each colour covers half the range and the two meet in the middle. For 0.2 to 1.0 over 100
    // pixels the step is 0.004, so after 100 steps both stand at 0.6.
    s.step = StepOf(p, 2 * std::max(rt - l, b - t));
    const bool aFromSecond = (style == 19 || style == 21) != hueMode;
    if (aFromSecond) {
        s.Start(p.second, p.first);
    } else {
        s.Start(p.first, p.second);
        s.step = -s.step;
    }
    // The extra pixel on both axes gives one more step, so the last pair of lines reaches the
    // middle diagonal.
    Walk(l, t, rt + 1, b + 1, [&](int x, int y) {
        if (style <= 20) {
            s.LineA(l, std::min(y, b - 1), x, t - 1);
            s.LineB(l + rt - 1 - x, b - 1, rt, t + b - y);
        } else {
            s.LineA(std::max(l + rt - 1 - x, l), t, rt, y);
            s.LineB(l, t + b - y, x, b);
        }
        s.MoveA(-s.step);
        s.MoveB(s.step);
    });
}

} // namespace

void CGradientPainter::Draw(CDC* dc, const RECT* rect, int style, const GradientPair* value,
                            const GradientPair* saturation, const GradientPair* hue, COLORREF a, COLORREF b) const
{
    // Only hue may be null, which selects value mode; value and saturation are read in both modes.
    if (!dc || !rect || style < kFirstGradientStyle || style > kLastGradientStyle)
        return;
    Sweep s{dc, m_nInvert, {}, {}, 0, 0.0f};
    const bool hueMode = hue != nullptr;
    if (hueMode) {
        s.a[0] = s.b[0] = hue->first;
        s.a[1] = s.b[1] = saturation->first;
        s.a[2] = s.b[2] = value->second;
        s.varied = 0;
    } else {
        // Only hue and saturation survive from these colours, since Start overwrites the value
        // component.
        RgbToHsv(a, s.a);
        RgbToHsv(b, s.b);
        s.a[1] = std::min(s.a[1], saturation->first);
        s.b[1] = std::min(s.b[1], saturation->first);
        s.varied = 2;
    }
    const GradientPair& p = hueMode ? *hue : *value;
    const CRect r(rect);
    if (style <= 4)
        PaintHalves(s, p, r, style);
    else if (style <= 8)
        PaintDiagonalBands(s, p, r, style, hueMode);
    else if (style <= 10)
        PaintRings(s, p, r, style);
    else if (style <= 14)
        PaintCorners(s, p, r, style);
    else if (style <= 18)
        PaintOneColour(s, p, r, style);
    else
        PaintCornerToCorner(s, p, r, style, hueMode);
}
