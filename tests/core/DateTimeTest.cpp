/*
 * Checks date and time classes against fixed tables: day numbers to calendar parts and back,
 * ordering, spans, text output, text parsing, the system time record and local time. Most
 * COleDateTime checks end in ExpectParts, which compares the calendar parts of a result with a
 * Moment. The rule behind the odd numbers is that a date's whole part picks the day, counted from
 * 1899-12-30, and its fraction counts forward from that day's start even when the number is
 * negative. Results are therefore compared as parts or as linear time, since raw numbers below
 * zero neither sort nor subtract like time.
 */
#include "platform/core/OleDateTime.h"
#include "platform/core/SystemTime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

namespace {

// GBK words used in date texts.
#define NIAN "\xC4\xEA"
#define YUE "\xD4\xC2"
#define RI "\xC8\xD5"
#define SHI "\xCA\xB1"
#define FEN "\xB7\xD6"
#define MIAO "\xC3\xEB"
// Works as a PM mark after a clock time: the parse table expects 3:05 followed by it to read as
// 15:05.
#define XIAWU "\xCF\xC2\xCE\xE7"

// Plain parts with no checking, so the out-of-range tables can also hold impossible values such as
// month 0 or hour 24.
struct Moment {
    int year, month, day, hour, minute, second;
};

// The status is asserted first because the parts of an invalid date carry no meaning. A failed
// ASSERT leaves only this helper, so the calling test carries on with its next line.
void ExpectParts(const COleDateTime& dt, const Moment& m)
{
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), m.year);
    EXPECT_EQ(dt.GetMonth(), m.month);
    EXPECT_EQ(dt.GetDay(), m.day);
    EXPECT_EQ(dt.GetHour(), m.hour);
    EXPECT_EQ(dt.GetMinute(), m.minute);
    EXPECT_EQ(dt.GetSecond(), m.second);
}

// Day numbers both ways, across 1899-12-30 and the ends of the range.
TEST(COleDateTimeDays, DayNumbersBothWays)
{
    struct Case {
        Moment m;
        // Whole days from 1899-12-30 plus a fraction of a day. For -2.75 the day is -2, which is
        // 1899-12-28, and 0.75 of a day forward gives 18:00.
        double date;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0}, 0.0},
        {{1899, 12, 30, 12, 0, 0}, 0.5},
        {{1899, 12, 31, 0, 0, 0}, 1.0},
        {{1900, 1, 1, 0, 0, 0}, 2.0},
        {{1900, 3, 1, 0, 0, 0}, 61.0}, // 1900 has no 29 February
        {{1899, 12, 29, 0, 0, 0}, -1.0},
        {{1899, 12, 29, 6, 0, 0}, -1.25}, // the fraction counts forward from the day's start
        {{1899, 12, 28, 18, 0, 0}, -2.75},
        {{2000, 2, 29, 0, 0, 0}, 36585.0},
        {{2005, 12, 31, 10, 5, 0}, 38717.0 + (10 * 3600 + 5 * 60) / 86400.0},
        {{100, 1, 1, 0, 0, 0}, -657434.0},
        {{9999, 12, 31, 23, 59, 59}, 2958465.0 + 86399 / 86400.0},
    };
    // Each row runs in both directions: parts to number through SetDateTime, then number to parts
    // through the constructor. An error made the same way in both directions would still show,
    // because each side is compared with the table and not with the other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        COleDateTime set;
        // SetDateTime returns 0 when the parts form a date and 1 when they do not.
        EXPECT_EQ(set.SetDateTime(c.m.year, c.m.month, c.m.day, c.m.hour, c.m.minute, c.m.second), 0);
        // Compared within a few units in the last place, since fractions such as 36300/86400 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(set.m_dt, c.date);
        ExpectParts(COleDateTime(c.date), c.m);
    }
}

