/*
 * Checks two families of number readers. TextToInt, TextToInt64 and TextToDouble take the longest
 * numeric prefix and give 0 when there is none, while ParseInteger and ParseDouble demand that the
 * whole text be a number and report why it is not accepted. Tables of texts drive both, and a last
 * test repeats a few reads under a locale with a decimal comma.
 */
#include "platform/core/NumberParse.h"

#include "tests/core/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NumberParse, PrefixReadersStopAtTheFirstOtherByte)
{
    struct Case {
        const char* text;
        int32_t asInt;
        int64_t asInt64;
        double asDouble;
    };
    // An exponent counts only with digits, so "1e+" reads as 1. Integers beyond the type stop at
    // its limit: 2147483648 gives 2147483647 as int but fits int64_t. The lowest int is written as
    // -2147483647 - 1 because 2147483648 is no int literal. The last text is split in two since a
    // hex escape would swallow the digits 12.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"  \t-42xyz", -42, -42, -42},
        {"+7", 7, 7, 7},
        {"- 5", 0, 0, 0},
        {"12.75", 12, 12, 12.75},
        {"1,234", 1, 1, 1},
        {".5", 0, 0, 0.5},
        {"5.", 5, 5, 5},
        {"1e3", 1, 1, 1000},
        {"2.5E-2km", 2, 2, 0.025},
        {"1e", 1, 1, 1},
        {"1e+", 1, 1, 1},
        {"0x1A", 0, 0, 0},
        {"inf", 0, 0, 0},
        {"nan", 0, 0, 0},
        {"300", 300, 300, 300},
        {"2147483648", 2147483647, 2147483648LL, 2147483648.0},
        {"-2147483649", -2147483647 - 1, -2147483649LL, -2147483649.0},
        {"99999999999999999999", 2147483647, INT64_MAX, 1e20},
        {"-9223372036854775808", -2147483647 - 1, INT64_MIN, -9223372036854775808.0},
        {"\xD6\xD0" "12", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInt(c.text), c.asInt);
        EXPECT_EQ(TextToInt64(c.text), c.asInt64);
        // _atoi64 has to agree with TextToInt64 on each text, limits included.
        EXPECT_EQ(_atoi64(c.text), c.asInt64);
        EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.asDouble);
    }
    EXPECT_EQ(TextToInt(nullptr), 0);
}

TEST(NumberParse, CheckedIntegersTellNonNumbersFromOutOfRange)
{
    struct Case {
        const char* text;
        int64_t min, max;
        NumberParse result;
        int64_t value;
    };
    // The form is judged before the range: twenty nines overflow even int64_t, yet they are a
    // number and give OutOfRange. Blanks around the number are accepted, blanks inside are not,
    // and "12.0" is no integer.
    const Case cases[] = {
        {"255", 0, 255, NumberParse::Ok, 255},
        {"300", 0, 255, NumberParse::OutOfRange, 0},
        {"-1", 0, 255, NumberParse::OutOfRange, 0},
        {" -32768 ", -32768, 32767, NumberParse::Ok, -32768},
        {"32768", -32768, 32767, NumberParse::OutOfRange, 0},
        {"2147483648", INT32_MIN, INT32_MAX, NumberParse::OutOfRange, 0},
        {"99999999999999999999", INT64_MIN, INT64_MAX, NumberParse::OutOfRange, 0},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, NumberParse::Ok, INT64_MIN},
        {"12abc", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
        {"12.0", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
        {"1 2", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
        {"", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
        {"  ", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
        {"+", INT32_MIN, INT32_MAX, NumberParse::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t v = 0;
        EXPECT_EQ(ParseInteger(c.text, v, c.min, c.max), c.result);
        EXPECT_EQ(v, c.value); // untouched unless Ok
    }
}

TEST(NumberParse, CheckedDoubles)
{
    struct Case {
        const char* text;
        NumberParse result;
        double value;
    };
    // Too large is an error but too small is not: 1e400 is OutOfRange, 1e-400 rounds to 0 and is
    // Ok. "1e", which TextToDouble reads as 1, is refused here because text is left over.
    const Case cases[] = {
        {"12.75", NumberParse::Ok, 12.75},
        {" -1.5e-3\t", NumberParse::Ok, -0.0015},
        {"1e400", NumberParse::OutOfRange, 0},
        {"-1e400", NumberParse::OutOfRange, 0},
        {"1e-400", NumberParse::Ok, 0},
        {"1,5", NumberParse::NotANumber, 0},
        {"0x10", NumberParse::NotANumber, 0},
        {"inf", NumberParse::NotANumber, 0},
        {".", NumberParse::NotANumber, 0},
        {"1e", NumberParse::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 0;
        EXPECT_EQ(ParseDouble(c.text, v), c.result);
        // Compared exactly, not nearly: the parsed value must be the same double the compiler
        // makes from the literal.
        EXPECT_EQ(v, c.value);
    }
}

// A process locale with a decimal comma must not change how numbers read.
TEST(NumberParse, IgnoresTheProcessLocale)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    // A reader that followed the locale would stop at the point and give 2.
    EXPECT_DOUBLE_EQ(TextToDouble("2.5"), 2.5);
    double v = 0;
    // Under this locale strtod would take "2,5" whole, so this catches the opposite slip.
    EXPECT_EQ(ParseDouble("2,5", v), NumberParse::NotANumber);
}

} // namespace
