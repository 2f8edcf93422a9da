/*
 * Runs texts through TextToVariant for one DAO field type after another and compares both the
 * returned flag and the variant left behind. Tables of rows go to the fixture's Check, which turns
 * the variant into a short text with Describe and also counts the messages in CMsgBatch. That
 * batch is shared static state, so it is cleared after each row and after each test. RefusalOfText
 * is asked about the same kinds of text with a field scale, and NormalizeCurrencyText is tested
 * alone on plain strings.
 */
#include "units/TextToVariant.h"

#include "calc/MsgBatch.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoConstants.h"
#include "tests/units/GbkLiterals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// The variant's type and value in one short text, so that a table can say
// what it expects.
std::string Describe(const COleVariant& v)
{
    // NULL and EMPTY are kept apart on purpose: the tables expect NULL where no value was given
    // and EMPTY where a value was refused or the type is not converted.
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    // The variant's true is -1, so the tables expect BOOL:-1 and not BOOL:1.
    case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
    case VT_UI1: return "UI1:" + std::to_string(v.bVal);
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    // std::to_string writes six decimals, so 1.5 reads "1.500000" in the tables.
    case VT_R4: return "R4:" + std::to_string(v.fltVal);
    case VT_R8: return "R8:" + std::to_string(v.dblVal);
    // A currency is an integer counting ten-thousandths: 12.5 reads CY:125000.
    case VT_CY: return "CY:" + std::to_string(v.cyVal.int64);
    case VT_BSTR: return "BSTR:" + Utf8(CString(v.bstrVal));
    case VT_DATE: return "DATE:" + std::string(COleDateTime(v.date).Format("%Y-%m-%d %H:%M:%S"));
    // The digits come first and the scale after the slash, so -1234.50 with two places reads
    // DEC:-123450/2 and differs from DEC:-12345/1. Only the low 64 bits are printed, so expected
    // values have to fit in them.
    case VT_DECIMAL:
        return "DEC:" + std::string(v.decVal.sign ? "-" : "") + std::to_string(v.decVal.Lo64) + "/" +
               std::to_string(v.decVal.scale);
    default: return "vt" + std::to_string(v.vt);
    }
}

// One call and its outcome. The flag and the variant are separate columns because a refused text
// without strict still returns TRUE while it leaves EMPTY.
struct Case {
    short daoType;
    const char* text;
    const char* defaultText;
    const char* format;
    bool strict;
    bool ok;
    const char* value; // Describe of the variant
};

class TextToVariantTest : public ::testing::Test {
protected:
    // Runs each row on a fresh variant and checks flag, value and batch. The number of messages is
    // worked out from the row itself, so a table needs no column for it.
    void Check(const Case* cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            // The rows share the same EXPECT lines, so the trace is what tells which row failed.
            SCOPED_TRACE(std::to_string(c.daoType) + " [" + c.text + "] default [" + c.defaultText + "] format [" +
                         c.format + "]" + (c.strict ? " strict" : ""));
            // If TextToVariant left the variant alone, Describe would give R8:3.500000 and the row
            // would fail.
            COleVariant v(3.5); // a value left from before must not survive
            // The last FALSE keeps the current time out of it, so an empty date gives NULL or
            // EMPTY here.
            const BOOL ok = TextToVariant(Gbk(c.text), v, c.daoType, Gbk(c.defaultText), Gbk(c.format), c.strict, FALSE);
            EXPECT_EQ(bool(ok), c.ok);
            EXPECT_EQ(Describe(v), c.value);
            // A refused value (an empty variant where the type converts)
            // names its text, or the default standing in, in the batch;
            // nothing else reports.
            const char* taken = c.text[0] ? c.text : c.defaultText;
            // These two types leave EMPTY and return TRUE without a message, so EMPTY is no
            // refusal for them.
            const bool converts = c.daoType != dbLongBinary && c.daoType != dbGUID;
            // An empty text under strict is the silent case: a byte with text "" and default "7"
            // returns FALSE and leaves EMPTY, but zero messages are expected. The byte text "300"
            // also leaves EMPTY and must give one.
            const bool refused = converts && Describe(v) == "EMPTY" && !(c.text[0] == 0 && c.strict);
            EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), refused ? 1 : 0);
            // EXPECT does not stop the test, so the size is asked again before element 0 is read.
            if (refused && CMsgBatch::GetTexts().GetSize() == 1) {
                EXPECT_NE(Utf8(CMsgBatch::GetTexts()[0]).find(taken), std::string::npos);
            }
            // The next row counts from zero; without this the second refused row would find two
            // messages.
            CMsgBatch::Clear();
        }
    }

    CMsgBatch scope;
    // Tests that call TextToVariant directly do not pass through Check's clearing. TearDown runs
    // before the fixture's members are destroyed, so scope still exists here.
    void TearDown() override { CMsgBatch::Clear(); }
};