// Day 0 has two spellings. The whole part of -0.5 is 0 and its fraction counts forward, so it is
// noon on 1899-12-30, just as 0.5 is. Equality and order must treat the two numbers as one moment.
TEST(COleDateTimeDays, MinusHalfIsTheSameMomentAsPlusHalf)
{
    ExpectParts(COleDateTime(-0.5), {1899, 12, 30, 12, 0, 0});
    EXPECT_TRUE(COleDateTime(-0.5) == COleDateTime(0.5));
    EXPECT_FALSE(COleDateTime(-0.5) < COleDateTime(0.5));
    EXPECT_FALSE(COleDateTime(0.5) < COleDateTime(-0.5));
}

TEST(COleDateTimeDays, OrderFollowsTimeNotTheNumber)
{
    // -1.75 is 1899-12-29 18:00, later than -1.25 (06:00 the same day).
    EXPECT_TRUE(COleDateTime(-1.75) > COleDateTime(-1.25));
    // 1899-12-29 06:00 against 1899-12-30 06:00: here the number and the time agree.
    EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-0.25));
    // -2.0 is midnight at the start of 1899-12-28, while -1.9 is 21:36 on 1899-12-29.
    EXPECT_TRUE(COleDateTime(-2.0) < COleDateTime(-1.9));
}

TEST(COleDateTimeDays, PartsRoundToTheNearestSecond)
{
    // Less than a tenth of a millisecond before midnight, so rounding must carry into the next day
    // and not give 24:00:00 or 23:59:60.
    ExpectParts(COleDateTime(1.0 - 1e-9), {1899, 12, 31, 0, 0, 0});
    // The same carry below zero: day -1 at 86399.6 seconds rounds to 86400, which is the start of
    // day 0.
    ExpectParts(COleDateTime(-1.0 - (86399.6 / 86400.0)), {1899, 12, 30, 0, 0, 0});
    // 0.4 seconds past noon rounds down to 12:00:00, and the 0.6 seconds of the next line rounds
    // up to 12:00:01.
    ExpectParts(COleDateTime(0.5 + 0.4 / 86400.0), {1899, 12, 30, 12, 0, 0});
    ExpectParts(COleDateTime(0.5 + 0.6 / 86400.0), {1899, 12, 30, 12, 0, 1});
}

// Covers the century rule: 1900 and 2100 divide by 100 but not by 400 and have no 29 February,
// while 1600, 2000 and 2400 do.
TEST(COleDateTimeDays, LeapYears)
{
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1600, true}, {1900, false}, {2000, true}, {2004, true}, {2005, false}, {2100, false}, {2400, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        COleDateTime dt;
        EXPECT_EQ(dt.SetDate(c.year, 2, 29), c.leap ? 0 : 1);
        EXPECT_EQ(dt.GetStatus(), c.leap ? COleDateTime::valid : COleDateTime::invalid);
        // The same object is used again after a refused date, so a successful SetDate must also
        // bring the status back to valid.
        ASSERT_EQ(dt.SetDate(c.year, 12, 31), 0);
        EXPECT_EQ(dt.GetDayOfYear(), c.leap ? 366 : 365);
    }
}

