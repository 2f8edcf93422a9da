// Points to screen pixels and back at the screen's resolution.
#include "units/ScreenScale.h"

#include <climits>
#include <iterator>
#include <gtest/gtest.h>

namespace {

TEST(ScreenScale, PointsToPixelsAt96Dpi)
{
    ASSERT_EQ(CScreenScale::m_nLogPixelsX, 96);
    struct Case {
        float points;
        float zoom;
        int pixels;
    } const cases[] = {
        {0.5f, 1.0f, 1},     // below one pixel but not zero: the minimum
        {0.0005f, 1.0f, 0},  // below the threshold
        {0.0009f, 1.0f, 0},
        {0.001f, 1.0f, 1},
        {72.0f, 1.0f, 96},   // whole sizes land on whole pixels
        {9.0f, 1.0f, 12},
        {72.0f, 0.5f, 48},
        {-3.0f, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScreenScale::PointsToPixelsX(c.points, c.zoom), c.pixels) << c.points << " at " << c.zoom;
    EXPECT_EQ(CScreenScale::PointsToPixelsX(0.5f), 1);
    EXPECT_EQ(CScreenScale::PointsToPixelsX(0.0005f), 0);
    EXPECT_EQ(CScreenScale::IntPointsToPixelsX(-72, 1.0f), -96);
    EXPECT_EQ(CScreenScale::IntPointsToPixelsX(0, 1.0f), 0);
    // Products beyond an int are worked out wide; results beyond it stop at its ends.
    EXPECT_EQ(CScreenScale::IntPointsToPixelsX(30000000, 1.0f), 40000000);
    EXPECT_EQ(CScreenScale::IntPointsToPixelsX(INT_MAX, 1.0f), INT_MAX);
    EXPECT_EQ(CScreenScale::IntPointsToPixelsX(INT_MIN, 1.0f), INT_MIN);
    EXPECT_EQ(CScreenScale::PointsToPixelsX(3.0e38f, 64.0f), INT_MAX);
    EXPECT_FLOAT_EQ(CScreenScale::PixelsToPointsX(96), 72.0f);
}

// Conversions keep their last answers: asked in turns for more sizes, zooms
// and resolutions than are kept, each answer is still its own.
TEST(ScreenScale, KeptAnswersBelongToTheirSizeZoomAndResolution)
{
    struct Restore {
        ~Restore() { CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96; }
    } restore;
    CScreenScale::m_nLogPixelsX = 96;
    CScreenScale::m_nLogPixelsY = 120;
    struct Case {
        bool vertical;
        float points;
        float zoom;
        int pixels;
    } const cases[] = {
        {false, 9.0f, 1.0f, 12},  {true, 9.0f, 1.0f, 15},   {false, 9.0f, 2.0f, 24},  {false, 12.0f, 1.0f, 16},
        {false, 2.0f, 1.0f, 2},   {true, 2.0f, 1.0f, 3},    {false, 9.0f, 1.5f, 18},  {false, 10.5f, 1.0f, 14},
        {true, 12.0f, 0.5f, 10},  {false, 12.0f, 0.5f, 8},  {false, -0.0f, 1.0f, 0},  {true, 9.0f, 2.0f, 30},
    };
    // Each round another order, so that no answer always follows the same one.
    for (const size_t step : {1, 5, 7})
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[(i * step + step) % std::size(cases)];
            const int pixels = c.vertical ? CScreenScale::PointsToPixelsY(c.points, c.zoom)
                                          : CScreenScale::PointsToPixelsX(c.points, c.zoom);
            EXPECT_EQ(pixels, c.pixels) << (c.vertical ? "y " : "x ") << c.points << " at " << c.zoom;
        }
    // The resolution is part of what an answer was worked out from.
    CScreenScale::m_nLogPixelsX = 144;
    EXPECT_EQ(CScreenScale::PointsToPixelsX(9.0f, 1.0f), 18);
    CScreenScale::m_nLogPixelsX = 96;
    EXPECT_EQ(CScreenScale::PointsToPixelsX(9.0f, 1.0f), 12);
}

} // namespace
