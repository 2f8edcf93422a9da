/*
 * Checks that amounts turn into Chinese capital numerals and back. FormatChineseMoney writes a
 * digit text in money style (元, 角, 分) or number style (点), and ParseChineseMoney reads either
 * style into digits. Tables pin the spellings and refusals, then random amounts pass through both
 * functions and must come back unchanged. Chinese literals go in through Gbk(), and results are
 * compared through Utf8().
 */
#include "calc/ChineseMoney.h"

#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(ChineseMoney, WritesDigitTextInCapitals)
{
    // A run of zeros between digits gives one 零 and trailing zeros give none: 100010000 is 壹亿零壹万.
    // Written decimals are kept, so 10.00 ends in 零角零分 while 10 stops at 元.
    const struct {
        const char* digits;
        const char* money;  // money style
        const char* number; // number style
    } cases[] = {
        {"123.45", "壹佰贰拾叁元肆角伍分", "壹佰贰拾叁点肆伍"},
        {"1.05", "壹元零角伍分", "壹点零伍"},
        {"10.00", "壹拾元零角零分", "壹拾点零零"},
        {"10", "壹拾元", "壹拾"},
        {"0.5", "零元伍角", "零点伍"},
        {"0", "零元", "零"},
        {"-5.00", "负伍元零角零分", "负伍点零零"},
        {"+12", "壹拾贰元", "壹拾贰"},
        {"1.239", "壹元贰角肆分", "壹点贰叁玖"}, // money rounds further decimals into 分
        {"0.995", "壹元零角零分", "零点玖玖伍"},
        {"-88.125", "负捌拾捌元壹角叁分", "负捌拾捌点壹贰伍"},
        {"101", "壹佰零壹元", "壹佰零壹"},
        {"1010", "壹仟零壹拾元", "壹仟零壹拾"},
        {"100001", "壹拾万零壹元", "壹拾万零壹"},
        {"20000000", "贰仟万元", "贰仟万"},
        {"100010000", "壹亿零壹万元", "壹亿零壹万"},
        {"1000000000000", "壹万亿元", "壹万亿"},
        {"20000000000000000", "贰亿亿元", "贰亿亿"},
        {"000123", "壹佰贰拾叁元", "壹佰贰拾叁"},
    };
    for (const auto& c : cases) {
        CString out;
        EXPECT_EQ(FormatChineseMoney(c.digits, out, 1), 1) << c.digits;
        EXPECT_EQ(Utf8(out), c.money) << c.digits;
        // The same out is reused, so the number style has to replace the money text, not append to
        // it.
        EXPECT_EQ(FormatChineseMoney(c.digits, out, 0), 1) << c.digits;
        EXPECT_EQ(Utf8(out), c.number) << c.digits;
    }
}

TEST(ChineseMoney, RefusesTextsThatAreNoNumber)
{
    for (const char* bad : {"1a", "1.2.3", "1-2", "--5", "1,000", " 1"}) {
        CString out = "kept?";
        EXPECT_EQ(FormatChineseMoney(bad, out, 1), 0) << bad;
        EXPECT_TRUE(out.IsEmpty()) << bad;
    }
    // An empty text also returns 0 but leaves out as it was, whereas the malformed texts above
    // empty it.
    CString out = "kept";
    EXPECT_EQ(FormatChineseMoney("", out, 1), 0);
    EXPECT_EQ(Utf8(out), "kept");
}

TEST(ChineseMoney, ReadsCapitalsBack)
{
    // In these amounts 元 or 点 becomes the decimal point only where decimals follow, so 零元 reads as
    // 0, and 整 adds nothing.
    const struct {
        const char* capitals;
        const char* digits;
    } cases[] = {
        {"壹拾万零壹", "100001"},
        {"负零元伍角", "-0.5"},
        {"零元", "0"},
        {"拾元", "0"}, // a unit without a digit before it adds nothing
        {"壹佰贰拾叁元肆角伍分", "123.45"},
        {"壹佰贰拾叁点肆伍", "123.45"},
        {"壹拾元零角零分", "10.00"},
        {"壹佰整", "100"},
        {"壹亿零壹万", "100010000"},
        {"贰仟万", "20000000"},
        {"负伍元零角零分", "-5.00"},
    };
    for (const auto& c : cases) {
        CString out;
        EXPECT_EQ(ParseChineseMoney(Gbk(c.capitals), out), 1) << c.capitals;
        EXPECT_EQ(Utf8(out), c.digits) << c.capitals;
    }
    CString out = "kept";
    EXPECT_EQ(ParseChineseMoney("", out), 0);
    EXPECT_EQ(Utf8(out), "kept");
}

