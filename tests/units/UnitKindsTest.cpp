// The unit kinds that bound fields take: what typing and editing keys do in
// each, one table of cases fed byte by byte and key by key.
#include "calc/MsgBatch.h"
#include "calc/YesNoText.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiConstants.h"
#include "tests/units/ValueUnitTestSupport.h"
#include "units/CalcNumberUnit.h"
#include "units/CharUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/ReadOnlyUnit.h"
#include "units/YesNoUnit.h"

#include <functional>
#include <memory>

namespace {

// A step: a typed byte, or a key when `key` is set.
struct Step {
    // A byte for OnChar while `key` is false, a virtual key code for OnKeyDown once it is true;
    // the case loop chooses the call by that flag.
    UINT code;
    bool key = false;
};
Step Key(UINT vk) { return Step{vk, true}; }
// Turns a UTF-8 literal into GBK and gives one step per byte, so a double-byte character arrives
// as two steps, lead byte first: "中" becomes 0xD6, then 0xD0.
std::vector<Step> Bytes(const char* utf8)
{
    std::vector<Step> steps;
    const CString bytes = Gbk(utf8);
    // The cast to BYTE is needed because char may be signed: without it 0xD6 would widen to a huge
    // UINT instead of 0xD6.
    for (int i = 0; i < bytes.GetLength(); ++i)
        steps.push_back(Step{BYTE(bytes[i])});
    return steps;
}

// One row of the table: how to make the unit, its state before the steps, the steps, and the text,
// beeps and caret expected afterwards.
struct KindCase {
    const char* name;
    // A factory rather than a unit, so that a row gets a fresh unit of its own kind when its turn
    // comes and carries nothing over from another row.
    std::function<std::unique_ptr<CUnit>()> make;
    const char* before; // UTF-8 text before
    int caret;          // -1: the end
    // Goes into the static CUnit::s_insertMode. With 0 a typed byte replaces the one at the caret:
    // "abcd" with the caret at 2 takes x as "abxd".
    int insertMode;
    std::vector<Step> steps;
    const char* after;
    // The exact number of beeps over the whole row, not per step: Backspace and Delete on a
    // calculated number make 2.
    int beeps;
    int caretAfter = -1; // -1: not checked
};

// A masked unit that starts without text. The mask is set here because the result is handed on as
// a plain CUnit.
std::unique_ptr<CUnit> Masked(const char* mask)
{
    auto u = std::make_unique<CMaskedTextUnit>(kValueCell, nullptr, nullptr, 0);
    u->SetFormatText(Gbk(mask));
    return u;
}

// The mode picks how the digit is shown. In the rows below 0x300000 shows 7 as 柒, and Backspace
// leaves 零 there but ０ under 0x200000.
std::unique_ptr<CUnit> Digit(UINT mode)
{
    auto u = std::make_unique<CDigitUnit>(kValueCell, nullptr, nullptr, 0);
    u->SetModeAndReadOnly(mode, 0);
    return u;
}

// The limit counts bytes of GBK text, so "中" needs two of them. A limit of -1 means that there is
// none.
std::unique_ptr<CUnit> Limited(int max)
{
    auto u = std::make_unique<CMaxLengthTextUnit>(kValueCell, nullptr, nullptr, 0);
    u->SetMaxLength(max);
    return u;
}

// The format holds the true word first and the false word behind the slash: "是/否" shows 是 for
// true.
std::unique_ptr<CUnit> YesNo(const char* format)
{
    auto u = std::make_unique<CYesNoUnit>(kValueCell, nullptr, nullptr, 0);
    u->SetFormatText(Gbk(format));
    return u;
}

// For the kinds that need no mask, mode or limit after construction.
template <class Kind> std::unique_ptr<CUnit> Make()
{
    return std::make_unique<Kind>(kValueCell, nullptr, nullptr, 0);
}

class UnitKinds : public ::testing::Test {
protected:
    // Runs after each test of this fixture, also when an ASSERT ended the test early. Both values
    // are static and thus shared by the units of the whole program, so a change left behind would
    // alter the tests that follow.
    void TearDown() override
    {
        CUnit::s_insertMode = 1;
        // Cleared so that half of a double-byte character from one test cannot join the first byte
        // typed in the next.
        CUnit::s_pendingDbcs = 0;
    }
};

// Runs each row on its own unit: make it, set text, caret and insert mode, feed the steps, then
// compare the text, the beeps and, where the row gives one, the caret.
TEST_F(UnitKinds, TypingAndKeysFollowTheKind)
{
    // Two mask rows worked through: "12345" is cut to "123" by the mask 000, and 9 typed at
    // position 0 overwrites the 1, giving "923". Backspace in "123" with the caret at 2 puts the
    // placeholder in position 1 and leaves the caret there, giving "1_3". In the telephone mask
    // the caret starts on the literal "(", so the first digit lands in position 1.
    const KindCase cases[] = {
        {"mask keeps a typed lower-case letter", [] { return Masked(">LL"); }, "", 0, 1, Bytes("a"), "a_", 0},
        {"mask letter position refuses a digit", [] { return Masked(">LL"); }, "", 0, 1, Bytes("1"), "__", 1},
        {"escaped A is a literal", [] { return Masked("\\A0"); }, "", 0, 1, Bytes("5"), "A5", 0},
        {"quoted letters are literals", [] { return Masked("\"AB\"00"); }, "", 0, 1, Bytes("12"), "AB12", 0},
        {"digits skip the literals", [] { return Masked("(999) 000-0000"); }, "", 0, 1, Bytes("1234567890"),
         "(123) 456-7890", 0},
        {"a letter in a digit position beeps", [] { return Masked("(999) 000-0000"); }, "", 0, 1, Bytes("x"),
         "(___) ___-____", 1},
        {"a longer text is cut to the mask", [] { return Masked("000"); }, "12345", 0, 1, Bytes("9"), "923", 0},
        {"backspace puts the placeholder back", [] { return Masked("000"); }, "123", 2, 1, {Key(VK_BACK)}, "1_3", 0,
         1},
        {"a double-byte character is not typed", [] { return Masked("CC"); }, "", 0, 1, Bytes("中"), "", 0},
        {"calculated numbers beep on digits", [] { return Make<CCalcNumberUnit>(); }, "12.5", 1, 1, Bytes("7"),
         "12.5", 1},
        {"calculated numbers beep on Backspace and Delete", [] { return Make<CCalcNumberUnit>(); }, "12.5", 2, 1,
         {Key(VK_BACK), Key(VK_DELETE)}, "12.5", 2},
        {"calculated numbers move on Left and Right", [] { return Make<CCalcNumberUnit>(); }, "12.5", 2, 1,
         {Key(VK_LEFT), Key(VK_LEFT), Key(VK_RIGHT)}, "12.5", 0, 1},
        {"read-only units are silent", [] { return Make<CReadOnlyUnit>(); }, "abc", 1, 1,
         {Step{'x'}, Key(VK_BACK), Key(VK_DELETE)}, "abc", 0},
        {"read-only units move the caret", [] { return Make<CReadOnlyUnit>(); }, "abc", 1, 1, {Key(VK_RIGHT)}, "abc",
         0, 2},
        {"a digit unit holding a currency sign refuses digits", [] { return Digit(0x100000); }, "￥", 0, 1,
         Bytes("5"), "￥", 1},
        {"a capital digit unit shows 柒", [] { return Digit(0x300000); }, "", 0, 1, Bytes("7"), "柒", 0},
        {"Backspace turns a capital digit into 零", [] { return Digit(0x300000); }, "柒", -1, 1, {Key(VK_BACK)},
         "零", 0},
        {"Backspace turns a Chinese digit into ０", [] { return Digit(0x200000); }, "七", -1, 1, {Key(VK_BACK)},
         "０", 0},
        {"a digit unit takes no letter", [] { return Digit(0x100000); }, "1", 0, 1, Bytes("a"), "1", 0},
        {"a character unit refuses behind its character", [] { return Make<CCharUnit>(); }, "a", -1, 1, Bytes("b"),
         "a", 1},
        {"a character unit overwrites at its start", [] { return Make<CCharUnit>(); }, "a", 0, 1, Bytes("b"), "b",
         0},
        {"insert mode counts the whole text", [] { return Limited(4); }, "abcd", -1, 1, Bytes("e"), "abcd", 1},
        // the refused lead byte leaves the trail byte to be refused as one too
        {"a double-byte character needs two bytes of room", [] { return Limited(4); }, "abc", -1, 1, Bytes("中"),
         "abc", 2},
        {"overwrite counts the caret, not the length", [] { return Limited(4); }, "abcd", 2, 0, Bytes("x"), "abxd",
         0},
        {"Enter adds no line", [] { return Limited(4); }, "ab", -1, 1, {Key(VK_RETURN)}, "ab", 0},
        {"no limit", [] { return Limited(-1); }, "abcd", -1, 1, Bytes("ef"), "abcdef", 0},
        {"Y shows the true word", [] { return YesNo("是/否"); }, "", 0, 1, Bytes("Y"), "是", 0},
        {"n shows the false word", [] { return YesNo("是/否"); }, "是", 0, 1, Bytes("n"), "否", 0},
        {"a blank toggles", [] { return YesNo("是/否"); }, "是", 0, 1, Bytes(" "), "否", 0},
        {"Delete toggles", [] { return YesNo("是/否"); }, "否", 0, 1, {Key(VK_DELETE)}, "是", 0},
        {"a unit showing neither word turns true", [] { return YesNo("是/否"); }, "", 0, 1, Bytes("7"), "是", 0},
        {"punctuation does nothing", [] { return YesNo("是/否"); }, "否", 0, 1, Bytes("."), "否", 0},
    };
    for (const KindCase& c : cases) {
        // Adds the row's name to a failure message; the line number alone would be the same for
        // the whole table.
        SCOPED_TRACE(c.name);
        std::unique_ptr<CUnit> unit = c.make();
        SetTextAndCaret(*unit, Gbk(c.before), c.caret);
        // Set anew for each row, since the mode is static and does not come with the new unit.
        CUnit::s_insertMode = c.insertMode;
        // Made after the text and caret are set, so that the count covers the steps alone.
        BeepCounter beeps;
        // Return values are ignored here: a refusal has to show in the text and in the number of
        // beeps.
        for (const Step& s : c.steps)
            s.key ? unit->OnKeyDown(s.code, nullptr) : unit->OnChar(s.code, nullptr);
        EXPECT_EQ(Utf8(unit->GetText()), c.after);
        EXPECT_EQ(beeps.beeps, c.beeps);
        // Rows that leave caretAfter at -1 skip this check; an expected offset of 0 would still be
        // tested.
        if (c.caretAfter >= 0) {
            EXPECT_EQ(unit->GetCaretOffset(), c.caretAfter);
        }
        EXPECT_EQ(CUnit::s_insertMode, c.insertMode); // every kind gives the mode back
    }
}

// Quotes and case switches in a mask take up no position of their own, which is why the mask's
// length differs from that of the format text.
TEST_F(UnitKinds, MaskParsingGivesOnePositionPerShownCharacter)
{
    CMaskedTextUnit unit(kValueCell, nullptr, nullptr, 0);
    // Six characters give four positions: the quotes drop out, A and B become literals 0 and 1,
    // and the two 0 become positions 2 and 3.
    unit.SetFormatText("\"AB\"00");
    EXPECT_EQ(unit.GetMaskLength(), 4);
    EXPECT_TRUE(unit.IsLiteralPosition(0) && unit.IsLiteralPosition(1));
    EXPECT_FALSE(unit.IsLiteralPosition(2));
    // A second format on the same unit must replace the first one: the length goes from 4 to 2, as
    // > and < are taken as switches and the two L remain.
    unit.SetFormatText(">L<L");
    EXPECT_EQ(unit.GetMaskLength(), 2);
    // The mode in force is noted per position: 2 for the L behind >, 0 for the L behind <.
    EXPECT_EQ(unit.GetCaseModes()[0], 2u);
    EXPECT_EQ(unit.GetCaseModes()[1], 0u);
}

// Leaving a masked unit: what passes and what the batch then shows.
TEST_F(UnitKinds, MaskValidationReportsTheMask)
{
    // Each row types one text into an empty masked unit. With "09" and "1" the digit fills the 0
    // and the 9 keeps its placeholder, which fails; with "0C" the same gap passes.
    struct Case {
        const char* mask;
        const char* typed;
        bool passes;
    } const cases[] = {
        {"000", "1", false}, // 1__
        {"09", "1", false},  // an unfilled 9 does not take the placeholder
        {"0C", "1", true},   // an unfilled C does
        {"000", "123", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.typed);
        CMaskedTextUnit unit(kValueCell, nullptr, nullptr, 0);
        unit.SetFormatText(c.mask);
        BeepCounter quiet;
        TypeBytes(unit, CString(c.typed));
        // The batch must exist before Validate, whose messages are then read through the static
        // functions of CMsgBatch.
        CMsgBatch batch;
        EXPECT_EQ(unit.Validate(), c.passes ? 1 : 0);
        if (c.passes) {
            EXPECT_TRUE(CMsgBatch::IsEmpty());
            // A passing unit reports nothing, so the message checks below would fail for it.
            continue;
        }
        // ASSERT, not EXPECT: element 0 is read next and must not be touched in an empty array.
        ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "当前单元字符串不符合要求的输入格式!");
        ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
        // The detail quotes the mask as it was set and not what was typed, so the expected text is
        // built from the row's mask.
        EXPECT_EQ(Utf8(CMsgBatch::GetDetails()[0]),
                  "当前单元的字符串与输入掩码不匹配。当前列的输入掩码是“" + std::string(c.mask) + "”。");
        EXPECT_EQ(unit.OnKeyDown(VK_TAB, nullptr), 0); // the caret may not leave
        // The collected messages are static. Left in place, they would spoil the count of 1 or the
        // emptiness expected in the next row.
        CMsgBatch::Clear();
    }
}

