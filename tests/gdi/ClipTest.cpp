// Clipping (rectangles, regions, paths), saved states and mapping modes.
#include "tests/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws through clips built from rectangles, regions and paths, then reads pixels on both sides of
// the boundary to see what got through. The clip tests set the clip first and then flood the
// surface with a solid colour, so the coloured area shows the clip's shape. Other tests check that
// saved DC states come back whole, that points convert between logical and device units in several
// mapping modes, and that regions combine, move and answer hit tests. A Canvas is white and 64x64
// unless told otherwise, which the expected values rely on.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Clips to a right triangle with 40-pixel legs, combined with the existing clip according to mode.
// A failed ASSERT returns from this helper alone, so the calling test carries on.
void ClipToTriangle(CDC& dc, int mode)
{
    dc.BeginPath();
    const POINT pts[] = {{10, 10}, {50, 10}, {10, 50}};
    dc.Polyline(pts, 3);
    // The polyline gives two sides; closing the figure adds the third, from (10, 50) back to (10,
    // 10).
    dc.CloseFigure();
    dc.EndPath();
    ASSERT_TRUE(dc.SelectClipPath(mode));
}

TEST(ClipPath, RestrictsDrawingToThePolygon)
{
    Canvas cv;
    ClipToTriangle(cv.dc, RGN_COPY);
    cv.dc.FillSolidRect(0, 0, 64, 64, kRed);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The slanted side is x + y = 60. Sums from 58 to 62 are left unchecked, since
            // rounding decides which pixels on the edge are covered.
            const bool inside = x >= 10 && y >= 10 && x + y < 58;
            const bool outside = x < 10 || y < 10 || x + y > 62;
            if (inside) {
                ASSERT_EQ(cv.At(x, y), kRed) << x << "," << y;
            }
            if (outside) {
                ASSERT_EQ(cv.At(x, y), kWhite) << x << "," << y;
            }
        }
}

