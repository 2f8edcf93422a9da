/*
 * Tests line styles in two ways: some tests draw a line onto a small in-memory surface and compare
 * pixels, others call the style arithmetic directly for widths, width choices, precedence, changes
 * and preview rectangles. Style() supplies a line with fixed red strokes and blue gaps, Surface
 * supplies the ground it is drawn on, and Classify() turns a pixel read back into a letter that
 * can be compared with a pattern string. Several tests run from a table of cases and put the style
 * code into the failure message. The pattern and band tests expect exact pixels, so a change in
 * rounding shows up there.
 */
#include "platform/core/StringArray.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/RasterSurface.h"
#include "tests/grid/FormTestSupport.h"
#include "units/HsvColour.h"
#include "units/LineStyle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The three colours must stay different from one another, or Classify() could not tell stroke, gap
// and untouched ground apart.
constexpr COLORREF kPaper = RGB(200, 220, 240);
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kGap = RGB(0, 0, 255);

// The image is declared before the DC attached to it, so it is built first and destroyed last;
// keep that order.
struct Surface {
    explicit Surface(int w = 80, int h = 40) : image(RasterSurface::Create(QSize(w, h), 1.0, kPaper))
    {
        dc.AttachSurface(&image);
    }
    COLORREF At(int x, int y) const
    {
        // QRgb and COLORREF hold red and blue in opposite byte order, so the pixel is rebuilt
        // through RGB() before it is compared with the constants.
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    QImage image;
    CDC dc;
};

// Only the drawn width varies here; the nominal width stays at 1, so tests that depend on it set
// it themselves.
CLineStyle Style(DWORD code, int drawnWidth)
{
    CLineStyle s;
    s.drawnWidth = drawnWidth;
    s.width = 1.0f;
    s.styleCode = code;
    s.lineColour = kInk;
    s.gapColour = kGap;
    return s;
}

char Classify(COLORREF c)
{
    // A blended or otherwise unexpected colour becomes '?', which occurs in no expected pattern
    // and so fails the comparison.
    return c == kInk ? 'L' : c == kGap ? 'G' : c == kPaper ? '.' : '?';
}

// One pattern period along a horizontal line, read on its first row:
// L line colour, G gap colour, '.' what was under the line.
TEST(LineStyleDraw, DashedStylesLayTheirPatternFromThePageOrigin)
{
    // The length of each string is the period in pixels at thickness t. LINE_DASH at t 2 has six
    // stroke and six gap pixels, a period of 12.
    const struct {
        DWORD code;
        int t;
        const char* period;
    } cases[] = {
        {LINE_DASH, 2, "LLLLLLGGGGGG"},
        {LINE_DASH_OPEN, 2, "LLLLLL.."},
        {LINE_DASH_LONG_SHORT, 1, "LLLLLLGGGLLLGGG"},
        {LINE_DASH_DOT_DOT, 1, "LLLLLLGGLLGGLLGG"},
        {LINE_DOT, 2, "LLGG"},
        {LINE_DOT_SPARSE, 2, "LLGGGGGG"},
        {LINE_DASH_DOT, 1, "LLLGLG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        const std::string period = c.period;
        const int n = int(period.size());
        Surface s;
        // The segment starts in the middle of a period: the pattern still
        // runs from multiples of the period.
        const int start = n + 3;
        // For LINE_DASH n is 12 and the line starts at x 15. 15 % 12 is 3, so the first three
        // pixels are still stroke and the gap begins at x 18. The longest period, 16, ends at x
        // 67, inside the 80 pixel surface.
        Style(c.code, c.t).Draw(&s.dc, CRect(start, 10, start + 3 * n, 10 + c.t), FALSE);
        for (int x = start; x < start + 2 * n; ++x)
            for (int y = 10; y < 10 + c.t; ++y)
                ASSERT_EQ(Classify(s.At(x, y)), period[size_t(x % n)]) << "x " << x << " y " << y;
        // The row above and the row just past the thickness stay untouched: the rectangle's bottom
        // edge is exclusive.
        EXPECT_EQ(s.At(start, 9), kPaper);
        EXPECT_EQ(s.At(start, 10 + c.t), kPaper);
    }
}

// Bands across a vertical line, read left to right on one row.
TEST(LineStyleDraw, BandedStylesPaintTheirStrokesAcrossTheLine)
{
    // Spare pixels go to gaps, not strokes. A double line of 9 splits 3-3-3 and one of 10 splits
    // 3-4-3; a triple line of 11 has strokes of 2 with gaps of 3 and 2, the first gap taking the
    // odd pixel.
    const struct {
        DWORD code;
        int t;
        const char* across;
    } cases[] = {
        {LINE_SOLID, 3, "LLL"},
        {0x99, 2, "LL"}, // an unknown code draws solid
        {LINE_DOUBLE, 9, "LLLGGGLLL"},
        {LINE_DOUBLE, 10, "LLLGGGGLLL"},
        {LINE_TRIPLE, 10, "LLGGLLGGLL"},
        {LINE_TRIPLE, 11, "LLGGGLLGGLL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << std::dec << " t " << c.t);
        Surface s;
        Style(c.code, c.t).Draw(&s.dc, CRect(20, 5, 20 + c.t, 35), TRUE);
        std::string row;
        // Reads one pixel beyond either side, so a line that is too wide or shifted breaks the
        // string as well as one with wrong bands.
        for (int x = 19; x <= 20 + c.t; ++x)
            row += Classify(s.At(x, 20));
        EXPECT_EQ(row, std::string(".") + c.across + ".");
        EXPECT_EQ(s.At(21, 4), kPaper);
        EXPECT_EQ(s.At(21, 35), kPaper);
    }
}

TEST(LineStyleDraw, ShadedLinePaintsFiveShadesAndLeavesTheRemainder)
{
    // Thickness 12 gives five bands of 12 / 5 = 2 rows, ten in all; the last two rows keep the
    // ground colour.
    Surface s;
    Style(LINE_SHADED, 12).Draw(&s.dc, CRect(0, 10, 40, 22), FALSE);
    float hsv[3];
    RgbToHsv(kInk, hsv);
    const COLORREF dark = HsvToRgb(hsv[0], hsv[1], 0.4f);
    const COLORREF middle = HsvToRgb(hsv[0], hsv[1], 0.8f);
    const COLORREF light = HsvToRgb(hsv[0], hsv[1] * 0.4f, 1.0f);
    // A fixed value beside the computed ones: pure red at brightness 0.4 is 0.4 * 255 = 102.
    // Without it, an error in the HSV helpers could hide in both the drawing and the expectation.
    EXPECT_EQ(dark, RGB(102, 0, 0));
    const COLORREF expected[12] = {dark, dark, middle, middle, light, light, middle, middle, dark, dark, kPaper, kPaper};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.At(7, 10 + i), expected[i]) << "row " << i;
}

TEST(LineStyleDraw, ZigzagsTouchBothEdgesOverTheGapColour)
{
    const struct {
        DWORD code;
        int t;
        int drawn;
    } cases[] = {{LINE_ZIGZAG, 9, 9}, {LINE_DOUBLE_ZIGZAG, 12, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        // Wider than the default surface because the line runs to x 100.
        Surface s(120, 40);
        Style(c.code, c.drawn).Draw(&s.dc, CRect(10, 10, 100, 10 + c.t), FALSE);
        int inkNear = 0, inkFar = 0, inkMiddle = 0, gap = 0;
        for (int x = 10; x < 100; ++x) {
            inkNear += s.At(x, 10) == kInk;
            inkFar += s.At(x, 10 + c.t - 1) == kInk;
            // Two neighbouring rows count as the middle, so the check does not depend on how the
            // centre is rounded; for thickness 9 they are rows 13 and 14.
            inkMiddle += s.At(x, 10 + c.t / 2) == kInk || s.At(x, 10 + c.t / 2 - 1) == kInk;
            for (int y = 10; y < 10 + c.t; ++y)
                gap += s.At(x, y) == kGap;
        }
        EXPECT_GT(inkNear, 0);
        EXPECT_GT(inkFar, 0);
        EXPECT_GT(inkMiddle, 0);
        // More than a third of the rectangle must show the gap colour: over 270 of 810 pixels at
        // thickness 9, over 360 of 1080 at 12. A zigzag filled in solid would fail.
        EXPECT_GT(gap, 90 * c.t / 3);
        EXPECT_EQ(s.At(50, 9), kPaper);
        EXPECT_EQ(s.At(50, 10 + c.t), kPaper);
    }
}

// A printed hairline zigzag has no room to zigzag; it must neither hang nor vanish.
TEST(LineStyleDraw, ZigzagOneDevicePixelThickIsASolidBand)
{
    Surface s;
    // The style still says 3 pixels, but the rectangle is only one row high, and it is the
    // rectangle that leaves no room.
    Style(LINE_ZIGZAG, 3).Draw(&s.dc, CRect(5, 10, 60, 11), FALSE);
    for (int x = 5; x < 60; ++x)
        ASSERT_EQ(s.At(x, 10), kInk) << x;
    EXPECT_EQ(s.At(30, 11), kPaper);
}

// A segment reaching two billion pixels either way (a damaged or hostile
// position) paints the surface as one spanning just the surface does, and
// only its visible part is walked.
TEST(LineStyleDraw, FarReachingSegmentsPaintOnlyTheirVisiblePart)
{
    // Each end fits a 32-bit int, but the distance between them, 4,000,000,000, does not, so a
    // length computed in int would overflow.
    constexpr int kFar = 2000000000;
    for (DWORD code : kAllLineStyles) {
        for (BOOL vertical : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << std::hex << code << std::dec << " vertical " << vertical);
            Surface far, visible; // 80 x 40
            const CLineStyle style = Style(code, 5);
            if (vertical) {
                style.Draw(&far.dc, CRect(30, -kFar, 35, kFar), TRUE);
                style.Draw(&visible.dc, CRect(30, 0, 35, 40), TRUE);
            } else {
                style.Draw(&far.dc, CRect(-kFar, 10, kFar, 15), FALSE);
                style.Draw(&visible.dc, CRect(0, 10, 80, 15), FALSE);
            }
            // Equal images also mean equal phase: clipping must not restart a pattern at the edge
            // of the surface.
            EXPECT_EQ(far.image, visible.image);
            // Two blank surfaces would compare equal too, so one point inside the line must differ
            // from the ground.
            EXPECT_NE(far.At(vertical ? 31 : 40, vertical ? 20 : 11), kPaper) << "the line shows";
        }
    }
}

TEST(LineStyleDraw, ZeroDrawnWidthPaintsNothingNotEvenTheGap)
{
    Surface s;
    // The rectangle is 4 rows high, so the zero drawn width alone has to stop the drawing.
    Style(LINE_DASH, 0).Draw(&s.dc, CRect(0, 10, 40, 14), FALSE);
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(s.At(x, y), kPaper);
}

TEST(LineStyle, StrokeFactorsAndWidthChoices)
{
    // The factor is the total thickness in single strokes: a double line is two strokes and a gap,
    // 3, and a triple line three strokes and two gaps, 5. The last row shows that an unknown code
    // counts as solid.
    const struct {
        DWORD code;
        int factor;
        int choices;
        const char* last;
    } cases[] = {
        {LINE_SOLID, 1, 12, "6"},        {LINE_DASH, 1, 12, "6"},          {LINE_DASH_DOT, 1, 12, "6"},
        {LINE_DOUBLE, 3, 5, "1"},        {LINE_TRIPLE, 5, 4, "0.5"},       {LINE_ZIGZAG, 3, 4, "0.5"},
        {LINE_DOUBLE_ZIGZAG, 6, 4, "0.5"}, {LINE_SHADED, 5, 5, "1"},      {0x1234, 1, 12, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(GetStyledLineWidth(2, c.code), 2 * c.factor);
        EXPECT_FLOAT_EQ(GetStyledLineWidth(0.5f, c.code), 0.5f * float(c.factor));
        CStringArray choices;
        // Filling must replace what the array holds; if it appended, the size would be one too
        // many and "0" would not come first.
        choices.Add(CString("stale"));
        FillLineWidthChoices(choices, c.code);
        ASSERT_EQ(choices.GetSize(), c.choices);
        EXPECT_EQ(choices[0], CString("0"));
        EXPECT_EQ(choices[c.choices - 1], CString(c.last));
    }
}

TEST(LineStyle, ClassComparisonDecidesWhichLineRunsThrough)
{
    // The result is 1 when the first line outranks the second, -1 when the second outranks the
    // first and 0 when neither does. Solid and dashed lines tie, and hiding either line also gives
    // 0.
    const struct {
        DWORD a, b;
        int hiddenA, hiddenB, result;
    } cases[] = {
        {LINE_SOLID, LINE_DASH, 0, 0, 0},       {LINE_DOUBLE, LINE_SOLID, 0, 0, 1},
        {LINE_SOLID, LINE_ZIGZAG, 0, 0, -1},    {LINE_SHADED, LINE_DOUBLE_ZIGZAG, 0, 0, 1},
        {LINE_DOUBLE, LINE_SOLID, 1, 0, 0},     {LINE_DOUBLE, LINE_SOLID, 0, 1, 0},
    };
    for (const auto& c : cases) {
        CLineStyle a = Style(c.a, 1), b = Style(c.b, 1);
        a.hidden = c.hiddenA;
        b.hidden = c.hiddenB;
        EXPECT_EQ(CompareLineStyleClass(a, b), c.result) << std::hex << c.a << " vs " << c.b;
    }
}

TEST(LineStyle, ChangesApplyStyleBeforeWidth)
{
    CLineStyle s = Style(LINE_SOLID, 1);
    s.width = 0.5f;
    LineStyleChange change;
    change.styleCode = LINE_DOUBLE;
    change.changeStyle = 1;
    s.ApplyChange(change, TRUE, 1.0f);
    EXPECT_EQ(s.styleCode, DWORD(LINE_DOUBLE));
    EXPECT_EQ(s.drawnWidth, 1); // the totals stay until the width changes
    EXPECT_FLOAT_EQ(s.width, 0.5f);

    change.styleCode = LINE_TRIPLE;
    change.width = 1.5f; // 2 pixels at 96 per inch
    change.changeWidth = 1;
    change.lineColour = RGB(1, 2, 3);
    change.changeLineColour = 1;
    // Both flags are set now. The new style has to go in first: 2 pixels times the triple line's 5
    // is 10, while the double line's factor of 3 would give 6.
    s.ApplyChange(change, FALSE, 1.0f);
    EXPECT_EQ(s.drawnWidth, 10); // the triple line's factor, 5
    EXPECT_FLOAT_EQ(s.width, 7.5f);
    EXPECT_EQ(s.lineColour, RGB(1, 2, 3));
    EXPECT_EQ(s.gapColour, kGap);

    change.width = 1.5f;
    s.ApplyChange(change, FALSE, 2.0f); // 4 pixels at twice the size
    // Computed afresh from the change, 4 * 5 = 20; the factor is not applied again to the earlier
    // total.
    EXPECT_EQ(s.drawnWidth, 20);

    CLineStyle copy;
    copy.CopyFrom(s);
    EXPECT_TRUE(copy.IsEqual(s));
    // The hidden flag takes part in the comparison, so it alone makes two styles differ.
    copy.hidden = 1;
    EXPECT_TRUE(copy.IsDifferent(s));
}

TEST(LineStyle, PreviewWidensLinesThinnerThanThePrintersStroke)
{
    // A preview page of a printer of 192 by 96 pixels per inch: its least
    // strokes are 3 pixels across a vertical line and 2 across a horizontal one.
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    DeviceInfo info;
    info.logPixelsX = 192;
    info.logPixelsY = 96;
    info.printer = true;
    CDC page;
    page.AttachPainter(&painter, info);
    // The least thickness is the least stroke times the style's factor, and only the right or
    // bottom edge moves. A double vertical line needs 3 * 3 = 9, so 10..15 becomes 10..19; a
    // triple horizontal one needs 2 * 5 = 10, so 10..12 becomes 10..20.
    const struct {
        DWORD code;
        BOOL vertical;
        RECT in, out;
    } cases[] = {
        {LINE_DOUBLE, TRUE, {10, 0, 15, 50}, {10, 0, 19, 50}},
        {LINE_TRIPLE, FALSE, {0, 10, 50, 12}, {0, 10, 50, 20}},
        {LINE_SOLID, TRUE, {10, 0, 11, 50}, {10, 0, 13, 50}},
        {LINE_SOLID, FALSE, {0, 10, 50, 14}, {0, 10, 50, 14}}, // thick enough already
    };
    for (const auto& c : cases) {
        RECT r = c.in;
        Style(c.code, 1).EnsureRectFitsLine(&r, c.vertical, &page);
        EXPECT_EQ(CRect(r), CRect(c.out)) << std::hex << c.code;
    }
    page.DetachTarget();
}

// A preview pictures the printer's page smaller than its pixels: a line one
// printer pixel thin shows on the picture wherever it stands, as on paper.
TEST(LineStyleDraw, ALineThinnerThanAPixelOfThePictureStillShows)
{
    // Five printer units fall on one picture pixel, so a line one unit thick covers a fifth of a
    // pixel. Each offset from 0 to 4 within the pixel is tried.
    constexpr int kUnitsPerPixel = 5;
    constexpr int kSide = 40;
    constexpr int kLine = 20; // the picture's row or column the line starts in
    for (const BOOL vertical : {FALSE, TRUE})
        for (int at = 0; at < kUnitsPerPixel; ++at) {
            SCOPED_TRACE(std::string(vertical ? "down" : "across") + ", " + std::to_string(at) + " units in");
            QImage picture(kSide, kSide, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.scale(1.0 / kUnitsPerPixel, 1.0 / kUnitsPerPixel);
            CDC dc;
            const int near = kLine * kUnitsPerPixel + at, length = kSide * kUnitsPerPixel;
            DeviceInfo printer;
            printer.horzRes = printer.vertRes = length;
            printer.printer = true;
            dc.AttachPainter(&painter, printer);
            const RECT line = vertical ? RECT{near, 0, near + 1, length} : RECT{0, near, length, near + 1};
            Style(LINE_SOLID, 1).Draw(&dc, line, vertical, TRUE, nullptr);
            // The DC lets go of the painter before the painter ends, and the picture is read only
            // after both.
            dc.DetachTarget();
            painter.end();
            // Along the picture's row (column) the line starts in or the next.
            std::vector<int> inked(kSide);
            for (int i = 0; i < kSide; ++i)
                for (int across = 0; across < kSide; ++across)
                    inked[size_t(across)] += (vertical ? picture.pixel(across, i) : picture.pixel(i, across))
                                             == qRgb(255, 0, 0);
            // Counts the rows or columns that are red over their whole length. With the sum below
            // also equal to kSide, no red pixel lies outside that one; a blended pixel does not
            // count as red.
            const int full = std::count(inked.begin(), inked.end(), kSide);
            EXPECT_EQ(full, 1) << "one whole line of pixels";
            EXPECT_EQ(std::accumulate(inked.begin(), inked.end(), 0), kSide) << "nothing beside it";
            // At 4 units in, the line starts at 104 / 5 = 20.8, so rounding may put it in pixel 20
            // or 21.
            EXPECT_TRUE(inked[kLine] == kSide || inked[kLine + 1] == kSide) << "in its place";
        }
}

} // namespace