TEST_F(TextToVariantTest, NumbersByEveryType)
{
    // Range limits are tried from both sides, such as 32767 taken and 32768 refused. For an empty
    // text the default counts only without strict: "" with default "7" gives UI1:7, or FALSE and
    // EMPTY when strict.
    const Case cases[] = {
        // byte: the text as it stands, in 0..255
        {dbByte, "255", "", "", false, true, "UI1:255"},
        {dbByte, "300", "", "", false, true, "EMPTY"},
        {dbByte, "-1", "", "", true, false, "EMPTY"},
        {dbByte, "abc", "", "", false, true, "EMPTY"},
        {dbByte, "", "7", "", false, true, "UI1:7"},
        {dbByte, "", "7", "", true, false, "EMPTY"},
        {dbByte, "", "", "", false, true, "NULL"},
        // integer and long: separators and currency signs go first
        {dbInteger, "32,767", "", "", false, true, "I2:32767"},
        {dbInteger, "-32768", "", "", true, true, "I2:-32768"},
        {dbInteger, "32768", "", "", false, true, "EMPTY"},
        {dbInteger, "$12", "", "", false, true, "I2:12"},
        {dbInteger, "￥", "", "", false, true, "NULL"}, // nothing left: empty
        {dbInteger, "", "", "", true, false, "EMPTY"},
        {dbLong, "2,147,483,647", "", "", false, true, "I4:2147483647"},
        {dbLong, "2147483648", "", "", false, true, "EMPTY"},
        {dbLong, "99999999999999999999", "", "", false, true, "EMPTY"},
        {dbLong, " 42", "", "", false, true, "I4:42"},
        {dbLong, "", "-5", "", false, true, "I4:-5"},
        // single and double: the display format is undone first
        {dbSingle, "1.5", "", "", false, true, "R4:1.500000"},
        {dbSingle, "1e39", "", "", false, true, "EMPTY"},
        {dbSingle, "-3e9", "", "", false, true, "R4:-3000000000.000000"},
        {dbDouble, "1,234.25", "", "2千位分隔符", false, true, "R8:1234.250000"},
        {dbDouble, "+1.50X10+03", "", "2,科学记法", false, true, "R8:1500.000000"},
        {dbDouble, "壹佰贰拾叁点肆伍", "", "中文大写", false, true, "R8:123.450000"},
        {dbDouble, "1e309", "", "", false, true, "EMPTY"},
        {dbDouble, "x", "", "", true, false, "EMPTY"},
        {dbDouble, "", "2.5", "", false, true, "R8:2.500000"},
        {dbDouble, "", "", "", false, true, "NULL"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TextToVariantTest, CurrencyDecimalsAndBooleans)
{
    // The largest currency, 922337203685477.5807, is 9223372036854775807 ten-thousandths, the top
    // of a signed 64-bit integer; one more is refused. For decimals the format gives the scale:
    // 1.5e3 with two places is stored as 150000/2. An empty strict decimal is accepted as NULL,
    // unlike the other numbers. Under 是/否 the text "True" is stored as false and not refused.
    const Case cases[] = {
        {dbCurrency, "12.5", "", "", false, true, "CY:125000"},
        {dbCurrency, "￥1,234.5678", "", "", false, true, "CY:12345678"},
        {dbCurrency, "￥1,234.56789", "", "", false, true, "EMPTY"}, // a fifth decimal is refused, not cut
        {dbCurrency, "1.23450", "", "", false, true, "CY:12345"},   // zeros past the fourth go
        {dbCurrency, "1a2", "", "", false, true, "EMPTY"},          // no 12
        {dbCurrency, "1.2.3", "", "", false, true, "EMPTY"},
        {dbCurrency, "-0.5", "", "", false, true, "CY:-5000"},
        {dbCurrency, "壹佰贰拾叁元肆角伍分", "", "", false, true, "CY:1234500"},
        {dbCurrency, "922337203685477.5807", "", "", false, true, "CY:9223372036854775807"},
        {dbCurrency, "922337203685477.5808", "", "", false, true, "EMPTY"},
        {dbCurrency, "abc", "", "", false, true, "EMPTY"},
        {dbCurrency, "", "", "", false, true, "NULL"}, // not 0
        {dbCurrency, "", "", "", true, false, "EMPTY"},
        {dbCurrency, "", "3", "", false, true, "CY:30000"},
        {dbDecimal, "1.5e3", "", "2,科学记法", false, true, "DEC:150000/2"},
        {dbDecimal, "-1.5e-2", "", "4,科学记法", false, true, "DEC:-150/4"},
        {dbDecimal, "-1,234.5", "", "2", false, true, "DEC:-123450/2"},
        // a digit past the format's decimals is refused, not cut; zeros go
        {dbDecimal, "0.12345", "", "2", false, true, "EMPTY"},
        {dbDecimal, "0.12000", "", "2", false, true, "DEC:12/2"},
        {dbDecimal, "12.5", "", "", false, true, "EMPTY"},
        {dbDecimal, "12.0", "", "", false, true, "DEC:12/0"},
        {dbDecimal, "$7", "", "$2", false, true, "DEC:700/2"},
        {dbDecimal, "12", "", "", false, true, "DEC:12/0"},
        {dbDecimal, "", "", "2", true, true, "NULL"},
        {dbDecimal, "1.2.3", "", "2", false, true, "EMPTY"},
        {dbDecimal, "99999999999999999999", "", "0", false, true, "EMPTY"},
        {dbDecimal, "1", "", "30", false, true, "EMPTY"}, // no decimal has 30 decimals
        {dbBoolean, "是", "", "是/否", false, true, "BOOL:-1"},
        {dbBoolean, "否", "", "是/否", true, true, "BOOL:0"},
        {dbBoolean, "True", "", "是/否", false, true, "BOOL:0"},
        {dbBoolean, "True", "", "", false, true, "BOOL:-1"},
        {dbBoolean, "", "是", "是/否", false, true, "BOOL:-1"},
        {dbBoolean, "", "是", "是/否", true, false, "EMPTY"},
        {dbBoolean, "", "", "是/否", false, true, "NULL"},
    };
    Check(cases, std::size(cases));
    // The save names a decimal cut short in the words of a number too large.
    EXPECT_EQ(Utf8(RefusalOfText(Gbk("0.125"), dbDecimal, "2")), "“0.125”超出字段的取值范围。");
}

// A source's decimal field keeps a scale of its own: it, not the format,
// decides the places a number may have, whatever kind the cell types.
TEST_F(TextToVariantTest, ADecimalFieldsScaleDecidesThePlacesTaken)
{
    // An empty refusal means that the text is accepted.
    struct ScaleCase {
        short daoType;
        const char* text;
        const char* format;
        int scale;
        const char* refusal;
    };
    // 1.2345 passes with four field places although the format shows two, and 7.5 fails with none
    // although the format shows four. 7.50 fits one place because the closing zero does not count.
    const ScaleCase cases[] = {
        {dbDecimal, "1.2345", "2", 4, ""},
        {dbDecimal, "1.23456", "2", 4, "“1.23456”超出字段的取值范围。"},
        {dbDecimal, "7.5", "4", 0, "“7.5”超出字段的取值范围。"},
        {dbDecimal, "7.50", "4", 1, ""},
        {dbDouble, "7.25", "02位小数", 1, "“7.25”超出字段的取值范围。"},
        {dbDouble, "7.2", "02位小数", 1, ""},
        {dbDouble, "0.00001", "", 4, "“0.00001”超出字段的取值范围。"},
        {dbDouble, "123456.7", "", 1, ""},
        {dbSingle, "0.1", "2位小数", 1, ""},
        {dbCurrency, "7.125", "元", 2, "“7.125”超出字段的取值范围。"},
        {dbCurrency, "7.12", "元", 2, ""},
        {dbLong, "123", "", 0, ""},
        {dbDouble, "7.25", "02位小数", -1, ""}, // no field scale known: as before
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.daoType) + " [" + c.text + "] scale " + std::to_string(c.scale));
        EXPECT_EQ(Utf8(RefusalOfText(Gbk(c.text), c.daoType, Gbk(c.format), c.scale)), c.refusal);
    }
    COleVariant v;
    // With the format's two places this strict call would refuse 1.2345. The last argument gives
    // the field four, hence the digits 12345 at scale 4.
    ASSERT_TRUE(TextToVariant(Gbk("1.2345"), v, dbDecimal, CString(), Gbk("2"), TRUE, FALSE, 4));
    EXPECT_EQ(Describe(v), "DEC:12345/4") << "stored with the field's places, shown by the format";
}

