// Raster operations on the surface: exact XOR/NOT drawing that a second pass
// undoes, and the ternary operations of bit-block transfers.
#include "tests/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>

namespace {

// A named drawing that is run twice on the same context. It must set its own starting position and
// leave the context such that a second run draws the same pixels.
struct Figure {
    const char* name;
    std::function<void(CDC&)> draw;
};

class XorTwiceTest : public ::testing::TestWithParam<std::tuple<int, Figure>> {};

// Each of the operations used is its own inverse when repeated with the same colour, so a second
// identical pass must bring back the noise. Blended or smoothed edges would not come back.
TEST_P(XorTwiceTest, SecondPassRestoresEveryPixel)
{
    const auto& [rop, figure] = GetParam();
    Canvas cv(80, 60);
    cv.FillNoise();
    const QImage before = cv.image.copy();
    // The pen, brush and background colours are neither black nor white. Black would change
    // nothing under R2_XORPEN and white nothing under R2_NOTXORPEN.
    CPen pen(PS_DOT, 1, RGB(0x5A, 0xA5, 0x3C));
    CBrush brush(HS_DIAGCROSS, RGB(0x12, 0xF0, 0x81));
    cv.dc.SelectObject(&pen);
    cv.dc.SelectObject(&brush);
    cv.dc.SetBkColor(RGB(0x77, 0x08, 0xEE));
    cv.dc.SetROP2(rop);
    figure.draw(cv.dc);
    EXPECT_NE(cv.image, before) << figure.name << ": the first pass must change pixels";
    figure.draw(cv.dc);
    EXPECT_EQ(cv.image, before) << figure.name;
}

const Figure kFigures[] = {
    {"rectangle", [](CDC& dc) { dc.Rectangle(5, 7, 61, 43); }},
    {"lines",
     [](CDC& dc) {
         // Starting with MoveTo puts the dash phase back to zero, so the dots of both passes fall
         // on the same pixels.
         dc.MoveTo(3, 3);
         dc.LineTo(70, 50);
         dc.LineTo(70, 4);
     }},
    {"polyline",
     [](CDC& dc) {
         const POINT pts[] = {{2, 50}, {30, 10}, {60, 55}, {75, 20}};
         dc.Polyline(pts, 4);
     }},
    {"selection frame", // 3-pixel frame: rectangle −2/+3 drawn with a wide null-brush pen
     [](CDC& dc) {
         CPen wide(PS_SOLID, 3, GetSysColor(COLOR_BTNFACE));
         CPen* old = dc.SelectObject(&wide);
         // The null brush stays selected afterwards. That does no harm to the comparison, because
         // the second pass selects it too.
         dc.SelectStockObject(NULL_BRUSH);
         dc.Rectangle(10 - 2, 10 - 2, 50 + 3, 40 + 3);
         // The wide pen lives only inside this lambda, so it must be out of the context before it
         // is destroyed.
         dc.SelectObject(old);
     }},
};

// Combines three operations with four figures into twelve tests.
INSTANTIATE_TEST_SUITE_P(Rops, XorTwiceTest,
                         ::testing::Combine(::testing::Values(R2_XORPEN, R2_NOT, R2_NOTXORPEN),
                                            ::testing::ValuesIn(kFigures)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "selection frame" becomes selection_frame. The operation's number
                             // keeps the names of one figure apart.
                             std::string n = std::get<1>(info.param).name;
                             for (char& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n + "_rop" + std::to_string(std::get<0>(info.param));
                         });

TEST(Raster, InvertAndFocusRectangleUndoThemselves)
{
    Canvas cv(60, 40);
    cv.FillNoise();
    const QImage before = cv.image.copy();
    const CRect r(5, 5, 41, 31);
    cv.dc.InvertRect(&r);
    const QRgb p = before.pixel(20, 20);
    // Inverting takes each channel v to 255 - v, and doing it again gives v back.
    EXPECT_EQ(cv.image.pixel(20, 20), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
    cv.dc.InvertRect(&r);
    EXPECT_EQ(cv.image, before);

    cv.dc.DrawFocusRect(&r);
    EXPECT_NE(cv.image, before);
    EXPECT_EQ(cv.image.pixel(20, 20), before.pixel(20, 20)) << "inside untouched";
    // Every other pixel of the frame is inverted.
    int changed = 0;
    // An inverted channel always differs from the original, because 255 is odd and v cannot equal
    // 255 - v. The count is therefore exact: the width is 41 - 5 = 36, so 18 pixels of the top
    // edge change.
    for (int x = r.left; x < r.right; ++x)
        changed += cv.image.pixel(x, r.top) != before.pixel(x, r.top);
    EXPECT_EQ(changed, r.Width() / 2);
    cv.dc.DrawFocusRect(&r);
    EXPECT_EQ(cv.image, before);
}

// A raster operation with its expected result. The red bytes F0, 3C and 99 cover all eight
// combinations of a destination, source and brush bit, so that channel alone tests the whole truth
// table. MERGECOPY, source AND brush, gives 3C & 99 = 18, C3 & 66 = 42 and AA & 0F = 0A.
struct BltCase {
    const char* name;
    DWORD rop;
    COLORREF expect; // for destination F0 0F 55, source 3C C3 AA, brush 99 66 0F
};

class BltTest : public ::testing::TestWithParam<BltCase> {};

// Fills a memory bitmap with the source colour, transfers it onto the canvas with the brush
// selected and checks the first and last pixel of the block and the one just beyond.
TEST_P(BltTest, MemoryDCSourceCombinesExactly)
{
    const BltCase& c = GetParam();
    Canvas cv(30, 30, RGB(0xF0, 0x0F, 0x55));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&cv.dc));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&cv.dc, 10, 10));
    CBitmap* old = mem.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    mem.FillSolidRect(0, 0, 10, 10, RGB(0x3C, 0xC3, 0xAA));
    CBrush brush(RGB(0x99, 0x66, 0x0F));
    cv.dc.SelectObject(&brush);
    ASSERT_TRUE(cv.dc.BitBlt(5, 5, 10, 10, &mem, 0, 0, c.rop));
    EXPECT_EQ(cv.At(5, 5), c.expect) << c.name;
    EXPECT_EQ(cv.At(14, 14), c.expect) << c.name;
    EXPECT_EQ(cv.At(15, 15), RGB(0xF0, 0x0F, 0x55)) << "outside the block";
    // The bitmap was declared after the memory context and is destroyed before it, so the previous
    // bitmap goes back in first.
    mem.SelectObject(old);
}

