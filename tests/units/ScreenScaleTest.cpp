// Points to screen pixels and back at the screen's resolution.
#include "units/ScreenScale.h"

#include <climits>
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

} // namespace