TEST_F(TextToVariantTest, DatesTextsAndOtherTypes)
{
    // A date default is written month first with its time, whatever the format: 01/02/2003
    // 04:05:06 becomes 2 January 2003. The 29th of February passes in 2024 and is refused in 2023.
    // Texts keep their outer spaces, and an empty text stays an empty string even where a default
    // is given.
    const Case cases[] = {
        {dbDate, "2024-02-29", "", "yyyy-MM-dd", false, true, "DATE:2024-02-29 00:00:00"},
        {dbDate, "2024年03月05日 14:30", "", "yyyy年MM月dd日 hh:mm", true, true, "DATE:2024-03-05 14:30:00"},
        {dbDate, "2023-02-29", "", "yyyy-MM-dd", false, true, "EMPTY"},
        {dbDate, "2023-13-01", "", "yyyy-MM-dd", true, false, "EMPTY"},
        {dbDate, "12/31/1999 23:59:59", "", "", false, true, "DATE:1999-12-31 23:59:59"},
        {dbDate, "", "01/02/2003 04:05:06", "yyyy-MM-dd", false, true, "DATE:2003-01-02 04:05:06"},
        {dbDate, "", "", "yyyy-MM-dd", false, true, "NULL"},
        {dbDate, "", "01/02/2003 04:05:06", "yyyy-MM-dd", true, false, "EMPTY"},
        {dbText, " 原样 ", "x", "", false, true, "BSTR: 原样 "},
        {dbText, "", "x", "", true, true, "BSTR:"},
        {dbMemo, "一\r\n二", "", "", false, true, "BSTR:一\r\n二"},
        {dbLongBinary, "abc", "", "", true, true, "EMPTY"},
        {dbGUID, "abc", "", "", true, true, "EMPTY"},
    };
    Check(cases, std::size(cases));
}

