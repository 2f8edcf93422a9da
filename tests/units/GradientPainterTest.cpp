// Gradients painted on small rectangles against images worked out from the
// style rules: rows, columns, rings and L shapes whose colours step through
// value or hue.
#include "tests/units/UnitTestSupport.h"

#include "units/GradientPainter.h"
#include "units/HsvColour.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Marks pixels nobody painted. The alpha is opaque because pixels read from an RGB32 image come
// back with alpha 0xFF.
constexpr QRgb kUntouched = 0xFF123456;

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are repacked
// before comparing.
QRgb Shown(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// An image the rules predict: lines of one colour each, the end point left out.
struct Expected {
    QImage image;
    explicit Expected(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(kUntouched); }
    // Steps by -1, 0 or 1 on each axis until both coordinates match the end, so only horizontal,
    // vertical and exact 45-degree lines come to a stop. A line whose start equals its end draws
    // nothing.
    void Line(int x0, int y0, int x1, int y1, COLORREF c)
    {
        const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
        for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy)
            if (image.rect().contains(x, y))
                image.setPixel(x, y, Shown(c));
    }
};

// The colour component walking from `start` by `step` each line.
struct Walker {
    float h, s, v;
    // Points into this same object, so a Walker is built in place: a copy would go on stepping the
    // value of the one it was copied from.
    float* varied;
    Walker(COLORREF c, float cap, float start) : h(0), s(0), v(0), varied(&v)
    {
        float hsv[3];
        RgbToHsv(c, hsv);
        h = hsv[0];
        // Hue comes from the colour, saturation too but no higher than `cap`; the colour's own
        // value is dropped for `start`.
        s = std::min(hsv[1], cap);
        v = start;
    }
    COLORREF Colour() const { return HsvToRgb(h, s, v); }
};

// The change per line. No lines or equal ends give 0, which also avoids dividing by zero; 0.2 to
// 0.9 over 5 lines gives 0.14.
float Step(float p0, float p1, int n) { return n == 0 || std::fabs(p1 - p0) < 0.0001f ? 0.0f : (p1 - p0) / float(n); }

struct Case {
    int style;
    int w, h;
};

const COLORREF kA = RGB(200, 40, 40);
const COLORREF kB = RGB(30, 90, 220);
const GradientPair kValue{0.2f, 0.9f};
const GradientPair kSaturation{0.8f, 0.0f};

// The rules of the styles made of whole rows, columns, rings and L shapes.
QImage Predict(const Case& c)
{
    // Starts with all pixels unpainted, so a style without a case below predicts an empty image.
    Expected e(c.w, c.h);
    const float p0 = kValue.first, p1 = kValue.second;
    const int l = 0, t = 0, r = c.w, b = c.h;
    switch (c.style) {
    case 1:
    case 2: {
        // Rounds down, so the lower half gets the extra row: height 7 splits into 3 and 4, and
        // height 1 leaves the upper half empty.
        const int h2 = c.h >> 1;
        float step = Step(p0, p1, h2);
        // For style 1 at height 10, colour A takes the values 0.2, 0.34 up to 0.76, then colour B
        // 0.9 down to 0.34. Style 2 swaps the starts and turns the step round, so the bright rows
        // lie at the outer edges.
        Walker a(kA, kSaturation.first, c.style == 1 ? p0 : p1), bb(kB, kSaturation.first, c.style == 1 ? p1 : p0);
        if (c.style == 2)
            step = -step;
        for (int y = t; y < b; ++y) {
            if (y < t + h2) {
                e.Line(l, y, r, y, a.Colour());
                *a.varied += step;
            } else {
                e.Line(l, y, r, y, bb.Colour());
                *bb.varied -= step;
            }
        }
        break;
    }
    case 3: {
        // At width 11 the left part has 5 columns and the right 6, so colour B walks from 0.9 all
        // the way back to 0.2.
        const int w2 = c.w >> 1;
        const float step = Step(p0, p1, w2);
        Walker a(kA, kSaturation.first, p0), bb(kB, kSaturation.first, p1);
        for (int x = l; x < r; ++x) {
            if (x < l + w2) {
                e.Line(x, t, x, b, a.Colour());
                *a.varied += step;
            } else {
                e.Line(x, t, x, b, bb.Colour());
                *bb.varied -= step;
            }
        }
        break;
    }
    case 9: { // on a square, the walk to the centre is the diagonal
        // The number of rings, the middle one included: 5 for a side of 9 and also for 10. It is
        // taken from the width alone, so the prediction holds for squares only.
        const int g = ((r - l - 1) >> 1) + 1;
        const float step = Step(p0, p1, g);
        Walker a(kA, kSaturation.first, p1), bb(kB, kSaturation.first, p1);
        int x2 = r - 1, y2 = b - 1;
        for (int i = 0; i < g; ++i, --x2, --y2) {
            const int x = l + i, y = t + i;
            // The four sides run round the ring, each leaving its end point to the next, so no
            // corner is drawn twice. At side 9 the last ring shrinks to the pixel (4,4), its lines
            // have no length and the centre stays unpainted.
            e.Line(x, y, x, y2, a.Colour());
            e.Line(x, y2, x2, y2, bb.Colour());
            e.Line(x2, y2, x2, y, a.Colour());
            e.Line(x2, y, x, y, bb.Colour());
            *a.varied -= step;
            *bb.varied -= step;
        }
        break;
    }
    case 15:
    case 16: {
        // The step divides by the full height, so the last row stops one step short of the end
        // value: at height 13, style 15 ends near 0.85, not 0.9.
        float step = Step(p0, p1, b - t);
        Walker a(kA, kSaturation.first, c.style == 15 ? p0 : p1);
        if (c.style == 16)
            step = -step;
        for (int y = t; y < b; ++y) {
            e.Line(l, y, r, y, a.Colour());
            *a.varied += step;
        }
        break;
    }
    case 17: {
        // At width 14 the step is 0.05 and the last column has the value 0.85.
        const float step = Step(p0, p1, r - l);
        Walker a(kA, kSaturation.first, p0);
        for (int x = l; x < r; ++x) {
            e.Line(x, t, x, b, a.Colour());
            *a.varied += step;
        }
        break;
    }
    default: break;
    }
    return e.image;
}

