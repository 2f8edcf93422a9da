// Aggregates set from the selections of a document's forms, row and column
// aggregates of a block, and formula calculations from the bindings.
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringTable.h"
#include "tests/grid/CalcSampleFile.h"
#include "tests/grid/NodeUnit.h"
#include "tests/units/GbkLiterals.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The cast is unchecked and the list is null when a form has no calculation, so tests assert the
// count before they call this.
CCellCalc* CalcAt(CTableForm* form, int i) { return static_cast<CCellCalc*>(form->GetCalculations()->GetAt(i)); }

// Answers every box with `answer` and keeps the texts shown.
struct Answering {
    // The handler captures this, so the object must stay in place while it is installed. Nested
    // ones must end in reverse order, each putting back the handler it found; scopes see to that.
    explicit Answering(int answer = IDOK)
    {
        previous = SetMessageBoxHandler([this, answer](const MessageBoxRequest& r) {
            shown.push_back(r.text);
            return answer;
        });
    }
    ~Answering() { SetMessageBoxHandler(previous); }
    // Compares whole texts: a box that shows the string with anything added does not count.
    bool Showed(UINT id) const
    {
        return std::find(shown.begin(), shown.end(), LoadStringById(id)) != shown.end();
    }
    std::vector<CString> shown;
    MessageBoxHandler previous;
};

// A document whose forms all take part in calculations.
struct CalcDocument : TestDocument {
    // Hands the window the list of forms, which the tests over several forms build on.
    CalcDocument() { wnd.forms = &list; }
    // The form focused with its active unit at `active` and the nodes selected.
    void Select(CTableForm* form, int active, std::initializer_list<int> nodes)
    {
        list.ActivateForm(dc, form, 1);
        form->SetActive(active, 1);
        for (int n : nodes)
            form->SelectUnit(n);
    }
    // Goes through a value edit, as typing would: ending the edit is what makes dependent results
    // follow in these tests. A plain SetCellText serves to fill cells before a calculation exists.
    void Edit(CTableForm* form, int node, const char* text)
    {
        NodeUnit(form, node)->BeginValueEdit();
        SetCellText(form, node, text);
        NodeUnit(form, node)->EndValueEdit(dc);
    }
};

} // namespace

TEST(FormCalcSettings, ASumOfASelectionWithTheActiveUnitWritesIntoIt)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 4);
    SetCellText(a, 0, "1");
    SetCellText(a, 1, "2");
    SetCellText(a, 2, "3.5");
    // The target 3 is selected along with its sources and must be left out of them. The sum is
    // then 1 + 2 + 3.5 = 6.50, and 8.50 once the 2 becomes a 4.
    d.Select(a, 3, {0, 1, 2, 3});
    ASSERT_EQ(a->SetSumCalculation(1), 1);

    ASSERT_EQ(a->GetCalculationCount(), 1);
    CCellCalc* sum = CalcAt(a, 0);
    EXPECT_EQ(sum->GetTargetCell(), 3);
    // There is one entry for each form that gives sources, here just the form itself.
    ASSERT_EQ(sum->GetSourceEntries().size(), 1u);
    const CUIntArray& cells = sum->GetSourceEntries()[0]->numbers;
    ASSERT_EQ(cells.GetSize(), 3) << "the target is never its own source";
    EXPECT_TRUE(NodeUnit(a, 3)->IsCalculated());
    EXPECT_EQ(a->GetActiveAggregateKind(), CALC_SUM);
    EXPECT_EQ(CellText(a, 3), CString("6.50"));
    d.Edit(a, 1, "4");
    EXPECT_EQ(CellText(a, 3), CString("8.50"));
}

