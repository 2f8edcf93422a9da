/*
 * Pins down how numbers become display text, and how that text is read back, under format strings
 * that combine decimals, currency symbols, thousands separators, percent, exponent form and
 * Chinese capitals. Doubles go through FormatNumberText, decimal strings through
 * FormatDecimalText, and digits that must stay as typed through ApplyNumberFormat.
 * AppendNumberText is held against the formatters: it may refuse a value, but what it writes has
 * to be identical. The remaining tests cover the helpers that take a format apart, adjust decimals
 * and build the input mask for exponent form.
 */
#include "calc/NumberFormat.h"

#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(NumberFormat, FormatsDoublesByDisplayFormat)
{
    // The digits in a format give the decimals, and none means 0, so 1.5 becomes 2. Percent
    // appends the sign without scaling: 0.5 shows as 0.50%. Exponents have at least two digits,
    // and three in the case with 12 decimals. 12350 is 1.235 in exponent form, a tie that goes up
    // to 1.24.
    const struct {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1234567.891, "2千位分隔符", "1,234,567.89"},
        {1234567.891, "$2千位分隔符", "$1,234,567.89"},
        {1234.5, "￥2千位分隔符", "￥1,234.50"},
        {-1234, "0千位分隔符", "-1,234"},
        {-123, "0千位分隔符", "-123"},
        {123, "0千位分隔符", "123"},
        {-123456, "0千位分隔符", "-123,456"},
        {0.5, "2%", "0.50%"},
        {0.125, "2", "0.13"},        // an exact tie rounds away from zero
        {2.675, "2", "2.68"},        // as typed, although the double lies below the tie
        {-2.675, "2", "-2.68"},
        {1.005, "2", "1.01"},
        {0.0049, "2", "0.00"},       // no sign on a zero: -0.0049 too
        {-0.0049, "2", "0.00"},
        {9.995, "2", "10.00"},       // the carry reaches the whole number
        {99.96, "1千位分隔符", "100.0"},
        {1.5, "", "2"},
        {123.4, "1中文大写", "壹佰贰拾叁点肆"},
        {123.4, "1中文大写元", "壹佰贰拾叁元肆角"},
        {123.4, "1中文大写整元", "壹佰贰拾叁元肆角整"},
        {100, "0中文大写整", "壹佰整"},
        {1234.5, "2千位分隔符中文大写", "1,234.50"}, // separators win over capitals
        {12345.678, "2,科学记法", "+1.23X10+04"},
        {-0.005, "2,科学记法", "-5.00X10-03"},
        {0, "2,科学记法", "+0.00X10+00"},
        {12345.678, "0,科学记法", "+1.X10+04"},
        {12345.678, "12,科学记法", "+1.234567800000X10+004"},
        {1e100, "2,科学记法", "+1.00X10+100"}, // the exponent keeps its digits
        {12345.678, "$2,科学记法%", "+1.23X10+04"}, // no symbol or percent in exponent form
        {12350, "2,科学记法", "+1.24X10+04"},         // the mantissa rounds too
        {99950, "2,科学记法", "+1.00X10+05"},         // and may carry into the exponent
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(FormatNumberText(c.value, Gbk(c.format))), c.expected) << c.value << " " << c.format;
}