TEST(COleDateTimeDays, OutOfRangeIsInvalid)
{
    // The first two values lie one day outside the range, whose ends are -657434 (year 100) and
    // 2958465 (year 9999). The others are far too large, not a number or infinite, and must be
    // caught before any conversion to an integer day.
    for (double d : {-657435.0, 2958466.0, 1e300, -1e300, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(d);
        const COleDateTime dt(d);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        // An invalid date answers -1 for its parts and formats as an empty string, so callers get
        // no plausible but false date.
        EXPECT_EQ(dt.GetYear(), -1);
        EXPECT_EQ(dt.Format("%Y"), CString());
    }
    COleDateTime dt;
    // Each row has a single field one step outside its range, such as 31 April, hour 24 or second
    // 60. Seconds stop at 59 here, so rounding up to 60 is not open to SetDateTime.
    for (const Moment& m : {Moment{99, 12, 31, 0, 0, 0}, Moment{10000, 1, 1, 0, 0, 0}, Moment{2005, 0, 1, 0, 0, 0},
                            Moment{2005, 4, 31, 0, 0, 0}, Moment{2005, 1, 1, 24, 0, 0}, Moment{2005, 1, 1, 0, 60, 0},
                            Moment{2005, 1, 1, 0, 0, 60}, Moment{2005, 1, 1, -1, 0, 0}}) {
        EXPECT_EQ(dt.SetDateTime(m.year, m.month, m.day, m.hour, m.minute, m.second), 1);
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    }
}

TEST(COleDateTimeDays, DayOfWeek)
{
    struct Case {
        double date;
        int dayOfWeek; // 1 = Sunday
    } cases[] = {{0, 7}, {1, 1}, {-1, 6}, {-1.25, 6}, {38717, 7}, {45292, 2} /* 2024-01-01 */};
    // Day 0 is a Saturday, hence 7. Both -1 and -1.25 give Friday, because the fraction moves the
    // clock and not the day.
    for (const Case& c : cases)
        EXPECT_EQ(COleDateTime(c.date).GetDayOfWeek(), c.dayOfWeek) << c.date;
}

TEST(COleDateTimeArithmetic, SpansMoveAlongTheTimeLine)
{
    const COleDateTime d(2005, 12, 31, 10, 5, 0);
    // 10:05 plus a day and a half passes midnight and the year's end, giving 22:05 on 1 January
    // 2006.
    ExpectParts(d + COleDateTimeSpan(1.5), {2006, 1, 1, 22, 5, 0});
    ExpectParts(d - COleDateTimeSpan(365.0), {2004, 12, 31, 10, 5, 0});
    // Across day 0: 1899-12-29 06:00 plus one day is 1899-12-30 06:00.
    const COleDateTime early(-1.25);
    // On a linear scale -1.25 stands at -0.75, so one day more is 0.25. Adding to the raw number
    // would give -0.25, which also reads as 06:00 on 1899-12-30, but is not the form expected
    // here.
    EXPECT_DOUBLE_EQ((early + COleDateTimeSpan(1.0)).m_dt, 0.25);
    // 0.25 less half a day is -0.25 on the linear scale. That is day -1 with 0.75 of the day gone,
    // stored as -1.75.
    EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(0.5)).m_dt, -1.75);
    // Subtracting the raw numbers would give 1.5 days; the true distance from 06:00 to 06:00 on
    // the next day is 1.
    EXPECT_DOUBLE_EQ((COleDateTime(0.25) - early).GetTotalDays(), 1.0);
    EXPECT_DOUBLE_EQ((COleDateTime(2006, 1, 1, 0, 0, 0) - COleDateTime(2005, 12, 31, 12, 0, 0)).GetTotalDays(), 0.5);

    COleDateTime moved = d;
    // The span's arguments are days, hours, minutes and seconds, so this moves the date by two
    // days and one hour.
    moved += COleDateTimeSpan(2, 1, 0, 0);
    ExpectParts(moved, {2006, 1, 2, 11, 5, 0});
}