// A text that is no value of its field, or too big for it, stores nothing and
// is named in the batch; only the strict flag turns it into a failure.
TEST_F(TextToVariantTest, ARefusedTextStoresNothingAndFailsOnlyWhenStrict)
{
    // The rows carry no strict flag and no result, because the loop below derives both.
    const struct {
        short daoType;
        const char* text;
        const char* defaultText;
        const char* format;
    } refused[] = {
        {dbByte, "300", "", ""},
        {dbByte, "-1", "", ""},
        {dbInteger, "40000", "", ""},
        {dbLong, "x1", "", ""},
        {dbLong, "", "2147483648", ""}, // the default is refused the same way
        {dbCurrency, "922337203685477.5808", "", ""},
        {dbSingle, "1e39", "", ""},
        {dbDouble, "abc", "", ""},
        {dbDecimal, "1.2.3", "", "2"},
        {dbDate, "2023-02-29", "", "yyyy-MM-dd"},
        {dbDate, "", "02/30/2023", "yyyy-MM-dd"},
    };
    for (const auto& c : refused) {
        for (const bool strict : {false, true}) {
            if (strict && c.text[0] == 0)
                continue; // an empty strict text is refused before its default
            // Strict changes the flag and nothing else: 40000 for an integer leaves EMPTY both
            // times, returning TRUE without strict and FALSE with it.
            Case row = {c.daoType, c.text, c.defaultText, c.format, strict, !strict, "EMPTY"};
            Check(&row, 1);
        }
    }
}

TEST_F(TextToVariantTest, AnEmptyStrictDateTakesNowAsTheFormatShowsIt)
{
    COleVariant v;
    // Taken before the call, so that the stored day can be the same or the next one, but not
    // earlier.
    const COleDateTime before = COleDateTime::GetCurrentTime();
    ASSERT_TRUE(TextToVariant(CString(), v, dbDate, CString(), "yyyy-MM-dd", TRUE, TRUE));
    ASSERT_EQ(v.vt, VT_DATE);
    const COleDateTime now(v.date);
    // None of the three parts can be negative, so a sum of zero means that each is zero.
    EXPECT_EQ(now.GetHour() + now.GetMinute() + now.GetSecond(), 0) << "the format shows no time";
    // Casting to int drops the time of day from the earlier moment. The difference is 0 on the
    // same day and 1 if midnight passes between the two readings.
    EXPECT_LE(std::abs(DATE(now) - double(int(DATE(before)))), 1.0);
    // A default stands in the way of now; without strict no now is taken.
    EXPECT_FALSE(TextToVariant(CString(), v, dbDate, "01/02/2003", "yyyy-MM-dd", TRUE, TRUE));
    EXPECT_TRUE(TextToVariant(CString(), v, dbDate, CString(), "yyyy-MM-dd", FALSE, TRUE));
    EXPECT_EQ(v.vt, VT_NULL);
}

TEST(NormalizeCurrencyText, DigitsTimesTenThousand)
{
    // The result is a string of digits, with four places after the point filled up or cut: 12.5
    // becomes 125000, and 0.12345 becomes 01234 with its leading zero kept. An empty text gives
    // 0000 here, while the currency field gives NULL for it. A second point is skipped, so 1.2.3
    // gives 1 and 2300.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"12.5", "125000"},       {"1,234.56789", "12345678"}, {"0.12345", "01234"},
        {"-3", "-30000"},         {"+1.2", "+12000"},          {"", "0000"},
        {"$1 000", "10000000"},   {"1.2.3", "12300"},         {"-.5", "-5000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(NormalizeCurrencyText(c.text)), c.expected) << c.text;
}

} // namespace