TEST(FormCalcSettings, ASelectionOverTwoFormsGivesOneCalculationRegisteredInBoth)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 2);
    SetCellText(a, 0, "1");
    SetCellText(b, 0, "10");
    SetCellText(b, 1, "100");
    // Form b is selected first, and activating form a leaves that selection standing, so both take
    // part.
    b->SelectUnit(0);
    b->SelectUnit(1);
    d.Select(a, 2, {0, 1});
    Answering answers;
    ASSERT_EQ(a->SetSumCalculation(1), 1);

    ASSERT_EQ(a->GetCalculationCount(), 1);
    EXPECT_EQ(CalcAt(a, 0)->GetSourceEntries().size(), 2u);
    // The calculation belongs to the target's form; the source form lists the same object as a
    // foreign one. That is how an edit in b reaches a: 1 + 10 + 100 = 111.00, then 121.00 after 10
    // becomes 20. The empty cell 1 of a adds nothing.
    ASSERT_EQ(b->GetForeignCalculations().GetSize(), 1);
    EXPECT_EQ(b->GetForeignCalculations()[0], CalcAt(a, 0));
    EXPECT_EQ(CellText(a, 2), CString("111.00"));
    d.Edit(b, 0, "20");
    EXPECT_EQ(CellText(a, 2), CString("121.00"));

    // The command of the unit's own kind without a selection removes it after 130.
    d.list.ClearAllSelections(d.dc);
    d.list.ActivateForm(d.dc, a, 1);
    a->SetActive(2, 1);
    // Nothing is selected, so no aggregate could be set, yet the command still works as a removal.
    // It must clear both sides: the list of a, the foreign list of b and the dependents of the
    // source units.
    EXPECT_EQ(a->CanSetAggregate(), 0);
    ASSERT_EQ(a->SetSumCalculation(0), 1);
    EXPECT_TRUE(answers.Showed(130));
    EXPECT_EQ(a->GetCalculations(), nullptr) << "the last removal leaves no list";
    EXPECT_EQ(b->GetForeignCalculations().GetSize(), 0);
    EXPECT_FALSE(NodeUnit(a, 2)->IsCalculated());
    EXPECT_FALSE(NodeUnit(b, 0)->HasDependents());
}

TEST(FormCalcSettings, ACalculatedTargetAsksBeforeTakingTheNewKind)
{
    // The same steps run with both answers. The selection of 0 and 1 is still there when 2 joins
    // it, so OK gives the maximum of 2 and 4, 4.00, and Cancel leaves the sum, 6.00.
    for (const int answer : {IDOK, IDCANCEL}) {
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 4);
        SetCellText(a, 0, "2");
        SetCellText(a, 1, "4");
        d.Select(a, 3, {0, 1});
        ASSERT_EQ(a->SetSumCalculation(1), 1);
        Answering answers(answer);
        a->SelectUnit(2);
        EXPECT_EQ(a->SetMaximumCalculation(1), answer == IDOK ? 1 : 0);
        EXPECT_TRUE(answers.Showed(127));
        ASSERT_EQ(a->GetCalculationCount(), 1) << "the old calculation is replaced, not kept beside";
        EXPECT_EQ(NodeUnit(a, 3)->GetAggregateType(), answer == IDOK ? CALC_MAXIMUM : CALC_SUM);
        // The unit must point to the calculation in the list, not to the one that was replaced.
        EXPECT_EQ(NodeUnit(a, 3)->GetCalcRef(), CalcAt(a, 0));
        EXPECT_EQ(CellText(a, 3), CString(answer == IDOK ? "4.00" : "6.00"));
        // A cancelled removal keeps it too.
        Answering cancel(IDCANCEL);
        a->ClearUnitSelection(1);
        // On the Cancel pass the unit is still a sum, so this is the removal command and the
        // refusal keeps it. On the OK pass the unit holds a maximum; the count stays 1 there as
        // well.
        EXPECT_EQ(a->SetSumCalculation(0), 0);
        EXPECT_EQ(a->GetCalculationCount(), 1);
    }
}