// An operand's bad status passes into the result, and null stays distinct from invalid. A sum that
// leaves the range becomes invalid even though both operands were good.
TEST(COleDateTimeArithmetic, InvalidOperandsAndResults)
{
    COleDateTime bad;
    bad.SetDate(2005, 2, 30);
    EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ((none + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((bad - COleDateTime(1.0)).GetStatus(), COleDateTimeSpan::invalid);
}

// Spans, unlike dates, are plain signed lengths: -1.25 is minus one day and minus six hours, with
// the sign on each nonzero part.
TEST(COleDateTimeSpanParts, PartsCarryTheSign)
{
    struct Case {
        COleDateTimeSpan span;
        long days, hours, minutes, seconds;
    } cases[] = {
        {COleDateTimeSpan(1.5), 1, 12, 0, 0},
        {COleDateTimeSpan(-1.25), -1, -6, 0, 0},
        {COleDateTimeSpan(3, 4, 5, 6), 3, 4, 5, 6},
        {COleDateTimeSpan(0, 23, 59, 59) + COleDateTimeSpan(0, 0, 0, 1), 1, 0, 0, 0},
    };
    // The last row adds one second to 23:59:59 and must give exactly one day. The sum of two
    // binary fractions may fall slightly short of 1.0, and cutting it off without rounding would
    // then give 0 days 23:59:59.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span.GetTotalDays());
        EXPECT_EQ(c.span.GetDays(), c.days);
        EXPECT_EQ(c.span.GetHours(), c.hours);
        EXPECT_EQ(c.span.GetMinutes(), c.minutes);
        EXPECT_EQ(c.span.GetSeconds(), c.seconds);
    }
    EXPECT_DOUBLE_EQ(COleDateTimeSpan(0.5).GetTotalHours(), 12.0);
}

TEST(COleDateTimeFormat, Conversions)
{
    // The three dates are chosen for their hours: one before noon, one after, and one in the hour
    // past midnight that a 12-hour clock writes as 12 AM.
    const COleDateTime morning(2005, 12, 31, 10, 5, 7);
    const COleDateTime evening(2005, 1, 5, 22, 0, 0);
    const COleDateTime midnight(2005, 1, 5, 0, 30, 0);
    struct Case {
        const COleDateTime* dt;
        const char* format;
        const char* text;
    } cases[] = {
        {&morning, "%m/%d/%Y %H:%M:%S", "12/31/2005 10:05:07"},
        {&evening, "%m/%d/%Y %H:%M:%S", "01/05/2005 22:00:00"},
        {&evening, "%#m/%#d/%Y %#H", "1/5/2005 22"},
        {&morning, "%Y" NIAN "%m" YUE "%d" RI, "2005" NIAN "12" YUE "31" RI},
        {&morning, "%a %A %b %B", "Sat Saturday Dec December"},
        {&morning, "%I:%M %p", "10:05 AM"},
        {&evening, "%I:%M %p", "10:00 PM"},
        {&midnight, "%I:%M %p", "12:30 AM"},
        {&morning, "%j %y %w", "365 05 6"},
        {&evening, "%j %U %W", "005 01 01"},
        {&morning, "%U %W", "52 52"},
        {&morning, "%c|%x|%X", "12/31/05 10:05:07|12/31/05|10:05:07"},
        {&morning, "100%% %Q", "100% %Q"},
    };
    // The rows also fix some less obvious rules: # drops leading zeros, an unknown letter such as
    // %Q is copied unchanged, and GBK bytes around the conversions pass through. Weeks count from
    // the first Sunday for %U and the first Monday for %W. 2005 begins on a Saturday, so 5 January
    // is in week 01 by both counts.
    for (const Case& c : cases)
        EXPECT_EQ(c.dt->Format(c.format), CString(c.text)) << c.format;
    // A negative date must format by its calendar parts, with the quarter day read forward as
    // 06:00.
    EXPECT_EQ(COleDateTime(-1.25).Format("%m/%d/%Y %H:%M:%S"), CString("12/29/1899 06:00:00"));
}

// With no format, the text is the date and then the time, but the time is left out at exact
// midnight. The flags force one part alone, and a null date gives an empty string.
TEST(COleDateTimeFormat, DefaultText)
{
    EXPECT_EQ(COleDateTime(2005, 12, 31, 10, 5, 0).Format(), CString("2005-12-31 10:05:00"));
    EXPECT_EQ(COleDateTime(2005, 12, 31, 0, 0, 0).Format(), CString("2005-12-31"));
    EXPECT_EQ(COleDateTime(2005, 12, 31, 10, 5, 0).Format(VAR_DATEVALUEONLY), CString("2005-12-31"));
    EXPECT_EQ(COleDateTime(2005, 12, 31, 10, 5, 0).Format(VAR_TIMEVALUEONLY), CString("10:05:00"));
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    EXPECT_EQ(none.Format(), CString());
}

// The accepted text forms of ParseDateTime.
TEST(COleDateTimeParse, AcceptedForms)
{
    struct Case {
        const char* text;
        Moment m;
    } cases[] = {
        {"12/31/2005 10:05:00", {2005, 12, 31, 10, 5, 0}},
        {"01/05/2005 00:00:00", {2005, 1, 5, 0, 0, 0}}, // month first when the year is last
        {"12/31/2005", {2005, 12, 31, 0, 0, 0}},
        {"12-31-2005", {2005, 12, 31, 0, 0, 0}},
        {"2005-12-31", {2005, 12, 31, 0, 0, 0}},
        {"2005/12/31", {2005, 12, 31, 0, 0, 0}},
        {"2005.12.31", {2005, 12, 31, 0, 0, 0}},
        {"2005-1-5 9:05", {2005, 1, 5, 9, 5, 0}},
        {"  2005-12-31   23:59:59  ", {2005, 12, 31, 23, 59, 59}},
        {"1/5/05", {2005, 1, 5, 0, 0, 0}},
        {"1/5/29", {2029, 1, 5, 0, 0, 0}},
        {"1/5/30", {1930, 1, 5, 0, 0, 0}},
        {"2005" NIAN "12" YUE "31" RI, {2005, 12, 31, 0, 0, 0}},
        {"2005" NIAN "1" YUE "5", {2005, 1, 5, 0, 0, 0}},
        {"2005" NIAN "12" YUE "31" RI " 10:05", {2005, 12, 31, 10, 5, 0}},
        {"2005" NIAN "12" YUE "31" RI "10" SHI "05" FEN "30" MIAO, {2005, 12, 31, 10, 5, 30}},
        {"10" SHI "05" FEN, {1899, 12, 30, 10, 5, 0}},
        {"10:05:00", {1899, 12, 30, 10, 5, 0}},
        {"12:30 AM", {1899, 12, 30, 0, 30, 0}},
        {"12:30 PM", {1899, 12, 30, 12, 30, 0}},
        {"2005-12-31 1:05 pm", {2005, 12, 31, 13, 5, 0}},
        {"3:05 " XIAWU, {1899, 12, 30, 15, 5, 0}},
        {"2000-02-29", {2000, 2, 29, 0, 0, 0}},
        {"0100-01-01", {100, 1, 1, 0, 0, 0}},
        // What a person types into a date cell on a Chinese desktop, and the
        // standard text: each reads as itself.
        {"2026-03-15", {2026, 3, 15, 0, 0, 0}},
        {"2026/3/15", {2026, 3, 15, 0, 0, 0}},
        {"2026.3.15", {2026, 3, 15, 0, 0, 0}},
        {"03/15/2026", {2026, 3, 15, 0, 0, 0}},
        {"3/15/2026 14:05:09", {2026, 3, 15, 14, 5, 9}},
        {"2026" NIAN "3" YUE "15" RI, {2026, 3, 15, 0, 0, 0}},
    };
    // Among the rules these rows fix: a first number of four digits means year first, otherwise
    // the month leads. Two-digit years up to 29 fall in the 2000s and from 30 on in the 1900s. A
    // time without a date lands on day 0, 1899-12-30.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        COleDateTime dt;
        // Parts of a refused text would mean nothing, so the test stops here at the first failure,
        // with the text in the trace.
        ASSERT_TRUE(dt.ParseDateTime(c.text, 0, LANG_USER_DEFAULT));
        ExpectParts(dt, c.m);
    }
}

