/*
 * Checks decimal rounding done on the digits of a text, so that no binary approximation can shift
 * a half. RoundDecimalText gives plain notation, RoundScientificText gives exponent notation, and
 * both return false for a text they do not accept. ShortestDecimalText supplies the matching step
 * from a double or float to a text.
 */
#include "calc/DecimalRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(DecimalRounding, RoundsTextHalfAwayFromZeroOnItsDigits)
{
    // The first dropped digit decides: 88.1249999 goes down to 88.12 and 88.125 up to 88.13. A
    // carry may lengthen the number, as 9.995 becomes 10.00, and missing decimals are filled with
    // zeros.
    const struct {
        const char* text;
        int decimals;
        const char* expected;
    } cases[] = {
        {"1.239", 2, "1.24"},
        {"88.125", 2, "88.13"},
        {"-88.125", 2, "-88.13"},
        {"88.1249999", 2, "88.12"},
        {"0.5", 0, "1"},
        {"-0.5", 0, "-1"},
        {"0.4999", 0, "0"},
        {"-0.004", 2, "0.00"}, // a zero has no sign
        {"9.995", 2, "10.00"},
        {"999.5", 0, "1000"},
        {".5", 1, "0.5"},
        {"5.", 1, "5.0"},
        {"+12", 2, "12.00"},
        {"0", 3, "0.000"},
        {"000.0501", 2, "0.05"},
        {"0.00005", 4, "0.0001"},
        {"0.00004", 4, "0.0000"},
        {"922337203685477.5807", 2, "922337203685477.58"}, // past any double's precision
        {"1.5e3", 0, "1500"},
        {"1.2345e-2", 3, "0.012"},
        {"-2.675E+0", 2, "-2.68"},
    };
    for (const auto& c : cases) {
        CString out = "untouched";
        ASSERT_TRUE(RoundDecimalText(c.text, c.decimals, out)) << c.text;
        EXPECT_EQ(out.str(), c.expected) << c.text << " to " << c.decimals;
    }
    // The full 301 digits are written out; printing a double of this size would show digits other
    // than zero.
    CString large;
    ASSERT_TRUE(RoundDecimalText("1e+300", 0, large));
    EXPECT_EQ(large.str(), "1" + std::string(300, '0'));
}

TEST(DecimalRounding, RoundsIntoExponentForm)
{
    // Here decimals counts the places after the mantissa's first digit. 99950 is 9.995e4, rounds
    // to 10.00e4 and is renormalised to 1.00e+05. The exponent has at least two digits and a sign.
    const struct {
        const char* text;
        int decimals;
        const char* expected;
    } cases[] = {
        {"12345.678", 2, "1.23e+04"},
        {"1235", 2, "1.24e+03"},
        {"-1235", 2, "-1.24e+03"},
        {"99950", 2, "1.00e+05"}, // the carry moves the point
        {"0.005", 2, "5.00e-03"},
        {"0", 2, "0.00e+00"},
        {"-0.0", 1, "0.0e+00"},
        {"12345", 0, "1e+04"},
        {"1e100", 2, "1.00e+100"},
        {"1.2345678901234567e+004", 12, "1.234567890123e+04"},
    };
    for (const auto& c : cases) {
        CString out = "untouched";
        ASSERT_TRUE(RoundScientificText(c.text, c.decimals, out)) << c.text;
        EXPECT_EQ(out.str(), c.expected) << c.text << " to " << c.decimals;
    }
}

// Nothing but a number is read: the text is left to the caller.
TEST(DecimalRounding, RefusesTextsThatAreNoNumber)
{
    // Blanks on either side and thousands commas are refused as well. 1e99999 is well formed, but
    // its exponent is too large to be accepted.
    for (const char* bad : {"", "-", ".", "abc", "1a", "1.2.3", "1,000", " 1", "1 ", "1e", "1e+", "e5", "--1",
                            "1e99999", "nan", "inf"}) {
        CString out = "untouched";
        EXPECT_FALSE(RoundDecimalText(bad, 2, out)) << bad;
        EXPECT_FALSE(RoundScientificText(bad, 2, out)) << bad;
        EXPECT_EQ(out.str(), "untouched") << bad;
    }
    CString out = "untouched";
    // A negative number of decimals is refused even though the text is a number.
    EXPECT_FALSE(RoundDecimalText("1.5", -1, out));
}

// The shortest text is the one a value typed as decimals reads back from,
// for a double and for a float alike.
TEST(DecimalRounding, ShortestTextReadsBackAsTheValue)
{
    EXPECT_EQ(ShortestDecimalText(2.675).str(), "2.675");
    EXPECT_EQ(ShortestDecimalText(0.1).str(), "0.1");
    // A float needs its own shortest text: widened to double first, it would show the digits of
    // the float's error, as the 1.005f cases demonstrate.
    EXPECT_EQ(ShortestDecimalText(0.1f).str(), "0.1");
    EXPECT_EQ(ShortestDecimalText(1.005f).str(), "1.005");
    EXPECT_EQ(ShortestDecimalText(double(1.005f)).str(), "1.0049999952316284") << "the float's double lies below";
    EXPECT_EQ(ShortestDecimalText(-1500.0).str(), "-1500");
    // Infinity and NaN have no decimal text, so the result is empty.
    EXPECT_TRUE(ShortestDecimalText(std::numeric_limits<double>::infinity()).IsEmpty());
    EXPECT_TRUE(ShortestDecimalText(std::nanf("")).IsEmpty());
    for (const double v : {1e-300, 123456789.125, -0.3, 1.7976931348623157e308}) {
        const CString text = ShortestDecimalText(v);
        // Exact equality is intended here, since the text must identify this very double, up to
        // the largest finite one.
        EXPECT_EQ(std::stod(text.str()), v) << text.str();
    }
}

} // namespace
