// The chart painter drawn into bitmaps: each kind against its kept picture,
// and the rules a picture shows plainly (slices, bands, shading, scales).
// ORVANE_WRITE_PICTURES=1 writes the kept pictures anew after a wanted change.
#include "forms/Graph.h"
#include "grid/FormDocument.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "tests/SourceDir.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// QImage equality includes the size, so changing either number makes the kept pictures mismatch
// until they are written anew.
constexpr int kPictureWidth = 260, kPictureHeight = 170;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// At one pixel per unit the sample range of 90 to -30 runs from y 20 to y 140 around the baseline
// at 110, so it stays inside the chart's 10 to 150.
const RECT kChart{40, 10, 250, 150};
constexpr int kBaseline = 110;

// The path starts from the source directory, so a run that writes the pictures and a later run
// that compares them use the same files, whatever the working directory.
std::string PicturePath(const std::string& name)
{
    return std::string(TestSourceDir()) + "/tests/forms/pictures/" + name + ".png";
}

// A white bitmap selected into a memory device context for as long as it lives.
class GraphCanvas {
public:
    explicit GraphCanvas(int width = kPictureWidth, int height = kPictureHeight) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        m_old = m_dc.SelectObject(&m_bitmap);
        const RECT all{0, 0, width, height};
        // A known white ground lets a test take any other colour as ink and compare two canvases
        // pixel by pixel.
        m_dc.FillSolidRect(&all, kWhite);
    }
    // Members are destroyed in reverse order, the bitmap before the device context, so the old
    // bitmap must be selected back here. Otherwise m_bitmap would be destroyed while still
    // selected.
    ~GraphCanvas() { m_dc.SelectObject(m_old); }
    CDC* DC() { return &m_dc; }
    // Equality of QImages also depends on the format, so pictures are brought to RGB32 before they
    // are compared.
    QImage Image() const { return m_bitmap.Image()->convertToFormat(QImage::Format_RGB32); }
    // Counts exact matches only: a pixel blended or shaded even slightly away from the colour is
    // not counted.
    int CountColour(COLORREF colour)
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += m_dc.GetPixel(x, y) == colour;
        return n;
    }

private:
    int m_width;
    int m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Four slots of 50 pixels from the y axis; a zero bar and a negative one.
GraphBars SampleBars()
{
    GraphBars bars;
    bars.heights = {60, 0, -30, 90};
    bars.colours = {RGB(220, 40, 40), RGB(40, 160, 40), RGB(40, 80, 220), RGB(230, 180, 30)};
    // The slots touch: 40 to 90, 90 to 140, 140 to 190 and 190 to 240. The last ends 10 pixels
    // short of the chart's right edge. All four vectors must keep the same length, one entry per
    // bar.
    for (int i = 0; i < 4; ++i) {
        bars.lefts.push_back(kChart.left + i * 50);
        bars.rights.push_back(kChart.left + (i + 1) * 50);
    }
    return bars;
}

GraphScale SampleScale()
{
    GraphScale scale;
    ScaleFromRange(scale, 90, -30);
    // The pixel size of a unit is set by the caller after the range. With 1.0 a bar of height 90
    // is 90 pixels tall, which keeps expected positions easy to work out.
    scale.pixelsPerUnit = 1.0;
    return scale;
}

// Each call uses a fresh canvas and a fresh CGraph, so nothing drawn or remembered for one kind
// can reach the next picture.
QImage DrawKind(int kind, const GraphBars& bars)
{
    GraphCanvas canvas;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(nullptr, canvas.DC(), kind, kChart, bars, SampleScale(), nullptr);
    return canvas.Image();
}

} // namespace

