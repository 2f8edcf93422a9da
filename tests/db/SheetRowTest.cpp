// The sheet's forms of the program's display formats, and which values go
// to a sheet as values and which as the text the program shows.
#include "calc/VariantText.h"
#include "db/SheetRow.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/OleDateTime.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

namespace {

// The value's type decides what a format text comes to: 千位分隔符 gives "#,##0" for a VT_R8 or VT_I4
// but nothing for a VT_UI1, while a VT_CY with 元 and no decimals named keeps two to four of them.
// Currency signs and the percent sign stand in quotes as plain text; a bare % would make the sheet
// show 0.5 as 50%.
TEST(SheetRowTest, NumberFormatsShowTheDecimalsSignAndSeparatorsTheProgramShows)
{
    const struct {
        VARTYPE type;
        const char* format;
        const char* sheet;
    } cases[] = {
        {VT_R8, "", ""},
        {VT_R8, "2位小数", "0.00"},
        {VT_R8, "02位小数", "0.00"},
        {VT_R4, "0位小数", "0"},
        {VT_R8, "千位分隔符", "#,##0"}, // no decimals named: the program shows none
        {VT_R8, "2位小数%", "0.00\"%\""}, // the value is not scaled
        {VT_R8, "￥2位小数", "\"￥\"0.00"},
        {VT_R8, "$3位小数", "\"$\"0.000"},
        {VT_R8, "2位小数,千位分隔符", "#,##0.00"},
        {VT_R8, "3位小数,科学记法", "0.000E+00"},
        {VT_R8, "02位小数,元,中文大写", "0.00"},
        {VT_CY, "元", ""},
        {VT_CY, "02位小数,元", "0.00"},
        {VT_CY, "￥02位小数,元", "\"￥\"0.00"},
        {VT_CY, "$元", "\"$\"General"},
        {VT_CY, "元,千位分隔符", "#,##0.00##"},
        {VT_CY, "02位小数,元,千位分隔符", "#,##0.00"},
        {VT_CY, "元,中文大写整", ""},
        {VT_DECIMAL, "4位小数", "0.0000"},
        {VT_I4, "", ""},
        {VT_I4, "[无]", "0"},
        {VT_I4, "千位分隔符", "#,##0"},
        {VT_I2, "中文大写", "0"},
        {VT_UI1, "千位分隔符", ""}, // bytes show without their format
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // G turns the literal into the double-byte text the formats are kept in, and U turns the
        // answer back, so it can be compared with the literal.
        EXPECT_EQ(U(SheetNumberFormat(c.type, G(c.format))), c.sheet) << c.type;
    }
}

// Months (MM) and minutes (mm) both come out as "mm"; the sheet tells them apart by the hours or
// seconds beside them. Hyphen, colon and blank pass bare, while slash, point, comma and Chinese
// text are quoted. A quote mark inside such text gets a backslash, since it would otherwise end
// the quoted part.
TEST(SheetRowTest, DateFormatsNameTheSheetsPartsAndQuoteTheRest)
{
    // withTime counts when the format names no part of a date, as with "" and 无日期: it then picks
    // the default with or without hh:mm:ss.
    const struct {
        const char* format;
        bool withTime;
        const char* sheet;
    } cases[] = {
        {"", false, "yyyy-mm-dd"},
        {"", true, "yyyy-mm-dd hh:mm:ss"},
        {"yyyy年MM月dd日", false, "yyyy\"年\"mm\"月\"dd\"日\""},
        {"yyyy年MM月dd日,中文大写", false, "yyyy\"年\"mm\"月\"dd\"日\""},
        {"hh时mm分ss秒", true, "hh\"时\"mm\"分\"ss\"秒\""},
        {"yyyy-MM-dd hh:mm", true, "yyyy-mm-dd hh:mm"},
        {"MM/dd/yyyy", false, "mm\"/\"dd\"/\"yyyy"},
        {"yyyy.MM.dd", false, "yyyy\".\"mm\".\"dd"},
        {"MM,dd,yyyy", false, "mm\",\"dd\",\"yyyy"},
        {"截至\"yyyy", false, "\"截至\"\\\"yyyy"},
        {"无日期", true, "yyyy-mm-dd hh:mm:ss"}, // shows no part of a date
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(U(SheetDateFormat(G(c.format), c.withTime)), c.sheet);
    }
}

// A double-byte character whose second byte is a format letter ("mm" of
// 晚 is no minute) stays text.
TEST(SheetRowTest, ADoubleByteCharacterIsNoPartOfADate)
{
    const CString format = "yyyy" + G("乙") + "dd";
    // Four letters, two bytes for 乙 and two letters make 8; another length would mean that the
    // text is not double-byte and the test proves nothing.
    ASSERT_EQ(format.GetLength(), 8);
    EXPECT_EQ(U(SheetDateFormat(format, false)), "yyyy\"乙\"dd");
    // 乙 is D2 D2; a character with an ASCII trail byte: 丮 is 81 6D ('m').
    CString trail = "yyyy";
    // The "dd" is added separately because both letters are hex digits: written in one literal,
    // they would be read as part of the \x6D escape.
    trail += "\x81\x6D";
    trail += "dd";
    // Compared as raw bytes. A scan going byte by byte would take the trail byte 6D for a month
    // letter and cut the character in two.
    EXPECT_EQ(SheetDateFormat(trail, false), "yyyy\"\x81\x6D\"dd");
}

TEST(SheetRowTest, NumbersAndDatesBecomeValuesAndEverythingElseTheTextShown)
{
    COleVariant yes(short(1), VT_BOOL);
    COleVariant nothing;
    nothing.vt = VT_NULL;
    // The second argument counts ten-thousandths, so 5000 is half a unit and the cell's value is
    // 700.5.
    const COleVariant money(COleCurrency(700, 5000));
    // Dates count days from 1899-12-30, which makes this day 46027; noon of the same day, below,
    // is 46027.5.
    const COleVariant day(COleDateTime(2026, 1, 5, 0, 0, 0));
    const COleVariant moment(COleDateTime(2026, 1, 5, 12, 0, 0));
    // A text row expects number 0 and no sheet format, even where a format was given, as for the
    // null. The money of 99.999 keeps its third decimal under "0.00": the format rounds what is
    // shown, not what is stored.
    const struct {
        const char* name;
        COleVariant value;
        const char* format;
        int kind;
        double number;
        const char* sheetFormat;
    } cases[] = {
        {"long", COleVariant(long(29)), "", XlsxCell::kNumber, 29, ""},
        {"money", money, "￥02位小数,元", XlsxCell::kNumber, 700.5, "\"￥\"0.00"},
        {"double", COleVariant(2.25), "1位小数", XlsxCell::kNumber, 2.25, "0.0"},
        {"money past its decimals", COleVariant(COleCurrency(99, 9990)), "02位小数,元", XlsxCell::kNumber, 99.999,
         "0.00"},
        {"single as its digits", COleVariant(0.3333333f), "2位小数", XlsxCell::kNumber, 0.3333333, "0.00"},
        {"single of many digits", COleVariant(16777215.0f), "", XlsxCell::kNumber, 16777215, ""},
        {"day", day, "yyyy年MM月dd日", XlsxCell::kDate, 46027, "yyyy\"年\"mm\"月\"dd\"日\""},
        {"day without a format", day, "", XlsxCell::kDate, 46027, "yyyy-mm-dd"},
        {"moment without a format", moment, "", XlsxCell::kDate, 46027.5, "yyyy-mm-dd hh:mm:ss"},
        {"yes", yes, "男/女", XlsxCell::kText, 0, ""},
        {"text", COleVariant(G("0012")), "", XlsxCell::kText, 0, ""},
        {"null", nothing, "2位小数", XlsxCell::kText, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString shown = VariantToCellText(c.value, G(c.format));
        const XlsxCell cell = SheetCellOf(c.value, G(c.format), shown);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.text, shown) << "what the program shows sizes the column";
        // The tolerance is a few units in the last place of a double. A single 0.3333333 merely
        // widened would be about 0.33333331 and fail, so the cell must hold the single's decimal
        // digits; 16777215 shows that all eight digits survive.
        EXPECT_DOUBLE_EQ(cell.value, c.number);
        EXPECT_EQ(U(cell.format), c.sheetFormat);
    }
    // For a yes/no format the part before the slash stands for true. This pins the text itself,
    // which the loop compares only with the cell's copy.
    EXPECT_EQ(U(VariantToCellText(yes, G("男/女"))), "男");
}

// A row object goes from record to record; a place whose value changes its
// type, its time or its format gets the sheet format of its own value.
TEST(SheetRowTest, EachRowsCellsTakeTheFormatOfTheirOwnValue)
{
    const COleVariant day(COleDateTime(2026, 1, 5, 0, 0, 0));
    const COleVariant moment(COleDateTime(2026, 1, 5, 12, 0, 0));
    // The order matters: after a plain repeat, neighbouring rows change the format, the type, the
    // time of day and back, so a sheet format left over from the row before shows up as a
    // mismatch.
    const struct {
        COleVariant value;
        const char* format;
        const char* sheetFormat;
    } rows[] = {
        {COleVariant(2.25), "2位小数", "0.00"},
        {COleVariant(2.25), "2位小数", "0.00"},
        {COleVariant(2.25), "3位小数", "0.000"},
        {COleVariant(long(7)), "3位小数", "0"},
        {day, "", "yyyy-mm-dd"},
        {moment, "", "yyyy-mm-dd hh:mm:ss"},
        {day, "", "yyyy-mm-dd"},
        {COleVariant(G("文字")), "3位小数", ""},
        {COleVariant(2.25), "2位小数", "0.00"},
    };
    // One object serves the whole loop; a new one in each turn could not carry anything over and
    // would prove nothing.
    SheetRow row;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sheetFormat);
        row.AddText(G("名称"));
        row.AddValue(r.value, G(r.format), VariantToCellText(r.value, G(r.format)));
        // Two cells also means that Clear emptied the row of the turn before.
        ASSERT_EQ(row.cells.size(), 2u);
        EXPECT_EQ(U(row.cells[1].format), r.sheetFormat);
        // The row must agree with a conversion done from scratch. The shown text is left empty
        // here because the sheet format does not depend on it.
        EXPECT_EQ(row.cells[1].format, SheetCellOf(r.value, G(r.format), CString()).format);
        row.Clear();
    }
}

TEST(SheetRowTest, TheBridgesTextRowLeadsWithTheSheetRow)
{
    SheetRow row;
    row.sheetRow = 7;
    row.sequence = 3;
    row.AddText(G("名称"));
    row.AddValue(COleVariant(long(5)), CString(), G("5"));
    const CStringArray texts = row.Texts();
    // The sheet row number as element 0, then the two cell texts: the layout the bridge's Sheetor
    // entry takes.
    ASSERT_EQ(texts.GetSize(), 3);
    EXPECT_EQ(U(texts[0]), "7");
    EXPECT_EQ(U(texts[1]), "名称");
    EXPECT_EQ(U(texts[2]), "5");
    // Clear drops the cells and the sequence but keeps sheetRow, so whoever fills the next row has
    // to set its number.
    row.Clear();
    EXPECT_TRUE(row.cells.empty());
    EXPECT_EQ(row.sequence, 0) << "the next row is a title row until told otherwise";
    EXPECT_EQ(row.sheetRow, 7);
}

} // namespace