// Currency and decimal texts are rounded half away from zero on their own
// digits: exact, whatever a double would make of them.
TEST(NumberFormat, DecimalTextIsRoundedHalfAwayFromZero)
{
    // 922337203685477.5807 is the largest currency value and has more digits than a double holds.
    // Rounding comes before the capitals: 1.239 becomes 1.24 and then 壹元贰角肆分. A leading zero as in
    // 02 changes nothing, and text already in exponent form is read as a number.
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"1234.5678", "2千位分隔符", "1,234.57"},
        {"-1234.999", "0千位分隔符", "-1,235"},
        {"12.3", "4", "12.3000"},
        {"12", "$2", "$12.00"},
        {"0.5", "2中文大写元", "零元伍角零分"},
        {"1.2345678901234567e+004", "2,科学记法", "+1.23X10+04"},
        {"1234.5", "2,科学记法", "+1.23X10+03"}, // currency text is put into exponent form
        {"1.239", "￥02位小数,元", "￥1.24"},
        {"88.125", "￥02位小数,元", "￥88.13"},
        {"-88.125", "￥02位小数,元", "￥-88.13"},
        {"88.1249", "￥02位小数,元", "￥88.12"},
        {"922337203685477.5807", "02位小数", "922337203685477.58"}, // past a double's digits
        {"-0.004", "02位小数", "0.00"},
        {"1235", "2,科学记法", "+1.24X10+03"},
        {"1.239", "02位小数,元,中文大写", "壹元贰角肆分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(FormatDecimalText(Gbk(c.text), Gbk(c.format))), c.expected) << c.text << " " << c.format;
}

TEST(NumberFormat, AppliesFormatToDigitTextAsItStands)
{
    // Digits are not rounded or padded here, so "1234" stays without decimals although the format
    // names two. The call edits the text in place and returns 1 even where it leaves it empty, so
    // the result does not tell that "1a" was no number.
    const struct {
        const char* text;
        const char* format;
        int money;
        const char* expected;
    } cases[] = {
        {"1234", "2千位分隔符", 0, "1,234"}, // integers get no decimals
        {"1234", "$", 0, "$1234"},
        {"50", "%", 0, "50%"},
        {"", "$", 0, ""},
        {"100001", "中文大写", 0, "壹拾万零壹"},
        {"12.5", "中文大写元", 1, "壹拾贰元伍角"},
        {"1a", "中文大写整", 0, ""}, // no lone 整 for a text that is no number
    };
    for (const auto& c : cases) {
        CString text = Gbk(c.text);
        EXPECT_EQ(ApplyNumberFormat(text, Gbk(c.format), c.money), 1);
        EXPECT_EQ(Utf8(text), c.expected) << c.text << " " << c.format;
    }
}

TEST(NumberFormat, UnformatsDisplayText)
{
    // Exponent form and capitals are turned back into plain digits: X10 becomes e, and 肆角伍分
    // becomes .45. Text the format does not cover is left as it is, still with a result of 1.
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"+1.23X10+04", "2,科学记法", "+1.23e+04"},
        {"壹佰贰拾叁点肆", "1中文大写", "123.4"},
        {"壹佰贰拾叁元肆角伍分整", "2中文大写整元", "123.45"},
        {"壹佰", "2", "壹佰"},            // capitals only under a capitals format
        {"$1,234.00", "$2千位分隔符", "$1,234.00"}, // symbols and separators stay for the caller
        {"", "2,科学记法", ""},
    };
    for (const auto& c : cases) {
        CString text = Gbk(c.text);
        EXPECT_EQ(UnformatNumberText(text, Gbk(c.format)), 1);
        EXPECT_EQ(Utf8(text), c.expected) << c.text;
    }
}

TEST(NumberFormat, ReadsTheFormatParts)
{
    CString run;
    EXPECT_EQ(GetFormatDecimals(Gbk("$12千位分隔符"), run), 12);
    EXPECT_EQ(Utf8(run), "12");
    EXPECT_EQ(GetFormatDecimals(Gbk("中文大写元"), run), 0);
    EXPECT_TRUE(run.IsEmpty());
    EXPECT_EQ(GetFormatDecimals("", run), 0);

    EXPECT_EQ(IsScientificFormat(Gbk("2,科学记法")), 1);
    // The comma belongs to the mark: without it this is not an exponent format.
    EXPECT_EQ(IsScientificFormat(Gbk("2科学记法")), 0);
    EXPECT_EQ(HasThousandsSeparator(Gbk("0千位分隔符")), 1);
    EXPECT_EQ(IsChineseCapitalFormat(Gbk("中文大写整")), 1);
    EXPECT_EQ(IsChineseCapitalFormat(Gbk("2千位分隔符")), 0);

    // A currency symbol may stand before the digits; separator words may not, and a symbol alone
    // has no digits to find.
    EXPECT_EQ(FormatStartsWithDecimals(Gbk("$2千位分隔符")), 1);
    EXPECT_EQ(FormatStartsWithDecimals(Gbk("￥4")), 1);
    EXPECT_EQ(FormatStartsWithDecimals(Gbk("千位分隔符2")), 0);
    EXPECT_EQ(FormatStartsWithDecimals("$"), 0);
    EXPECT_EQ(Utf8(GetPercentSuffix("2%")), "%");
    EXPECT_TRUE(GetPercentSuffix("2").IsEmpty());
}