TEST(GraphPictures, EachKindMatchesItsKeptPicture)
{
    // Only the presence of the variable counts: a value of 0 also writes the pictures.
    const bool write = std::getenv("ORVANE_WRITE_PICTURES") != nullptr;
    // The loop relies on the kinds from kFlat to kCylinder being consecutive numbers. The number
    // is also part of the file name, so renumbering the kinds would pair them with the wrong
    // pictures.
    for (int kind = CGraph::kFlat; kind <= CGraph::kCylinder; ++kind) {
        const QImage drawn = DrawKind(kind, SampleBars());
        const std::string path = PicturePath("graph-kind-" + std::to_string(kind));
        if (write) {
            ASSERT_TRUE(drawn.save(QString::fromStdString(path))) << path;
        }
        // The picture is read back even after it was just written, so a writing run also checks
        // that the saved file loads and equals the drawing.
        QImage kept;
        ASSERT_TRUE(kept.load(QString::fromStdString(path))) << path;
        EXPECT_TRUE(kept.convertToFormat(QImage::Format_RGB32) == drawn) << "kind " << kind;
    }
}

TEST(GraphPictures, OtherKindsDrawNothing)
{
    // The reference is an untouched white canvas, so an unknown kind must leave out the axes as
    // well as the bars.
    GraphCanvas blank;
    for (int kind : {int(CGraph::kNone), 7, -1}) {
        EXPECT_TRUE(DrawKind(kind, SampleBars()) == blank.Image()) << kind;
    }
}

TEST(GraphPictures, AZeroBarTakesNoSliceOfThePie)
{
    GraphBars withZero = SampleBars();
    withZero.heights = {0, 40, 80};
    withZero.colours.resize(3);
    withZero.lefts.resize(3);
    withZero.rights.resize(3);
    GraphBars without = withZero;
    // The zero bar is the first, so its height and colour are erased from the front and the values
    // 40 and 80 keep their own colours. The slots are shortened from the back instead, which
    // leaves the first slot at the chart's left edge.
    without.heights.erase(without.heights.begin());
    without.colours.erase(without.colours.begin());
    without.lefts.pop_back();
    without.rights.pop_back();
    EXPECT_TRUE(DrawKind(CGraph::kPie, withZero) == DrawKind(CGraph::kPie, without));

    // Two empty pictures would be equal too, so the colours are counted: none of the zero bar's,
    // some of both others.
    GraphCanvas canvas;
    CGraph().Draw(nullptr, canvas.DC(), CGraph::kPie, kChart, withZero, SampleScale(), nullptr);
    EXPECT_EQ(canvas.CountColour(withZero.colours[0]), 0);
    EXPECT_GT(canvas.CountColour(withZero.colours[1]), 0);
    EXPECT_GT(canvas.CountColour(withZero.colours[2]), 0);
}

TEST(GraphPictures, ALastValueAloneMakesAWholePie)
{
    GraphBars bars = SampleBars();
    // The three zeros put the slice's start at 0 of 50 and its end at 50 of 50, which is the same
    // angle. The samples below show that it fills the circle and does not vanish.
    bars.heights = {0, 0, 0, 50};
    GraphCanvas canvas;
    CGraph().Draw(nullptr, canvas.DC(), CGraph::kPie, kChart, bars, SampleScale(), nullptr);
    // The centre is (145, 80), so the four samples lie at (85, 80), (205, 55), (145, 50) and (145,
    // 100).
    const int cx = (kChart.left + kChart.right) / 2, cy = (kChart.top + kChart.bottom) / 2;
    // Left, right, above and below the centre: the one colour all round.
    for (POINT p : {POINT{cx - 60, cy}, POINT{cx + 60, cy - 25}, POINT{cx, cy - 30}, POINT{cx, cy + 20}})
        EXPECT_EQ(canvas.DC()->GetPixel(p.x, p.y), bars.colours[3]) << p.x << "," << p.y;
}

TEST(GraphPictures, OneBarDrawsNoBand)
{
    GraphBars one = SampleBars();
    // The four vectors are cut together, as they are read as parallel lists of one entry per bar.
    one.heights.resize(1);
    one.colours.resize(1);
    one.lefts.resize(1);
    one.rights.resize(1);
    GraphCanvas band;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(nullptr, band.DC(), CGraph::kBand, kChart, one, SampleScale(), nullptr);
    EXPECT_TRUE(graph.AxesDrawn());
    GraphCanvas axesOnly;
    // A second graph draws the reference, so the state AxesDrawn reports for the first cannot
    // influence it.
    CGraph bare;
    bare.SetOrigin(POINT{kChart.left, kBaseline});
    bare.DrawAxes(nullptr, axesOnly.DC(), kChart, SampleScale(), nullptr);
    EXPECT_TRUE(band.Image() == axesOnly.Image());
}

