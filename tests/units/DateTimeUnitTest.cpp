/*
 * Drives a date cell with keys, clicks, texts and date values, and checks the text, caret and
 * beeps that come out. The format is set first in each test, since it gives the mask that the
 * places and separators come from. From there the cell edits in one of two ways: a shown date is
 * overwritten digit by digit within the mask, while an emptied cell takes characters as plain
 * text. Setting a date or a full date text leads to the first way, clearing the text to the
 * second.
 */
#include "platform/core/OleDateTime.h"
#include "platform/ui/UiConstants.h"
#include "tests/units/UnitTestSupport.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/DateTimeUnit.h"

#include <string>

namespace {

class DateTimeUnitTest : public ::testing::Test {
protected:
    // Insert mode is static and so shared between units; it is put back even after a failed
    // assertion, so no test starts with another's setting.
    void TearDown() override { CUnit::s_insertMode = 1; }
    CDateTimeUnit unit{kValueCell, nullptr, nullptr, 0};
};

TEST_F(DateTimeUnitTest, TypingFillsTheMaskPlaceByPlace)
{
    unit.SetFormatText(CString("yyyy-MM-dd"));
    SetTextAndCaret(unit, CString("1999-01-01"), 0); // a shown date is overwritten in its places
    BeepCounter beeps;
    EXPECT_EQ(TypeBytes(unit, CString("2005")), 4);
    EXPECT_EQ(Utf8(unit.GetText()), "2005-01-01");
    EXPECT_EQ(unit.GetCaretOffset(), 5); // never on the '-'
    EXPECT_EQ(unit.OnChar('2', nullptr), 0); // a month's tens are at most 1
    EXPECT_EQ(beeps.beeps, 1);
    EXPECT_EQ(TypeBytes(unit, CString("1231")), 4);
    EXPECT_EQ(Utf8(unit.GetText()), "2005-12-31");
    EXPECT_EQ(unit.OnChar('1', nullptr), 0); // at the end
    EXPECT_EQ(unit.OnChar('x', nullptr), 0);
    // One beep for the refused '2', one for the digit typed past the end and one for the 'x'.
    EXPECT_EQ(beeps.beeps, 3);
    EXPECT_EQ(CUnit::s_insertMode, 1);

    // Backspace zeroes the digit before the caret and moves onto it, stepping over separators: the
    // third key passes the '-' at offset 7 and clears the month's '2' at offset 6. The fourth
    // leaves the caret at 5.
    const char* afterBackspace[] = {"2005-12-30", "2005-12-00", "2005-10-00", "2005-00-00"};
    for (const char* expected : afterBackspace) {
        unit.OnKeyDown(VK_BACK, nullptr);
        EXPECT_EQ(Utf8(unit.GetText()), expected);
    }
    EXPECT_EQ(unit.GetCaretOffset(), 5);
    unit.SetCaretOffset(4);
    unit.OnKeyDown(VK_DELETE, nullptr); // a separator stays
    EXPECT_EQ(Utf8(unit.GetText()), "2005-00-00");
}

// Into an empty cell a date is typed as it is spelled: the text stays as
// typed, to be read or refused as a whole, and is edited as plain text.
TEST_F(DateTimeUnitTest, AnEmptyCellTakesTheDateAsItIsSpelled)
{
    unit.SetFormatText(Gbk("yyyy年MM月dd日"));
    for (const char* typed : {"12/15/2026", "2026-1-5", "20261215", "2026年1月5日 9:30", "50"}) {
        SCOPED_TRACE(typed);
        const CString empty;
        // Emptying the cell puts it back to free typing before the next spelling.
        unit.SetText(&empty);
        BeepCounter beeps;
        TypeBytes(unit, Gbk(typed));
        EXPECT_EQ(Utf8(unit.GetText()), typed) << "nothing poured into 0000年00月00日";
        EXPECT_EQ(beeps.beeps, 0);
        EXPECT_TRUE(unit.IsTypedFreely());
    }
    // Goes on from the loop's last text, "50". The third Backspace meets a cell that is already
    // empty, which must stay so.
    unit.OnKeyDown(VK_BACK, nullptr);
    EXPECT_EQ(Utf8(unit.GetText()), "5") << "Backspace takes the last character, not a place of the mask";
    unit.OnKeyDown(VK_BACK, nullptr);
    unit.OnKeyDown(VK_BACK, nullptr);
    EXPECT_TRUE(unit.IsEmpty()) << "no mask comes to fill the emptied cell";

    // A shown date, in digits or in capitals, keeps its mask.
    SetTextAndCaret(unit, Gbk("2026年12月15日"), 0);
    EXPECT_FALSE(unit.IsTypedFreely());
    unit.SetFormatText(Gbk("yyyy年MM月dd日,中文大写"));
    unit.SetDateTime(COleDateTime(2005, 1, 5, 0, 0, 0));
    EXPECT_FALSE(unit.IsTypedFreely());
}

// Clearing every digit of a shown date leaves no date: the cell empties
// rather than keep 0000-00-00, which no field takes.
TEST_F(DateTimeUnitTest, ClearingEveryDigitEmptiesTheCell)
{
    unit.SetFormatText(CString("yyyy-MM-dd"));
    SetTextAndCaret(unit, CString("2000-01-10"));
    // Holds the text as it stood before the latest key, so after the loop it is the last text
    // shown before the cell emptied.
    std::string before;
    // Eight digits need at most eight keys; the limit of 12 ends the loop even if the cell never
    // empties.
    for (int key = 0; key < 12 && !unit.IsEmpty(); ++key) {
        before = Utf8(unit.GetText());
        unit.OnKeyDown(VK_BACK, nullptr);
    }
    EXPECT_TRUE(unit.IsEmpty());
    EXPECT_EQ(before, "2000-00-00") << "the places are zeroed until the last digit goes";
    EXPECT_TRUE(unit.IsTypedFreely());
    // Only the '2' at offset 0 is not zero, so a single Delete there clears the last digit.
    SetTextAndCaret(unit, CString("2000-00-00"), 0);
    unit.OnKeyDown(VK_DELETE, nullptr);
    EXPECT_TRUE(unit.IsEmpty()) << "Delete too";
}

TEST_F(DateTimeUnitTest, HighestDigitOfEachPlace)
{
    unit.SetFormatText(CString("MM/dd hh:mm:ss"));
    // Offsets 2, 5, 8 and 11 are separators. The limit belongs to the place alone: '9' passes at
    // offset 4 because the tens digit before it is 0.
    const struct {
        int caret;
        char highest;
    } places[] = {{0, '1'}, {1, '9'}, {3, '3'}, {4, '9'}, {6, '2'}, {7, '9'}, {9, '5'}, {10, '9'}, {12, '5'}};
    for (const auto& p : places) {
        for (char d = '0'; d <= '9'; ++d) {
            // The mask has '_' in its digit places; with zeros there the text is "00/00 00:00:00",
            // which is edited by places and not typed freely. Starting over for each digit keeps
            // one key from affecting the next.
            CString zeros = unit.GetEmptyMask();
            zeros.Replace('_', '0');
            SetTextAndCaret(unit, zeros, p.caret);
            BeepCounter beeps;
            unit.OnChar(BYTE(d), nullptr);
            EXPECT_EQ(beeps.beeps, d > p.highest ? 1 : 0) << p.caret << " " << d;
        }
    }
}

TEST_F(DateTimeUnitTest, DatesInAndOutThroughTheFormat)
{
    unit.SetFormatText(Gbk("yyyy年MM月dd日 hh:mm"));
    // Seconds are 0 because the format has no place for them, so the value read back can be
    // compared whole.
    COleDateTime value(2005, 12, 31, 10, 5, 0);
    unit.SetDateTime(value);
    EXPECT_EQ(Utf8(unit.GetText()), "2005年12月31日 10:05");
    COleDateTime back;
    ASSERT_EQ(unit.GetDateTime(&back), 1);
    EXPECT_EQ(back.Format("%m/%d/%Y %H:%M:%S"), CString("12/31/2005 10:05:00"));

    COleDateTime invalid;
    // An invalid date is ignored: the text already shown stays.
    invalid.SetStatus(COleDateTime::invalid);
    unit.SetDateTime(invalid);
    EXPECT_EQ(Utf8(unit.GetText()), "2005年12月31日 10:05");

    const CString empty;
    unit.SetText(&empty);
    EXPECT_EQ(unit.GetDateTime(&back), 0);
}

TEST_F(DateTimeUnitTest, CapitalsShowTheDateAndTurnBackWhenEdited)
{
    // The part after the comma asks for capitals and is handed back by GetFormat along with the
    // pattern.
    unit.SetFormatText(Gbk("yyyy年MM月dd日,中文大写"));
    EXPECT_TRUE(unit.IsCapitals());
    EXPECT_EQ(Utf8(unit.GetFormat()), "yyyy年MM月dd日,中文大写");
    unit.SetDateTime(COleDateTime(2005, 1, 5, 0, 0, 0));
    // One-digit months and days are filled out with a full-width space and a zero, so they take as
    // many characters as the two-digit ones below.
    EXPECT_EQ(Utf8(unit.GetText()), "贰零零伍年　零壹月　零伍日");
    unit.SetDateTime(COleDateTime(2005, 12, 31, 0, 0, 0));
    EXPECT_EQ(Utf8(unit.GetText()), "贰零零伍年壹拾贰月叁拾壹日");

    unit.SetCaretOffset(0);
    // The first edit turns the capitals back into digits and then clears the place at the caret,
    // 2005 becoming 0005. The caret stays at 0, so the '2' typed next restores the year.
    unit.OnKeyDown(VK_DELETE, nullptr);
    EXPECT_EQ(Utf8(unit.GetText()), "0005年12月31日");
    unit.OnChar('2', nullptr);
    EXPECT_EQ(Utf8(unit.GetText()), "2005年12月31日");
}

TEST_F(DateTimeUnitTest, TheDisplayPassSplitsDigitsFromSeparators)
{
    unit.SetFormatText(Gbk("yyyy年MM月dd日"));
    SetTextAndCaret(unit, Gbk("2005年12月31日"), 0);
    // The second pass shows that preparing the line again does not split the runs further.
    for (int pass = 0; pass < 2; ++pass) {
        unit.PrepareLineDisplay();
        LayoutLine* line = LineNo(unit, 0);
        ASSERT_EQ(line->runs->GetCount(), 6);
        // Counted in bytes: each of the three separators is one two-byte GBK character, and the
        // six runs add up to the text's 14 bytes.
        const int counts[] = {4, 2, 2, 2, 2, 2};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(RunNo(line, i)->charCount, counts[i]);
    }
}

} // namespace

namespace {

TEST(DateTimeUnitClick, AClickOnASeparatorPutsTheCaretPastIt)
{
    TestSurface surface(260, 40);
    CDateTimeUnit unit(kValueCell, nullptr, nullptr, 0);
    unit.SetFormatText(CString("yyyy-MM-dd"));
    SetTextAndCaret(unit, CString("2005-12-31"), 0);
    POINT at;
    // Offset 4 is the first '-'; the click lands just inside its left edge, where the nearest
    // caret place would be before it.
    unit.GetCharPos(&at, &surface.dc, 4);
    unit.OnButtonDown(&surface.dc, 0, CPoint(at.x + 1, at.y + 2));
    EXPECT_EQ(unit.GetCaretOffset(), 5);
}

} // namespace