TEST(FormCalcSettings, RefusalsChangeNothing)
{
    // A chain 0 -> 1 -> 2 made first; the refused setting of each case.
    struct Case {
        const char* name;
        // Cell 1 sums cell 0 and cell 2 sums cell 1. Making 0 depend on 2 would close the ring
        // through 1, and making 1 depend on 2 closes it at once. Cell 3 is in no chain and fails
        // by its protection alone.
        int target;
        std::vector<int> sources;
        UINT message;
    } cases[] = {
        {"a chain leading back", 0, {2}, 132},
        {"a direct loop", 1, {2}, 132},
        {"a protected target", 3, {0}, 275},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 4);
        d.Select(a, 1, {0});
        ASSERT_EQ(a->SetSumCalculation(1), 1);
        // Without this the second selection would still hold cell 0, and cell 2 would take it as a
        // source too.
        d.list.ClearAllSelections(d.dc);
        d.Select(a, 2, {1});
        ASSERT_EQ(a->SetSumCalculation(1), 1);
        d.list.ClearAllSelections(d.dc);
        NodeUnit(a, 3)->SetContentProtected(1);
        SetCellText(a, 3, "kept");

        Answering answers;
        d.Select(a, c.target, {});
        for (int n : c.sources)
            a->SelectUnit(n);
        // An average is asked for because the chain consists of sums: had a refused setting
        // changed the unit, its kind would show it.
        a->SetAverageCalculation(1);
        EXPECT_TRUE(answers.Showed(c.message));
        EXPECT_EQ(a->GetCalculationCount(), 2);
        EXPECT_EQ(CellText(a, 3), CString("kept"));
        // Cells 1 and 2 keep their sums; cells 0 and 3 have had no aggregate.
        EXPECT_EQ(NodeUnit(a, c.target)->GetAggregateType(), c.target == 1 || c.target == 2 ? CALC_SUM : 0);
    }

    // Protected calculations refuse every setting silently.
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 2);
    // This protects the calculations of the form, not the content of a unit. Single and block
    // settings both return 0 without any box.
    a->SetProtection(0, 1, 0);
    d.Select(a, 1, {0});
    Answering answers;
    EXPECT_EQ(a->SetSumCalculation(1), 0);
    EXPECT_EQ(a->SetLineCalculations(0, 0), 0);
    EXPECT_EQ(a->GetCalculations(), nullptr);
    EXPECT_TRUE(answers.shown.empty());
}

TEST(FormCalcSettings, RowAggregatesOfABlockFollowTheirRows)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(3, 4);
    // node r * 5 + c
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            SetCellText(a, r * 5 + c, std::to_string(r * 10 + c + 1).c_str());
    d.list.ActivateForm(d.dc, a, 1);
    a->SelectAllUnits();
    ASSERT_EQ(a->SetLineCalculations(0, 0), 1);

    ASSERT_EQ(a->GetCalculationCount(), 3);
    EXPECT_EQ(CellText(a, 3), CString("6.00"));
    EXPECT_EQ(CellText(a, 8), CString("36.00"));
    EXPECT_EQ(CellText(a, 13), CString("66.00"));
    // Node 6 is the middle cell of the second row: 11 + 100 + 13 = 124. The first row's sum must
    // not move.
    d.Edit(a, 6, "100");
    EXPECT_EQ(CellText(a, 8), CString("124.00"));
    EXPECT_EQ(CellText(a, 3), CString("6.00"));

    // Averages into the top row over the columns below.
    CalcDocument e;
    CTableForm* b = e.AddForm(3, 2);
    // With two columns a row takes three nodes, so 3 and 6 lie below node 0 and their average is
    // 3.00. The second column is empty and still gets its calculation, which makes two.
    SetCellText(b, 3, "2");
    SetCellText(b, 6, "4");
    e.list.ActivateForm(e.dc, b, 1);
    b->SelectAllUnits();
    ASSERT_EQ(b->SetLineCalculations(1, 3), 1);
    ASSERT_EQ(b->GetCalculationCount(), 2);
    EXPECT_EQ(CellText(b, 0), CString("3.00"));
    EXPECT_TRUE(NodeUnit(b, 1)->IsCalculated());
}