TEST(COleDateTimeParse, RejectedTexts)
{
    // Besides impossible dates, these include mixed separators (2005-12/31), a date without a year
    // (12/31), an hour without minutes, trailing words, and hours outside 1 to 12 next to AM or
    // PM.
    const char* texts[] = {
        "", "   ", "abc", "20051231", "2005-02-29", "2005-13-01", "2005-12-32", "0099-01-01",
        "2005-12-31x", "2005-12/31", "12/31/2005 10", "12/31/2005 10:", "24:00", "10:60", "10:05:60",
        "13:00 PM", "0:30 AM", "2005-12-31 10:05 extra", "12/31", "2005" NIAN "12" YUE, "99999-1-1",
        "2005-12-311",
        // Impossible days and months are no dates, in any order of parts.
        "2026-02-30", "02/30/2026", "2026/2/29", "2026-13-01", "13/01/2026", "2026-04-31",
        "123456789012345678901234567890",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Starts from a valid, nonzero date, so the checks below prove that a failed parse clears
        // the old value and does not merely leave it standing.
        COleDateTime dt(2005, 1, 1, 0, 0, 0);
        EXPECT_FALSE(dt.ParseDateTime(text));
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
        EXPECT_EQ(dt.m_dt, 0.0);
    }
    COleDateTime dt;
    // A null pointer is refused like any bad text, without being read.
    EXPECT_FALSE(dt.ParseDateTime(nullptr));
}