TEST(GraphPictures, AShadedBarHasTheFullColourAtBothEdgesAndIsLightestInTheMiddle)
{
    const COLORREF colour = RGB(200, 30, 30);
    GraphCanvas canvas;
    const RECT bar{20, 20, 60, 100};
    DrawShadedBar(canvas.DC(), bar, colour);
    CDC* dc = canvas.DC();
    EXPECT_EQ(dc->GetPixel(bar.left, 50), colour);
    EXPECT_EQ(dc->GetPixel(bar.right - 1, 50), colour);
    EXPECT_EQ(dc->GetPixel(bar.right, 50), kWhite) << "nothing past the right edge";
    const COLORREF middle = dc->GetPixel(40, 50);
    // Green is measured because it starts at 30 and has room to rise above 130. Red starts at 200
    // and could not gain 100.
    EXPECT_GT(GetGValue(middle), GetGValue(colour) + 100) << "the middle is near white";
    // The top and bottom rows have the same middle colour as row 50, so the shading runs across
    // the bar and not down it.
    EXPECT_EQ(dc->GetPixel(40, bar.top), middle);
    EXPECT_EQ(dc->GetPixel(40, bar.bottom - 1), middle);
}

TEST(GraphPictures, ScaleStepsOfTheTrendCharts)
{
    struct Case {
        double fifth;
        int mode;
        long long integerStep;
        double decimalStep;
        int decimals;
    } cases[] = {
        {6.4, 0, 5, 0, 0},
        {260, 0, 200, 0, 0},
        {0.0045, 1, 0, 0.005, 3},
    };
    for (const Case& c : cases) {
        GraphScale scale;
        // With a lower end of 0, five times the value makes the range whose fifth is wanted: 6.4
        // gives 0 to 32 and a step of 5, while 0.0045 gives 0 to 0.0225 and a step of 0.005. Mode
        // 0 fills the integer step, mode 1 the decimal step and its count of decimals.
        ScaleFromRange(scale, c.fifth * 5, 0);
        EXPECT_EQ(scale.mode, c.mode) << c.fifth;
        EXPECT_EQ(scale.integerStep, c.integerStep) << c.fifth;
        EXPECT_DOUBLE_EQ(scale.decimalStep, c.decimalStep) << c.fifth;
        EXPECT_EQ(scale.decimals, c.decimals) << c.fifth;
    }
}

// A range of zero has no scale: the axes are drawn without ticks, and
// nothing divides by the empty range.
TEST(GraphPictures, AnEmptyRangeDrawsBareAxes)
{
    GraphScale scale;
    ScaleFromRange(scale, 0, 0);
    EXPECT_EQ(scale.mode, -1);
    // A usable pixel size is given on purpose, so mode -1 alone has to keep the ticks away.
    scale.pixelsPerUnit = 1.0;
    GraphBars none;
    GraphCanvas canvas;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(nullptr, canvas.DC(), CGraph::kFlat, kChart, none, scale, nullptr);
    EXPECT_EQ(canvas.DC()->GetPixel(kChart.left - 5, kBaseline - 30), kWhite) << "no tick";
    // The black axis shows that the painter did run, so the white pixel before it means a missing
    // tick and not an empty picture.
    EXPECT_EQ(canvas.DC()->GetPixel(kChart.left, kBaseline - 30), RGB(0, 0, 0)) << "the y axis";
}

namespace {

constexpr int kPrinterDpi = 600;
constexpr int kPrintWidth = 1400, kPrintHeight = 1000;

// Rows of `x` between `top` and `bottom` that are not white.
int InkedRows(const QImage& image, int x, int top, int bottom)
{
    int rows = 0;
    // The range is clamped to the image's height, so a caller may pass a span that reaches over an
    // edge. x is not clamped and must lie inside the image. Gaps are not noticed, as the rows are
    // only counted.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        rows += image.pixel(x, y) != qRgb(255, 255, 255);
    return rows;
}

} // namespace

