/*
 * Checks the conversion between the standard date text (MM/dd/yyyy hh:mm:ss) and the text a
 * display format asks for. FormatDateText and NormalizeDateText rewrite their argument in place,
 * in opposite directions, and a format ending in ",中文大写" switches them to capital numerals. The
 * remaining tests cover the helpers for that suffix and the input mask derived from a format.
 * Tables pin single cases, and a loop over months, days and formats checks that the two directions
 * undo each other.
 */
#include "calc/DateFormat.h"

#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DateFormat, StandardTextIntoTheFormat)
{
    const struct {
        const char* standard;
        const char* format;
        const char* expected;
    } cases[] = {
        {"12/31/2005 10:05:00", "yyyy年MM月dd日 hh:mm", "2005年12月31日 10:05"},
        {"12/31/2005 10:05:00", "yyyy-MM-dd", "2005-12-31"},
        {"12/31/2005", "yyyy-MM-dd hh:mm:ss", "2005-12-31 00:00:00"},
        {"12/31/2005 23:59:58", "hh:mm:ss dd.MM.yyyy", "23:59:58 31.12.2005"},
        {"12/31/2005 10:05:00", "yyyy年MM月dd日,中文大写", "贰零零伍年壹拾贰月叁拾壹日"},
        {"01/05/2005 00:00:00", "yyyy年MM月dd日,中文大写", "贰零零伍年　零壹月　零伍日"},
        {"10/20/2005 00:00:00", "yyyy年MM月dd日,中文大写", "贰零零伍年　壹拾月　贰拾日"},
        {"12/31/2005 10:05:00", "hh时mm分,中文大写", "　壹拾时　零伍分"},
        {"12/31/2005 10:05:00", "", "12/31/2005 10:05:00"},
    };
    for (const auto& c : cases) {
        CString text = c.standard;
        EXPECT_EQ(FormatDateText(text, Gbk(c.format)), 1);
        EXPECT_EQ(Utf8(text), c.expected) << c.standard << " " << c.format;
    }
}

// Every shape a date text comes in keeps its date and its time.
TEST(DateFormat, EveryShapeOfDateTextKeepsDateAndTime)
{
    // A time without seconds gets 00 for them, and a date alone gets midnight. In the two texts
    // without a shape even the year shrinks to two digits, 00.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"12/31/2005", "2005-12-31 00:00:00"},
        {"12/31/2005 10:05", "2005-12-31 10:05:00"},
        {"12/31/2005 10:05:07", "2005-12-31 10:05:07"},
        {"2024-05-06", "2024-05-06 00:00:00"},
        {"2024-05-06 07:08", "2024-05-06 07:08:00"},
        {"2024-05-06 07:08:09", "2024-05-06 07:08:09"},
        {"12/31/2005 10", "00-00-00 00:00:00"}, // no shape: every part 00
        {"", "00-00-00 00:00:00"},
    };
    for (const auto& c : cases) {
        CString text = c.text;
        EXPECT_EQ(FormatDateText(text, "yyyy-MM-dd hh:mm:ss"), 1);
        EXPECT_EQ(Utf8(text), c.expected) << c.text;
    }
}

TEST(DateFormat, FormatTextBackToStandardText)
{
    // The defaults for parts the format lacks are year 2000, month 01, day 01 and time 00:00:00.
    // Blanks of an unfilled mask read as zeros instead, so ____-__-__ gives 00/00/0000. The return
    // value is 1 even where the text is left alone.
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"2005年12月31日 10:05", "yyyy年MM月dd日 hh:mm", "12/31/2005 10:05:00"},
        {"贰零零伍年　零壹月　零伍日", "yyyy年MM月dd日,中文大写", "01/05/2005 00:00:00"},
        {"贰零零伍年壹拾贰月叁拾壹日", "yyyy年MM月dd日,中文大写", "12/31/2005 00:00:00"},
        {"贰零零伍年　壹拾月　贰拾日", "yyyy年MM月dd日,中文大写", "10/20/2005 00:00:00"},
        {"2005年01月05日", "yyyy年MM月dd日,中文大写", "01/05/2005 00:00:00"}, // typed as digits
        {"2005-12-31", "yyyy-MM-dd", "12/31/2005 00:00:00"},
        {"12-31", "MM-dd", "12/31/2000 00:00:00"},  // missing parts take their defaults
        {"10:05", "hh:mm", "01/01/2000 10:05:00"},
        {"____-__-__", "yyyy-MM-dd", "00/00/0000 00:00:00"},
        {"2005-12-3", "yyyy-MM-dd", "2005-12-3"},    // another length: left as it is
        {"", "yyyy-MM-dd", ""},
    };
    for (const auto& c : cases) {
        CString text = Gbk(c.text);
        EXPECT_EQ(NormalizeDateText(text, Gbk(c.format)), 1);
        EXPECT_EQ(Utf8(text), c.expected) << c.text << " " << c.format;
    }
}