TEST(FormCalcSettings, AProtectedTargetRefusesTheWholeBlock)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(3, 4);
    // Node 13 is the target of the last row. Were each line checked just before it is set, the
    // first two rows would already have their sums when the refusal came.
    NodeUnit(a, 13)->SetContentProtected(1);
    d.list.ActivateForm(d.dc, a, 1);
    a->SelectAllUnits();
    Answering answers;
    EXPECT_EQ(a->SetLineCalculations(0, 0), 0);
    EXPECT_TRUE(answers.Showed(275));
    EXPECT_EQ(a->GetCalculations(), nullptr) << "no line was set before the refusal";
}

TEST(FormCalcSettings, SourcesAndTargetsAreSelected)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 2);
    b->SelectUnit(1);
    d.Select(a, 2, {0});
    ASSERT_EQ(a->SetSumCalculation(1), 1);
    d.list.ClearAllSelections(d.dc);
    // The state is 0 with just an uncalculated cell selected, 2 with just the calculated one and 1
    // with both. With nothing selected, as here, it is 1 as well.
    EXPECT_EQ(a->GetCalculatedState(), 1);
    // Starts from the active unit 2 and selects its sources in both forms. Going to the targets
    // then drops source 0 from the selection of a.
    a->SelectCalculationSources();
    EXPECT_EQ(a->GetSelectedNodes(), std::vector<int>{0});
    EXPECT_EQ(b->GetSelectedNodes(), std::vector<int>{1});
    EXPECT_EQ(a->GetCalculatedState(), 0);
    a->SelectCalculationTargets();
    EXPECT_EQ(a->GetSelectedNodes(), std::vector<int>{2});
    EXPECT_EQ(a->GetCalculatedState(), 2);
    a->SelectUnit(1);
    EXPECT_EQ(a->GetCalculatedState(), 1);
    EXPECT_TRUE(a->HasAnyCalculation());
    // Form b has no calculation of its own; being the source of one in a is enough.
    EXPECT_TRUE(b->HasAnyCalculation());
}

// ---- formulas ----------------------------------------------------------------------------------

namespace {

// Binds the node's unit to a named view field numbered n, with a formula.
void Bind(CTableForm* form, int node, int number, const char* formula = "")
{
    CUnitField* field = NewFieldDefinition(number, 1);
    // Kind 1 is set because a binding of kind 0 ends the walk over the fields. The number is what
    // a formula refers to in brackets; a field with an empty formula serves as a source.
    field->Definition().sourceKind = 1;
    field->Definition().formula = formula;
    NodeUnit(form, node)->SetBinding(field);
}

} // namespace

TEST(FormFormulas, AFormulaTakesItsSourcesFromEveryForm)
{
    {
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 3);
        Bind(a, 0, 3);
        Bind(a, 1, 4);
        Bind(a, 2, 5, "[3]+[4]");
        // Tells whether the summary message has been given already. It passes from call to call by
        // pointer, starts at 0 and stays 0 when no formula fails.
        int shown = 0;
        // Must be alive during the call, as the failures are gathered in it and read from its
        // lists afterwards.
        CMsgBatch batch;
        EXPECT_EQ(a->SetFormulaCalculations(&shown, 1), 1);
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(a->GetCalculationCount(), 1);
        CCellCalc* calc = CalcAt(a, 0);
        EXPECT_TRUE(calc->HasCaseFormula());
        EXPECT_EQ(calc->GetTargetCell(), 2);
        ASSERT_EQ(calc->GetSourceEntries().size(), 1u);
        EXPECT_EQ(calc->GetSourceEntries()[0]->numbers.GetSize(), 2);
        EXPECT_TRUE(NodeUnit(a, 2)->IsCalculated());

        // An aggregate beside it stays when the formulas go.
        SetCellText(a, 0, "");
        NodeUnit(a, 0)->SetBinding(nullptr);
        d.list.ClearAllSelections(d.dc);
        CTableForm* b = d.AddForm(1, 2);
        // This sum has no formula behind it, so deleting the formula calculations of both forms
        // empties a and leaves b with one.
        d.Select(b, 1, {0});
        ASSERT_EQ(b->SetSumCalculation(1), 1);
        a->DeleteFormulaCalculations();
        b->DeleteFormulaCalculations();
        EXPECT_EQ(a->GetCalculationCount(), 0);
        EXPECT_EQ(b->GetCalculationCount(), 1);
    }
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 1);
    CTableForm* b = d.AddForm(1, 2);
    // The numbers rise from form to form, 3 in a and then 4 and 5 in b, as the order rule asks.
    // The formula in b therefore finds a source in each form, and a lists the calculation as
    // foreign.
    Bind(a, 0, 3);
    Bind(b, 0, 4);
    Bind(b, 1, 5, "[3]+[4]");
    int shown = 0;
    CMsgBatch batch;
    EXPECT_EQ(b->SetFormulaCalculations(&shown, 0), 1);
    ASSERT_EQ(b->GetCalculationCount(), 1);
    EXPECT_EQ(CalcAt(b, 0)->GetSourceEntries().size(), 2u);
    EXPECT_EQ(a->GetForeignCalculations().GetSize(), 1);
}