// Printed through a document of 600 pixels per inch the painter's sizes,
// given in screen pixels and points, come out in printer pixels: the axis
// pen of half a point, the 10-pixel ticks, the 6-pixel arrowheads, the label
// font and the pie's 13 points of thickness.
TEST(GraphPictures, APrintedChartHasItsSizesInPrinterPixels)
{
    CFormDocument printer;
    // The painter takes its resolution from these two fields, so a memory bitmap can stand for the
    // printed page.
    printer.m_nLogPixelsX = kPrinterDpi;
    printer.m_nLogPixelsY = kPrinterDpi;
    const int pen = kPrinterDpi / 144;             // half a point: 4.17
    const int tick = 10 * kPrinterDpi / 96;        // 62.5: a screen tick is 10
    const int arrow = 6 * kPrinterDpi / 96;        // 37.5
    const RECT chart{300, 60, 1300, 900};
    const POINT origin{300, 700};
    GraphScale scale;
    ScaleFromRange(scale, 90, -30);
    // The positions below depend on this step: 20 units at 6 pixels each give the spacing of 120,
    // so the first tick above the axis is at y 580.
    ASSERT_EQ(scale.integerStep, 20);
    scale.pixelsPerUnit = 6.0;
    const int spacing = 120;
    CFont screenFont;
    LOGFONTA lf{};
    lf.lfHeight = -12;   // 9 points on the screen
    ASSERT_TRUE(screenFont.CreateFontIndirect(&lf));

    GraphCanvas canvas(kPrintWidth, kPrintHeight);
    CGraph graph;
    graph.SetOrigin(origin);
    graph.DrawAxes(&printer, canvas.DC(), chart, scale, &screenFont);
    const QImage axes = canvas.Image();
    EXPECT_EQ(InkedRows(axes, 800, origin.y - 20, origin.y + 20), pen) << "the x axis";
    const int y = origin.y - spacing;
    EXPECT_EQ(InkedRows(axes, origin.x - tick + 2, y - 10, y + 10), pen) << "the tick reaches 62 pixels left";
    // The column is x 1266, just behind the tip, and the rows are 653 to 689. They end 10 above
    // the axis so that the axis line itself is not counted as the arrowhead.
    EXPECT_GT(InkedRows(axes, chart.right - arrow + 3, origin.y - arrow - 10, origin.y - 10), 0) << "arrowhead";
    // The label "20" left of the tick: its digits stand about 9 points high.
    int labelRows = 0;
    // A row counts once however many of its pixels are inked. Only x below 236 is searched, which
    // keeps the tick, starting at about 238, out of the label's height.
    for (int row = y - 80; row < y + 80; ++row) {
        bool inked = false;
        for (int x = 0; x < origin.x - tick - 2 && !inked; ++x)
            inked = axes.pixel(x, row) != qRgb(255, 255, 255);
        labelRows += inked;
    }
    EXPECT_GT(labelRows, 30) << "a screen-sized label would be about 9 rows";
    EXPECT_LT(labelRows, 80);

    GraphBars one;
    one.heights = {50};
    one.colours = {RGB(220, 40, 40)};
    one.lefts = {100};
    one.rights = {700};
    GraphCanvas pieCanvas(kPrintWidth, kPrintHeight);
    const RECT pieRect{100, 100, 700, 400};
    graph.Draw(&printer, pieCanvas.DC(), CGraph::kPie, pieRect, one, scale, nullptr);
    const int thickness = 13 * kPrinterDpi / 72;   // 108.3
    const int inset = 2 * kPrinterDpi / 96;        // 12.5
    // The column at x 400 passes through the middle of the pie. Its height is the rectangle's 300
    // less 12 at the top and bottom, plus 108 of thickness: 384, give or take 3.
    EXPECT_NEAR(InkedRows(pieCanvas.Image(), 400, 0, kPrintHeight), 300 - 2 * inset + thickness, 3);
}
