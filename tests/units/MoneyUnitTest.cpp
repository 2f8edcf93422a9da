/*
 * Checks how an amount field takes its format and its typing. A key ends in one of three ways: it
 * changes the text, it beeps, or it is refused without a beep and leaves a reason for
 * TakeKeyRefusal. An amount spelled in Chinese capitals is turned back into digits by the first
 * key, which is used up by that. The insert mode is a static of CUnit, so the fixture puts it back
 * to 1 after each test.
 */
#include "platform/ui/UiConstants.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/MoneyUnit.h"

namespace {

class MoneyUnitTest : public ::testing::Test {
protected:
    void TearDown() override { CUnit::s_insertMode = 1; }
    CMoneyUnit unit{kValueCell, nullptr, nullptr, 0};
};

TEST_F(MoneyUnitTest, TheFormatSetsTheDecimals)
{
    const struct {
        const char* format;
        int decimals;
    } cases[] = {{"万元,2", 8}, {"亿元,中文大写", 12}, {"", 4}};
    // The count is 4 plus the places by which the unit shifts the amount: 万 is ten thousand, 4 + 4
    // = 8, and 亿 a hundred million, 4 + 8 = 12. The 2 after the comma plays no part.
    for (const auto& c : cases) {
        unit.SetMoneyFormat(Gbk(c.format));
        EXPECT_EQ(unit.GetDecimalCount(), c.decimals) << c.format;
    }
}

// A key that is no part of an amount beeps; a key past the digits or the
// decimals is refused with the text it would have made, for the form to show.
TEST_F(MoneyUnitTest, TypingFollowsSignSeparatorsPointAndDecimals)
{
    // An amount holds at most 19 digits, sign and point not counted, and 4 decimals. A point at
    // caret 1 of 123456 would leave five decimals and is refused; at caret 2 it leaves four and
    // gives 12.3456. A caret of -1 stands for the end, and insertMode 0 overwrites.
    const struct {
        int insertMode;
        const char* before;
        int caret;
        char byte;
        bool beeps;
        const char* after;
        const char* refusal;
    } cases[] = {
        {1, "", -1, '-', false, "-", ""},
        {1, "-1", -1, '+', true, "-1", ""},
        {1, "-1", 0, '1', true, "-1", ""},               // a digit before the sign
        {1, "1,234", -1, '.', false, "1,234.", ""},
        {1, "1.5", -1, '.', true, "1.5", ""},            // a second point
        {1, "12.3456", -1, '7', false, "12.3456", "“12.34567”超出字段的取值范围。"}, // a fifth decimal
        {1, "1,212.3456", -1, '7', false, "1,212.3456", "“1,212.34567”超出字段的取值范围。"},
        {1, "12.3456", 1, '7', false, "172.3456", ""},   // the integer part still grows
        {1, "123456", 1, '.', false, "123456", "“1.23456”超出字段的取值范围。"}, // five decimals
        {1, "123456", 2, '.', false, "12.3456", ""},
        {1, "1", 0, ',', true, "1", ""},
        {1, "1", -1, 'x', true, "1", ""},
        {1, "1234567890123456789", -1, '1', false, "1234567890123456789",
         "“12345678901234567891”超出字段的取值范围。"}, // 19 digits
        {1, "-1234567890123456789", -1, '.', false, "-1234567890123456789.", ""},
        {0, "12.3456", -1, '7', false, "12.3456", "“12.34567”超出字段的取值范围。"},
        {0, "12.3456", 2, '9', true, "12.3456", ""},     // overwriting the point
        {0, "12.3456", 4, '9', false, "12.3956", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.byte);
        SetTextAndCaret(unit, Gbk(c.before), c.caret);
        CUnit::s_insertMode = c.insertMode;
        BeepCounter beeps;
        unit.OnChar(BYTE(c.byte), nullptr);
        EXPECT_EQ(beeps.beeps, c.beeps ? 1 : 0);
        EXPECT_EQ(Utf8(unit.GetText()), c.after);
        EXPECT_EQ(Utf8(unit.TakeKeyRefusal()), c.refusal);
        EXPECT_EQ(Utf8(unit.TakeKeyRefusal()), "") << "taking the reason clears it";
    }
}

TEST_F(MoneyUnitTest, CapitalsTurnBackIntoDigitsBeforeEditing)
{
    BeepCounter beeps;
    SetTextAndCaret(unit, Gbk("壹佰贰拾叁元肆角伍分"));
    // The key restores 123.45 and is not typed itself, so no further 1 appears.
    EXPECT_EQ(unit.OnChar('1', nullptr), 0);
    EXPECT_EQ(Utf8(unit.GetText()), "123.45");

    SetTextAndCaret(unit, Gbk("负伍元零角零分"));
    // The zero 角 and 分 are spelled out, so both decimals come back.
    EXPECT_EQ(unit.OnKeyDown(VK_DELETE, nullptr), 0);
    EXPECT_EQ(Utf8(unit.GetText()), "-5.00");

    SetTextAndCaret(unit, Gbk("壹拾万零壹整"));
    unit.RestoreEditText();
    EXPECT_EQ(Utf8(unit.GetText()), "100001");
    EXPECT_EQ(beeps.beeps, 0);

    // There are no capitals here, so nothing is turned back and the call returns 0.
    SetTextAndCaret(unit, Gbk("$12"), 0);
    EXPECT_EQ(unit.RestoreDigits(nullptr), 0);
}

} // namespace
