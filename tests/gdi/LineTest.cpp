// Cosmetic pens: the platform's dash lengths, the end point left out, styles
// running on across joined segments, and rectangles' exact outlines.
#include "tests/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

// One pen style with the run lengths expected of it, in pixels. The runs alternate and start with
// ink.
struct DashCase {
    const char* name;
    int style;
    std::vector<int> pattern; // on, off, on, off...
};

// Tells whether the pixel at a given step from the start of the line is inked. It needs a step of
// zero or more and a pattern with a positive sum. With {18, 6}, step 20 passes the first run and
// lands 2 pixels into the gap, while step 25 wraps to 1 and is inked.
bool OnAt(const std::vector<int>& pattern, int step)
{
    int total = 0;
    for (int v : pattern)
        total += v;
    int pos = step % total;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i])
            return i % 2 == 0;
        pos -= pattern[i];
    }
    // Not reached for valid input, since pos is below the sum of the runs and one of them must
    // contain it.
    return false;
}

class DashTest : public ::testing::TestWithParam<DashCase> {};

// Compares a dashed line pixel by pixel with OnAt, in transparent mode so that the gaps keep the
// paper colour.
TEST_P(DashTest, HorizontalLineFollowsPatternAndExcludesEndPoint)
{
    const DashCase& c = GetParam();
    Canvas cv(100, 10);
    CPen pen(c.style, 1, kInk);
    cv.dc.SelectObject(&pen);
    cv.dc.SetBkMode(TRANSPARENT);
    cv.dc.MoveTo(0, 5);
    cv.dc.LineTo(90, 5);
    for (int x = 0; x < 90; ++x)
        EXPECT_EQ(cv.At(x, 5), OnAt(c.pattern, x) ? kInk : kPaper) << c.name << " at x=" << x;
    // For the dot and dashdotdot pens step 90 would be inked (90 % 6 = 0, and 90 % 24 = 18 starts
    // the last dot), so there paper proves that the end point is left out. For the other two it
    // falls into a gap anyway.
    EXPECT_EQ(cv.At(90, 5), kPaper) << "end point must not be drawn";
    // Holds when the inked area lies within the line. Plain equality with the full 90 pixels would
    // fail for the dot pen, whose last run ends at x = 86.
    EXPECT_EQ(cv.Ink(), QRect(0, 5, 90, 1).intersected(cv.Ink())) << "nothing off the line";
}

// In opaque mode the gaps are painted with the background colour. Red differs from both ink and
// paper, so a gap left unpainted is noticed.
TEST_P(DashTest, OpaqueBackgroundFillsTheGaps)
{
    const DashCase& c = GetParam();
    Canvas cv(100, 10);
    CPen pen(c.style, 1, kInk);
    cv.dc.SelectObject(&pen);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.SetBkColor(RGB(255, 0, 0));
    cv.dc.MoveTo(0, 5);
    cv.dc.LineTo(60, 5);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(cv.At(x, 5), OnAt(c.pattern, x) ? kInk : RGB(255, 0, 0)) << c.name << " at x=" << x;
}