// The whole text is still given, but only one part is kept: the date flag puts the time at
// midnight, and the time flag puts the date at day 0. The second parse reuses the object, so
// nothing of the first may remain.
TEST(COleDateTimeParse, FlagsKeepOnePart)
{
    COleDateTime dt;
    ASSERT_TRUE(dt.ParseDateTime("12/31/2005 10:05:00", VAR_DATEVALUEONLY));
    ExpectParts(dt, {2005, 12, 31, 0, 0, 0});
    ASSERT_TRUE(dt.ParseDateTime("12/31/2005 10:05:00", VAR_TIMEVALUEONLY));
    ExpectParts(dt, {1899, 12, 30, 10, 5, 0});
}

TEST(COleDateTimeParse, StandardTextRoundTrips)
{
    // The values include the first day of the range, day 0, negative dates with a fraction, and
    // one second before a midnight, where a rounding slip would change the day.
    for (double d : {0.0, 0.75, -1.25, -657434.0, 38717.4201388889, 2958465.5, -36522.999988425923}) {
        SCOPED_TRACE(d);
        const COleDateTime src(d);
        COleDateTime back;
        ASSERT_TRUE(back.ParseDateTime(src.Format("%m/%d/%Y %H:%M:%S")));
        EXPECT_EQ(back.Format("%m/%d/%Y %H:%M:%S"), src.Format("%m/%d/%Y %H:%M:%S"));
        // The text holds whole seconds, so up to half a second may be lost; 0.6 leaves a little
        // room. Both sides are made linear first, because stored numbers below zero jump at each
        // midnight and their plain difference is not a length of time.
        EXPECT_NEAR(DateToLinearDays(back.m_dt), DateToLinearDays(d), 0.6 / 86400);
    }
}

