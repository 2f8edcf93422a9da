/*
 * Checks the formula evaluator from text to value. Compile turns a formula into instructions or
 * reports detail lines and returns -1; Evaluate then runs the instructions and fills a
 * CFormulaValue whose tag gives its type. EvalFormula is used where only the value matters, with a
 * TestCalcForm supplying cells and variables. Further tests cover the compiled shape, error texts,
 * nesting depth, named variables, the rewriting of cell references and the display of values.
 */
#include "tests/calc/CalcTestSupport.h"
#include "tests/core/CommaLocale.h"

#include "calc/FormulaValue.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoConstants.h"

#include <cstdio>

namespace {

// Writes a value as its tag and content, so that a comparison catches a wrong type as well as a
// wrong number. Currency prints as its raw integer in ten-thousandths: 12.3456 is cy:123456. Dates
// and doubles share m_dbl, and only the tag tells them apart.
std::string Describe(const CFormulaValue& v)
{
    char buf[64];
    switch (v.m_nTag) {
    case FV_INT: std::snprintf(buf, sizeof buf, "int:%d", v.m_nInt); return buf;
    case FV_DOUBLE: std::snprintf(buf, sizeof buf, "double:%.10g", v.m_dbl); return buf;
    case FV_CURRENCY: std::snprintf(buf, sizeof buf, "cy:%lld", (long long)v.m_cy); return buf;
    case FV_DATE: std::snprintf(buf, sizeof buf, "date:%.6f", v.m_dbl); return buf;
    case FV_TEXT: return "text:" + U(v.m_text);
    case FV_NONE: return "none";
    default: std::snprintf(buf, sizeof buf, "tag%d", v.m_nTag); return buf;
    }
}

struct Case {
    const char* formula;
    const char* expected;
};

} // namespace

TEST(FormulaEval, OperatorsFollowTheMatrixAndTheValueTypes)
{
    // "&" binds tighter than "|": 1|0&0 is 1|(0&0) = 1, where the other grouping would give 0. "+"
    // with a text on the left keeps that text when the right side is a number, but a number on the
    // left gives none. Integer addition wraps at 32 bits, and a division that cannot be done
    // yields none.
    const Case cases[] = {
        {"2^3^2", "int:64"},          // (2^3)^2
        {"8/2^2", "double:16"},       // (8/2)^2
        {"8*2^2", "int:32"},          // 8*(2^2)
        {"7/2", "double:3.5"},
        {"7/0", "none"},
        {"7/(-0.5)", "double:-14"},
        {"7/0.000000001", "none"},     // an integer by a double below 1e-8
        {"1+2>2&1", "int:1"},
        {"1|0&0", "int:1"},
        {"0.5|0", "int:0"},           // 0.5 is not true
        {"1.5&1", "int:1"},
        {"\"x\"&0", "int:0"},
        {"\"x\"&1", "int:1"},         // a text counts as true for "&"
        {"-5", "int:-5"},
        {"2*(-3)", "int:-6"},
        {"2^(-1)", "double:0.5"},
        {"0^(-1)", "none"},
        {"2^10", "int:1024"},
        {"(.5)+1", "double:1.5"},
        {"2147483647+1", "int:-2147483648"},
        {"\"ab\"+\"cd\"", "text:abcd"},
        {"\"ab\"+1", "text:ab"},
        {"1+\"ab\"", "none"},
        {"\"ab\"-\"a\"", "none"},
        {"\"b\">\"a\"", "int:1"},
        {"\"a\"==\"a\"", "int:1"},
        {"\"a\">=1", "none"},
        {"3!=3", "int:0"},
        {"2<=2", "int:1"},
        {"\"x>=y\"", "text:x>=y"},   // the quoted text keeps what the preprocessing replaced
        {"  1 +  2 ", "int:3"},
        {"", "none"},
    };
    for (const Case& c : cases) {
        CollectedMessages messages;
        EXPECT_EQ(Describe(EvalFormula(c.formula)), c.expected) << c.formula;
    }
}

// A desktop whose language writes a decimal comma sets the process locale
// through Qt; formulas and cells read their numbers as written all the same.
TEST(FormulaEval, NumbersReadAlikeUnderADecimalCommaLocale)
{
    // The locale has to be in force before the formulas are read. A parser that followed it would
    // stop at the point and read 1.5 as 1.
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    TestCalcForm form;
    form.texts[1] = "0.5";
    const struct {
        const char* formula;
        double value;
    } cases[] = {
        {"1.5+1", 2.5},
        {"[1]*3", 1.5},
    };
    for (const auto& c : cases) {
        const CFormulaValue v = EvalFormula(c.formula, &form);
        EXPECT_EQ(v.m_nTag, FV_DOUBLE) << c.formula;
        EXPECT_DOUBLE_EQ(v.m_dbl, c.value) << c.formula;
    }
}