INSTANTIATE_TEST_SUITE_P(Styles, DashTest,
                         ::testing::Values(DashCase{"dash", PS_DASH, {18, 6}}, DashCase{"dot", PS_DOT, {3, 3}},
                                           DashCase{"dashdot", PS_DASHDOT, {9, 6, 3, 6}},
                                           DashCase{"dashdotdot", PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first LineTo stops before x = 10 and the second begins there, so the step equals x across
// the join. A restart at 10 would ink x = 18 to 23, which must be a gap. After MoveTo the count
// starts again at zero, hence x - 50.
TEST(Line, PatternContinuesAcrossLineToAndRestartsAtMoveTo)
{
    Canvas cv(100, 10);
    CPen pen(PS_DASH, 1, kInk);
    cv.dc.SelectObject(&pen);
    cv.dc.SetBkMode(TRANSPARENT);
    cv.dc.MoveTo(0, 2);
    cv.dc.LineTo(10, 2);
    cv.dc.LineTo(40, 2); // continues: step 10 at x=10
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(cv.At(x, 2), OnAt({18, 6}, x) ? kInk : kPaper) << x;
    cv.dc.MoveTo(50, 6);
    cv.dc.LineTo(80, 6);
    for (int x = 50; x < 80; ++x)
        EXPECT_EQ(cv.At(x, 6), OnAt({18, 6}, x - 50) ? kInk : kPaper) << x;
}

// A line of one pixel per step has as many pixels as the longer of its two extents, once the end
// point is left out. The segment from (60, 30) to (40, 40) spans 20 by 10 and so has 20 pixels.
TEST(Line, SolidLinesLeaveOutTheirLastPixelInEveryDirection)
{
    struct Seg {
        QPoint a, b;
        int pixels;
    };
    const Seg segs[] = {{{10, 10}, {30, 10}, 20}, {{30, 20}, {10, 20}, 20}, {{5, 30}, {5, 50}, 20},
                        {{20, 30}, {40, 50}, 20}, {{60, 30}, {40, 40}, 20}};
    for (const Seg& s : segs) {
        Canvas cv;
        cv.dc.MoveTo(s.a.x(), s.a.y());
        cv.dc.LineTo(s.b.x(), s.b.y());
        int count = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                count += cv.At(x, y) == kInk;
        EXPECT_EQ(count, s.pixels);
        EXPECT_EQ(cv.At(s.a.x(), s.a.y()), kInk);
        EXPECT_EQ(cv.At(s.b.x(), s.b.y()), kPaper);
        // The current position moves to the end point even though that pixel stays blank, which is
        // what lets the next LineTo draw it.
        EXPECT_EQ(CPoint(cv.dc.GetCurrentPosition()), CPoint(s.b.x(), s.b.y()));
    }
}

// Lines reaching millions of pixels off the surface, in every direction and
// dashed: only their visible steps are walked, yet every pixel and the dash
// phase are those of the whole walk, done here step by step the way the
// platform draws.
TEST(Line, FarReachingLinesShowThePixelsOfTheWholeWalk)
{
    struct Seg {
        QPoint a, b;
    };
    // The second segment is the first one reversed, so it reaches the surface only after millions
    // of steps and its dash phase depends on counting them correctly. The nearly level one changes
    // rows just once, between x = 0 and x = 1.
    const Seg segs[] = {{{10, 10}, {4000010, 2000010}},   {{4000010, 2000010}, {10, 10}},
                        {{60, -3000000}, {0, 3000000}}, {{-5000000, 20}, {5000000, 21}},
                        {{-1000000, -999990}, {1000000, 1000010}}, {{63, 3000000}, {0, -3000000}}};
    const std::vector<int> dash = {18, 6};
    for (const Seg& s : segs) {
        SCOPED_TRACE(testing::Message() << s.a.x() << "," << s.a.y() << " to " << s.b.x() << "," << s.b.y());
        Canvas cv;
        CPen pen(PS_DASH, 1, kInk);
        cv.dc.SelectObject(&pen);
        cv.dc.SetBkMode(TRANSPARENT);
        cv.dc.MoveTo(s.a.x(), s.a.y());
        cv.dc.LineTo(s.b.x(), s.b.y());

        // A copy has the same size and format as the canvas, so the two images can be compared
        // directly.
        QImage expected = cv.image.copy();
        expected.fill(Qt::white);
        const long long dx = std::llabs(s.b.x() - s.a.x()), dy = std::llabs(s.b.y() - s.a.y());
        const int sx = s.a.x() < s.b.x() ? 1 : -1, sy = s.a.y() < s.b.y() ? 1 : -1;
        // The error term starts at half the longer extent, negative when the line is steeper than
        // 45 degrees or exactly diagonal. This decides which pixel is taken on ties and must match
        // the drawing code.
        long long err = (dx > dy ? dx : -dy) / 2, x = s.a.x(), y = s.a.y();
        for (long long i = 0; i < std::max(dx, dy); ++i) {
            // The dash repeats after 18 + 6 = 24 steps. Reducing i first also keeps the value
            // passed to OnAt small.
            if (OnAt(dash, int(i % 24)) && x >= 0 && x < 64 && y >= 0 && y < 64)
                expected.setPixel(int(x), int(y), qRgb(0, 0, 0));
            // Both tests below must see the error as it was before this step. Using the updated
            // value in the second one would change where diagonal moves happen.
            const long long e2 = err;
            if (e2 > -dx) {
                err -= dy;
                x += sx;
            }
            if (e2 < dy) {
                err += dx;
                y += sy;
            }
        }
        EXPECT_EQ(cv.image, expected);
        // Guards against a segment that misses the surface, where two blank images would agree
        // without testing anything.
        EXPECT_FALSE(cv.Ink().isEmpty());
    }
}

TEST(Line, PolylineDrawsEachJoinOnce)
{
    // Under XOR a pixel drawn twice would vanish: every join must stay inked.
    Canvas cv;
    cv.dc.SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    cv.dc.SelectObject(&pen);
    // The last point lies just below the first, so the figure is not closed and no segment runs
    // over the starting pixel again.
    const POINT pts[] = {{5, 5}, {40, 5}, {40, 30}, {5, 30}, {5, 6}};
    cv.dc.Polyline(pts, 5);
    EXPECT_EQ(cv.At(40, 5), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(40, 30), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(5, 30), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(5, 6), kPaper) << "last point excluded";
}

TEST(Rectangle, OutlineCoversRightAndBottomMinusOneAndBrushFillsInside)
{
    Canvas cv;
    CBrush brush(RGB(0, 0, 255));
    cv.dc.SelectObject(&brush);
    cv.dc.Rectangle(10, 10, 20, 16);
    // Right and bottom are exclusive: x runs from 10 to 19 and y from 10 to 15, which makes 10 by
    // 6 pixels. The fill takes x = 11 to 18 and y = 11 to 14.
    EXPECT_EQ(cv.Ink(), QRect(10, 10, 10, 6));
    EXPECT_EQ(cv.At(10, 10), kInk);
    EXPECT_EQ(cv.At(19, 15), kInk);
    EXPECT_EQ(cv.At(11, 11), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(18, 14), RGB(0, 0, 255));
}

TEST(Rectangle, NullPenFillsOnePixelLessAndNullBrushLeavesInside)
{
    Canvas a;
    a.dc.SelectStockObject(NULL_PEN);
    a.dc.SelectStockObject(BLACK_BRUSH);
    a.dc.Rectangle(10, 10, 20, 20);
    // With no pen the fill still stops one pixel short of where the outline would end, so 10 to 18
    // is covered in both directions.
    EXPECT_EQ(a.Ink(), QRect(10, 10, 9, 9));

    Canvas b;
    b.FillNoise();
    const QImage before = b.image.copy();
    b.dc.SelectStockObject(NULL_BRUSH);
    b.dc.Rectangle(10, 10, 30, 30);
    // Leaves out the border at 10 and 29, where the default pen has drawn. The noise would reveal
    // a fill of any single colour.
    for (int y = 11; y < 29; ++y)
        for (int x = 11; x < 29; ++x)
            ASSERT_EQ(b.image.pixel(x, y), before.pixel(x, y));
}

TEST(Rectangle, WidePenDrawsAroundTheOutline)
{
    Canvas cv;
    CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
    cv.dc.SelectObject(&pen);
    cv.dc.SelectStockObject(NULL_BRUSH);
    cv.dc.Rectangle(20, 20, 40, 40);
    const QRect ink = cv.Ink();
    // A pen 5 wide reaches 2 pixels to either side of the outline at 20 and 39, giving 18 and 41.
    // One pixel of tolerance is allowed.
    EXPECT_NEAR(ink.left(), 18, 1);
    EXPECT_NEAR(ink.right(), 41, 1);
    EXPECT_EQ(cv.At(30, 30), kPaper);
}

TEST(Surface, DrawingReportsTheDirtyRectangle)
{
    Canvas cv;
    cv.dc.FillSolidRect(10, 12, 5, 6, RGB(1, 2, 3));
    ASSERT_FALSE(cv.dirty.empty());
    EXPECT_EQ(CRect(cv.dirty.back()), CRect(10, 12, 15, 18));
    // Cleared so that the last entry can only come from the second fill. The clip ends at x = 12,
    // which cuts the reported right edge from 15 to 12.
    cv.dirty.clear();
    cv.dc.IntersectClipRect(0, 0, 12, 100);
    cv.dc.FillSolidRect(10, 12, 5, 6, RGB(1, 2, 3));
    ASSERT_FALSE(cv.dirty.empty());
    EXPECT_EQ(CRect(cv.dirty.back()), CRect(10, 12, 12, 18)) << "limited to the clip";
}

} // namespace
