// Stored date values split into parts and made back, at the edges of a day and
// of the range the engine accepts.
#include "platform/dao/JetDate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SplitCase {
    double value;
    bool ok;
    int year, month, day, hour, minute, second, dayOfWeek;
};

TEST(JetDate, SplitsValuesEitherSideOfTheEpochAndRoundsToTheSecond)
{
    const SplitCase cases[] = {
        {0.0, true, 1899, 12, 30, 0, 0, 0, 7},
        {-1.25, true, 1899, 12, 29, 6, 0, 0, 6},
        {36526.5, true, 2000, 1, 1, 12, 0, 0, 7},
        // A time a hair before midnight rounds into the next day, forward in
        // time also before the epoch.
        {1.9999999999, true, 1900, 1, 1, 0, 0, 0, 2},
        {-1.9999999999, true, 1899, 12, 30, 0, 0, 0, 7},
        {-657434.0, true, 100, 1, 1, 0, 0, 0, 6},
        {-657434.9999999999, true, 100, 1, 2, 0, 0, 0, 7},
        {2958465.0 + 86399.0 / 86400.0, true, 9999, 12, 31, 23, 59, 59, 6},
        // Rounding past the last second of 9999 leaves the range.
        {2958465.9999999999, false, 0, 0, 0, 0, 0, 0, 0},
        {-657435.0, false, 0, 0, 0, 0, 0, 0, 0},
        {NAN, false, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.value);
        jet::DateParts p;
        ASSERT_EQ(jet::SplitDate(c.value, p), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(p.year, c.year);
        EXPECT_EQ(p.month, c.month);
        EXPECT_EQ(p.day, c.day);
        EXPECT_EQ(p.hour, c.hour);
        EXPECT_EQ(p.minute, c.minute);
        EXPECT_EQ(p.second, c.second);
        EXPECT_EQ(p.dayOfWeek, c.dayOfWeek);
    }
}

TEST(JetDate, MadeDatesSplitBackAndBadPartsAreRefused)
{
    double v = 0;
    ASSERT_TRUE(jet::MakeDate(1899, 12, 29, 6, 0, 0, v));
    EXPECT_DOUBLE_EQ(v, -1.25);
    ASSERT_TRUE(jet::MakeDate(2004, 2, 29, 23, 59, 59, v));
    jet::DateParts p;
    ASSERT_TRUE(jet::SplitDate(v, p));
    EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 20040229);
    EXPECT_EQ(p.hour * 10000 + p.minute * 100 + p.second, 235959);
    EXPECT_EQ(p.dayOfYear, 60);
    EXPECT_FALSE(jet::MakeDate(2005, 2, 29, 0, 0, 0, v));
    EXPECT_FALSE(jet::MakeDate(99, 12, 31, 0, 0, 0, v));
    EXPECT_FALSE(jet::MakeDate(2005, 1, 1, 24, 0, 0, v));
}

} // namespace
