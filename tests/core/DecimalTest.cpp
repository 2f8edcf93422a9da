/*
 * Checks the DECIMAL helpers for text, conversion to and from double, and comparison. Dec builds a
 * value directly from its fields, so the format and compare tests do not depend on the parser,
 * while the double tests read their results through FormatDecimal. The tables centre on the limits
 * of the type, a 96-bit whole number with at most 28 decimal places, and on zero, which may carry
 * a sign or a scale.
 */
#include "platform/core/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The value is (hi * 2^64 + lo) / 10^scale, with the sign kept apart: Dec(12345, 2, true) is
// -123.45. The scale is not checked, so a test can build one that is too large.
DECIMAL Dec(ULONGLONG lo, BYTE scale, bool negative = false, ULONG hi = 0)
{
    DECIMAL d;
    d.Lo64 = lo;
    d.Hi32 = hi;
    d.scale = scale;
    d.sign = negative ? DECIMAL_NEG : 0;
    return d;
}

TEST(DecimalText, Format)
{
    struct Case {
        DECIMAL d;
        const char* text;
    } cases[] = {
        {Dec(5, 1), "0.5"},
        {Dec(12345, 2, true), "-123.45"},
        {Dec(0, 3, true), "0.000"}, // no "-0"
        {Dec(7, 0), "7"},
        {Dec(0, 0, false, 1), "18446744073709551616"},
        {Dec(~0ULL, 0, false, ~0U), "79228162514264337593543950335"},
        {Dec(1, 28), "0.0000000000000000000000000001"},
        {Dec(1, 29), ""}, // no such scale
    };
    // The scale decides how many decimals are written, so zero with scale 3 gives 0.000. A scale
    // of 29 is refused with an empty string.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.d), CString(c.text)) << c.text;
}

TEST(DecimalText, ParseAcceptsPlainNumbersOnly)
{
    struct Case {
        const char* text;
        bool ok;
        ULONGLONG lo;
        ULONG hi;
        BYTE scale;
        bool negative;
    } cases[] = {
        {"-123.45", true, 12345, 0, 2, true},
        {" +0.50 ", true, 50, 0, 2, false},
        {".5", true, 5, 0, 1, false},
        {"7.", true, 7, 0, 0, false},
        {"79228162514264337593543950335", true, ~0ULL, ~0U, 0, false},
        {"79228162514264337593543950336", false, 0, 0, 0, false},
        {"0.0000000000000000000000000001", true, 1, 0, 28, false},
        {"0.00000000000000000000000000001", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
        {"-", false, 0, 0, 0, false},
        {"1.2.3", false, 0, 0, 0, false},
        {"1e5", false, 0, 0, 0, false},
        {"1,000", false, 0, 0, 0, false},
    };
    // The largest accepted number is 2^96 - 1, and one more is refused rather than wrapped. Outer
    // spaces, a plus sign and a missing digit on one side of the point are allowed; exponents and
    // thousands separators are not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Marker value: a refused text must leave the output as it was, which the check for 99
        // below confirms.
        DECIMAL d = Dec(99, 9);
        ASSERT_EQ(ParseDecimal(c.text, d), c.ok);
        if (!c.ok) {
            EXPECT_EQ(d.Lo64, 99u); // untouched
            continue;
        }
        EXPECT_EQ(d.Lo64, c.lo);
        EXPECT_EQ(d.Hi32, c.hi);
        // Trailing zeros count: 0.50 is kept as 50 with scale 2, not reduced to 5 with scale 1.
        EXPECT_EQ(d.scale, c.scale);
        EXPECT_EQ(d.sign, c.negative ? DECIMAL_NEG : 0);
    }
}

TEST(DecimalDouble, BothWays)
{
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.1, "0.1"}, {-123.45, "-123.45"}, {0.0, "0"}, {1e20, "100000000000000000000"},
        {1.0 / 3, "0.333333333333333"}, {1e-30, "0"}, {123456789012345678.0, "123456789012346000"},
        // Below 28 places: 0, however far below (the power of ten that
        // would round them no longer fits 128 bits).
        {5e-29, "0.0000000000000000000000000001"}, {4e-29, "0"}, {1e-45, "0"}, {-1e-141, "0"},
        {1e-142, "0"}, {1e-200, "0"}, {-1e-300, "0"}, {5e-324, "0"},
    };
    // A double is taken to 15 significant digits, so 123456789012345678 becomes 123456789012346000
    // and 0.1 gives exactly 0.1. Rounding then applies at 28 places: 5e-29 goes up to 1e-28 and
    // 4e-29 goes down to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DECIMAL d;
        ASSERT_TRUE(DecimalFromDouble(c.v, d));
        EXPECT_EQ(FormatDecimal(d), CString(c.text));
    }
    // The largest value is about 7.9e28, so 1e29 does not fit. Too large is a failure, whereas too
    // small is simply 0.
    for (double bad : {1e29, -1e40, std::nan(""), HUGE_VAL}) {
        DECIMAL d;
        EXPECT_FALSE(DecimalFromDouble(bad, d)) << bad;
    }
    EXPECT_DOUBLE_EQ(DecimalToDouble(Dec(12345, 2, true)), -123.45);
    // A high part of 1 alone stands for 2^64.
    EXPECT_DOUBLE_EQ(DecimalToDouble(Dec(0, 0, false, 1)), 18446744073709551616.0);
}

TEST(DecimalOrder, ComparesByValueAcrossSignAndScale)
{
    struct Case {
        DECIMAL a, b;
        int order;
    } cases[] = {
        {Dec(5, 0, true), Dec(3, 0), -1},  // -5 < 3
        {Dec(15, 1), Dec(2, 0), -1},       // 1.5 < 2
        {Dec(150, 2), Dec(15, 1), 0},      // 1.50 == 1.5
        {Dec(0, 0, true), Dec(0, 4), 0},   // -0 == 0
        {Dec(1, 28), Dec(0, 0), 1},
        {Dec(12, 1, true), Dec(11, 1, true), -1},
        {Dec(0, 0, false, 1), Dec(~0ULL, 0), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDecimals(c.a, c.b), c.order) << FormatDecimal(c.a).GetString() << " vs " << FormatDecimal(c.b).GetString();
        // Swapping the operands must turn the sign around, and equal values must give 0 both ways.
        // This catches a comparison that handles scale or sign on one side only.
        EXPECT_EQ(CompareDecimals(c.b, c.a), -c.order);
    }
}

} // namespace
