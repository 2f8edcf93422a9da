/*
 * Checks CCaseFormula from its text to its value. SetFormula parses and compiles the items,
 * SetOwner names the form whose texts supply the cells, and Evaluate picks the result. Malformed
 * texts are checked through the messages they leave in the batch, so a CollectedMessages scope
 * must be open before SetFormula runs. The last test changes the cell numbers held by the compiled
 * items while the formula text stays as written.
 */
#include "tests/calc/CalcTestSupport.h"

#include "calc/CaseFormula.h"

namespace {

// The value of the formula over the form as display text ("-" when the
// formula does not set up).
std::string CaseValue(const char* text, TestCalcForm& form)
{
    CollectedMessages messages;
    CCaseFormula formula(0);
    if (!formula.SetFormula(G(text)))
        return "-";
    formula.SetOwner(&form);
    CFormulaValue v;
    formula.Evaluate(&v);
    return U(FormulaValueToText(v, CString()));
}

} // namespace

TEST(CaseFormula, GroupsOfCasesAndDefaults)
{
    TestCalcForm positive, negative;
    positive.texts[1] = "4";
    positive.texts[2] = "5";
    negative.texts[1] = "-1";
    negative.texts[2] = "0";
    // Each DEFAULT closes a group, and a later group's result replaces an earlier one. With [1]=4
    // and [2]=5 the two-group row gives 1, then 3, so 3 stands; with -1 and 0 both defaults apply
    // and 4 stands.
    const struct {
        const char* text;
        const char* positive;
        const char* negative;
    } cases[] = {
        {"CASE [1]>0: [1]*2; DEFAULT: 0", "8", "0"},
        {"case [1]>0:1;default:2", "1", "2"},
        {"[1]+[2]", "9", "-1"},
        {"CASE 1.5: 7; DEFAULT: 8", "8", "8"}, // a double condition is never true
        {"CASE [1]>0: 1; DEFAULT: 2; CASE [2]>0: 3; DEFAULT: 4", "3", "4"},
        {"CASE [1]>10: 1; CASE [1]>0: 2; DEFAULT: 3", "2", "3"},
        {"CASE [1]>0: 5;", "5", ""}, // a trailing ";" is allowed; nothing true leaves no value
        {"CASE [1] > 0 : \"yes\" ; DEFAULT : \"no\"", "yes", "no"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaseValue(c.text, positive), c.positive) << c.text;
        EXPECT_EQ(CaseValue(c.text, negative), c.negative) << c.text;
    }
}

TEST(CaseFormula, ParseErrorsReachTheMessageBatch)
{
    const struct {
        const char* text;
        const char* message;
        bool detail; // the compiler's messages are detail lines
    } cases[] = {
        {"DEFAULT: 5", "错误：有Default，没有Case。", false},
        {"CASE [1]>0 1", "错误：Case后没有冒号\":\"。", false},
        {"CASE : 1", "错误：Case后没有条件表达式。", false},
        {"CASE [1]>0: ", "错误：Case后没有计算表达式。", false},
        {"CASE 1: 2; DEFAULT:", "错误：Default语句错误。", false},
        {"CASE 1: 2; DEFAULT 33", "错误：Default后没有冒号\":\"。", false},
        {"CASE 1: 2; DEFAULT: 3; DEFAULT: 4", "错误：有Default，没有Case。", false},
        {"CASE (1: 2", "计算公式\"(1\"错误：缺少')'。", true},
    };
    for (const auto& c : cases) {
        CollectedMessages messages;
        CCaseFormula formula(0);
        EXPECT_FALSE(formula.SetFormula(G(c.text))) << c.text;
        // A failed parse keeps nothing, not even the valid CASE items read before the error.
        EXPECT_EQ(formula.GetItemCount(), 0);
        const auto lines = c.detail ? messages.Details() : messages.Texts();
        ASSERT_FALSE(lines.empty()) << c.text;
        EXPECT_EQ(lines.front(), c.message) << c.text;
    }
    // A fresh scope, so the empty list below shows that a blank formula is refused without a
    // message.
    CollectedMessages messages;
    CCaseFormula blank(0);
    EXPECT_FALSE(blank.SetFormula(G("   ")));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(CaseFormula, CellReferencesOverAllItems)
{
    CCaseFormula formula(0);
    ASSERT_TRUE(formula.SetFormula(G("CASE [1]>0: [1]+[2]; DEFAULT: [3]")));
    EXPECT_EQ(formula.GetFormula(), G("CASE [1]>0: [1]+[2]; DEFAULT: [3]"));
    CUIntArray once, all;
    formula.CollectCellRefs(once);
    formula.AppendCellRefs(all);
    // Collecting gives the distinct cells 1, 2 and 3; appending gives one entry per occurrence,
    // and [1] occurs twice.
    EXPECT_EQ(once.GetSize(), 3);
    ASSERT_EQ(all.GetSize(), 4);

    CUIntArray moved;
    // One number per occurrence, in formula order, so 11 is given twice for the two uses of [1].
    for (UINT n : {11u, 11u, 12u, 13u})
        moved.Add(n);
    EXPECT_EQ(formula.AssignCellRefs(moved), 4);
    TestCalcForm form;
    form.texts[11] = "2";
    form.texts[12] = "3";
    formula.SetOwner(&form);
    CFormulaValue v;
    // Evaluation uses the assigned numbers, not those in the text: 2 > 0, so 2 + 3 gives 5.
    EXPECT_EQ(formula.Evaluate(&v), 1);
    EXPECT_EQ(v.m_nInt, 5);

    const UINT order[] = {13, 12, 11};
    EXPECT_TRUE(formula.RemapCellRefs(order, 3, 0));
    const UINT partial[] = {11};
    EXPECT_FALSE(formula.RemapCellRefs(partial, 1, 0));
}
