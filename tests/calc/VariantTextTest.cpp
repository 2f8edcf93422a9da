/*
 * These tests pin how a variant becomes text, a number or an ordering, and how texts turn back
 * into amounts. Small builders make variants of a chosen type, and each test then runs a table of
 * cases through one conversion and names the failing row. Formats and expected texts sit in the
 * source as UTF-8, so formats pass through Gbk on the way in and most results through Utf8 on the
 * way out. The last test ties PlainCellText to VariantToCellText: both must give the same bytes
 * wherever the former accepts a value.
 */
#include "calc/TextPadding.h"
#include "calc/VariantText.h"
#include "calc/YesNoText.h"

#include "platform/core/OleDateTime.h"
#include "tests/units/GbkLiterals.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <vector>

namespace {

// The value is (hi * 2^64 + magnitude) / 10^scale, with the sign held apart from the digits.
// Decimal(12345, 2, true) is -123.45, and hi = 1 with magnitude 0 is 18446744073709551616. The
// scale is not checked here, which lets a test pass an impossible one.
COleVariant Decimal(ULONGLONG magnitude, BYTE scale, bool negative = false, ULONG hi = 0)
{
    DECIMAL d;
    d.Lo64 = magnitude;
    d.Hi32 = hi;
    d.scale = scale;
    d.sign = negative ? DECIMAL_NEG : 0;
    return COleVariant(d);
}

// The amount counts ten-thousandths, so 12345000 stands for 1234.5 and 12390 for 1.239.
COleVariant Currency(LONGLONG amount)
{
    return COleVariant(COleCurrency::FromAmount(amount));
}

// Sets the type tag alone and assigns no payload, so it suits cases whose result depends on the
// type and not on a value. A caller that needs a value fills the union member afterwards, as the
// signed byte below does.
COleVariant Typed(VARTYPE vt)
{
    COleVariant v;
    v.vt = vt;
    return v;
}

COleVariant Date(int y, int mo, int d, int h, int mi, int s)
{
    return COleVariant(COleDateTime(y, mo, d, h, mi, s));
}

TEST(VariantText, ValuesAsText)
{
    COleVariant signedByte = Typed(VT_I1);
    signedByte.cVal = -5;
    const struct {
        const char* name;
        COleVariant value;
        const char* format;
        // Nonzero asks for an SQL literal. Dates then stand between # signs and strings between
        // quotes, while yes/no values give True or False; the display format given with the date
        // and yes/no rows is ignored.
        int forSql;
        // Numbers and dates take their format only when this is nonzero: 1234 gives "1,234" with 1
        // and "1234" with 0. String padding and yes/no words follow the format even with 0.
        int apply;
        const char* expected;
    } cases[] = {
        {"empty", Typed(VT_EMPTY), nullptr, 0, 0, ""},
        {"null", Typed(VT_NULL), "2", 0, 1, ""},
        {"short", COleVariant(short(-1234)), nullptr, 0, 0, "-1234"},
        {"long", COleVariant(LONG(1234)), "2千位分隔符", 0, 1, "1,234"},
        {"long, format not applied", COleVariant(LONG(1234)), "2千位分隔符", 0, 0, "1234"},
        // Unformatted numbers show their shortest exact decimal: an exponent
        // form cut at a cell's edge reads as another number.
        {"double", COleVariant(0.1), nullptr, 0, 0, "0.1"},
        {"double of a dBase N field", COleVariant(1234.56), nullptr, 0, 0, "1234.56"},
        {"double too wide for a double's digits", COleVariant(9999999999.99), nullptr, 0, 0, "9999999999.99"},
        {"double beyond fixed digits", COleVariant(1e300), nullptr, 0, 0, "1e+300"},
        {"negative double", COleVariant(-2.5e-7), nullptr, 0, 0, "-2.5e-07"},
        {"double formatted", COleVariant(1234567.891), "$2千位分隔符", 0, 1, "$1,234,567.89"},
        {"float", COleVariant(0.5f), nullptr, 0, 0, "0.5"},
        {"float as the float reads", COleVariant(0.1f), nullptr, 0, 0, "0.1"},
        {"float formatted", COleVariant(0.5f), "2%", 0, 1, "0.50%"},
        {"currency", Currency(12345000), nullptr, 0, 0, "1234.5"},
        {"currency decimals", Currency(12345678), "2千位分隔符", 0, 1, "1,234.57"},
        {"currency rounded", Currency(12390), "￥02位小数,元", 0, 1, "￥1.24"},
        {"currency tie", Currency(881250), "￥02位小数,元", 0, 1, "￥88.13"},
        {"currency without decimals in format", Currency(12390), "元", 0, 1, "1.239"},
        {"negative currency tie", Currency(-881250), "￥02位小数,元", 0, 1, "￥-88.13"},
        {"float as typed", COleVariant(1.005f), "2位小数", 0, 1, "1.01"},
        {"double as typed", COleVariant(2.675), "02位小数", 0, 1, "2.68"},
        {"currency symbol", Currency(12345000), "$", 0, 1, "$1234.5"},
        {"currency capitals", Currency(1234500), "2中文大写元", 0, 1, "壹佰贰拾叁元肆角伍分"},
        {"date", Date(2005, 12, 31, 10, 5, 0), nullptr, 0, 0, "12/31/2005 10:05:00"},
        {"date for SQL", Date(2005, 12, 31, 10, 5, 0), "yyyy年MM月dd日", 1, 1, "#12/31/2005 10:05:00#"},
        {"date formatted", Date(2005, 12, 31, 10, 5, 0), "yyyy年MM月dd日", 0, 1, "2005年12月31日"},
        {"string", COleVariant("abc"), nullptr, 0, 0, "abc"},
        {"string padded", COleVariant("42"), "6;0", 0, 0, "000042"},
        {"string for SQL", COleVariant("abc"), nullptr, 1, 0, "\"abc\""},
        {"string quotes doubled", COleVariant("a\" OR \"1\"=\"1"), nullptr, 1, 0, "\"a\"\" OR \"\"1\"\"=\"\"1\""},
        {"yes", COleVariant(short(1), VT_BOOL), "是/否", 0, 0, "是"},
        {"no", COleVariant(short(0), VT_BOOL), "是/否", 0, 1, "否"},
        {"true", COleVariant(short(1), VT_BOOL), nullptr, 0, 0, "True"},
        {"false, bad format", COleVariant(short(0), VT_BOOL), "/否", 0, 1, "False"},
        {"yes for SQL", COleVariant(short(1), VT_BOOL), "是/否", 1, 1, "True"},
        {"no for SQL", COleVariant(short(0), VT_BOOL), "是/否", 1, 0, "False"},
        {"decimal", Decimal(12345, 2, true), nullptr, 0, 0, "-123.45"},
        {"decimal below one", Decimal(5, 1), nullptr, 0, 0, ".5"},
        {"decimal padded", Decimal(5, 3), nullptr, 0, 0, ".005"},
        {"decimal zero", Decimal(0, 0), nullptr, 0, 0, "0"},
        {"decimal formatted", Decimal(1234567, 3), "2千位分隔符", 0, 1, "1,234.57"},
        {"decimal no decimals in format", Decimal(1234567, 3), "千位分隔符", 0, 1, "1,234.567"},
        {"decimal scientific", Decimal(12345, 0), "2,科学记法", 0, 1, "+1.23X10+04"},
        {"decimal beyond 64 bits", Decimal(0, 0, false, 1), nullptr, 0, 0, "18446744073709551616"},
        {"signed byte", signedByte, nullptr, 0, 0, "-5"},
        {"byte", COleVariant(BYTE(200)), "2千位分隔符", 0, 1, "200"},
        {"dispatch", Typed(VT_DISPATCH), nullptr, 0, 0, "VT_DISPATCH"},
        {"clsid", Typed(VT_CLSID), nullptr, 0, 0, "VT_CLSID"},
        {"by reference", Typed(VT_I4 | VT_BYREF), nullptr, 0, 0, ""},
        {"unknown type", Typed(15), nullptr, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The converted format needs a name of its own because the call below takes a bare pointer
        // into it. A row without a format passes a null pointer, not an empty string, so that path
        // is covered too.
        const CString format = c.format ? Gbk(c.format) : CString();
        EXPECT_EQ(Utf8(VariantToText(c.value, nullptr, c.format ? format.GetString() : nullptr, c.forSql, 0, c.apply)),
                  c.expected)
            << c.name;
    }
}

// A lead byte before the closing quote is a byte of its own: the next value
// cannot start outside its literal.
TEST(VariantText, AStringEndingInALoneLeadByteStaysInsideItsLiteral)
{
    const CString first = VariantToText(COleVariant("a\x81"), nullptr, nullptr, 1, 0, 0);
    // The quote right after 0x81 must still be doubled. Were the two bytes taken as one
    // double-byte character, the quote would stay single and end the literal early.
    const CString second = VariantToText(COleVariant("\x81\" OR 1=1 OR \""), nullptr, nullptr, 1, 0, 0);
    // Raw bytes are compared here, without Utf8, because a lone lead byte is no complete GBK
    // character to convert.
    EXPECT_EQ(first.str(), "\"a\x81\"");
    EXPECT_EQ(second.str(), "\"\x81\"\" OR 1=1 OR \"\"\"");
}

TEST(VariantText, ArraysAreHandedBack)
{
    const BYTE bytes[] = {1, 2, 3};
    const COleVariant blob(bytes, ULONG(sizeof bytes));
    SAFEARRAY* array = nullptr;
    EXPECT_TRUE(VariantToText(blob, &array).IsEmpty());
    // The pointer handed out is the variant's own array and not a copy, so it is good only while
    // the variant lives and must not be destroyed by the receiver.
    EXPECT_EQ(array, blob.parray);
    EXPECT_NE(array, nullptr);

    // Cleared first, so that the pointer left from the blob cannot hide what a call on a plain
    // number does to it.
    array = nullptr;
    EXPECT_TRUE(VariantToText(COleVariant(LONG(1)), &array).IsEmpty() == false);
    EXPECT_EQ(array, nullptr);
}

TEST(VariantText, DecimalTextOnlyForDecimals)
{
    EXPECT_EQ(Utf8(DecimalToText(Decimal(12345, 2, true))), "-123.45");
    // A double is refused with an empty text instead of being converted, so callers have to check
    // the type or the result.
    EXPECT_TRUE(DecimalToText(COleVariant(1.5)).IsEmpty());
    EXPECT_TRUE(DecimalToText(Decimal(1, 29)).IsEmpty()); // no such scale
}

// Results count ten-thousandths. Digits past the fourth decimal are cut, not rounded: "1.23456"
// gives 12345. A second point is skipped and the digits run on, so "1.2.3" reads as 1.23 and gives
// 12300. A minus counts only in front: "$-5" gives +50000.
TEST(VariantText, CurrencyText)
{
    const struct {
        const char* text;
        LONGLONG amount;
    } cases[] = {
        {"1,234.5", 12345000}, {"-0.25", -2500}, {"1.23456", 12345}, {"￥12", 120000},
        {"+7", 70000},         {"", 0},          {"1.2.3", 12300},    {"$-5", 50000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCurrencyText(Gbk(c.text)), c.amount) << c.text;

    EXPECT_DOUBLE_EQ(CurrencyToDouble(123400), 12.34);
    EXPECT_EQ(IntToCurrency(-3), -30000);
}

// Fractions are cut toward zero, so -2.7 gives -2 and 12.34 gives 12. A double beyond the 64-bit
// range stops at the largest value instead of overflowing, and a string gives 0 even when it holds
// digits.
TEST(VariantText, NumbersFromVariants)
{
    EXPECT_EQ(VariantToInt64(COleVariant(-2.7)), -2);
    EXPECT_EQ(VariantToInt64(Currency(123400)), 12);
    EXPECT_EQ(VariantToInt64(COleVariant(BYTE(200))), 200);
    EXPECT_EQ(VariantToInt64(COleVariant(1e300)), std::numeric_limits<LONGLONG>::max());
    EXPECT_EQ(VariantToInt64(COleVariant("12")), 0);

    EXPECT_DOUBLE_EQ(VariantToDouble(Currency(123400)), 12.34);
    EXPECT_DOUBLE_EQ(VariantToDouble(Decimal(5, 1, true)), -0.5);
    EXPECT_DOUBLE_EQ(VariantToDouble(COleVariant(short(-3))), -3);
    EXPECT_DOUBLE_EQ(VariantToDouble(COleVariant("12")), 0);
}

TEST(VariantText, Comparisons)
{
    const struct {
        const char* name;
        COleVariant a, b;
        // -1, 0 and 1 order the pair, but 2 does not: the differing strings and the differing
        // dates give it here. A caller that tests for "greater than zero" would take such a pair
        // as ordered.
        int expected;
    } cases[] = {
        {"long and double", COleVariant(LONG(3)), COleVariant(3.0), 0},
        {"two strings", COleVariant("a"), COleVariant("b"), 2},
        {"two nulls", Typed(VT_NULL), Typed(VT_NULL), 0},
        {"longs", COleVariant(LONG(-4)), COleVariant(LONG(3)), -1},
        {"doubles", COleVariant(2.5), COleVariant(2.25), 1},
        {"currencies", Currency(-10000), Currency(-20000), 1},
        {"currency keeps its cents", Currency(123400), COleVariant(12.3), 1},
        {"decimal signs", Decimal(5, 0, true), Decimal(3, 0), -1},
        {"decimal scales", Decimal(15, 1), Decimal(2, 0), -1},
        {"equal decimals", Decimal(150, 2), Decimal(15, 1), 0},
        {"bytes", COleVariant(BYTE(200)), COleVariant(BYTE(100)), 1},
        {"dates", Date(2005, 1, 1, 0, 0, 0), Date(2006, 1, 1, 0, 0, 0), 2},
    };
    // The decimal rows need their scales brought in line first: 1.5 is stored as 15 and 2 as 2, so
    // comparing the stored digits would turn the result round. Likewise 12.34 against 12.3 gives 1
    // only if the currency keeps its fraction.
    for (const auto& c : cases)
        EXPECT_EQ(CompareVariants(c.a, c.b), c.expected) << c.name;
}

TEST(VariantText, DefaultTextsOfFieldTypes)
{
    EXPECT_EQ(Utf8(DefaultValueText(1)), "False");
    EXPECT_EQ(Utf8(DefaultValueText(4)), "0");
    EXPECT_EQ(Utf8(DefaultValueText(7)), "0.0");
    EXPECT_TRUE(DefaultValueText(10).IsEmpty());
    // This text differs from one field type's fixed default, so its shape is checked instead of
    // its content: 19 characters, as in "12/31/2005 10:05:00", that parse as a date.
    const CString now = DefaultValueText(8);
    COleDateTime parsed;
    EXPECT_EQ(now.GetLength(), 19);
    EXPECT_TRUE(parsed.ParseDateTime(now));
}

// The first '/' splits the format, so "a/b/c" gives "a" or "b/c". Any nonzero value counts as yes,
// -1 included. Where the part before or after the '/' is empty, the rows fall back to True and
// False.
TEST(VariantText, YesNoWords)
{
    const struct {
        BOOL value;
        const char* format;
        const char* expected;
    } cases[] = {
        {1, "是/否", "是"}, {0, "是/否", "否"}, {-1, "on/off", "on"}, {1, "/否", "True"},
        {0, "是/", "False"}, {0, "", "False"}, {1, "a/b/c", "a"}, {0, "a/b/c", "b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(GetYesNoText(c.value, Gbk(c.format))), c.expected) << c.format;
}

// A format is a width, a ';' and one fill character, with blanks around that character ignored:
// "6; * " fills 42 to "****42". The result tells whether anything was added, so a text already
// wider than the width gives FALSE and stays whole, as it does with a missing width or two fill
// characters.
TEST(VariantText, PaddingByFormat)
{
    const struct {
        const char* text;
        const char* format;
        BOOL padded;
        const char* expected;
    } cases[] = {
        {"42", "6;0", TRUE, "000042"},     {"42", "6; * ", TRUE, "****42"}, {"42", "6;ab", FALSE, "42"},
        {"42", "6;", FALSE, "42"},         {"42", ";0", FALSE, "42"},       {"1234567", "6;0", FALSE, "1234567"},
        {"", "3;x", TRUE, "xxx"},          {"42", "", FALSE, "42"},
    };
    for (const auto& c : cases) {
        CString text = c.text;
        EXPECT_EQ(PadTextByFormat(text, c.format), c.padded) << c.text << " " << c.format;
        EXPECT_EQ(Utf8(text), c.expected) << c.text << " " << c.format;
    }
    CString text = "1";
    // A huge width is still accepted, but the filled text has a ceiling, so a format cannot ask
    // for two billion characters.
    EXPECT_TRUE(PadTextByFormat(text, "2000000000;0"));
    EXPECT_LE(text.GetLength(), 65535);
}

TEST(VariantText, PlainCellTextIsTheCellText)
{
    // A page of records takes these texts without VariantToCellText: each is
    // its text, byte for byte, and every value or format it does not take is
    // left to it.
    COleVariant shortNumber;
    shortNumber.vt = VT_I2;
    shortNumber.iVal = -32768;
    COleVariant single;
    single.vt = VT_R4;
    single.fltVal = 0.1f;
    // Values where a second way of printing would most likely differ: negative zero, the smallest
    // normal and subnormal magnitudes, 2^53 + 1 (which a double rounds to 2^53), fractions without
    // an exact binary form, infinity and NaN.
    const double doubles[] = {0.0, -0.0, 0.25, -1.5, 1e300, -2.2250738585072014e-308, 5e-324, 123456789.125,
                              0.1, 1.0 / 3.0, 9007199254740993.0, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    // The smallest long is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // long before the minus applies.
    std::vector<COleVariant> taken = {COleVariant(), Typed(VT_NULL), COleVariant(long(0)), COleVariant(long(-2147483647 - 1)),
                                      COleVariant(long(2147483647)), shortNumber, single, COleVariant(CString()),
                                      COleVariant(CString("name 0000001")), COleVariant(Gbk("姓名 ab")),
                                      COleVariant(CString("two\nlines"))};
    for (double d : doubles)
        taken.emplace_back(d);
    for (const COleVariant& value : taken) {
        // The view owns no characters, so the buffer and the value both have to outlive the
        // comparison below.
        char buffer[kScientificChars];
        std::string_view text;
        ASSERT_TRUE(PlainCellText(value, "", buffer, text)) << value.vt;
        EXPECT_EQ(CString(text), VariantToCellText(value, "")) << value.vt;
        ASSERT_TRUE(PlainCellText(value, nullptr, buffer, text)) << value.vt;
        EXPECT_EQ(CString(text), VariantToCellText(value, nullptr)) << value.vt;
    }
    const COleVariant left[] = {Date(2024, 1, 2, 0, 0, 0), Currency(12345), Decimal(5, 1), Typed(VT_BOOL),
                                Typed(VT_UI1)};
    for (const COleVariant& value : left) {
        char buffer[kScientificChars];
        // A known text shows that a refusal leaves the output alone, so a caller can go on to
        // VariantToCellText without resetting it.
        std::string_view text = "kept";
        EXPECT_FALSE(PlainCellText(value, "", buffer, text)) << value.vt;
        EXPECT_EQ(text, "kept");
    }
    // The same values that were taken without a format are refused with one, the null and the
    // strings among them.
    for (const COleVariant& value : taken) {
        char buffer[kScientificChars];
        std::string_view text;
        EXPECT_FALSE(PlainCellText(value, "0.00", buffer, text)) << value.vt;
    }
}

} // namespace