// Every day and many times of day come back from every kind of format.
TEST(DateFormat, DatesSurviveTheRoundTrip)
{
    // Each format holds all six parts, because a missing one would come back as its default and
    // not as the original value.
    const char* formats[] = {
        "yyyy年MM月dd日 hh:mm:ss,中文大写",
        "MM/dd/yyyy hh时mm分ss秒,中文大写",
        "yyyy-MM-dd hh:mm:ss",
        "dd.MM.yyyy hh:mm:ss",
    };
    for (const char* format : formats) {
        const CString f = Gbk(format);
        for (int month = 1; month <= 12; ++month) {
            // Day 31 is tried in every month, so texts such as 02/31 occur too: the conversion
            // works on the digits and does not consult the calendar.
            for (int day = 1; day <= 31; ++day) {
                // The number n differs for each month and day and spreads the other parts. For
                // 01/01 it is 32, which gives year 2022, hour 8, minute 224 % 60 = 44 and second
                // 416 % 60 = 56.
                const int n = month * 31 + day;
                const CString standard = FormatString("%02d/%02d/%04d %02d:%02d:%02d", month, day,
                                                      1990 + n % 40, n % 24, n * 7 % 60, n * 13 % 60);
                CString text = standard;
                FormatDateText(text, f);
                const CString shown = text;
                NormalizeDateText(text, f);
                ASSERT_EQ(text, standard) << format << " " << Utf8(shown);
            }
        }
    }
}

TEST(DateFormat, CapitalsOnlyWithTheSuffix)
{
    // Without the suffix there is nothing to convert: the result is 1, and both the text and the
    // format stay as they are.
    CString text = Gbk("贰零零伍年");
    CString format = Gbk("yyyy年");
    EXPECT_EQ(ParseChineseDateText(text, format), 1);
    EXPECT_EQ(Utf8(text), "贰零零伍年");
    EXPECT_EQ(Utf8(format), "yyyy年");

    text = Gbk("2005年");
    format = Gbk("yyyy年,中文大写");
    // The suffix is cut from the format even when the text holds no capitals; the 0 tells the
    // caller that the digits were typed directly.
    EXPECT_EQ(ParseChineseDateText(text, format), 0);
    EXPECT_EQ(Utf8(text), "2005年");
    EXPECT_EQ(Utf8(format), "yyyy年");

    text = "2005";
    EXPECT_EQ(FormatChineseDateText(text, "yyyy"), 1);
    EXPECT_EQ(Utf8(text), "2005");
    EXPECT_TRUE(HasChineseDateSuffix(Gbk("yyyy,中文大写")));
    // The comma belongs to the suffix, so the words alone do not count.
    EXPECT_FALSE(HasChineseDateSuffix(Gbk("yyyy中文大写")));
}

TEST(DateFormat, TensMarkReadsBothWays)
{
    // A 拾 at the end stands for a zero (贰拾 is 20), before another digit it adds none (壹拾贰 is 12),
    // and at the start it counts as 1 (拾贰 is 12). A lone digit is padded to two places.
    const struct {
        const char* capitals;
        const char* digits;
    } cases[] = {
        {"壹拾", "10"}, {"拾贰", "12"}, {"壹拾贰", "12"}, {"　贰拾", "20"}, {"　零伍", "05"}, {"伍", "05"},
    };
    for (const auto& c : cases) {
        CString text = Gbk(c.capitals);
        // The format is built anew for each case because the call strips its suffix.
        CString format = Gbk("dd,中文大写");
        EXPECT_EQ(ParseChineseDateText(text, format), 1) << c.capitals;
        EXPECT_EQ(Utf8(text), c.digits) << c.capitals;
    }
}

// Fixed flags and highest digits written as text, one character per byte.
std::string Flags(const CUIntArray& a)
{
    std::string s;
    for (int i = 0; i < a.GetSize(); ++i)
        s += a[i] < 10 ? char('0' + a[i]) : char(a[i]);
    return s;
}

TEST(DateFormat, InputMaskOfTheFormat)
{
    const struct {
        // The highest digit is set per position, not per field: a month gets 1 and 9, an hour 2
        // and 9, a minute 5 and 9. 年 takes two positions, one per GBK byte, which is why fixed has
        // two ones for it.
        const char* format;
        int capitals;
        const char* emptyMask;
        const char* fixed;
        const char* highest;
    } cases[] = {
        {"yyyy-MM-dd", 0, "____-__-__", "0000100100", "9999019039"},
        {"hh:mm:ss", 0, "__:__:__", "00100100", "29059059"},
        {"yyyy年MM月dd日,中文大写", 1, "____年__月__日", "00001100110011", "99990019003900"},
        {"M/dd", 0, "_/__", "0100", "1093"}, // one toggle shared by all fields
        {"", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        CString mask;
        CUIntArray fixed, highest;
        highest.Add(7); // emptied first
        EXPECT_EQ(BuildDateMask(Gbk(c.format), mask, fixed, highest), c.capitals) << c.format;
        EXPECT_EQ(Utf8(mask), c.emptyMask) << c.format;
        EXPECT_EQ(Flags(fixed), c.fixed) << c.format;
        EXPECT_EQ(Flags(highest), c.highest) << c.format;
    }
}

} // namespace