INSTANTIATE_TEST_SUITE_P(
    Rops, BltTest,
    ::testing::Values(BltCase{"SRCCOPY", SRCCOPY, RGB(0x3C, 0xC3, 0xAA)},
                      BltCase{"SRCAND", SRCAND, RGB(0x30, 0x03, 0x00)},
                      BltCase{"SRCPAINT", SRCPAINT, RGB(0xFC, 0xCF, 0xFF)},
                      BltCase{"SRCINVERT", SRCINVERT, RGB(0xCC, 0xCC, 0xFF)},
                      BltCase{"NOTSRCCOPY", NOTSRCCOPY, RGB(0xC3, 0x3C, 0x55)},
                      BltCase{"SRCERASE", SRCERASE, RGB(0x0C, 0xC0, 0xAA)},
                      BltCase{"DSTINVERT", DSTINVERT, RGB(0x0F, 0xF0, 0xAA)},
                      BltCase{"PATCOPY", PATCOPY, RGB(0x99, 0x66, 0x0F)},
                      BltCase{"PATINVERT", PATINVERT, RGB(0x69, 0x69, 0x5A)},
                      BltCase{"MERGECOPY", MERGECOPY, RGB(0x18, 0x42, 0x0A)},
                      BltCase{"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
                      BltCase{"WHITENESS", WHITENESS, RGB(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Blt, MonochromeSourceTakesTheDestinationColours)
{
    // A mask blitted onto colour: 0 bits become the text colour, 1 bits the background.
    Canvas cv(20, 10);
    CDC mem;
    mem.CreateCompatibleDC(&cv.dc);
    CBitmap mask;
    const BYTE bits[] = {0xF0, 0x00}; // one row: 4 white then 4 black (16-bit aligned)
    // The highest bit is the leftmost pixel, so 0xF0 sets pixels 0 to 3. The checks at 3 and 4
    // stand on either side of the change.
    ASSERT_TRUE(mask.CreateBitmap(8, 1, 1, 1, bits));
    mem.SelectObject(&mask);
    cv.dc.SetTextColor(RGB(200, 0, 0));
    cv.dc.SetBkColor(RGB(0, 0, 200));
    cv.dc.BitBlt(0, 0, 8, 1, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(cv.At(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(cv.At(3, 0), RGB(0, 0, 200));
    EXPECT_EQ(cv.At(4, 0), RGB(200, 0, 0));
    EXPECT_EQ(cv.At(7, 0), RGB(200, 0, 0));
}

TEST(Blt, StretchScalesByWholePixels)
{
    Canvas cv(40, 40);
    CDC mem;
    mem.CreateCompatibleDC(&cv.dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&cv.dc, 2, 2);
    mem.SelectObject(&bmp);
    mem.SetPixel(0, 0, RGB(255, 0, 0));
    mem.SetPixel(1, 0, RGB(0, 255, 0));
    mem.SetPixel(0, 1, RGB(0, 0, 255));
    mem.SetPixel(1, 1, RGB(9, 9, 9));
    // Each source pixel becomes a block of 4 by 4: source (0, 0) covers 10 to 13 and source (1, 1)
    // covers 14 to 17 in both directions. Checking the pixels where blocks meet would show any
    // blending between neighbours.
    cv.dc.StretchBlt(10, 10, 8, 8, &mem, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(cv.At(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(13, 13), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(14, 10), RGB(0, 255, 0));
    EXPECT_EQ(cv.At(10, 14), RGB(0, 0, 255));
    EXPECT_EQ(cv.At(17, 17), RGB(9, 9, 9));
    EXPECT_EQ(cv.At(18, 18), RGB(255, 255, 255));
}

TEST(Blt, ScrollDCMovesPixelsAndReportsTheUncoveredBand)
{
    Canvas cv(40, 40);
    // The red value of each row is its own number, so after scrolling a pixel tells which row it
    // came from.
    for (int y = 0; y < 40; ++y)
        cv.dc.FillSolidRect(0, y, 40, 1, RGB(y, 100, 0));
    const CRect band(0, 0, 40, 30);
    CRect update;
    CRgn rgn;
    // Moves the band up by 10: row 0 now shows row 10 and row 19 shows row 29. Rows 20 to 29 have
    // no source inside the band and are reported as uncovered, both as a region and as a
    // rectangle.
    ASSERT_TRUE(cv.dc.ScrollDC(0, -10, &band, &band, &rgn, &update));
    EXPECT_EQ(cv.At(5, 0), RGB(10, 100, 0));
    EXPECT_EQ(cv.At(5, 19), RGB(29, 100, 0));
    EXPECT_EQ(cv.At(5, 35), RGB(35, 100, 0)) << "outside the band";
    EXPECT_EQ(update, CRect(0, 20, 40, 30));
    EXPECT_TRUE(rgn.PtInRegion(5, 25));
    EXPECT_FALSE(rgn.PtInRegion(5, 15));
}

} // namespace

namespace {

// At a ratio of 2 a logical pixel is a block of 2 by 2 surface pixels. The line from 0 to 10 in
// row 5 thus covers surface columns 0 to 19 in rows 10 and 11, and column 20 belongs to the
// excluded end point.
TEST(HighDensitySurface, LogicalPixelsCoverWholeDevicePixelBlocks)
{
    QImage surface = RasterSurface::Create(QSize(32, 32), 2.0, RGB(255, 255, 255));
    ASSERT_EQ(surface.size(), QSize(64, 64));
    CDC dc;
    dc.AttachSurface(&surface);
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(surface.pixel(0, 10), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(19, 11), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(20, 10), qRgb(255, 255, 255)) << "end point excluded";
    EXPECT_EQ(surface.pixel(0, 12), qRgb(255, 255, 255));

    const QImage before = surface.copy();
    dc.SetROP2(R2_XORPEN);
    // The pen still in use is black, which changes nothing under XOR. The hatched brush is what
    // makes the first pass visible.
    CBrush brush(HS_CROSS, RGB(0, 90, 200));
    dc.SelectObject(&brush);
    dc.Rectangle(3, 3, 29, 20);
    EXPECT_NE(surface, before);
    dc.Rectangle(3, 3, 29, 20);
    EXPECT_EQ(surface, before);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 32, 32)) << "device units are logical pixels";
}

} // namespace

namespace {

// The last four arguments are points on the two radials, seen from the centre (50, 50). Each
// quarter is sampled 15 pixels from the centre both ways, so taking the radials in the wrong order
// would fill the other three and fail.
TEST(Shapes, PieFillsFromTheFirstRadialCounterClockwiseToTheSecond)
{
    Canvas cv(100, 100);
    cv.dc.SelectStockObject(BLACK_BRUSH);
    cv.dc.Pie(10, 10, 90, 90, 90, 50, 50, 10); // east to north: the upper right quarter
    EXPECT_EQ(cv.At(65, 35), RGB(0, 0, 0));
    EXPECT_EQ(cv.At(35, 35), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(35, 65), RGB(255, 255, 255));
    EXPECT_EQ(cv.At(65, 65), RGB(255, 255, 255));
}

TEST(Surface, DirtyNotificationComesAfterThePainterIsClosed)
{
    // The window may paint from inside the notification: the surface must be free.
    QImage surface = RasterSurface::Create(QSize(40, 40), 1.0, RGB(255, 255, 255));
    CDC dc;
    int calls = 0;
    bool free = true;
    dc.AttachSurface(&surface, [&](const CRect&) {
        ++calls;
        // Qt allows one active painter on an image at a time, so begin fails while the context
        // still has its own open. The probe closes when the callback returns, before the next
        // drawing call.
        QPainter probe;
        free = free && probe.begin(&surface);
    });
    dc.SelectStockObject(GRAY_BRUSH);
    dc.Ellipse(5, 5, 30, 30);
    dc.SetBkMode(OPAQUE);
    dc.TextOut(2, 2, "ab", 2);
    CPen wide(PS_SOLID, 4, RGB(0, 0, 0));
    dc.SelectObject(&wide);
    dc.MoveTo(0, 0);
    dc.LineTo(30, 30);
    // One report each for the ellipse, the text and the line. Selecting objects, setting the mode
    // and MoveTo draw nothing and report nothing.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(free);
}

TEST(Bitmap, EmptySizeTakesTheBitmapOutOfAMemoryDC)
{
    Canvas cv(10, 10);
    CDC mem;
    mem.CreateCompatibleDC(&cv.dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&cv.dc, 8, 8);
    mem.SelectObject(&picture);
    CBitmap empty;
    ASSERT_TRUE(empty.CreateBitmap(0, 0, 1, 1, nullptr));
    // SelectObject returns the object it displaces, as the same pointer that was selected before.
    // Putting the empty bitmap in thus frees the picture, whose size is still intact, and
    // selecting the picture again gives the empty one back.
    CBitmap* taken = mem.SelectObject(&empty);
    EXPECT_EQ(taken, &picture);
    BITMAP bm;
    taken->GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(mem.SelectObject(taken), &empty);
}

} // namespace

namespace {

TEST(Blt, ScrollDCTakesLogicalRectanglesAndReportsClientUnits)
{
    // A view scrolled 100 pixels to the right: logical 100 is client 0.
    Canvas cv(40, 40);
    for (int y = 0; y < 40; ++y)
        cv.dc.FillSolidRect(0, y, 40, 1, RGB(y, 100, 0));
    // Set after the rows are painted, so the fill above still works in client coordinates. From
    // here on a client x is the logical x less 100.
    cv.dc.SetViewportOrg(-100, 0);
    const CRect band(100, 0, 140, 30);
    CRect update;
    ASSERT_TRUE(cv.dc.ScrollDC(0, -10, &band, &band, nullptr, &update));
    EXPECT_EQ(cv.At(5, 0), RGB(10, 100, 0));
    // In logical units the uncovered band would be 100 to 140. The expected 0 to 40 shows that the
    // result is in client units.
    EXPECT_EQ(update, CRect(0, 20, 40, 30));
}

} // namespace

namespace {

// A solid fill covers exactly the surface blocks of the logical pixels
// left by the clip region, whatever the ratio.
TEST(HighDensitySurface, SolidFillCoversTheClippedPixelsBlocks)
{
    for (const double ratio : {1.0, 1.5, 2.0}) {
        QImage surface = RasterSurface::Create(QSize(20, 20), ratio, RGB(255, 255, 255));
        // The blue value of 77 differs from the fill's 30, so no background pixel can pass for a
        // filled one.
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                surface.setPixel(x, y, qRgb(x * 4, y * 4, 77));
        const QImage before = surface.copy();
        CDC dc;
        dc.AttachSurface(&surface);
        CRgn a, b;
        a.CreateRectRgn(2, 3, 9, 7);
        b.CreateRectRgn(5, 7, 16, 12);
        // The two rectangles overlap in columns 5 to 8 but meet only at row 7, which gives a
        // stepped region. It serves as both a source and the result here.
        a.CombineRgn(&a, &b, RGN_OR);
        dc.SelectClipRgn(&a);
        dc.FillSolidRect(0, 0, 14, 20, RGB(10, 20, 30));
        // The union of the two clip rectangles, with the second cut from 16 to 14 by the right
        // edge of the fill.
        const auto inside = [](int lx, int ly) {
            return (lx >= 2 && lx < 9 && ly >= 3 && ly < 7) || (lx >= 5 && lx < 14 && ly >= 7 && ly < 12);
        };
        // Logical pixel l covers surface pixels [floor(l * ratio), floor((l + 1) * ratio)).
        const auto logical = [ratio](int p) {
            // Finds the first logical pixel whose block ends beyond p. At 1.5 the blocks end at 1,
            // 3, 4 and 6, so surface pixel 4 belongs to logical pixel 3, which covers 4 and 5.
            int l = 0;
            while (std::floor((l + 1) * ratio) <= p)
                ++l;
            return l;
        };
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x) {
                const QRgb want = inside(logical(x), logical(y)) ? qRgb(10, 20, 30) : before.pixel(x, y);
                ASSERT_EQ(surface.pixel(x, y), want) << ratio << " at " << x << "," << y;
            }
    }
}

// At a ratio of 1.5 the blocks are one or two surface pixels wide by turns. If neighbours
// overlapped or were smoothed, XOR drawing would no longer be exact.
TEST(HighDensitySurface, FractionalRatioKeepsXorExact)
{
    QImage surface = RasterSurface::Create(QSize(40, 40), 1.5, RGB(255, 255, 255));
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            surface.setPixel(x, y, qRgb(x * 4, y * 4, 77));
    const QImage before = surface.copy();
    CDC dc;
    dc.AttachSurface(&surface);
    dc.SetROP2(R2_XORPEN);
    CPen pen(PS_DOT, 1, RGB(255, 255, 255));
    dc.SelectObject(&pen);
    // Each pass begins with MoveTo, so the dots repeat in the same places. The inverted rectangle
    // may cross the lines, because the order of inversions does not matter.
    for (int pass = 0; pass < 2; ++pass) {
        dc.MoveTo(1, 1);
        dc.LineTo(37, 29);
        dc.LineTo(3, 33);
        dc.InvertRect(CRect(5, 5, 17, 11));
    }
    EXPECT_EQ(surface, before);

    // One pass inverts every surface pixel under the line exactly once.
    CPen solid(PS_SOLID, 1, RGB(255, 255, 255));
    dc.SelectObject(&solid);
    dc.MoveTo(0, 10);
    // Ends at 40, just off the surface, so the excluded end point leaves no gap and all 60 surface
    // columns are covered.
    dc.LineTo(40, 10);
    for (int y = 15; y < 16; ++y) // logical row 10 is surface row 15 at 1.5
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(surface.pixel(x, y), before.pixel(x, y) ^ 0x00FFFFFF) << x;
    // Surface row 16 is the start of logical row 11, since 11 * 1.5 rounds down to 16, and must
    // stay as it was.
    EXPECT_EQ(surface.pixel(5, 16), before.pixel(5, 16));
}

} // namespace
