/*
 * Checks typing in number fields, plain and with a scientific mask. In a plain field the number
 * type decides which keys are taken; a key that is not taken beeps and leaves the text alone. A
 * real type with a scientific format gets a mask such as +0.00X10+00, where keys overwrite places,
 * the caret jumps over the point and the X10, and drawing splits off the exponent as a run of its
 * own. The tests set up the unit first, then send keys and compare text, caret and beeps.
 */
#include "platform/ui/UiConstants.h"
#include "tests/units/UnitTestSupport.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/ContentBlock.h"
#include "units/NumberUnit.h"

namespace {

// One key press: insertMode, before and caret set the unit up, byte is the key, and after is the
// whole text that must result, the same as before when the key beeps.
struct TypingCase {
    int type;
    int insertMode;
    const char* before; // UTF-8
    int caret;          // -1: at the end
    char byte;
    bool beeps;
    const char* after;
};

class NumberUnitTest : public ::testing::Test {
protected:
    // s_insertMode is shared by all units, so a case that overwrites would otherwise leave it at 0
    // for the next test.
    void TearDown() override { CUnit::s_insertMode = 1; }
};

TEST_F(NumberUnitTest, TypingFollowsTheNumberType)
{
    const TypingCase cases[] = {
        {CNumberUnit::kByte, 1, "123", -1, '4', false, "1234"},         // the save refuses it, not the key
        {CNumberUnit::kByte, 1, "12", -1, '3', false, "123"},
        {CNumberUnit::kByte, 1, "", -1, '-', false, "-"},
        {CNumberUnit::kByte, 1, "-1", -1, '-', true, "-1"},              // a sign after the start
        {CNumberUnit::kByte, 1, "-12", 0, '3', true, "-12"},             // a digit before the sign
        {CNumberUnit::kByte, 1, "-12", -1, '3', false, "-123"},          // the sign is no digit
        {CNumberUnit::kByte, 1, "1", -1, '.', true, "1"},                // integers take no point
        {CNumberUnit::kDouble, 1, "1.2", -1, '.', true, "1.2"},          // a second point
        {CNumberUnit::kDouble, 1, "1", -1, '.', false, "1."},
        {CNumberUnit::kDecimal, 1, "1", -1, '.', true, "1"},
        {CNumberUnit::kDouble, 1, "1", -1, ',', false, "1,"},
        {CNumberUnit::kDouble, 1, "-", -1, ',', true, "-"},              // no separator after a sign
        {CNumberUnit::kDouble, 1, "1", 0, ',', true, "1"},               // nor at the start
        {CNumberUnit::kDouble, 1, "1", -1, 'a', true, "1"},
        {CNumberUnit::kDouble, 1, "1234567890123", -1, '4', false, "12345678901234"}, // no limit
        {CNumberUnit::kLong, 0, "1234567890", -1, '1', false, "12345678901"},
        {CNumberUnit::kLong, 0, "1234567890", 2, '9', false, "1294567890"},
        {CNumberUnit::kInteger, 1, "1,234", -1, '5', false, "1,2345"},   // separators are no digits
        {CNumberUnit::kInteger, 1, "12,345", -1, '6', false, "12,3456"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.byte);
        CNumberUnit unit(kValueCell, nullptr, nullptr, 0);
        unit.SetNumberType(c.type);
        SetTextAndCaret(unit, Gbk(c.before), c.caret);
        CUnit::s_insertMode = c.insertMode;
        BeepCounter beeps;
        unit.OnChar(BYTE(c.byte), nullptr);
        EXPECT_EQ(beeps.beeps, c.beeps ? 1 : 0);
        EXPECT_EQ(Utf8(unit.GetText()), c.after);
    }
}

// Nothing typed is dropped for its length: the save refuses a number beyond
// its field's range with a message and the record keeps its value.
TEST_F(NumberUnitTest, IntegersKeepEveryTypedDigit)
{
    for (int type : {CNumberUnit::kByte, CNumberUnit::kInteger, CNumberUnit::kLong}) {
        CNumberUnit unit(kValueCell, nullptr, nullptr, 0);
        unit.SetNumberType(type);
        BeepCounter beeps;
        // TypeBytes counts the keys taken. Thirty digits are far beyond the range of these types,
        // so a limit on length would show here as a smaller count.
        EXPECT_EQ(TypeBytes(unit, CString("123456789012345678901234567890")), 30) << type;
        EXPECT_EQ(Utf8(unit.GetText()), "123456789012345678901234567890") << type;
        EXPECT_EQ(beeps.beeps, 0) << type;
    }
}

TEST_F(NumberUnitTest, CapitalsTurnBackIntoDigitsAtTheFirstKey)
{
    CNumberUnit unit(kValueCell, nullptr, nullptr, 0);
    unit.SetNumberType(CNumberUnit::kDouble);
    SetTextAndCaret(unit, Gbk("壹佰贰拾叁点肆"));
    BeepCounter beeps;
    EXPECT_EQ(unit.OnChar('5', nullptr), 0); // the key only brings the digits back
    EXPECT_EQ(Utf8(unit.GetText()), "123.4");
    EXPECT_EQ(unit.GetCaretOffset(), 0);
    EXPECT_EQ(beeps.beeps, 0);

    // 壹拾万零壹 is 10 x 10000 + 1. The Backspace that brings the digits back deletes none of them.
    SetTextAndCaret(unit, Gbk("壹拾万零壹"));
    EXPECT_EQ(unit.OnKeyDown(VK_BACK, nullptr), 0);
    EXPECT_EQ(Utf8(unit.GetText()), "100001");

    SetTextAndCaret(unit, Gbk("￥12"));
    EXPECT_EQ(unit.RestoreDigits(nullptr), 0); // a currency symbol is no capital
}

TEST_F(NumberUnitTest, ScientificFormatsGiveAMaskOnlyToRealTypes)
{
    // The number before the comma gives the decimals: 2 makes +0.00, and 0 still keeps the point.
    // The case with twelve decimals has a three-digit exponent, the one with two a two-digit one.
    // A long gets no mask from the same format, though the format text itself is kept.
    struct {
        int type;
        const char* format;
        const char* mask;
    } cases[] = {
        {CNumberUnit::kDouble, "2,科学记法", "+0.00X10+00"},
        {CNumberUnit::kSingle, "0,科学记法", "+0.X10+00"},
        {CNumberUnit::kDouble, "12,科学记法", "+0.000000000000X10+000"},
        {CNumberUnit::kLong, "2,科学记法", ""},
        {CNumberUnit::kDouble, "2千位分隔符", ""},
    };
    for (const auto& c : cases) {
        CNumberUnit unit(kValueCell, nullptr, nullptr, 0);
        unit.SetNumberType(c.type);
        unit.SetFormatText(Gbk(c.format));
        EXPECT_EQ(Utf8(unit.GetInputMask()), c.mask) << c.format;
        EXPECT_EQ(Utf8(unit.GetDisplayFormat()), c.format);
    }
}

class ScientificUnitTest : public NumberUnitTest {
protected:
    // A mask needs both settings, a real type and a scientific format. The unit then starts with
    // +0.00X10+00 and the caret at 0, which the typing test relies on.
    void SetUp() override
    {
        unit.SetNumberType(CNumberUnit::kDouble);
        unit.SetFormatText(Gbk("2,科学记法"));
    }
    CNumberUnit unit{kValueCell, nullptr, nullptr, 0};
};

TEST_F(ScientificUnitTest, TypingOverwritesTheMaskAndJumpsOverFixedPlaces)
{
    BeepCounter beeps;
    EXPECT_EQ(unit.OnChar('1', nullptr), 0); // the first place takes a sign only
    EXPECT_EQ(Utf8(unit.GetText()), "+0.00X10+00");
    EXPECT_EQ(beeps.beeps, 1);
    // The places are 0 sign, 1 digit, 2 point, 3 and 4 decimals, 5 to 7 X10, 8 exponent sign, 9
    // and 10 its digits. So the 1 goes to place 1, the 2 past the point to 3, the 3 to 4, and the
    // caret on to 8.
    EXPECT_EQ(TypeBytes(unit, CString("-123")), 4);
    EXPECT_EQ(Utf8(unit.GetText()), "-1.23X10+00");
    EXPECT_EQ(unit.GetCaretOffset(), 8); // past "X10"
    EXPECT_EQ(TypeBytes(unit, CString("+4")), 1); // the exponent's tens take 0 to 3
    EXPECT_EQ(beeps.beeps, 2);
    EXPECT_EQ(TypeBytes(unit, CString("04")), 2);
    EXPECT_EQ(Utf8(unit.GetText()), "-1.23X10+04");
    EXPECT_EQ(unit.OnChar('5', nullptr), 0); // at the end
    EXPECT_EQ(unit.OnChar('.', nullptr), 0);
    EXPECT_EQ(beeps.beeps, 4);
    EXPECT_EQ(CUnit::s_insertMode, 1); // overwrite lasted only for each key
}

TEST_F(ScientificUnitTest, BackspaceAndDeleteClearPlacesAndTurnSigns)
{
    // Caret 9 stands right after the exponent's sign. The mask keeps its length, so Backspace
    // turns the + into - instead of removing it, and steps back to 8.
    SetTextAndCaret(unit, CString("+1.23X10+04"), 9);
    unit.OnKeyDown(VK_BACK, nullptr); // over the exponent's sign
    EXPECT_EQ(Utf8(unit.GetText()), "+1.23X10-04");
    EXPECT_EQ(unit.GetCaretOffset(), 8);
    unit.OnKeyDown(VK_BACK, nullptr); // over "X10" to the last decimal, cleared
    EXPECT_EQ(Utf8(unit.GetText()), "+1.20X10-04");
    EXPECT_EQ(unit.GetCaretOffset(), 4);
    // Delete sets the digit at the caret to 0 and leaves the caret where it is, while Backspace
    // moves it.
    unit.SetCaretOffset(1);
    unit.OnKeyDown(VK_DELETE, nullptr);
    EXPECT_EQ(Utf8(unit.GetText()), "+0.20X10-04");
    EXPECT_EQ(unit.GetCaretOffset(), 1);
    unit.SetCaretOffset(2);
    unit.OnKeyDown(VK_DELETE, nullptr); // a fixed place stays
    EXPECT_EQ(Utf8(unit.GetText()), "+0.20X10-04");
}

TEST_F(ScientificUnitTest, ArrowKeysNeverRestOnFixedPlaces)
{
    SetTextAndCaret(unit, CString("+1.23X10+04"), 0);
    std::vector<int> rightStops, leftStops;
    // Seven presses cross the text and the eighth shows that the caret stays at the end, 11 or 0.
    // Places 2 and 5 to 7 are missing from both lists, as they hold the point and the X10.
    for (int i = 0; i < 8; ++i) {
        unit.OnKeyDown(VK_RIGHT, nullptr);
        rightStops.push_back(unit.GetCaretOffset());
    }
    for (int i = 0; i < 8; ++i) {
        unit.OnKeyDown(VK_LEFT, nullptr);
        leftStops.push_back(unit.GetCaretOffset());
    }
    EXPECT_EQ(rightStops, (std::vector<int>{1, 3, 4, 8, 9, 10, 11, 11}));
    EXPECT_EQ(leftStops, (std::vector<int>{10, 9, 8, 4, 3, 1, 0, 0}));
}

TEST_F(ScientificUnitTest, TheExponentIsDrawnSmallerAndRaised)
{
    TestSurface surface(260, 40);
    SetTextAndCaret(unit, CString("+1.23X10+04"), 0);
    // Drawing is what splits the text, so the runs are read after it: +1.23X10 with 8 characters
    // and +04 with 3.
    unit.DrawLine(&surface.dc, 0, 0, 0);
    LayoutLine* line = LineNo(unit, 0);
    ASSERT_EQ(line->runs->GetCount(), 2);
    const RunFormat* mantissa = RunNo(line, 0);
    const RunFormat* exponent = RunNo(line, 1);
    EXPECT_EQ(mantissa->charCount, 8);
    EXPECT_EQ(exponent->charCount, 3);
    EXPECT_FLOAT_EQ(exponent->pointSize, mantissa->pointSize * 0.6666667f);
    EXPECT_EQ(exponent->vertPos, kRunTop);
    // A second drawing must find the exponent already split off, or it would be cut and shrunk
    // again.
    unit.DrawLine(&surface.dc, 0, 0, 0);
    EXPECT_EQ(line->runs->GetCount(), 2); // split once

    // A text that no longer fits the mask is typed freely.
    SetTextAndCaret(unit, CString("12"), 0);
    unit.DrawLine(&surface.dc, 0, 0, 0);
    EXPECT_EQ(unit.IsFixedPosition(2), 0);
}

} // namespace
