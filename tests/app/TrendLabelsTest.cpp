// The names of a trend chart's time buckets and the position tip.
#include "trend/TrendLabels.h"
#include "trend/TrendStatements.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row holds the values of one axis, a bucket index counted from zero and the name that bucket
// must get. The first test copies a row into a TrendAxis and checks both results of
// TrendDateLabel, the text and the end flag. The second checks the tip that joins a bucket's
// place, the bucket count and a label.
struct TrendLabelCase {
    int granularity;
    bool comparison;
    COleDateTime start;
    int bucket;
    const char* expected; // UTF-8; null: the end of the axis
};

} // namespace

TEST(TrendLabels, ABucketIsNamedByItsPlaceFromTheStart)
{
    // The starts make the buckets cross a boundary: November plus 3 months is February 2002, July
    // plus 2 quarters is the first quarter of 2002, and 5 March plus 27 days is 1 April.
    const COleDateTime november2001(2001, 11, 1, 0, 0, 0);
    const COleDateTime july2001(2001, 7, 1, 0, 0, 0);
    const COleDateTime march2001(2001, 3, 5, 0, 0, 0);
    const COleDateTime year2000(2000, 1, 1, 0, 0, 0);
    const TrendLabelCase cases[] = {
        {kTrendDay, false, march2001, 0, "2001年03月05日"},
        {kTrendDay, false, march2001, 27, "2001年04月01日"},
        {kTrendMonth, false, november2001, 3, "2002年02月"},
        {kTrendMonth, false, november2001, 1, "2001年12月"},
        {kTrendQuarter, false, july2001, 2, "2002年第1季度"},
        {kTrendQuarter, false, july2001, 1, "2001年第4季度"},
        {kTrendYear, false, july2001, 3, "2004年"},
        {kTrendWeek, false, july2001, 8, "第9周"},
        {kTrendHour, false, march2001, 7, "2001-03-05 ; 7"},
        {kTrendMinute, false, march2001, 7 * 60 + 5, "2001-03-05 ; 7:5"},
        {kTrendSecond, false, march2001, 61, "2001-03-05 ; 0:1:1"},
        // A comparison names the part of the common year or day alone.
        {kTrendMonth, true, year2000, 2, "03月"},
        {kTrendQuarter, true, year2000, 3, "4季度"},
        {kTrendQuarter, true, year2000, 4, nullptr},
        {kTrendHour, true, year2000, 9, "9点"},
        {kTrendHour, true, year2000, 24, nullptr},
        {kTrendMinute, true, year2000, 7 * 60 + 5, "07:05"},
        {kTrendMinute, true, year2000, 1440, nullptr},
    };
    for (const TrendLabelCase& c : cases) {
        TrendAxis axis;
        axis.granularity = c.granularity;
        axis.comparison = c.comparison;
        axis.start = c.start;
        // Rows without comparison end where they start, yet their later buckets must still be
        // named. In a comparison, hour 24 and minute 1440 must report the end although 31 December
        // is months away.
        axis.end = c.comparison ? COleDateTime(2000, 12, 31, 0, 0, 0) : c.start;
        // Starts FALSE, so a TRUE below can only come from the call.
        BOOL end = FALSE;
        const CString label = TrendDateLabel(axis, c.bucket, &end);
        if (c.expected) {
            EXPECT_FALSE(end) << c.granularity << "/" << c.bucket;
            EXPECT_EQ(label.ToUtf8(), c.expected) << c.granularity << "/" << c.bucket;
        } else {
            EXPECT_TRUE(end) << c.granularity << "/" << c.bucket << " is past the end";
            EXPECT_TRUE(label.IsEmpty());
        }
    }
}

TEST(TrendLabels, ThePositionTipCountsFromOneAndAddsTheLabel)
{
    // Index 9 counts from zero and shows as 10.
    EXPECT_EQ(TrendPositionTip(9, 40, CString::FromUtf8("2002年02月")).ToUtf8(), "列: 10 [共40列]\n2002年02月");
    EXPECT_EQ(TrendPositionTip(0, 1, CString()).ToUtf8(), "列: 1 [共1列]") << "no line for an empty label";
}
