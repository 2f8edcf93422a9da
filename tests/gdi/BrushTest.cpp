// Hatch and pattern brushes: pattern pixels anchored to the brush origin,
// background mode for hatch gaps, monochrome patterns in text/background colours.
#include "tests/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills shapes on a small in-memory Canvas with hatch, pattern, solid and stock brushes and
// compares the resulting pixels with expected colours. The hatch table feeds a parameterised test:
// a predicate says which cells of the 8x8 pattern carry ink, so the expected picture is computed
// pixel by pixel. The other tests build their own Canvas and set up the DC before drawing, since
// colours, background mode and brush origin are read at fill time. Two tests follow object
// lifetime instead: a brush destroyed while selected, and a stock wrapper used after the temporary
// map is emptied.
struct HatchCase {
    const char* name;
    int hatch;
    std::function<bool(int, int)> on; // pattern coordinates 0..7
};

class HatchTest : public ::testing::TestWithParam<HatchCase> {};

TEST_P(HatchTest, FillFollowsPatternAnchoredAtBrushOrigin)
{
    const HatchCase& c = GetParam();
    // The second origin is off the 8-pixel grid by a different amount on each axis, so ignoring it
    // or swapping x and y would fail.
    for (const CPoint org : {CPoint(0, 0), CPoint(3, 5)}) {
        Canvas cv(40, 40);
        CBrush brush(c.hatch, RGB(0, 0, 160));
        cv.dc.SetBkMode(OPAQUE);
        cv.dc.SetBkColor(RGB(250, 240, 0));
        cv.dc.SetBrushOrg(org.x, org.y);
        // The corner (2, 1) matches neither origin, so a pattern anchored to the rectangle would
        // fail too.
        const CRect r(2, 1, 38, 37);
        cv.dc.FillRect(&r, &brush);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // % keeps the sign in C++, hence the second step: x = 2 with origin 3 gives -1,
                // then 7, the last pattern column.
                const int px = ((x - org.x) % 8 + 8) % 8, py = ((y - org.y) % 8 + 8) % 8;
                ASSERT_EQ(cv.At(x, y), c.on(px, py) ? RGB(0, 0, 160) : RGB(250, 240, 0))
                    << c.name << " at " << x << "," << y << " origin " << org.x << "," << org.y;
            }
        EXPECT_EQ(cv.At(1, 1), RGB(255, 255, 255));
    }
}

// Pattern y grows downwards, so x == y falls to the right and x + y == 7 rises to the right.
INSTANTIATE_TEST_SUITE_P(
    Hatches, HatchTest,
    ::testing::Values(HatchCase{"horizontal", HS_HORIZONTAL, [](int, int y) { return y == 0; }},
                      HatchCase{"vertical", HS_VERTICAL, [](int x, int) { return x == 0; }},
                      HatchCase{"fdiagonal", HS_FDIAGONAL, [](int x, int y) { return x == y; }},
                      HatchCase{"bdiagonal", HS_BDIAGONAL, [](int x, int y) { return x + y == 7; }},
                      HatchCase{"cross", HS_CROSS, [](int x, int y) { return x == 0 || y == 0; }},
                      HatchCase{"diagcross", HS_DIAGCROSS, [](int x, int y) { return x == y || x + y == 7; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Brush, TransparentModeLeavesHatchGapsAlone)
{
    Canvas cv(16, 16);
    // Over noise, a gap painted in any single colour would show; over a white surface, white gaps
    // would pass unnoticed.
    cv.FillNoise();
    const QImage before = cv.image.copy();
    CBrush brush(HS_HORIZONTAL, RGB(0, 0, 0));
    cv.dc.SetBkMode(TRANSPARENT);
    const CRect r(0, 0, 16, 16);
    cv.dc.FillRect(&r, &brush);
    EXPECT_EQ(cv.At(5, 0), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(5, 8), RGB(0, 0, 0));
    for (int y = 1; y < 8; ++y)
        EXPECT_EQ(cv.image.pixel(5, y), before.pixel(5, y));
}

TEST(Brush, MonochromePatternUsesTextForZeroBitsAndBackgroundForOnes)
{
    // Rows alternate 0xAA / 0x55 (16-bit aligned rows): a checkerboard.
    const BYTE bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 1, bits));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bmp));
    Canvas cv(16, 16);
    cv.dc.SetTextColor(RGB(255, 0, 0));
    cv.dc.SetBkColor(RGB(0, 0, 255));
    const CRect r(0, 0, 16, 16);
    cv.dc.FillRect(&r, &brush);
    // The leftmost pixel is the high bit: 0xAA starts with 1 and 0x55 with 0. Pixel (9, 9) wraps
    // to (1, 1), the second bit of 0x55, which is 1.
    EXPECT_EQ(cv.At(0, 0), RGB(0, 0, 255)) << "bit 1";
    EXPECT_EQ(cv.At(1, 0), RGB(255, 0, 0)) << "bit 0";
    EXPECT_EQ(cv.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(9, 9), RGB(0, 0, 255)) << "repeats every 8 pixels";
}