TEST_F(UnitKinds, YesNoWordsComeOnlyFromTheFormat)
{
    // "True" is the default word for true, yet it yields 0 here because the format names other
    // words.
    EXPECT_EQ(YesNoTextToValue("True", Gbk("是/否")), 0);
    EXPECT_EQ(YesNoTextToValue(Gbk("是"), Gbk("是/否")), 1);
    CMsgBatch batch;
    CYesNoUnit unit(kValueCell, nullptr, nullptr, 0);
    // An empty true word makes the whole format invalid: both words fall back to the defaults, so
    // "no" is dropped as well, and one message quotes the format.
    unit.SetFormatText("/no");
    EXPECT_EQ(Utf8(unit.GetTrueText()), "True");
    EXPECT_EQ(Utf8(unit.GetFalseText()), "False");
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]), "布尔字段格式错误：/no");
}

TEST_F(UnitKinds, PastingIntoAYesNoUnitIsRefused)
{
    CYesNoUnit unit(kValueCell, nullptr, nullptr, 0);
    unit.SetFormatText(Gbk("是/否"));
    SetTextAndCaret(unit, Gbk("否"));
    // The paste is called directly, without asking CanPaste first, so the refusal must come from
    // Paste itself: it returns 0 and 否 stays.
    EXPECT_EQ(unit.Paste(nullptr, nullptr, CF_TEXT, "abc"), 0);
    EXPECT_EQ(Utf8(unit.GetText()), "否");
    EXPECT_FALSE(unit.CanPaste());
}

TEST_F(UnitKinds, ChineseNumeralsAndDigits)
{
    // The second argument picks the script: 2 gives the capital numeral 柒, 1 the full-width zero.
    // A character that is no digit gives an empty string.
    EXPECT_EQ(Utf8(DigitToChineseNumeral('7', 2)), "柒");
    EXPECT_EQ(Utf8(DigitToChineseNumeral('0', 1)), "０");
    EXPECT_TRUE(DigitToChineseNumeral('a', 1).IsEmpty());
    for (const char* zero : {"零", "０"}) {
        // A copy is needed because the function rewrites its argument in place. Both forms of zero
        // come back as "0".
        CString text = Gbk(zero);
        EXPECT_TRUE(ChineseNumeralToDigit(text));
        EXPECT_EQ(Utf8(text), "0");
    }
    // 十 stands for ten, which no single digit can show, so the call fails and must leave the
    // argument unchanged.
    CString ten = Gbk("十");
    EXPECT_FALSE(ChineseNumeralToDigit(ten));
    EXPECT_EQ(Utf8(ten), "十");
}

} // namespace
