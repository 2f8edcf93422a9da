// The chart painter drawn into bitmaps: each kind against its kept picture,
// and the rules a picture shows plainly (slices, bands, shading, scales).
// ORVANE_WRITE_PICTURES=1 writes the kept pictures anew after a wanted change.
#include "forms/Graph.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "tests/SourceDir.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPictureWidth = 260, kPictureHeight = 170;
constexpr COLORREF kWhite = RGB(255, 255, 255);
const RECT kChart{40, 10, 250, 150};
constexpr int kBaseline = 110;

std::string PicturePath(const std::string& name)
{
    return std::string(TestSourceDir()) + "/tests/forms/pictures/" + name + ".png";
}

// A white bitmap selected into a memory device context for as long as it lives.
class GraphCanvas {
public:
    GraphCanvas()
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateBitmap(kPictureWidth, kPictureHeight, 1, 32, nullptr);
        m_old = m_dc.SelectObject(&m_bitmap);
        const RECT all{0, 0, kPictureWidth, kPictureHeight};
        m_dc.FillSolidRect(&all, kWhite);
    }
    ~GraphCanvas() { m_dc.SelectObject(m_old); }
    CDC* DC() { return &m_dc; }
    QImage Image() const { return m_bitmap.Image()->convertToFormat(QImage::Format_RGB32); }
    int CountColour(COLORREF colour)
    {
        int n = 0;
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                n += m_dc.GetPixel(x, y) == colour;
        return n;
    }

private:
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
    scale.pixelsPerUnit = 1.0;
    return scale;
}

QImage DrawKind(int kind, const GraphBars& bars)
{
    GraphCanvas canvas;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(canvas.DC(), kind, kChart, bars, SampleScale(), nullptr);
    return canvas.Image();
}

} // namespace

TEST(GraphPictures, EachKindMatchesItsKeptPicture)
{
    const bool write = std::getenv("ORVANE_WRITE_PICTURES") != nullptr;
    for (int kind = CGraph::kFlat; kind <= CGraph::kCylinder; ++kind) {
        const QImage drawn = DrawKind(kind, SampleBars());
        const std::string path = PicturePath("graph-kind-" + std::to_string(kind));
        if (write)
            ASSERT_TRUE(drawn.save(QString::fromStdString(path))) << path;
        QImage kept;
        ASSERT_TRUE(kept.load(QString::fromStdString(path))) << path;
        EXPECT_TRUE(kept.convertToFormat(QImage::Format_RGB32) == drawn) << "kind " << kind;
    }
}

TEST(GraphPictures, OtherKindsDrawNothing)
{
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
    without.heights.erase(without.heights.begin());
    without.colours.erase(without.colours.begin());
    without.lefts.pop_back();
    without.rights.pop_back();
    EXPECT_TRUE(DrawKind(CGraph::kPie, withZero) == DrawKind(CGraph::kPie, without));

    GraphCanvas canvas;
    CGraph().Draw(canvas.DC(), CGraph::kPie, kChart, withZero, SampleScale(), nullptr);
    EXPECT_EQ(canvas.CountColour(withZero.colours[0]), 0);
    EXPECT_GT(canvas.CountColour(withZero.colours[1]), 0);
    EXPECT_GT(canvas.CountColour(withZero.colours[2]), 0);
}

TEST(GraphPictures, ALastValueAloneMakesAWholePie)
{
    GraphBars bars = SampleBars();
    bars.heights = {0, 0, 0, 50};
    GraphCanvas canvas;
    CGraph().Draw(canvas.DC(), CGraph::kPie, kChart, bars, SampleScale(), nullptr);
    const int cx = (kChart.left + kChart.right) / 2, cy = (kChart.top + kChart.bottom) / 2;
    // Left, right, above and below the centre: the one colour all round.
    for (POINT p : {POINT{cx - 60, cy}, POINT{cx + 60, cy - 25}, POINT{cx, cy - 30}, POINT{cx, cy + 20}})
        EXPECT_EQ(canvas.DC()->GetPixel(p.x, p.y), bars.colours[3]) << p.x << "," << p.y;
}

TEST(GraphPictures, OneBarDrawsNoBand)
{
    GraphBars one = SampleBars();
    one.heights.resize(1);
    one.colours.resize(1);
    one.lefts.resize(1);
    one.rights.resize(1);
    GraphCanvas band;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(band.DC(), CGraph::kBand, kChart, one, SampleScale(), nullptr);
    EXPECT_TRUE(graph.AxesDrawn());
    GraphCanvas axesOnly;
    CGraph bare;
    bare.SetOrigin(POINT{kChart.left, kBaseline});
    bare.DrawAxes(axesOnly.DC(), kChart, SampleScale(), nullptr);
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
    EXPECT_GT(GetGValue(middle), GetGValue(colour) + 100) << "the middle is near white";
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
    scale.pixelsPerUnit = 1.0;
    GraphBars none;
    GraphCanvas canvas;
    CGraph graph;
    graph.SetOrigin(POINT{kChart.left, kBaseline});
    graph.Draw(canvas.DC(), CGraph::kFlat, kChart, none, scale, nullptr);
    EXPECT_EQ(canvas.DC()->GetPixel(kChart.left - 5, kBaseline - 30), kWhite) << "no tick";
    EXPECT_EQ(canvas.DC()->GetPixel(kChart.left, kBaseline - 30), RGB(0, 0, 0)) << "the y axis";
}