TEST(Brush, PatternStaysFixedToTheBrushOriginWhenTheViewScrolls)
{
    // The same logical fill with the viewport moved and the brush origin moved
    // along gives the same pixels shifted: the pattern travels with the text.
    CBrush brush(HS_FDIAGONAL, RGB(0, 0, 0));
    Canvas a(40, 40), b(40, 40);
    const CRect r(0, 0, 30, 30);
    a.dc.FillRect(&r, &brush);
    b.dc.SetViewportOrg(5, 3);
    // The brush origin is in device units and does not follow the viewport. Left at (0, 0),
    // logical (0, 0) would land on pattern cell (5, 3), which is off the diagonal.
    b.dc.SetBrushOrg(5, 3);
    b.dc.FillRect(&r, &brush);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(a.At(x, y), b.At(x + 5, y + 3)) << x << "," << y;
}

TEST(Brush, StockObjectsAndSystemColours)
{
    LOGBRUSH lb;
    ASSERT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
    LOGPEN lp;
    GetObject(GetStockObject(BLACK_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
    Canvas cv(10, 10);
    const CRect r(0, 0, 10, 10);
    cv.dc.FillRect(&r, GetSysColorBrush(COLOR_BTNSHADOW));
    EXPECT_EQ(cv.At(5, 5), GetSysColor(COLOR_BTNSHADOW));
    // A null brush paints nothing, so the shadow colour from the fill before must still be there.
    cv.dc.FillRect(&r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(cv.At(5, 5), GetSysColor(COLOR_BTNSHADOW));
}

TEST(Brush, DeletedWhileSelectedKeepsDrawingAndSelectBackReturnsIt)
{
    Canvas cv(10, 10);
    CBrush* old = nullptr;
    {
        CBrush brush(RGB(1, 2, 3));
        old = cv.dc.SelectObject(&brush);
    }
    cv.dc.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(cv.At(5, 5), RGB(1, 2, 3));
    // The CBrush that was selected is gone, so the DC has to hand back another wrapper for the
    // same brush.
    CBrush* temp = cv.dc.SelectObject(old);
    ASSERT_NE(temp, nullptr);
    LOGBRUSH lb;
    temp->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    // Comes last because emptying the map destroys temporary wrappers, and temp is read just
    // above.
    CGdiObject::DeleteTempMap();
}

} // namespace

namespace {

TEST(GdiObject, StockWrappersSurviveIdleCleanupAndDeletion)
{
    Canvas cv(4, 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = cv.dc.SelectObject(&red); // the DC's stock black pen
    ASSERT_NE(old, nullptr);
    CGdiObject::DeleteTempMap();
    // Deleting a stock object must leave both handle and wrapper usable, as old is selected again
    // below.
    old->DeleteObject();
    EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(cv.dc.SelectObject(old), &red);
    LOGPEN lp;
    cv.dc.GetCurrentPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
}

} // namespace

namespace {

TEST(Brush, CurvedShapesUseTheSameAnchoredPattern)
{
    Canvas cv(60, 60);
    CBrush brush(HS_CROSS, RGB(0, 0, 0));
    cv.dc.SelectObject(&brush);
    cv.dc.SelectStockObject(NULL_PEN);
    cv.dc.SetBkColor(RGB(200, 0, 0));
    cv.dc.SetBrushOrg(3, 5);
    cv.dc.Ellipse(0, 0, 60, 60);
    // This square lies well inside the ellipse, so its curved edge cannot affect the result.
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x) {
            const bool on = ((x - 3) % 8 + 8) % 8 == 0 || ((y - 5) % 8 + 8) % 8 == 0;
            ASSERT_EQ(cv.At(x, y), on ? RGB(0, 0, 0) : RGB(200, 0, 0)) << x << "," << y;
        }
}

} // namespace
