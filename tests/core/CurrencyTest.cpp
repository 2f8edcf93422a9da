/*
 * Checks COleCurrency, whose amount is a signed 64-bit count of ten-thousandths, through
 * formatting, parsing, arithmetic and construction from units and a fraction. Expected amounts are
 * raw integers, so no floating-point rounding blurs a comparison. Failures are read from the
 * status: bad text and overflow give invalid, and a null operand gives null. Both ends of the
 * range recur because the negative end has no positive counterpart.
 */
#include "platform/core/OleCurrency.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
constexpr LONGLONG kMin = std::numeric_limits<LONGLONG>::min();

// The one text form: no grouping, "." as the point, no trailing zero decimals.
TEST(COleCurrencyFormat, LocaleFreeText)
{
    // The text is the amount divided by 10000, so 12345000 gives 1234.5. For -2500 the whole part
    // is zero and the sign must still appear. kMin cannot simply be negated to get its digits, as
    // the result does not fit.
    struct Case {
        LONGLONG amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {10000, "1"},
        {12345000, "1234.5"},
        {-2500, "-0.25"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {123456789, "12345.6789"},
        {10000000000000LL, "1000000000"},
        {kMax, "922337203685477.5807"},
        {kMin, "-922337203685477.5808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COleCurrency::FromAmount(c.amount).Format(), CString(c.text)) << c.amount;

    COleCurrency bad;
    // A value that is not valid formats as empty text, not as "0".
    bad.SetStatus(COleCurrency::invalid);
    EXPECT_EQ(bad.Format(), CString());
}

TEST(COleCurrencyParse, AcceptedTexts)
{
    // Rounding looks at what follows the fourth decimal: -1.23455 is -12345.5 ten-thousandths and
    // becomes -12346, while 0.00004999 stays below half and becomes 0.
    struct Case {
        const char* text;
        LONGLONG amount;
    } cases[] = {
        {"1234.5", 12345000},
        {"-0.25", -2500},
        {"+3", 30000},
        {" 1,234.56 ", 12345600},
        {"1,234,567", 12345670000},
        {".5", 5000},
        {"5.", 50000},
        {"-0", 0},
        {"1.23456", 12346},   // beyond four decimals: half away from zero
        {"1.23454", 12345},
        {"-1.23455", -12346},
        {"0.00005", 1},
        {"0.00004999", 0},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5808", kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        COleCurrency cy;
        ASSERT_TRUE(cy.ParseCurrency(c.text));
        EXPECT_EQ(cy.GetStatus(), COleCurrency::valid);
        EXPECT_EQ(cy.GetAmount(), c.amount);
    }
}

TEST(COleCurrencyParse, RejectedTexts)
{
    // A lone sign or point has no digit and fails, although ".5" and "5." pass above. The two long
    // decimals lie one ten-thousandth beyond either end of the range.
    const char* texts[] = {"", "  ", "abc", "1.2.3", "1,,2", ",5", "--1", "1 2", "$5", "1e3", "-", ".",
                           "922337203685477.5808", "-922337203685477.5809", "99999999999999999999", "1.5x"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Starts from a nonzero amount, so the zero expected below shows that a failed parse
        // clears the old value.
        COleCurrency cy(CURRENCY{77});
        EXPECT_FALSE(cy.ParseCurrency(text));
        EXPECT_EQ(cy.GetStatus(), COleCurrency::invalid);
        EXPECT_EQ(cy.GetAmount(), 0);
    }
    COleCurrency cy;
    EXPECT_FALSE(cy.ParseCurrency(nullptr));
}

TEST(COleCurrencyParse, FormatReadsBack)
{
    const LONGLONG amounts[] = {0, 1, -1, 12345000, -987654321, kMax, kMin};
    for (LONGLONG a : amounts) {
        COleCurrency back;
        ASSERT_TRUE(back.ParseCurrency(COleCurrency::FromAmount(a).Format())) << a;
        EXPECT_EQ(back.GetAmount(), a);
    }
}

TEST(COleCurrencyArithmetic, ResultsAndRounding)
{
    const auto cy = [](LONGLONG a) { return COleCurrency::FromAmount(a); };
    EXPECT_EQ((cy(123456) / 2).GetAmount(), 61728);  // 12.3456 / 2 = 6.1728
    EXPECT_EQ((cy(10000) / 3).GetAmount(), 3333);    // truncated
    // Division drops the remainder, so this gives -3333 and not -3334. Parsing, by contrast,
    // rounds.
    EXPECT_EQ((cy(-10000) / 3).GetAmount(), -3333);  // toward zero
    EXPECT_EQ((cy(15000) * 3).GetAmount(), 45000);
    EXPECT_EQ((cy(15000) * -2).GetAmount(), -30000);
    EXPECT_EQ((cy(15000) + cy(2500)).GetAmount(), 17500);
    EXPECT_EQ((cy(15000) - cy(25000)).GetAmount(), -10000);
    EXPECT_EQ((-cy(15000)).GetAmount(), -15000);
    // The amount runs 10000, 10001, 20002, 20000 and finally 5000.
    COleCurrency acc = cy(10000);
    acc += cy(1);
    acc *= 2;
    acc -= cy(2);
    acc /= 4;
    EXPECT_EQ(acc.GetAmount(), 5000);
    EXPECT_TRUE(cy(1) < cy(2));
    EXPECT_TRUE(cy(-3) <= cy(-3));
}

TEST(COleCurrencyArithmetic, OverflowAndDivisionByZeroAreInvalid)
{
    const auto cy = [](LONGLONG a) { return COleCurrency::FromAmount(a); };
    // Negating kMin, multiplying it by -1 and dividing it by -1 all yield kMax + 1, which does not
    // fit.
    const COleCurrency results[] = {cy(kMax) + cy(1), cy(kMin) - cy(1), cy(kMax) * 2, cy(kMin) * -1,
                                    -cy(kMin),         cy(5) / 0,       cy(kMin) / -1};
    for (const COleCurrency& r : results)
        EXPECT_EQ(r.GetStatus(), COleCurrency::invalid);

    COleCurrency none;
    none.SetStatus(COleCurrency::null);
    // Null passes through the addition even though the other operand is valid.
    EXPECT_EQ((none + cy(1)).GetStatus(), COleCurrency::null);
    EXPECT_EQ((cy(1) * 2 + results[0]).GetStatus(), COleCurrency::invalid);
}

TEST(COleCurrencySet, UnitsAndFraction)
{
    struct Case {
        // The largest units value below needs a 64-bit long.
        long units, fraction;
        bool ok;
        LONGLONG amount;
    } cases[] = {
        {1, 5000, true, 15000},
        {-1, -5000, true, -15000},
        {0, -1, true, -1},
        {1, 10000, false, 0},
        {1, -10000, false, 0},
        {922337203685477L, 5807, true, kMax},
        {922337203685477L, 5808, false, 0},
    };
    for (const Case& c : cases) {
        COleCurrency v(c.units, c.fraction);
        EXPECT_EQ(v.GetStatus() == COleCurrency::valid, c.ok) << c.units << " " << c.fraction;
        // The amount is compared just for accepted rows; the zeros in the others are not checked.
        if (c.ok) {
            EXPECT_EQ(v.GetAmount(), c.amount);
        }
    }
}

} // namespace