TEST(NumberFormat, CurrencySymbols)
{
    CStringArray symbols;
    LoadCurrencySymbols(symbols);
    ASSERT_EQ(symbols.GetSize(), 2);
    EXPECT_EQ(Utf8(symbols[0]), "￥");
    EXPECT_EQ(Utf8(symbols[1]), "$");

    EXPECT_EQ(Utf8(FindCurrencySymbol(Gbk("￥2千位分隔符"))), "￥");
    EXPECT_TRUE(FindCurrencySymbol(Gbk("2$")).IsEmpty());
    EXPECT_EQ(StartsWithCurrencySymbol("$12"), 1);
    EXPECT_EQ(StartsWithCurrencySymbol(Gbk("壹佰")), 0);
    EXPECT_EQ(IsCurrencySymbol("$"), 1);
    EXPECT_EQ(IsCurrencySymbol("$1"), 0);
    EXPECT_EQ(IsCurrencySymbol(""), 0);

    CString text = Gbk("￥1$2￥");
    // Symbols of both kinds are taken out wherever they stand; the second call finds none left and
    // returns 0.
    EXPECT_EQ(RemoveCurrencySymbols(text), 1);
    EXPECT_EQ(Utf8(text), "12");
    EXPECT_EQ(RemoveCurrencySymbols(text), 0);
}

