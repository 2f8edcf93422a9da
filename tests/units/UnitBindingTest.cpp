// What a unit lets the user do by its binding, flags and protection; its
// unions and sub-structure marks; values made into SQL literals; and the
// calculations that read or compute it.
#include "tests/units/UnitTestSupport.h"
#include "units/UndoReplaying.h"
#include "calc/UnitDependent.h"
#include "units/UnitField.h"

#include <functional>
#include <string>

namespace {

// Counts its recalculations, so a test can tell how often a unit ran a calculation that depends on
// it. It never writes to the unit, so any change of text in these tests comes from the unit
// itself.
class Dependent : public CUnitDependent {
public:
    explicit Dependent(std::function<void()> onRecalc = nullptr) : m_onRecalc(std::move(onRecalc)) {}
    // The DC, number and block are ignored. The count goes up before the callback, so a callback
    // that reads runs finds the present run already counted.
    int Recalc(CDC*, int, CContentBlock*) override
    {
        ++runs;
        // Calling an empty std::function throws, and the default argument leaves it empty, so it
        // has to be tested first.
        if (m_onRecalc)
            m_onRecalc();
        return 1;
    }
    int runs = 0;

private:
    std::function<void()> m_onRecalc;
};

// Gives each test a fresh unit that holds one line, "abcdef". The view must be declared before the
// unit: the unit is built with its address, and members are destroyed in reverse order, so the
// view outlives the unit.
class UnitBinding : public ::testing::Test {
protected:
    UnitBinding() : u(CRect(0, 0, 300, 100), &view, nullptr, kAlignLeft)
    {
        const CString t("abcdef");
        u.SetText(&t);
    }
    ZoomView view{1.0f};
    CUnit u;
};

// Puts a fresh unit into each state and asks it all the permission queries, so nothing set by one
// case reaches the next.
TEST_F(UnitBinding, PermissionsByBindingAndState)
{
    // One row is a state and the answers expected in it, 1 for allowed and 0 for refused. The
    // answers are separate because they do not move together: a closed input list refuses typing
    // and pasting but still reports deletable free text, while a picture allows cut and clear but
    // refuses CanDeleteText.
    struct Case {
        const char* name;
        std::function<void(CUnit&)> set;
        int type, paste, cut, clear, deleteText, freeText, typed;
    };
    // Returns a setter rather than a binding, so each unit gets a new CUnitField of its own. The
    // inner lambda captures listEditable by value because it runs after this call has returned.
    const auto list = [](int listEditable) {
        return [listEditable](CUnit& unit) {
            auto* b = new CUnitField(1, 0);
            b->Header().singleLine = 0;
            b->Header().listEditable = listEditable;
            b->InputList().AddTail(CString("yes"));
            b->InputList().AddTail(CString("no"));
            unit.SetBinding(b);
        };
    };
    // Same pattern for a binding told apart by its content type alone.
    const auto content = [](int type) {
        return [type](CUnit& unit) {
            auto* b = new CUnitField(0, 0);
            b->Header().singleLine = 0;
            b->SetContentType(type);
            unit.SetBinding(b);
        };
    };
    const Case cases[] = {
        {"unbound", [](CUnit&) {}, 1, 1, 1, 1, 1, 1, 1},
        {"closed input list", list(0), 0, 0, 0, 0, 1, 1, 0},
        {"open input list", list(1), 1, 1, 1, 1, 1, 1, 1},
        {"picture", content(CUnitField::kPicture), 1, 1, 1, 1, 0, 0, 0},
        {"number", content(CUnitField::kNumber), 1, 1, 1, 1, 1, 0, 1},
        {"field definition", [](CUnit& unit) { unit.SetBinding(new CUnitField(1, 1)); }, 1, 1, 1, 1, 1, 1, 1},
        {"read-only", [](CUnit& unit) { unit.SetReadOnly(1); }, 0, 0, 0, 0, 0, 0, 0},
        {"content protected", [](CUnit& unit) { unit.SetContentProtected(1); }, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CUnit unit(CRect(0, 0, 300, 100), &view, nullptr, kAlignLeft);
        const CString t("abc");
        unit.SetText(&t);
        k.set(unit);
        // Selects "ab" of "abc", so the cut, clear and delete queries are asked while there is
        // something selected.
        unit.SelectTextRange(0, 0, 0, 2);
        // Typing is open to the user when both the unit and its binding allow it, so the two
        // answers are joined before the comparison.
        EXPECT_EQ(unit.CanType() && !unit.IsReadOnlyByBinding(), k.type);
        EXPECT_EQ(unit.CanPaste(), k.paste);
        EXPECT_EQ(unit.CanCut(), k.cut);
        EXPECT_EQ(unit.CanClear(), k.clear);
        EXPECT_EQ(unit.CanDeleteText(), k.deleteText);
        EXPECT_EQ(unit.IsFreeText(), k.freeText);
        // A digit typed as the form passes it on.
        unit.ClearSelection(nullptr);
        // The end of "abc". With the selection gone, the digit is added there instead of replacing
        // "ab".
        unit.SetCaretOffset(3);
        // OnChar runs only if CanType agrees, so a 0 can come from either. The picture row shows
        // the difference: its type column is 1, yet the typed digit is refused by OnChar.
        EXPECT_EQ(unit.CanType() && unit.OnChar('1', nullptr), k.typed);
    }
}

// The same unit and key are tried twice, first as a user edit and then during a replay. An undo or
// redo has to be able to take out text that the binding keeps the user from deleting.
TEST_F(UnitBinding, ReplayLetsPictureUnitsDeleteAndEveryUnitBreakLines)
{
    auto* b = new CUnitField(0, 0);
    b->SetContentType(CUnitField::kPicture);
    u.SetBinding(b);
    u.SetCaretOffset(3);
    EXPECT_EQ(u.CanDeleteText(), 0);
    // Refused, so the text stays whole and the caret stays at 3 for the second attempt.
    u.OnKeyDown(VK_BACK, nullptr);
    EXPECT_EQ(Utf8(u.GetText()), "abcdef");
    {
        // The replay state lasts as long as this object, so the inner block limits it to these
        // three steps.
        UndoReplayScope replay;
        EXPECT_EQ(u.CanDeleteText(), 1);
        EXPECT_EQ(u.IsFreeText(), 1);
        u.OnKeyDown(VK_BACK, nullptr);
    }
    // The replayed Backspace at offset 3 removed the "c" before the caret.
    EXPECT_EQ(Utf8(u.GetText()), "abdef");
}

// A dependent calculation turns free text off. Enter is still reported as handled, but the unit
// keeps its single line.
TEST_F(UnitBinding, UnitWithDependentsTakesNoLineBreak)
{
    Dependent calc;
    u.AddDependent(&calc);
    u.SetCaretOffset(3);
    EXPECT_EQ(u.IsFreeText(), 0);
    EXPECT_EQ(u.OnKeyDown(VK_RETURN, nullptr), 1) << "the form acts on Enter";
    EXPECT_EQ(u.GetLineList()->GetCount(), 1);
}

// QuoteValueForSql rewrites the value in place and returns whether it was accepted. In the rows
// with ok 0 the result equals the input, so a refused value comes back unchanged.
TEST_F(UnitBinding, ValuesAsSqlLiterals)
{
    // A row is the input, its kind, its display format and the quote flag, then the expected
    // return value and text. With kind 0 the flag adds outer quotes and doubles inner ones: say
    // "hi" becomes "say ""hi""". Formatting marks are dropped, so "1,234.50" gives 1234.50 and
    // "$12%" gives 12. In "2024-1_-05" the month place "1_" is read as 10.
    const struct {
        const char* text;
        int kind;
        const char* format;
        int quote;
        int ok;
        const char* result;
    } cases[] = {
        {"abc", 0, "", 1, 1, "\"abc\""},
        {"say \"hi\"", 0, "", 1, 1, "\"say \"\"hi\"\"\""},
        {"abc", 0, "", 0, 1, "abc"},
        {"12.5", 5, "", 0, 1, "12.5"},
        {"1,234.50", 4, "2千位分隔符", 0, 1, "1234.50"},
        {"$12%", 5, "$2%", 0, 1, "12"},
        {"12 OR 1=1", 3, "", 0, 0, "12 OR 1=1"},
        {"", 2, "", 0, 0, ""},
        {"200", 1, "", 0, 1, "200"},
        {"300", 1, "", 0, 0, "300"},
        {"True", 6, "", 0, 1, "True"},
        {"-1", 6, "", 0, 1, "-1"},
        {"1)", 6, "", 0, 0, "1)"},
        {"12.30", 8, "", 0, 1, "12.30"},
        {"12.30\"", 8, "", 0, 0, "12.30\""},
        {"2024-03-05", 7, "yyyy-MM-dd", 1, 1, "#03/05/2024 00:00:00#"},
        {"not a date", 7, "yyyy-MM-dd", 1, 0, "not a date"},
        {"anything", 9, "", 1, 1, "anything"},
        // Each kind through its own parser, and out as its literal.
        {"Yes", 6, "", 0, 1, "True"},
        {" off ", 6, "", 0, 1, "False"},
        {"On", 6, "", 0, 1, "True"},
        {"No", 6, "", 0, 1, "False"},
        {"是", 6, "是/否", 0, 1, "True"},
        {"Maybe", 6, "", 0, 0, "Maybe"},
        {"nan", 5, "", 0, 0, "nan"},
        {"inf", 4, "", 0, 0, "inf"},
        {"0x10", 3, "", 0, 0, "0x10"},
        {"1e400", 5, "", 0, 0, "1e400"},
        {"6-03-5", 7, "", 1, 0, "6-03-5"},
        {"24", 7, "", 1, 0, "24"},
        // An amount in capitals is read; a text that is none is no amount.
        {"壹佰贰拾元伍角", 8, "中文大写", 0, 1, "120.5"},
        {"张三", 8, "中文大写", 0, 0, "张三"},
        {"壹佰x", 5, "2中文大写整元", 0, 0, "壹佰x"},
        // A date text of the format's shape is read by its places; one of
        // another shape only as a date by itself, never as a made-up one.
        {"10:30", 7, "hh:mm", 1, 1, "#01/01/2000 10:30:00#"},
        {"2024-1_-05", 7, "yyyy-MM-dd", 1, 1, "#10/05/2024 00:00:00#"},
        {"2024/03/05", 7, "yyyy-MM-dd", 1, 1, "#2024/03/05#"},
        {"2024x03x05", 7, "yyyy-MM-dd", 1, 0, "2024x03x05"},
        {" 5,2V8", 7, " 5,2V8", 1, 0, " 5,2V8"},
        {"ab:cd", 7, "hh:mm", 1, 0, "ab:cd"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " as " + std::to_string(k.kind));
        // A new CString for each row, since the call may overwrite it.
        CString value = Gbk(k.text);
        EXPECT_EQ(u.QuoteValueForSql(&value, k.kind, Gbk(k.format), k.quote), k.ok);
        EXPECT_EQ(Utf8(value), k.result);
    }
    // A NUL ends no check early, and a lone lead byte before the closing
    // quote stays a byte of its own.
    for (int kind : {1, 3, 5, 6, 8}) {
        // The length 10 is given because a plain C string would end at the NUL and leave a
        // harmless "12". The check has to see the bytes after it as well.
        CString value(std::string("12\0 OR 1=1", 10));
        EXPECT_EQ(u.QuoteValueForSql(&value, kind, "", 0), 0) << kind;
    }
    // Nor is a yes/no key whose word ends at a NUL, a word of its own or of the format.
    const struct {
        const char* word;
        const char* after;
        const char* format;
    } yesNoWithNul[] = {{"On", " OR 1=1", ""}, {"No", "", ""}, {"True", "x", ""}, {"是", "", "是/否"}};
    for (const auto& k : yesNoWithNul) {
        // Joined as std::string, which keeps the NUL and whatever follows. An empty "after" leaves
        // the NUL as the last byte, and that must be refused too.
        const std::string typed = Gbk(k.word).str() + '\0' + k.after;
        CString value(typed);
        EXPECT_EQ(u.QuoteValueForSql(&value, 6, Gbk(k.format), 0), 0) << k.word;
        EXPECT_EQ(value.str(), typed) << "the refused key stays as typed";
    }
    // Nor is a text key with a NUL made into a literal the statement would cut.
    for (int quote : {0, 1}) {
        // Length 1 makes a string that holds one NUL; without it the string would be empty and the
        // case would test nothing. Both quote settings must refuse it.
        CString value(std::string("\0", 1));
        EXPECT_EQ(u.QuoteValueForSql(&value, 0, "", quote), 0) << quote;
    }
    CString value(std::string("a\x81"));
    EXPECT_EQ(u.QuoteValueForSql(&value, 0, "", 1), 1);
    // Four bytes are expected: quote, "a", 0x81, quote. If the lead byte were paired with the
    // closing quote, the literal would lose its end.
    EXPECT_EQ(value.str(), "\"a\x81\"");
    // A date key with a NUL, under a format of its length with no field.
    CString key(std::string("5\0-3", 4));
    // Key and format are the same four bytes, so matching the format's shape is not enough to make
    // a date.
    EXPECT_EQ(u.QuoteValueForSql(&key, 7, CString(std::string("5\0-3", 4)), 1), 0);
}

// Union membership and the sub-structure mark are packed into words of the binding's definition.
// The test sets them through the unit's methods and checks the raw words, which pins their layout.
TEST_F(UnitBinding, UnionsAndSubStructureMarksLiveInTheBinding)
{
    CUnitField source(1, 1);
    source.Definition().fieldName = "amount";
    // Differs from the 7 passed below, so a number copied from the source would show.
    source.Definition().fieldNumber = 40;
    ASSERT_EQ(u.MakeUnionMember(&source, 7, 0, 3), 1);
    ASSERT_NE(u.GetBinding(), nullptr);
    EXPECT_EQ(u.GetBinding()->Definition().fieldName, CString("amount"));
    EXPECT_EQ(u.GetBinding()->Definition().fieldNumber, 7) << "the unit keeps its own number";
    // The low half holds the last argument, here 3, and the top hex digit is 1 for a member and 2
    // for a head. The third digit is 1, 2 and 3 for the third arguments 0, 1 and 5 used in this
    // test.
    EXPECT_EQ(u.GetBinding()->Definition().unionWord, 0x10100003u);
    EXPECT_TRUE(u.IsInUnion());
    EXPECT_FALSE(u.IsUnionHead());
    u.MakeUnionHead(&source, 7, 1, 0xFF00);
    // The member word is replaced, not combined: nothing of the earlier 3 is left in the low half.
    EXPECT_EQ(u.GetBinding()->Definition().unionWord, 0x2020FF00u);
    EXPECT_TRUE(u.IsUnionHead());
    u.MakeUnionHead(&source, 7, 5, 2);
    EXPECT_EQ(u.GetBinding()->Definition().unionWord, 0x20300002u);
    EXPECT_EQ(u.LeaveUnion(), 1);
    EXPECT_FALSE(u.IsInUnion());

    // The extent mode holds its two values in the companion word.
    u.SetSubStructMark(3, 4);
    short low = 0, high = 0;
    ASSERT_EQ(u.GetSubStructExtent(&low, &high), 1);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 4);
    // A value in the mark's high half: still a mark, no longer the extent.
    u.GetBinding()->Definition().subStructMark = (5 << 16) | 0x2000;
    int value = 0;
    EXPECT_EQ(u.GetSubStructMark(&value), 1);
    // The mark was 0x52000, and its high half is 5.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(u.GetSubStructExtent(&low, &high), 0);

    CUnit fresh(CRect(0, 0, 100, 30), &view, nullptr, kAlignLeft);
    // A unit without a binding answers 0, and a null output pointer is accepted.
    EXPECT_EQ(fresh.GetSubStructMark(nullptr), 0);
    // The unit had no binding, so the call has to create one before it can fill in the definition.
    ASSERT_EQ(fresh.MakeSubStructBinding(2, 0, 6, 9), 1);
    const FieldDefinition& d = fresh.GetBinding()->Definition();
    EXPECT_EQ(fresh.GetBinding()->GetContentType(), CUnitField::kFieldDefinition);
    EXPECT_EQ(d.sourceKind, 2);
    EXPECT_EQ(d.columnContentKind, 0x2000);
    EXPECT_EQ(d.fieldNumber, 9);
    // 6 goes into the high half, giving 0x61000.
    EXPECT_EQ(d.subStructMark, (6 << 16) + 0x1000);
}

// An edit is bracketed by BeginValueEdit and EndValueEdit. The dependents run at its end, and only
// if the text then differs from what it was at the beginning.
TEST_F(UnitBinding, EndingAValueEditRecalculatesOnlyAChange)
{
    TestSurface s(300, 100);
    Dependent calc;
    u.AddDependent(&calc);
    u.AddDependent(&calc);
    u.BeginValueEdit();
    u.EndValueEdit(&s.dc);
    EXPECT_EQ(calc.runs, 0) << "no change";
    EXPECT_EQ(u.IsEditing(), 0);

    u.BeginValueEdit();
    const CString changed("abc");
    u.SetText(&changed);
    u.EndValueEdit(nullptr);
    EXPECT_EQ(calc.runs, 0) << "without a DC only the flag goes";
    u.BeginValueEdit();
    // The text is already "abc" from the edit before, so this call changes nothing; setting "xyz"
    // is the change that counts.
    u.SetText(&changed);
    const CString again("xyz");
    u.SetText(&again);
    u.EndValueEdit(&s.dc);
    // Two runs for two registrations. The number of SetText calls within the edit does not matter.
    EXPECT_EQ(calc.runs, 2) << "registered twice, recalculated twice";
    u.RemoveDependent(&calc);
    u.RecalcDependents(&s.dc);
    // One removal takes off one of the two registrations, so the remaining one adds a single run:
    // 2 + 1 = 3. A direct RecalcDependents needs no edit or change of text.
    EXPECT_EQ(calc.runs, 3);
}

// When the shown text has more decimals than asked for, it is cut and the calculation does not
// run. Otherwise the shown text cannot supply the digits, so the calculation runs again: "12.345"
// has three decimals, so 2 cuts it while 3 and 4 recalculate.
TEST_F(UnitBinding, DecimalsOfACalculatedUnit)
{
    const struct {
        const char* shown;
        int decimals;
        const char* after; // null: the calculation runs again
    } cases[] = {
        {"12.345", 1, "12.3"},
        {"12.345", 0, "12"},
        {"12.345", 2, "12.34"}, // cut, not rounded
        {"12.345", 4, nullptr},
        {"12.345", 3, nullptr},
        {"12", 1, nullptr},
        {"12", 0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.shown) + " to " + std::to_string(k.decimals));
        const CString shown(k.shown);
        u.SetText(&shown);
        Dependent calc;
        u.SetCalculation(1, 5);
        u.SetCalcRef(nullptr, &calc);
        // Asked before the new number is set, so it compares the row's decimals with those the
        // unit still has.
        EXPECT_EQ(u.DecimalsDiffer(k.decimals), u.GetDecimals() != k.decimals);
        u.SetDecimalsAndRefresh(nullptr, k.decimals);
        EXPECT_EQ(u.GetDecimals(), k.decimals);
        EXPECT_EQ(calc.runs, k.after ? 0 : 1);
        // After a recalculation the text is still the shown one, because the test's calculation
        // writes no result.
        EXPECT_EQ(Utf8(u.GetText()), k.after ? k.after : k.shown);
    }
    // Not calculated: nothing changes.
    u.SetCalculation(0, 0);
    u.SetDecimalsAndRefresh(nullptr, 5);
    EXPECT_NE(u.GetDecimals(), 5);
    // The unit's decimals are not 5, yet the answer is 0: a unit that is not calculated reports no
    // difference.
    EXPECT_EQ(u.DecimalsDiffer(5), 0);
}

} // namespace