TEST(FormFormulas, FailingFormulasLeaveTheirUnitsAndSayWhy)
{
    struct Case {
        const char* name;
        const char* formula;
        const char* detail;
    } cases[] = {
        {"no cell", "1+2", "计算公式“1+2”计算公式中必须包含表格单元。"},
        {"its own number", "[5]+[3]", "计算公式“[5]+[3]”中的计算输出单元又为计算单元。"},
        {"a number nobody holds", "[3]+[9]", "表单中不含有计算公式“[3]+[9]”引用的某些单元序号。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 4);
        Bind(a, 0, 3);
        Bind(a, 1, 5, c.formula);
        Bind(a, 2, 6, "1+2"); // a second failure adds no second summary
        Bind(a, 3, 7, "SumInPage([3])");
        int shown = 0;
        CMsgBatch batch;
        // The call returns 1 although no formula could be set: failing formulas do not stop the
        // walk, they only leave their units alone. `shown` turns 1 with the first failure, which
        // keeps the second from repeating the summary.
        EXPECT_EQ(a->SetFormulaCalculations(&shown, 0), 1);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(a->GetCalculations(), nullptr) << "nor is a page sum made a calculation";
        int summaries = 0;
        for (int i = 0; i < CMsgBatch::GetTexts().GetSize(); ++i)
            summaries += CMsgBatch::GetTexts()[i] == LoadStringById(512);
        EXPECT_EQ(summaries, 1);
        ASSERT_GE(CMsgBatch::GetDetails().GetSize(), 1);
        // The unit with the case's formula comes before the one with "1+2", so its detail is the
        // first.
        EXPECT_EQ(CMsgBatch::GetDetails()[0], Gbk(c.detail));
    }

    // A table field's binding (source kind 0) ends the walk: nothing is set.
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 3);
    Bind(a, 0, 3);
    // The kind is changed on the first node, ahead of a formula that would otherwise succeed, so
    // the result 0 comes from the kind alone.
    NodeUnit(a, 0)->GetBinding()->Definition().sourceKind = 0;
    Bind(a, 1, 4);
    Bind(a, 2, 5, "[3]+[4]");
    int shown = 0;
    CMsgBatch batch;
    EXPECT_EQ(a->SetFormulaCalculations(&shown, 0), 0);
    EXPECT_EQ(a->GetCalculations(), nullptr);
}