TEST(NumberFormat, FixedAndDecimalsHelpers)
{
    // Ties go away from zero here too, where printf would give -2. Further down, 1e300 is written
    // as 1 and 300 zeros, not as the digits of the nearest binary value.
    EXPECT_EQ(Utf8(FormatFixed(-2.5, 0)), "-3");
    EXPECT_EQ(Utf8(FormatFixed(1.005, 2)), "1.01");
    EXPECT_EQ(Utf8(FormatFixed(1e300, 0)), "1" + std::string(300, '0'));
    EXPECT_EQ(Utf8(FormatFixed(std::numeric_limits<double>::infinity(), 2)), "inf");
    // FormatNumberDecimals cuts and does not round: 12.345 becomes 12.34. Short fractions are
    // padded with zeros, -1 leaves the text alone, and an empty text still gets its decimals,
    // ".0".
    const struct {
        const char* text;
        int decimals;
        const char* expected;
    } cases[] = {
        {"12.345", 2, "12.34"}, {"12.3", 0, "12"}, {"12", 2, "12.00"}, {"12", 0, "12"},
        {"12.3", -1, "12.3"},   {"-0.5", 3, "-0.500"}, {"", 1, ".0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(FormatNumberDecimals(c.text, c.decimals)), c.expected) << c.text << " " << c.decimals;

    // The same texts as they are shown: rounded, and only a number is.
    const struct {
        const char* text;
        int decimals;
        const char* rounded; // RoundNumberDecimals
        const char* extra;   // RoundExtraDecimals
    } shown[] = {
        {"12.345", 2, "12.35", "12.35"}, {"12.344", 2, "12.34", "12.34"}, {"12.3", 2, "12.30", "12.3"},
        {"-0.5", 0, "-1", "-1"},         {"12", 2, "12.00", "12"},         {"", 1, ".0", ""},
        {"1a.555", 2, "1a.55", "1a.555"}, {"12.3", -1, "12.3", "12.3"},
    };
    // The two differ on short and odd texts: for 12.3 with two decimals RoundNumberDecimals pads
    // to 12.30 and RoundExtraDecimals keeps 12.3. On 1a.555 the first cuts to 1a.55 and the second
    // changes nothing.
    for (const auto& c : shown) {
        EXPECT_EQ(Utf8(RoundNumberDecimals(c.text, c.decimals)), c.rounded) << c.text << " " << c.decimals;
        EXPECT_EQ(Utf8(RoundExtraDecimals(c.text, c.decimals)), c.extra) << c.text << " " << c.decimals;
    }

    EXPECT_EQ(IsDigitString("0123"), 1);
    // An empty text passes, so a caller that needs at least one digit has to test for that itself.
    EXPECT_EQ(IsDigitString(""), 1);
    EXPECT_EQ(IsDigitString("12.3"), 0);
}

// Each value under each format: AppendNumberText writes `formatted`'s text
// after what `out` holds, or leaves it alone.
template <class Floating, class Formatted>
void ExpectAppendedTexts(std::initializer_list<Floating> values, Formatted formatted)
{
    for (const char* format : {"2千位分隔符", "0千位分隔符", "$2千位分隔符", "￥2千位分隔符", "2", "4", "2%", "15", "",
                               "2千位分隔符中文大写"})
        for (const Floating value : values) {
            // The x shows that appending keeps what is there, and that a refusal leaves no
            // half-written text.
            std::string out = "x";
            if (AppendNumberText(value, Gbk(format), out))
                EXPECT_EQ(out, "x" + formatted(value, Gbk(format)).str()) << value << " " << format;
            else
                EXPECT_EQ(out, "x") << "untouched when not written: " << value << " " << format;
        }
}

// The text appended without a string of its own is FormatNumberText's, byte
// for byte: ties at the last decimal, values with more decimals than shown,
// zeros of either sign, grouping of large numbers, symbols and percent.
TEST(NumberFormat, AppendedNumberTextIsTheFormattedText)
{
    // 1125899906842624 is 2 to the 50th, tried with neighbours on either side; 5e-324 is the
    // smallest positive double and 1.0000000000000002 the next one above 1.
    ExpectAppendedTexts<double>({0,           -0.0,        0.25,       -0.25,      0.125,      -0.125,
                                 2.675,       -2.675,      1.005,      0.005,      -0.005,     0.0049,
                                 -0.0049,     9.995,       999999.995, 0.5,        -0.5,       1.5,
                                 2.5,         0.29,        1234567.891, -1234567.891, 123456789012.5, 1e15,
                                 1125899906842623.0,       1125899906842624.0,     -1125899906842625.0,
                                 1e17,        123456789.123456789,     1e-7,       -1.5e-7,    5e-324,
                                 1e20,        1e300,       1000000,    -100000,    0.1 + 0.2,  4.35,
                                 0.015,       1.115,       1.0000000000000002},
                                FormatNumberText);
    // A float keeps fewer digits: 1.005f widened to double is about 1.00499999523, so floats are
    // compared with FormatSingleText rather than with the double formatter.
    ExpectAppendedTexts<float>({0.0f, -0.0f, 1.005f, -2.675f, 0.1f, 16777216.0f, 3.4e38f, 1e-10f, 99.995f},
                               FormatSingleText);
    // What most cells hold is written this way.
    for (const char* format : {"2千位分隔符", "$2千位分隔符", "2", "2%", "2千位分隔符中文大写"}) {
        // The helper accepts a refusal, so it would pass if nothing were ever written; here a
        // result of true is required.
        std::string out;
        EXPECT_TRUE(AppendNumberText(-1234567.891, Gbk(format), out)) << format;
        EXPECT_TRUE(AppendNumberText(2.675, Gbk(format), out)) << format;
    }
}

// Many amounts as they are typed, ties half a decimal past the last shown and
// arbitrary doubles: the appended text is FormatNumberText's each time.
TEST(NumberFormat, AppendedNumberTextMatchesAcrossManyValues)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20261218);
    std::vector<double> values;
    for (int i = 0; i < 4000; ++i) {
        const int decimals = int(random() % 7);
        const double whole = double(int64_t(random() % 2000000000000) - 1000000000000);
        // Gives amounts with 0 to 6 decimals: 1234567 with 3 decimals becomes 1234.567.
        values.push_back(whole / std::pow(10.0, decimals));
        // Lands half a unit past the second decimal: a draw of 100005 gives 5.5 / 100, or 0.055, a
        // tie under two decimals.
        values.push_back((double(int64_t(random() % 200000) - 100000) + 0.5) / 100.0);
        // Random bits can also form NaN, an infinity or a tiny value; memcpy reads them as a
        // double without breaking the aliasing rules.
        uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        values.push_back(any);
    }
    for (const char* format : {"2千位分隔符", "0千位分隔符", "3", "$1%"})
        for (const double value : values) {
            std::string out;
            if (AppendNumberText(value, Gbk(format), out)) {
                ASSERT_EQ(out, FormatNumberText(value, Gbk(format)).str()) << value << " " << format;
            }
        }
}