QImage Paint(const Case& c, int invert = 0, const GradientPair* hue = nullptr)
{
    TestSurface s(c.w, c.h);
    // Replaces whatever the surface starts with, so that pixels the painter skips can be told
    // apart.
    s.image.fill(kUntouched);
    const CRect rect(0, 0, c.w, c.h);
    CGradientPainter(invert).Draw(&s.dc, rect, c.style, &kValue, &kSaturation, hue, kA, kB);
    return s.image;
}

// Walks the size of `a`, so `b` must be at least as large.
int Differences(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(GradientPainter, RowColumnRingAndOneColourStylesMatchTheirRules)
{
    // Odd and even sizes try both ways of halving, and heights of 1 the case of an empty upper
    // half.
    const Case cases[] = {
        {1, 12, 10}, {1, 9, 1}, {1, 5, 7}, {2, 12, 10}, {3, 11, 6}, {9, 9, 9}, {9, 10, 10},
        {15, 6, 13}, {15, 4, 1}, {16, 6, 13}, {17, 14, 3},
    };
    for (const Case& c : cases) {
        const QImage painted = Paint(c);
        EXPECT_EQ(Differences(painted, Predict(c)), 0) << "style " << c.style << " " << c.w << "x" << c.h;
    }
}

TEST(GradientPainter, AOnePixelRowInStyleOneIsColourBAtItsStart)
{
    // Half of height 1 is 0, so the only row belongs to the lower half and no step is taken.
    const QImage painted = Paint({1, 7, 1});
    Walker b(kB, kSaturation.first, kValue.second);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(painted.pixel(x, 0), Shown(b.Colour()));
}

TEST(GradientPainter, StyleFifteenWithOneValuePaintsOneColour)
{
    TestSurface s(5, 9);
    const GradientPair flat{0.6f, 0.6f};
    CGradientPainter().Draw(&s.dc, CRect(0, 0, 5, 9), 15, &flat, &kSaturation, nullptr, kA, kB);
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(s.image.pixel(2, y), s.image.pixel(2, 0)) << y;
    // Equal rows would also be found on a blank surface, so the colour must differ from white as
    // well.
    EXPECT_NE(s.image.pixel(2, 0), qRgb(255, 255, 255));
}

TEST(GradientPainter, InvertPaintsTheComplementOfEveryPixel)
{
    for (int style = kFirstGradientStyle; style <= kLastGradientStyle; ++style) {
        const Case c{style, 11, 8};
        const QImage plain = Paint(c), inverted = Paint(c, 1);
        int covered = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // A pixel left unpainted has the same fill in both images, so it has no complement
                // to compare.
                if (plain.pixel(x, y) == kUntouched)
                    continue;
                ++covered;
                // The alpha is masked off because the complement flips it too.
                ASSERT_EQ(inverted.pixel(x, y) & 0xFFFFFF, ~plain.pixel(x, y) & 0xFFFFFF)
                    << "style " << style << " at " << x << "," << y;
            }
        // Keeps the test from passing on skipped pixels alone: more than 44 of the 88 must have
        // been painted.
        EXPECT_GT(covered, c.w * c.h / 2) << "style " << style;
    }
}

TEST(GradientPainter, StylesOutsideTheRangePaintNothing)
{
    for (int style : {0, -1, 23, 100}) {
        const QImage painted = Paint({style, 6, 6});
        EXPECT_EQ(Differences(painted, Expected(6, 6).image), 0) << style;
    }
}

// The diagonal styles: both sweeps start on the diagonal at the second value
// (colour B's line drawn last there) and end in the corners at the first one.
TEST(GradientPainter, DiagonalStylesRunFromTheDiagonalToTheCorners)
{
    const QImage painted = Paint({5, 16, 16});
    Walker atDiagonal(kB, kSaturation.first, kValue.second);
    EXPECT_EQ(painted.pixel(8, 8), Shown(atDiagonal.Colour()));
    // The corner is compared by brightness only, without predicting its exact colour.
    const QRgb corner = painted.pixel(15, 0);
    EXPECT_LT(qGray(corner), qGray(painted.pixel(8, 8))) << "darker toward the corner";
}

// In hue mode every line has the same saturation and value, the hue
// running through the pair: style 15 over the whole circle starts and ends red.
TEST(GradientPainter, HueModeRunsThroughTheSpectrum)
{
    TestSurface s(4, 36);
    // 360 degrees over 36 rows is 10 degrees a row: row 12 is at 120 and row 35 at 350, where red
    // is still at its full 255. Both colours passed are black, so the red of row 0 cannot come
    // from them.
    const GradientPair value{0.0f, 1.0f}, saturation{1.0f, 0.0f}, hue{0.0f, 360.0f};
    CGradientPainter().Draw(&s.dc, CRect(0, 0, 4, 36), 15, &value, &saturation, &hue, 0, 0);
    EXPECT_EQ(s.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(s.image.pixel(0, 12), Shown(HsvToRgb(120.0f, 1.0f, 1.0f)));
    EXPECT_EQ(qRed(s.image.pixel(0, 35)), 255);
}

} // namespace