TEST(FormFormulas, NumbersOfALaterFormMayNotRunBackAndMayNotRepeat)
{
    {
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 2);
        CTableForm* labels = d.AddForm(1, 1);
        CTableForm* b = d.AddForm(1, 1);
        SetCellText(labels, 0, "label");
        Bind(a, 0, 3);
        // Both numbers in the formula exist, so only the order can fail: form a ends with 6 and
        // form b has the lower number 4. The form of labels between them does not hide that.
        Bind(a, 1, 6, "[3]+[4]");
        Bind(b, 0, 4);
        int shown = 0;
        CMsgBatch batch;
        a->SetFormulaCalculations(&shown, 0);
        EXPECT_EQ(a->GetCalculations(), nullptr);
        ASSERT_GE(CMsgBatch::GetDetails().GetSize(), 1);
        EXPECT_EQ(CMsgBatch::GetDetails()[0], Gbk("后续表单中的序号小于其前续表单中的序号。"));
    }
    {
        // A form of labels alone between two numbered forms bounds nothing.
        CalcDocument d;
        CTableForm* a = d.AddForm(1, 2);
        CTableForm* labels = d.AddForm(1, 1);
        CTableForm* b = d.AddForm(1, 1);
        SetCellText(labels, 0, "label");
        Bind(a, 0, 3);
        Bind(a, 1, 4);
        // Numbers run 3, 4 and then 5 with an unnumbered form between, so the order holds and the
        // calculation is made.
        Bind(b, 0, 5, "[3]+[4]");
        int shown = 0;
        CMsgBatch batch;
        b->SetFormulaCalculations(&shown, 0);
        EXPECT_EQ(b->GetCalculationCount(), 1);
    }
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 3);
    Bind(a, 0, 3);
    // Two units share the number 3, so "[3]" would not name a single cell.
    Bind(a, 1, 3);
    Bind(a, 2, 5, "[3]*2");
    int shown = 0;
    CMsgBatch batch;
    a->SetFormulaCalculations(&shown, 1);
    EXPECT_EQ(a->GetCalculations(), nullptr);
    EXPECT_EQ(CMsgBatch::GetDetails()[0], Gbk("表格中有相同序号，公式设置失败。"));
}

TEST(FormCalcSettings, AStoredOneFormCalculationIsReplacedWhole)
{
    const std::string path = TestFilePath("replaced.tbl");
    WriteCalcSample(path);
    CalcDocument d;
    ASSERT_TRUE(d.Load(path));
    CTableForm* a = d.list.GetFormAt(0);
    ASSERT_EQ(a->GetCalculationCount(), 1);
    // A calculation read from this file keeps its sources in another way than in entries, so
    // replacing it takes a path the other tests do not reach.
    ASSERT_TRUE(CalcAt(a, 0)->GetSourceEntries().empty()) << "the sample's one-form sum";
    Answering answers;
    d.list.ClearAllSelections(d.dc);
    d.Select(a, 2, {5});
    SetCellText(a, 5, "7");
    ASSERT_EQ(a->SetSumCalculation(1), 1);
    EXPECT_TRUE(answers.Showed(127));
    ASSERT_EQ(a->GetCalculationCount(), 1) << "the old one left the list when it went";
    // The new calculation has cell 5 as its one source, hence 7.00. Cell 0, a source of the old
    // one, must have lost its link to it.
    EXPECT_EQ(NodeUnit(a, 2)->GetCalcRef(), CalcAt(a, 0));
    EXPECT_EQ(CellText(a, 2), CString("7.00"));
    EXPECT_FALSE(NodeUnit(a, 0)->HasDependents());
}

TEST(FormCalcSettings, ALoopAlreadyStoredDoesNotHangTheCycleTest)
{
    CalcDocument d;
    CTableForm* a = d.AddForm(1, 4);
    CUIntArray zero, one;
    zero.Add(0);
    one.Add(1);
    // Two cells computing each other, as a damaged file could hold them.
    auto first = std::make_unique<CCellCalc>(a, zero, CALC_SUM, 1);
    auto second = std::make_unique<CCellCalc>(a, one, CALC_SUM, 0);
    d.Select(a, 3, {0});
    // Following the chain from source 0 leads to 1 and back to 0 without end unless visited cells
    // are noticed. The new target 3 is not on that ring, so the sum is allowed.
    EXPECT_EQ(a->SetSumCalculation(1), 1);
    EXPECT_EQ(a->GetCalculationCount(), 1);
}