// Values and formats written the way of the decimal text leave `out` alone.
TEST(NumberFormat, AppendedNumberTextLeavesOtherFormatsAndValues)
{
    // Exponent form and capitals without separators are refused; 2千位分隔符中文大写 is written in the test
    // further up, because there the separators win. 16 decimals and a value of 1e20 are refused as
    // well, so a caller needs another formatter to fall back on.
    const struct {
        double value;
        const char* format;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "2千位分隔符"},
        {std::numeric_limits<double>::infinity(), "2"},
        {12345.678, "2,科学记法"},
        {123.4, "1中文大写元"},
        {1.5, "16"},
        {1e20, "2千位分隔符"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        EXPECT_FALSE(AppendNumberText(c.value, Gbk(c.format), out)) << c.value << " " << c.format;
        EXPECT_EQ(out, "x");
    }
}

TEST(NumberFormat, HugeDecimalCountsStayBounded)
{
    // A damaged format must not ask for billions of zeros.
    const CString text = FormatNumberText(1.5, "99999999999");
    // The count does not fit 32 bits, so reading it has to be bounded too. The 2 is room for the 1
    // and the point; the 10 on the next line covers sign, digit, point, X10 and a signed exponent
    // of three digits.
    EXPECT_LE(text.GetLength(), CString::kFormatWidthLimit + 2);
    EXPECT_LE(FormatDecimalText("1.5", "99999999999,科学记法").GetLength(), CString::kFormatWidthLimit + 10);
}

TEST(NumberFormat, ScientificInputMask)
{
    // The results run in parallel, one entry per mask character. In fixed a 1 marks the literal
    // parts, the point and X10; highest holds the top character for a place, with 0 at the fixed
    // ones. For two decimals the exponent ends at 39, so its first digit stops at 3.
    const struct {
        const char* format;
        const char* mask;
        const char* fixed;
        const char* highest;
    } cases[] = {
        {"2,科学记法", "+0.00X10+00", "00100111000", "+9099000+39"},
        {"0,科学记法", "+0.X10+00", "001111000", "+90000+39"},
        {"12,科学记法", "+0.000000000000X10+000", "0010000000000001110000", "+90999999999999000+399"},
    };
    for (const auto& c : cases) {
        CString mask;
        CUIntArray fixed, highest;
        EXPECT_EQ(BuildScientificMask(Gbk(c.format), mask, fixed, highest), 1) << c.format;
        EXPECT_EQ(Utf8(mask), c.mask);
        std::string f, h;
        for (int i = 0; i < fixed.GetSize(); ++i) {
            f += char('0' + fixed[i]);
            h += char(highest[i]);
        }
        EXPECT_EQ(f, c.fixed) << c.format;
        EXPECT_EQ(h, c.highest) << c.format;
    }
    CString mask = "old";
    CUIntArray fixed, highest;
    fixed.Add(1);
    // A format without exponent form returns 0 and empties the outputs, so nothing from an earlier
    // mask remains.
    EXPECT_EQ(BuildScientificMask("2", mask, fixed, highest), 0);
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(fixed.GetSize(), 0);
}

} // namespace