TEST(COleDateTimeSystem, SystemTimeBothWays)
{
    SYSTEMTIME st{};
    st.wYear = 2005;
    st.wMonth = 12;
    st.wDay = 31;
    st.wHour = 10;
    st.wMinute = 5;
    st.wSecond = 7;
    // Below half a second, so the second stays 7 whether the milliseconds are dropped or rounded.
    // The way back gives 0 for them.
    st.wMilliseconds = 400;
    const COleDateTime dt(st);
    ExpectParts(dt, {2005, 12, 31, 10, 5, 7});
    SYSTEMTIME back{};
    ASSERT_TRUE(dt.GetAsSystemTime(back));
    // SYSTEMTIME counts Sunday as 0, so Saturday is 6 here but 7 from GetDayOfWeek. The source
    // record left its weekday at 0, so this value must come from the date.
    EXPECT_EQ(back.wDayOfWeek, 6); // Saturday
    EXPECT_EQ(back.wMilliseconds, 0);
    EXPECT_EQ(back.wDay, 31);
    st.wMonth = 13;
    EXPECT_EQ(COleDateTime(st).GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTimeSystem, CurrentTimeIsLocalAndWhole)
{
    // The clock is read before and after the call, so the result can be checked between two bounds
    // and a slow run does not fail.
    const time_t before = time(nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const time_t after = time(nullptr);
    ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
    struct tm lb {}, la {};
    localtime_r(&before, &lb);
    localtime_r(&after, &la);
    const int secs = now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond();
    const int lo = lb.tm_hour * 3600 + lb.tm_min * 60 + lb.tm_sec;
    const int hi = la.tm_hour * 3600 + la.tm_min * 60 + la.tm_sec;
    // If midnight passes between the two readings, hi is smaller than lo and seconds of the day no
    // longer order the moments, so the checks are skipped.
    if (lo <= hi) { // not across midnight
        EXPECT_GE(secs, lo);
        EXPECT_LE(secs, hi);
        EXPECT_EQ(now.GetDay(), lb.tm_mday);
    }
}

TEST(SystemTimeRecord, StoredLayoutIsEightLittleEndianWords)
{
    SYSTEMTIME st;
    // 2005 in hexadecimal: both bytes differ, so the stored order D5 07 shows that the low byte
    // comes first.
    st.wYear = 0x07D5;
    st.wMonth = 12;
    st.wDayOfWeek = 6;
    st.wDay = 31;
    st.wHour = 10;
    st.wMinute = 5;
    st.wSecond = 7;
    st.wMilliseconds = 0x0123;
    BYTE bytes[kSystemTimeBytes];
    StoreSystemTime(st, bytes);
    // The weekday word stands between month and day, as in SYSTEMTIME itself. Bytes are compared
    // one by one, so the result does not depend on the byte order of the machine.
    const BYTE expected[kSystemTimeBytes] = {0xD5, 0x07, 12, 0, 6, 0, 31, 0, 10, 0, 5, 0, 7, 0, 0x23, 0x01};
    EXPECT_EQ(0, memcmp(bytes, expected, sizeof bytes));
    const SYSTEMTIME back = LoadSystemTime(bytes);
    EXPECT_EQ(back.wYear, st.wYear);
    EXPECT_EQ(back.wMilliseconds, st.wMilliseconds);
    EXPECT_EQ(back.wDayOfWeek, st.wDayOfWeek);
}

TEST(CTimeLocal, PartsAndFormatFollowLocalTime)
{
    // Built from local parts and read back as local parts, so the expected values do not depend on
    // the machine's time zone.
    const CTime t(2005, 12, 31, 10, 5, 7);
    EXPECT_EQ(t.GetYear(), 2005);
    EXPECT_EQ(t.GetMonth(), 12);
    EXPECT_EQ(t.GetDay(), 31);
    EXPECT_EQ(t.GetHour(), 10);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 7);
    // Counts from Sunday as 1, as COleDateTime does, so Saturday is 7.
    EXPECT_EQ(t.GetDayOfWeek(), 7);
    EXPECT_EQ(t.Format("%m/%d/%Y %H:%M:%S"), CString("12/31/2005 10:05:07"));
    // One day and two hours after 10:05:07 on 31 December is 12:05:07 on 1 January.
    const CTime later = t + CTimeSpan(1, 2, 0, 0);
    EXPECT_EQ(later.Format("%Y-%m-%d %H"), CString("2006-01-01 12"));
    EXPECT_EQ((later - t).GetTotalSeconds(), 26 * 3600);
    // Second 0 is 1970-01-01 in UTC. FormatGmt is used because local text would vary with the time
    // zone.
    EXPECT_EQ(CTime(0).FormatGmt("%Y-%m-%d %H:%M:%S"), CString("1970-01-01 00:00:00"));
    // The span is 93784 seconds in all. GetHours gives the 2 hours left after whole days are taken
    // out, not the total of 26.
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
}

} // namespace