TEST(FormulaEval, CellsReadTheirValueOrTheirText)
{
    // A cell can have a text, a typed value or both. Cell 4 has both, and its results are
    // currency, so the value takes precedence. The texts read as numbers where they can: "1,200"
    // is 1200 with its comma skipped, and "abc" is 0.
    TestCalcForm form;
    form.texts[1] = "1,200";
    form.texts[2] = "0.5";
    form.texts[3] = "abc";
    form.texts[4] = "12.3456";
    form.values[4] = COleVariant(COleCurrency::FromAmount(123456));
    // 2024 is a leap year, so from noon on February 28 to midnight on March 1 is 1.5 days. March 1
    // is day 45352, which makes cell 6 day 45350.5.
    form.values[5] = COleVariant(COleDateTime(2024, 3, 1, 0, 0, 0));
    form.values[6] = COleVariant(COleDateTime(2024, 2, 28, 12, 0, 0));
    form.values[7] = COleVariant(G("文本"));
    // The byte 200 must be read as unsigned, otherwise [8]+1 would not be 201.
    form.values[8] = COleVariant(BYTE(200));
    form.variables[1] = COleVariant(LONG(9));
    // Currency stays currency with an integer operand but becomes double with a double operand.
    // Currency divided by currency is a plain ratio, so [4]/[4] is double:1.
    const Case cases[] = {
        {"[1]+[2]", "double:1200.5"},
        {"[3]", "int:0"},
        {"[4]/2", "cy:61728"},            // currency 12.3456 / 2 = 6.1728
        {"[4]*2", "cy:246912"},
        {"[4]+1", "cy:133456"},
        {"[4]+0.5", "double:12.8456"},
        {"[4]/[4]", "double:1"},
        {"[5]-[6]", "double:1.5"},
        {"[5]", "date:45352.000000"},     // a lone date survives the added "+0"
        {"[6]+1.5", "date:45352.000000"},
        {"[5]>[6]", "int:1"},
        {"[5]>1", "none"},
        {"[7]", "text:文本"},
        {"[8]+1", "int:201"},
        {"{1}*2", "int:18"},
        {"{2}+1", "int:1"},               // an unknown variable reads as 0
        {"max({1},2)", "int:9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(EvalFormula(c.formula, &form)), c.expected) << c.formula;

    // Without an owner a cell has no value.
    EXPECT_EQ(Describe(EvalFormula("[1]+1")), "none");
}

TEST(FormulaEval, CompiledShapeOfOperandsCallsAndNames)
{
    CollectedMessages messages;
    {
        CFormulaEval e;
        // A lone operand is compiled as an addition of 0, so even "5" yields an instruction that
        // can carry its value. The added "+0" also shows in GetText().
        ASSERT_GE(e.Compile(G("5")), 0);
        ASSERT_EQ(e.GetInstructionCount(), 1); // 5+0
        EXPECT_EQ(e.GetInstruction(0).code, OP_ADD);
        // The same object compiles again; the new formula replaces the instructions and the text
        // of the old one.
        ASSERT_GE(e.Compile(G("[3]")), 0);
        EXPECT_EQ(e.GetInstruction(0).left.m_nTag, FV_CELL);
        EXPECT_EQ(e.GetInstruction(0).left.m_nInt, 3);
        EXPECT_EQ(e.GetText(), G("[3]+0"));
    }
    {
        CFormulaEval e;
        ASSERT_GE(e.Compile(G("max({1},2)")), 0);
        // A lone call gets no added "+0": its single instruction is the call itself, with the
        // operands held in args.
        ASSERT_EQ(e.GetInstructionCount(), 1);
        const FormulaInstruction& call = e.GetInstruction(0);
        EXPECT_EQ(call.code, 260);
        ASSERT_TRUE(call.args);
        ASSERT_EQ(call.args->size(), 2u);
        // Arguments are stored in reverse, so index 0 is the 2 and index 1 is {1}. Code that walks
        // args has to allow for this.
        EXPECT_EQ((*call.args)[0].m_nTag, FV_INT); // last argument first
        EXPECT_EQ((*call.args)[1].m_nTag, FV_VARIABLE);
        EXPECT_EQ((*call.args)[1].m_nInt, 1);
    }
    {
        // With 0 as second argument, digits in brackets are a cell number and other text is a
        // name. With 1, as for fields below, digits are a name as well.
        CFormulaEval cells(nullptr, 0);
        ASSERT_GE(cells.Compile(G("[12]+[abc]+[a b] + 1")), 0);
        ASSERT_EQ(cells.GetNames().GetSize(), 2);
        EXPECT_EQ(cells.GetNames()[0], G("abc"));
        EXPECT_EQ(cells.GetNames()[1], G("a b")); // a blank inside a name stays
        EXPECT_EQ(cells.GetInstruction(0).left.m_nTag, FV_CELL);
        CFormulaEval fields(nullptr, 1);
        ASSERT_GE(fields.Compile(G("[12]+[12]")), 0);
        ASSERT_EQ(fields.GetNames().GetSize(), 1); // one entry per name
        EXPECT_EQ(fields.GetNames()[0], G("12"));
        // The trail byte of 億 is "|": the blank after it is inside the name.
        ASSERT_GE(fields.Compile(G("[億 元]*2")), 0);
        EXPECT_EQ(fields.GetNames()[0], G("億 元"));
    }
    {
        CFormulaEval e;
        EXPECT_GE(e.Compile(G("getcurrenttime()")), 0);
        EXPECT_GE(e.Compile(G("1+getcurrenttime()-getcurrenttime()")), 0);
        // Calls may nest as arguments, and function names may be Chinese: min(1,2) is 1 and
        // 大于(3,2) is 1, so max gives 1.
        EXPECT_GE(e.Compile(G("max(min(1,2),大于(3,2))")), 0);
        CFormulaValue v;
        EXPECT_EQ(e.Evaluate(&v), 1);
        EXPECT_EQ(Describe(v), "int:1");
    }
    EXPECT_TRUE(messages.Details().empty());
}

TEST(FormulaEval, ParseErrorsBecomeDetailLines)
{
    // The messages quote the formula after preprocessing: blanks are gone, ">=" has become the
    // single character \a, and a bare "." has become "0.". The unpaired quote is reported without
    // the formula.
    const Case cases[] = {
        {"max(1)", "计算公式\"max(1)\"错误：函数参数个数不对: max"},
        {"(*1)", "计算公式\"(*1)\"错误：计算公式解释错误。"},
        {"\"abc", "双引号没有成对出现。"},
        {"getcurrenttime(1)", "计算公式\"getcurrenttime(1)\"错误：函数参数个数不对: getcurrenttime"},
        {"max()", "计算公式\"max()\"错误：函数参数个数不对: max"},
        {"foo(1)", "计算公式\"foo(1)\"错误：未定义的函数: foo"},
        {"1+*2", "计算公式\"1+*2\"错误：两个算符相连。"},
        {"*2", "计算公式\"*2\"错误：缺少操作数。"},
        {"(1+2", "计算公式\"(1+2\"错误：缺少')'。"},
        {"1+2)", "计算公式\"1+2)\"错误：缺少'('。"},
        {"[1", "计算公式\"[1\"错误：缺少']'。"},
        {"1a", "计算公式\"1a\"错误：数字后不能直接跟字符。"},
        {"1.5a", "计算公式\"1.5a\"错误：浮点数后不能直接跟字符。"},
        {"[1]2", "计算公式\"[1]2\"错误：']'后不能直接跟数字。"},
        {"(1)2", "计算公式\"(1)2\"错误：')'后不能直接跟数字。"},
        {"1[2]", "计算公式\"1[2]\"错误：'['不能直接在字符或数字后。"},
        {"[1+2]", "计算公式\"[1+2]\"错误：'['后只能是一正整数。"},
        {"[1][2]", "计算公式\"[1][2]\"错误：中括号相临出现。"},
        {"{1}[2]", "计算公式\"{1}[2]\"错误：中括号与大括号相临出现。"},
        {"1(2)", "计算公式\"1(2)\"错误：数字、中括号、大括号以及引号后面不能直接跟'('。"},
        {"(1+)", "计算公式\"(1+)\"错误：算符与小括号')'不可前后相临。"},
        {"1+]", "计算公式\"1+]\"错误：算符与中括号']'不可前后相临。"},
        {"[1.2.3", "计算公式\"[1.2.3\"错误：缺少']'。"},
        {"1+(.", "计算公式\"1+(0.\"错误：缺少')'。"},
        {"1 >= 2a", "计算公式\"1\a2a\"错误：数字后不能直接跟字符。"},
    };
    for (const Case& c : cases) {
        CollectedMessages messages;
        CFormulaEval e;
        // A failed Compile leaves the object uncompiled, and Evaluate then returns 0 instead of
        // running part of a formula.
        EXPECT_EQ(e.Compile(G(c.formula)), -1) << c.formula;
        EXPECT_FALSE(e.IsCompiled());
        CFormulaValue v;
        EXPECT_EQ(e.Evaluate(&v), 0);
        const auto details = messages.Details();
        // This must stop the test on an empty list, because front() on an empty vector is
        // undefined. Only the first line is compared, as one error can lead to further lines.
        ASSERT_FALSE(details.empty()) << c.formula;
        EXPECT_EQ(details.front(), c.expected) << c.formula;
    }
}

TEST(FormulaEval, NestedArgumentErrorsNameTheFunction)
{
    CollectedMessages messages;
    CFormulaEval e;
    EXPECT_EQ(e.Compile(G("1+max(2,foo(3))")), -1);
    const auto details = messages.Details();
    ASSERT_EQ(details.size(), 2u);
    // The innermost error comes first, followed by a line for the call whose argument failed. Both
    // quote the whole formula, not just the argument.
    EXPECT_EQ(details[0], "计算公式\"1+max(2,foo(3))\"错误：未定义的函数: foo");
    EXPECT_EQ(details[1], "计算公式\"1+max(2,foo(3))\"错误：函数参数错误: max");
    // An operator that starts an argument would take the previous argument.
    EXPECT_EQ(e.Compile(G("1+max(2,*3)")), -1);
    // An empty last argument cannot borrow an operand from outside the call.
    EXPECT_EQ(e.Compile(G("5+max(1,)")), -1);
}

// Calls nest by nested parses: a text of thousands of them is refused with
// one line instead of overflowing the stack; parentheses nest freely.
TEST(FormulaEval, DeeplyNestedCallsAreRefusedParenthesesAreNot)
{
    // Builds depth copies of open, then inner, then depth copies of close: with "max(", 2, "1" and
    // ",2)" that is max(max(1,2),2).
    auto nested = [](const char* open, int depth, const char* inner, const char* close) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    // The 200 nested calls must still work and 25000 must not, so the depth limit has to stay
    // between these two. The value 7 survives each max(…,2) because it is the larger operand.
    const struct {
        std::string text;
        const char* value; // null: refused
    } cases[] = {
        {nested("max(", 25000, "1", ",2)"), nullptr},
        {nested("int(", 25000, "1", ")"), nullptr},
        {nested("max(", 200, "7", ",2)"), "int:7"},
        {nested("(", 1000000, "3", ")"), "int:3"},
    };
    for (const auto& c : cases) {
        // Only the first eight characters go into the trace, as the longest formula here has
        // 2,000,001.
        SCOPED_TRACE(c.text.substr(0, 8));
        CollectedMessages messages;
        CFormulaEval e;
        const int compiled = e.Compile(CString(c.text));
        const auto details = messages.Details();
        if (!c.value) {
            EXPECT_EQ(compiled, -1);
            // Exactly one line is expected, not one more for each enclosing call.
            ASSERT_EQ(details.size(), 1u);
            EXPECT_NE(details[0].find("错误：函数调用嵌套太深。"), std::string::npos);
            continue;
        }
        ASSERT_GT(compiled, 0);
        EXPECT_TRUE(details.empty());
        CFormulaValue v;
        EXPECT_EQ(e.Evaluate(&v), 1);
        EXPECT_EQ(Describe(v), c.value);
    }
}

TEST(FormulaEval, NamesReadTriggerVariablesByFieldType)
{
    // The first five entries are names and the last five their values in the same order, so "Qty"
    // at 0 belongs to "7" at 5. Text values are quoted and dates stand between "#" signs; both
    // marks are removed on reading.
    CStringArray values;
    for (const char* s : {"Qty", "Price", "Note", "When", "Other", "7", "2.5", "\"hi\"", "#2024-01-02#", "x"})
        values.Add(G(s));
    // The names here start at index 2, while types starts at 0: typed[2] "Qty" belongs to types[0]
    // dbLong. The two leading entries keep this offset and must not be dropped.
    CStringArray typed;
    for (const char* s : {"skip1", "skip2", "Qty", "Price", "Note", "When"})
        typed.Add(G(s));
    CWordArray types;
    for (short t : {dbLong, dbCurrency, dbText, dbDate})
        types.Add(WORD(t));
    // A name absent from the values reads as 0, so [Missing]+1 is 1. [Other] has a value but no
    // entry in typed, and that gives none.
    const Case cases[] = {
        {"[Qty]*2", "int:14"},
        {"[Price]", "cy:25000"},
        {"[Note]", "text:hi"},
        {"year([When])", "int:2024"},
        {"[Missing]+1", "int:1"},
        {"[Other]+1", "none"}, // a variable without a type has no value
    };
    for (const Case& c : cases) {
        CFormulaEval e(nullptr, 1);
        ASSERT_GE(e.Compile(G(c.formula)), 0) << c.formula;
        // Compile only records the names; their values and types are needed by the time Evaluate
        // runs.
        e.SetVariables(values, typed, types);
        CFormulaValue v;
        e.Evaluate(&v);
        EXPECT_EQ(Describe(v), c.expected) << c.formula;
    }
}

TEST(FormulaEval, CellReferencesListRemapAndRestore)
{
    CFormulaEval e;
    ASSERT_GE(e.Compile(G("[3]+max([5],[3])*{2}")), 0);
    CUIntArray once;
    // CollectCellRefs lists a cell once however often it is used, while AppendCellRefs lists each
    // use. Cell 3 is used twice, so the counts are 2 and 3; the variable {2} is in neither.
    e.CollectCellRefs(once);
    ASSERT_EQ(once.GetSize(), 2);
    // The sum 3 + 5 checks both cells without depending on their order.
    EXPECT_EQ(once[0] + once[1], 8u);
    CUIntArray all;
    e.AppendCellRefs(all);
    EXPECT_EQ(all.GetSize(), 3);

    CUIntArray replacement;
    for (UINT n : {10u, 11u, 12u})
        replacement.Add(n);
    // The uses are given new numbers in the order AppendCellRefs lists them, starting at index 0
    // of the replacements. The same cell used twice can therefore become two different cells.
    EXPECT_EQ(e.AssignCellRefs(replacement, 0), 3);
    CUIntArray after;
    e.AppendCellRefs(after);
    ASSERT_EQ(after.GetSize(), 3);
    EXPECT_EQ(after[0], 10u);
    EXPECT_EQ(after[2], 12u);

    // Remapping replaces each cell number by its index in the array: the first use is now cell 10,
    // found at index 2.
    const UINT order[] = {12, 11, 10};
    EXPECT_TRUE(e.RemapCellRefs(order, 3, 0));
    CUIntArray positions;
    e.AppendCellRefs(positions);
    EXPECT_EQ(positions[0], 2u);
    // The last argument selects variables in place of cells.
    const UINT variables[] = {7};
    EXPECT_FALSE(e.RemapCellRefs(variables, 1, 1)); // {2} is not listed
}

TEST(FormulaEval, ValuesAsDisplayText)
{
    CFormulaValue v;
    // The raw value counts ten-thousandths, so 15000 is 1.5. Without a format, currency shows two
    // decimals.
    v.SetCurrency(15000);
    EXPECT_EQ(FormulaValueToText(v, CString()), "1.50");
    // The number at the start of the format sets the decimals, here 3; the words after it do not
    // disturb that.
    EXPECT_EQ(FormulaValueToText(v, G("3千位分隔符")), "1.500");
    EXPECT_EQ(FormulaValueToText(v, G("0")), "2"); // 1.5 rounds half away from zero
    v.SetCurrency(-881250);
    // -88.125 rounds away from zero, to -88.13 and not -88.12.
    EXPECT_EQ(FormulaValueToText(v, G("2")), "-88.13");
    v.SetInt(7);
    EXPECT_EQ(FormulaValueToText(v, CString()), "7");
    EXPECT_EQ(FormulaValueToText(v, G("2")), "7.00");
    v.SetDouble(2.345);
    EXPECT_EQ(FormulaValueToText(v, G("1")), "2.3");
    EXPECT_EQ(FormulaValueToText(v, G("2")), "2.35");
    v.SetDate(DATE(COleDateTime(2024, 3, 1, 13, 5, 9)));
    EXPECT_EQ(FormulaValueToText(v, CString()), "03/01/2024 13:05:09");
    v.SetNone();
    // No value shows as an empty text, even where the format asks for decimals.
    EXPECT_EQ(FormulaValueToText(v, G("2")), "");

    // Leading blanks and letter case do not matter, but the formula has to begin with the name: a
    // call later in the text does not count.
    EXPECT_TRUE(IsSumInPageFormula(G("   suminpage([1])")));
    EXPECT_TRUE(IsSumInPageFormula(G("SumInPage")));
    EXPECT_FALSE(IsSumInPageFormula(G("1+SumInPage([1])")));
}
