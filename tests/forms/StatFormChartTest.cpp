// The row charts of statistics: bar heights and origin from a row's values,
// the scale steps, which kinds draw a chart, and a negative bar drawn below
// the moved origin.
#include "forms/Graph.h"
#include "forms/StatForm.h"
#include "forms/StatFormSql.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

#include <gtest/gtest.h>

#include <vector>

// Heights are signed pixels measured from the baseline, which is itself a y position growing
// downwards. With -25 and 75 the span of 100 fills 100 pixels, so the lowest value takes 25 and
// the baseline moves from 100 up to 75. With -10 and -40 a unit is 2.5 pixels, giving -25 and -100
// from a baseline at the top.
TEST(StatFormChart, RowValuesGiveHeightsAboveOrBelowTheirOrigin)
{
    // Chart area from 0 to 100 pixels.
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<int> heights;
        int baseline;
        bool baselineOnly;
    } cases[] = {
        {"positive values share the range", {50, 100}, {50, 100}, 100, false},
        {"one negative value hangs below an origin at the top", {-20}, {-100}, 0, false},
        {"one positive value rises from the bottom", {20}, {100}, 100, false},
        {"mixed signs move the origin up by the lowest", {-25, 75}, {-25, 75}, 75, false},
        {"all negative", {-10, -40}, {-25, -100}, 0, false},
        {"all zero draws only the baseline", {0, 0, 0}, {0, 0, 0}, 100, true},
        {"one zero value", {0}, {0}, 100, true},
    };
    for (const Case& c : cases) {
        const StatRowChart chart = MakeStatRowChart(c.values, 0, 100);
        EXPECT_EQ(chart.heights, c.heights) << c.what;
        EXPECT_EQ(chart.baseline, c.baseline) << c.what;
        EXPECT_EQ(chart.baselineOnly != FALSE, c.baselineOnly) << c.what;
    }
}

// The step is chosen near a fifth of the range. It is not simply rounded down: 37.5 becomes 20,
// but 450 becomes 500, so the cut between 2 and 5 lies somewhere from 3.75 to 4.5.
TEST(StatFormChart, ScaleStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    // Mode 0 uses the integer step, mode 1 the decimal step with its decimals, and -1 means no
    // usable scale. Fields that belong to another mode stay 0 and are not compared.
    struct Case {
        double range;
        int mode;
        long long integerStep;
        double decimalStep;
        int decimals;
    } cases[] = {
        {187.5, 0, 20, 0, 0},  // a fifth is 37.5
        {2250, 0, 500, 0, 0},  // 450
        {8.5, 0, 1, 0, 0},     // 1.7
        {5, 0, 1, 0, 0},       // exactly 1
        {0.17, 1, 0, 0.02, 2}, // 0.034
        {0.000004, -1, 0, 0, 0},
        {0, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GraphScale scale;
        ScaleFromRange(scale, c.range, 0);
        EXPECT_EQ(scale.mode, c.mode) << c.range;
        if (c.mode == 0) {
            EXPECT_EQ(scale.integerStep, c.integerStep) << c.range;
        }
        if (c.mode == 1) {
            EXPECT_DOUBLE_EQ(scale.decimalStep, c.decimalStep) << c.range;
            EXPECT_EQ(scale.decimals, c.decimals) << c.range;
        }
    }
}

// The external chart kinds count as drawing no chart and share menu 278 with the other external
// kinds and the classified one.
TEST(StatFormChart, OnlyTheOwnDatabaseChartKindsDrawAChartAndOfferItsMenu)
{
    struct Case {
        int code;
        bool chart;
        UINT menu;
    } cases[] = {
        {stat_code::kSingle, false, 366},         {stat_code::kSingleChart, true, 294},
        {stat_code::kExtSingle, false, 278},      {stat_code::kExtSingleChart, false, 278},
        {stat_code::kMulti, false, 432},          {stat_code::kMultiChart, true, 443},
        {stat_code::kExtMulti, false, 278},       {stat_code::kExtMultiChart, false, 278},
        {stat_code::kClassified, false, 278},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsChartStatCode(c.code) != FALSE, c.chart) << std::hex << c.code;
        EXPECT_EQ(CStatForm::ContextMenuIdOf(c.code), c.menu) << std::hex << c.code;
    }
}

// Drawn into a bitmap: the negative bar's colour lies below the origin,
// none above it.
TEST(StatFormChart, ANegativeBarIsPaintedBelowTheOrigin)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(200, 120, 1, 32, nullptr));
    // The previous bitmap is kept and selected again at the end, because the bitmap is destroyed
    // before the device context and must not be selected in it then.
    CBitmap* old = dc.SelectObject(&bitmap);
    const RECT white{0, 0, 200, 120};
    dc.FillSolidRect(&white, RGB(255, 255, 255));
    // The values span 120 over 100 pixels, so the bars are -25 and 75 high and the baseline is 110
    // - 25 = 85. The samples ten pixels away, at 95 and 75, fall well inside the bars.
    const StatRowChart chart = MakeStatRowChart({-30, 90}, 10, 110);
    GraphBars bars;
    bars.heights = chart.heights;
    bars.colours = {RGB(255, 0, 0), RGB(0, 0, 255)};
    bars.lefts = {40, 100};
    bars.rights = {100, 160};
    CGraph graph;
    graph.SetOrigin(POINT{40, chart.baseline});
    // The chart is const, so Draw gets a copy of its scale.
    GraphScale scale = chart.scale;
    // The top and bottom of the area, 10 and 110, must match those given to MakeStatRowChart;
    // otherwise heights and baseline would not fit the axes.
    graph.Draw(nullptr, &dc, CGraph::kFlat, RECT{40, 10, 190, 110}, bars, scale, nullptr);
    EXPECT_TRUE(graph.AxesDrawn());
    // The middle of the first bar, which runs from 40 to 100. The second bar is sampled at 130 in
    // the same way.
    const int middle = 70;
    EXPECT_EQ(dc.GetPixel(middle, chart.baseline + 10), RGB(255, 0, 0)) << "below the origin";
    EXPECT_EQ(dc.GetPixel(middle, chart.baseline - 10), RGB(255, 255, 255)) << "nothing above it";
    EXPECT_EQ(dc.GetPixel(130, chart.baseline - 10), RGB(0, 0, 255));
    dc.SelectObject(old);
}