// Shapes whose corners lie millions of pixels away still fill (or clip)
// what they cover on the surface, with either fill rule.
TEST(ClipPath, ShapesReachingFarOffFillWhatTheyCover)
{
    // A triangle around the surface's top-left, its slanted side x + y = 64.
    const std::vector<POINT> triangle = {{-1000000, -1000000}, {1000064, -1000000}, {-1000000, 1000064}};
    // A star drawn in one stroke around (32, 32): its middle is wound twice.
    const std::vector<POINT> star = {
        {32, -1999968}, {1175603, 1618066}, {-1902081, -618002}, {1902145, -618002}, {-1175539, 1618066}};
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // The surface lies wholly inside the star's middle, so (32, 32) and (0, 63) agree: wound
    // twice, they are empty under ALTERNATE and filled under WINDING. For the triangle, 20 + 20 is
    // below 64 and 40 + 40 above it. The points member is a reference, so the vectors must outlive
    // this table.
    const struct {
        const char* what;
        const std::vector<POINT>& points;
        int mode;
        std::vector<Pixel> expected;
    } cases[] = {{"triangle", triangle, ALTERNATE, {{20, 20, kRed}, {40, 40, kWhite}}},
                 {"star, alternate", star, ALTERNATE, {{32, 32, kWhite}, {0, 63, kWhite}}},
                 {"star, winding", star, WINDING, {{32, 32, kRed}, {0, 63, kRed}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int count = int(c.points.size());
        Canvas filled;
        CBrush red(kRed);
        filled.dc.SelectObject(&red);
        // Without a pen, the pixels come from the fill alone.
        filled.dc.SelectStockObject(NULL_PEN);
        filled.dc.SetPolyFillMode(c.mode);
        filled.dc.Polygon(c.points.data(), count);

        Canvas clipped;
        // The fill mode has to be set before SelectClipPath, which uses it to turn the path into a
        // region.
        clipped.dc.SetPolyFillMode(c.mode);
        clipped.dc.BeginPath();
        clipped.dc.Polyline(c.points.data(), count);
        clipped.dc.CloseFigure();
        clipped.dc.EndPath();
        ASSERT_TRUE(clipped.dc.SelectClipPath(RGN_COPY));
        clipped.dc.FillSolidRect(0, 0, 64, 64, kRed);

        for (Canvas* cv : {&filled, &clipped})
            for (const Pixel& p : c.expected)
                EXPECT_EQ(cv->At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(ClipPath, AndModeIntersectsWithTheClipAlreadySet)
{
    Canvas cv;
    // Must come before the path clip, because RGN_AND combines with whatever clip is set at that
    // moment.
    cv.dc.IntersectClipRect(0, 0, 20, 64);
    ClipToTriangle(cv.dc, RGN_AND);
    cv.dc.FillSolidRect(0, 0, 64, 64, kRed);
    EXPECT_EQ(cv.At(15, 15), kRed);
    EXPECT_EQ(cv.At(30, 12), kWhite) << "inside the triangle, outside the rectangle";
    CRect box;
    EXPECT_EQ(cv.dc.GetClipBox(&box), COMPLEXREGION);
    // The triangle spans 10 to 50 on both axes and the rectangle cuts it at x = 20. The slanted
    // side remains, which is why the region is complex.
    EXPECT_EQ(box, CRect(10, 10, 20, 50));
}

TEST(Clip, RectanglesRegionsAndVisibilityQueries)
{
    Canvas cv;
    cv.dc.IntersectClipRect(10, 10, 40, 40);
    cv.dc.ExcludeClipRect(20, 20, 30, 30);
    EXPECT_TRUE(cv.dc.PtVisible(15, 15));
    EXPECT_FALSE(cv.dc.PtVisible(25, 25));
    EXPECT_FALSE(cv.dc.PtVisible(45, 15));
    // The first rectangle lies wholly in the hole. The second overlaps the clip just from 10 to
    // 12, and a partial overlap counts as visible.
    const CRect inHole(21, 21, 29, 29), crossing(5, 5, 12, 12);
    EXPECT_FALSE(cv.dc.RectVisible(&inHole));
    EXPECT_TRUE(cv.dc.RectVisible(&crossing));
    cv.dc.FillSolidRect(0, 0, 64, 64, kRed);
    EXPECT_EQ(cv.At(25, 25), kWhite);
    EXPECT_EQ(cv.At(12, 12), kRed);
    EXPECT_EQ(cv.At(5, 5), kWhite);

    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 5, 5);
    // Selecting a region replaces the clip: (2, 2) lay outside the old one and is now painted,
    // while (12, 12) keeps its red.
    cv.dc.SelectClipRgn(&rgn);
    cv.dc.FillSolidRect(0, 0, 64, 64, RGB(0, 0, 255));
    EXPECT_EQ(cv.At(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(12, 12), kRed);
    // A null region removes the clip, so the box grows back to the whole surface.
    cv.dc.SelectClipRgn(nullptr);
    CRect box;
    EXPECT_EQ(cv.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 64, 64));
}

TEST(Clip, ClipRectanglesAreLogicalAndClipBoxComesBackLogical)
{
    // A view scrolled by 100 pixels: logical 100 is device 0.
    Canvas cv;
    cv.dc.SetViewportOrg(-100, 0);
    cv.dc.IntersectClipRect(110, 0, 120, 10);
    CRect box;
    cv.dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(110, 0, 120, 10));
    // Covers device 0 to 50, but the clip 110 to 120 is device 10 to 20 with its right edge
    // excluded, so pixel 20 stays white.
    cv.dc.FillSolidRect(100, 0, 50, 10, kRed);
    EXPECT_EQ(cv.At(9, 5), kWhite);
    EXPECT_EQ(cv.At(10, 5), kRed);
    EXPECT_EQ(cv.At(20, 5), kWhite);
}

TEST(Clip, SystemClipOfAPaintCombinesWithTheApplicationClip)
{
    Canvas cv;
    cv.dc.SetSystemClip(QRegion(0, 0, 32, 64));
    // The two clips overlap from x = 16 to 32; the three pixels below lie left of, inside and
    // right of that band.
    cv.dc.IntersectClipRect(16, 0, 64, 64);
    cv.dc.FillSolidRect(0, 0, 64, 64, kRed);
    EXPECT_EQ(cv.At(10, 10), kWhite);
    EXPECT_EQ(cv.At(20, 10), kRed);
    EXPECT_EQ(cv.At(40, 10), kWhite);
}

TEST(SaveDC, RestoreBringsBackAttributesObjectsClipAndMapping)
{
    Canvas cv;
    CPen red(PS_SOLID, 1, kRed);
    cv.dc.SetTextColor(RGB(1, 1, 1));
    const int level = cv.dc.SaveDC();
    EXPECT_EQ(level, 1);
    cv.dc.SelectObject(&red);
    cv.dc.SetTextColor(RGB(2, 2, 2));
    cv.dc.SetROP2(R2_XORPEN);
    cv.dc.IntersectClipRect(0, 0, 5, 5);
    cv.dc.SetViewportOrg(7, 7);
    cv.dc.SaveDC();
    cv.dc.SetTextColor(RGB(3, 3, 3));
    EXPECT_TRUE(cv.dc.RestoreDC(level)); // back two levels at once
    EXPECT_EQ(cv.dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(cv.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(cv.dc.GetViewportOrg(), CPoint(0, 0));
    // This one line tests several restored settings: the old clip would cut it at x = 5, the old
    // viewport would shift it by 7, and the red pen or XOR mode would change its colour.
    cv.dc.MoveTo(0, 20);
    cv.dc.LineTo(30, 20);
    EXPECT_EQ(cv.At(25, 20), RGB(0, 0, 0)) << "black stock pen, no clip";
    // -1 means the latest saved state; restoring level 1 dropped that level and the one above it.
    EXPECT_FALSE(cv.dc.RestoreDC(-1)) << "nothing left to restore";
}

struct MapCase {
    const char* name;
    int mode;
    POINT logical;
    POINT device;
};

class MappingTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(MappingTest, LogicalToDeviceAndBack)
{
    const MapCase& c = GetParam();
    Canvas cv;
    cv.dc.SetMapMode(c.mode);
    // Extents can be chosen freely in this mode. Here x is halved and y quartered before the
    // origin is added: 200 becomes 100 + 10 and 400 becomes 100 + 20.
    if (c.mode == MM_ANISOTROPIC) {
        cv.dc.SetWindowExt(1000, 1000);
        cv.dc.SetViewportExt(500, 250);
        cv.dc.SetViewportOrg(10, 20);
    }
    POINT p = c.logical;
    cv.dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(c.device)) << c.name;
    // p is converted in place, so the way back starts from the computed device point.
    cv.dc.DPtoLP(&p);
    EXPECT_EQ(CPoint(p), CPoint(c.logical)) << c.name;
}

// At 96 pixels per inch, 100 hundredths of an inch, 254 tenths of a millimetre and 1440 twips all
// make 96 pixels. In those modes y points up, so negative logical y gives positive device y. The
// values convert to whole pixels, so the return trip is exact.
INSTANTIATE_TEST_SUITE_P(Modes, MappingTest,
                         ::testing::Values(MapCase{"text", MM_TEXT, {12, 34}, {12, 34}},
                                           MapCase{"loenglish", MM_LOENGLISH, {100, -200}, {96, 192}},
                                           MapCase{"lometric", MM_LOMETRIC, {254, -508}, {96, 192}},
                                           MapCase{"twips", MM_TWIPS, {1440, -720}, {96, 48}},
                                           MapCase{"anisotropic", MM_ANISOTROPIC, {200, 400}, {110, 120}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mapping, IsotropicKeepsEqualScalesAndDrawingFollowsTheMapping)
{
    Canvas cv;
    cv.dc.SetMapMode(MM_ISOTROPIC);
    // The window extent goes first, because the viewport extent is fitted to it: 50x200 shrinks to
    // 50x50 to keep both scales at one half.
    cv.dc.SetWindowExt(100, 100);
    cv.dc.SetViewportExt(50, 200);
    EXPECT_EQ(cv.dc.GetViewportExt(), CSize(50, 50));
    cv.dc.FillSolidRect(20, 20, 40, 40, kRed); // device 10..30
    EXPECT_EQ(cv.Ink(), QRect(10, 10, 20, 20));
}

TEST(Region, CombineOffsetAndQueries)
{
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so c needs a handle first, even an empty one.
    c.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    c.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    // The union of two offset squares is not a rectangle, hence complex; a region minus itself is
    // empty.
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(c.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);
    const POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
    CRgn poly;
    poly.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(poly.PtInRegion(2, 2));
    EXPECT_FALSE(poly.PtInRegion(15, 15));
    // Moves the region in place, so the former (2, 2) is now found at (102, 2).
    poly.OffsetRgn(100, 0);
    EXPECT_TRUE(poly.PtInRegion(102, 2));
}

} // namespace