// A text holding characters amounts are not written with is no amount: 0,
// with the digits read from what it holds for the callers that go on.
TEST(ChineseMoney, ATextThatIsNoAmountIsToldApart)
{
    // 三 is the everyday numeral, not the capital 叁, so 壹佰元伍角三 returns 0 and still yields 100.5.
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {{"张三", "0"}, {"壹佰x", "100"}, {"壹 佰", "100"}, {"伍元整。", "5."}, {"壹佰元伍角三", "100.5"}};
    for (const auto& c : cases) {
        CString out;
        EXPECT_EQ(ParseChineseMoney(Gbk(c.text), out), 0) << c.text;
        EXPECT_EQ(Utf8(out), c.digits) << c.text;
    }
}

// Every amount below 10^16 comes back from its capitals, in both styles.
TEST(ChineseMoney, AmountsSurviveTheRoundTrip)
{
    // The fixed seed gives the same amounts in every run, so a failure can be repeated.
    std::mt19937 random(20051231);
    for (int i = 0; i < 3000; ++i) {
        // Up to 16 digits, half of them zeros: runs of zeros are where the
        // place units are hardest.
        const int length = 1 + int(random() % 16);
        // The first digit is 1 to 9 because leading zeros are lost in the capitals: 000123 would
        // come back as 123.
        CString digits(char('1' + random() % 9));
        for (int d = 1; d < length; ++d)
            digits += random() % 2 ? '0' : char('0' + random() % 10);
        // Two decimals stay clear of the money style's rounding; i = 0 appends .01.
        const CString withCents = digits + ".0" + char('1' + i % 9);
        for (const CString& text : {digits, withCents}) {
            for (int money : {0, 1}) {
                CString capitals, back;
                ASSERT_EQ(FormatChineseMoney(text, capitals, money), 1) << text.GetString();
                ASSERT_EQ(ParseChineseMoney(capitals, back), 1);
                EXPECT_EQ(back, text) << text.GetString() << " " << Utf8(capitals);
            }
        }
    }
}

TEST(ChineseMoney, MoneyUnitDecimalsFollowTheFormat)
{
    // The result is 4 plus the power of ten of the unit before the comma: 百元 gives 4 + 2 = 6, 亿元
    // gives 4 + 8 = 12.
    const struct {
        const char* format;
        int decimals;
    } cases[] = {
        {"元,中文大写", 4},   {"十元,", 5},  {"百元,2", 6}, {"千元,", 7},  {"万元,中文大写", 8},
        {"十万元,", 9},       {"百万元,", 10}, {"千万元,", 11}, {"亿元,", 12},
        {"万元", 4},          // no comma: no unit named
        {",万元", 4},         {"美元,", 4}, {"", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMoneyFormatDecimals(Gbk(c.format)), c.decimals) << c.format;
}

TEST(ChineseMoney, CapitalDigits)
{
    EXPECT_EQ(Utf8(ChineseCapitalDigit(0)), "零");
    EXPECT_EQ(Utf8(ChineseCapitalDigit(9)), "玖");
    EXPECT_TRUE(ChineseCapitalDigit(10).IsEmpty());
    EXPECT_EQ(ChineseCapitalDigitValue(Gbk("捌").GetString()), 8);
    // 拾 is a unit and an ASCII 8 is no capital, so both give -1.
    EXPECT_EQ(ChineseCapitalDigitValue(Gbk("拾").GetString()), -1);
    EXPECT_EQ(ChineseCapitalDigitValue("8"), -1);
}

} // namespace
