/*
 * Checks the free rectangle functions: which edges count as inside, how moving and growing add up,
 * and how empty rectangles affect intersection and union.
 */
#include "platform/core/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectFunctions, FreeFunctionsFollowTheRectRules)
{
    RECT r;
    ASSERT_TRUE(SetRect(&r, 10, 20, 30, 40));
    EXPECT_TRUE(PtInRect(&r, POINT{10, 20}));
    EXPECT_FALSE(PtInRect(&r, POINT{30, 20})); // right edge excluded
    EXPECT_FALSE(PtInRect(&r, POINT{10, 40})); // bottom edge excluded
    // The move gives (0, 0, 20, 20); growing by 1 and 2 then pushes every side outwards.
    OffsetRect(&r, -10, -20);
    InflateRect(&r, 1, 2);
    EXPECT_TRUE(EqualRect(&r, CRect(-1, -2, 21, 22)));

    const RECT a = CRect(0, 0, 10, 10), b = CRect(20, 20, 30, 30);
    // Starts non-zero, so the zero check proves that the failed call wrote it.
    RECT out = CRect(1, 2, 3, 4);
    EXPECT_FALSE(IntersectRect(&out, &a, &b));
    EXPECT_TRUE(CRect(out).IsRectNull()); // an empty result is all zeros
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_TRUE(EqualRect(&out, CRect(0, 0, 30, 30)));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

TEST(RectFunctions, UnionOfTwoEmptyRectanglesIsEmpty)
{
    // Zero width makes e1 empty; e2 is empty because its right and bottom lie before its left and
    // top.
    const RECT e1 = CRect(5, 5, 5, 9), e2 = CRect(7, 7, 3, 3);
    RECT out = CRect(1, 2, 3, 4);
    EXPECT_FALSE(UnionRect(&out, &e1, &e2));
    EXPECT_TRUE(CRect(out).IsRectNull());
    EXPECT_TRUE(UnionRect(&out, &e1, CRect(0, 0, 2, 2)));
    EXPECT_TRUE(EqualRect(&out, CRect(0, 0, 2, 2)));
}

} // namespace
