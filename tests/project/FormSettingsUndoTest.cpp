// Aggregates, decimals, labels and record hints of forms taken back and
// done again through the document's undo log.
#include "calc/CellCalc.h"
#include "project/ZarnDoc.h"
#include "platform/core/ObArray.h"
#include "tests/grid/CalcSampleFile.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CUnit* Cell(CTableForm* form, int node) { return form->GetGridNodes()[node].unit; }

struct UndoDocument : BasicTestDocument<CZarnDoc> {
    UndoDocument() { EnableUndo(); }
    void Select(CTableForm* form, int active, std::initializer_list<int> nodes)
    {
        // Activates the form, then its target node, then adds the sources to the selection. Units
        // selected in other forms stay selected, which lets an aggregate draw on two forms.
        list.ActivateForm(dc, form, 1);
        form->SetActive(active, 1);
        for (int n : nodes)
            form->SelectUnit(n);
    }
    MessageLog log;
};

// The aggregate kind and text of a target, as a pair to compare.
std::pair<int, std::string> State(CTableForm* form, int node)
{
    // -1 stands for a unit that isn't calculated, whose aggregate type is then not asked for.
    return {Cell(form, node)->IsCalculated() ? Cell(form, node)->GetAggregateType() : -1,
            CellText(form, node).GetString()};
}

} // namespace

TEST(FormSettingsUndo, AnAggregateOverTwoFormsIsUndoneAndRedone)
{
    UndoDocument d;
    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 2);
    SetCellText(a, 0, "1");
    SetCellText(b, 1, "10");
    // Selected in b before a becomes active, so the sum takes 1 from a and 10 from b: 11.00.
    b->SelectUnit(1);
    d.Select(a, 2, {0});
    ASSERT_EQ(a->SetSumCalculation(1), 1);
    ASSERT_EQ(State(a, 2), std::make_pair(int(CALC_SUM), std::string("11.00")));

    // Replaced by an average of a's cell alone.
    d.list.ClearAllSelections(d.dc);
    // With the selections cleared, b no longer takes part: the average of 1 and 3 is 2.00.
    d.Select(a, 2, {0, 1});
    SetCellText(a, 1, "3");
    ASSERT_EQ(a->SetAverageCalculation(1), 1);
    ASSERT_EQ(State(a, 2), std::make_pair(int(CALC_AVERAGE), std::string("2.00")));
    // b loses its entry for the calculation in a as soon as the average replaces the sum.
    EXPECT_EQ(b->GetForeignCalculations().GetSize(), 0);

    // Takes back the average although a text was set just before it: SetCellText is no undo step.
    // The sum returns with its source in b.
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_EQ(State(a, 2), std::make_pair(int(CALC_SUM), std::string("11.00")));
    EXPECT_EQ(b->GetForeignCalculations().GetSize(), 1);
    EXPECT_EQ(a->GetCalculationCount(), 1);
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_EQ(State(a, 2), std::make_pair(-1, std::string("")));
    // Without calculations the form has a null pointer here, not an empty array.
    EXPECT_EQ(a->GetCalculations(), nullptr);
    EXPECT_EQ(b->GetForeignCalculations().GetSize(), 0);

    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(State(a, 2), std::make_pair(int(CALC_SUM), std::string("11.00")));
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(State(a, 2), std::make_pair(int(CALC_AVERAGE), std::string("2.00")));
    EXPECT_EQ(a->GetCalculationCount(), 1);
}

TEST(FormSettingsUndo, ARemovedAggregateComesBack)
{
    UndoDocument d;
    CTableForm* a = d.AddForm(1, 3);
    SetCellText(a, 0, "4");
    SetCellText(a, 1, "5");
    d.Select(a, 2, {0, 1});
    ASSERT_EQ(a->SetProductCalculation(1), 1);
    d.list.ClearAllSelections(d.dc);
    // The argument 0 removes the aggregate of the active unit, node 2; no sources need to be
    // selected for that.
    ASSERT_EQ(a->SetProductCalculation(0), 1);
    EXPECT_EQ(a->GetCalculations(), nullptr);

    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_EQ(State(a, 2), std::make_pair(int(CALC_PRODUCT), std::string("20.00")));
    SetCellText(a, 0, "");
    // The new value is entered between the begin and end calls, and the end passes it on to the
    // target: 2 * 5 = 10.00. The step to redo survives this edit.
    Cell(a, 0)->BeginValueEdit();
    SetCellText(a, 0, "2");
    Cell(a, 0)->EndValueEdit(d.dc);
    EXPECT_EQ(CellText(a, 2), CString("10.00")) << "its sources feed it again";
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(a->GetCalculations(), nullptr);
    EXPECT_FALSE(Cell(a, 2)->IsCalculated());
}

TEST(FormSettingsUndo, TheRowsOfABlockAreOneStep)
{
    UndoDocument d;
    CTableForm* a = d.AddForm(3, 4);
    // The nodes run five to a row, so 0, 5 and 10 are the first cells of the rows and 3, 8 and 13
    // the targets at their ends.
    for (int r = 0; r < 3; ++r)
        SetCellText(a, r * 5, std::to_string(r + 1).c_str());
    d.list.ActivateForm(d.dc, a, 1);
    a->SelectAllUnits();
    ASSERT_EQ(a->SetLineCalculations(5, 0), 1);
    ASSERT_EQ(a->GetCalculationCount(), 3);
    // The third row holds the value 3 in one filled cell, so 1.00 can only be a count and not a
    // sum.
    EXPECT_EQ(CellText(a, 13), CString("1.00")) << "a count of the row's filled cells";

    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_EQ(a->GetCalculations(), nullptr);
    for (int target : {3, 8, 13})
        EXPECT_EQ(State(a, target), std::make_pair(-1, std::string(""))) << target;
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(a->GetCalculationCount(), 3);
    for (int target : {3, 8, 13})
        EXPECT_EQ(Cell(a, target)->GetAggregateType(), int(CALC_COUNT)) << target;
}

TEST(FormSettingsUndo, DecimalsLabelAndHintKeepTheCalculations)
{
    UndoDocument d;
    CTableForm* a = d.AddForm(1, 3);
    SetCellText(a, 0, "1.25");
    d.Select(a, 2, {0});
    ASSERT_EQ(a->SetSumCalculation(1), 1);
    d.list.ClearAllSelections(d.dc);

    // The sum of the single cell is 1.25; with one decimal it shows as 1.2.
    a->SetCalculatedDecimals(0, 1);
    EXPECT_EQ(CellText(a, 2), CString("1.2"));
    a->SetLabelName("L1");

    CUnitField* field = NewFieldDefinition(1, 1);
    Cell(a, 1)->SetBinding(field);
    a->SetActive(1, 1);
    ASSERT_EQ(a->CanSetRecordHint(), 1);
    const CString source("Customers"), textA("Name"), textB("Id>0");
    ASSERT_EQ(a->SetRecordHint(&source, 2, &textA, &textB, 3), 1);
    // Nothing recorded means that the log has exactly three steps after the sum: decimals, label
    // and hint. The undos below take them back in reverse order.
    EXPECT_EQ(a->SetRecordHint(&source, 1, &textA, &textB, 3), 0) << "an unchanged hint records nothing";
    EXPECT_EQ(field->GetRecordHintSource(), source);

    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_TRUE(Cell(a, 1)->GetBinding()->GetRecordHintSource().IsEmpty());
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_TRUE(a->GetLabelName().IsEmpty());
    // The number format goes back whatever the form protects.
    a->SetProtection(1, 1, 1);
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    EXPECT_EQ(CellText(a, 2), CString("1.25"));
    a->SetProtection(0, 0, 0);
    EXPECT_EQ(a->GetCalculationCount(), 1);
    // The target must still refer to the very calculation object in the form's array, not merely
    // to an equal one.
    EXPECT_EQ(Cell(a, 2)->GetCalcRef(), static_cast<CCellCalc*>(a->GetCalculations()->GetAt(0)));

    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(CellText(a, 2), CString("1.2"));
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(a->GetLabelName(), CString("L1"));
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(Cell(a, 1)->GetBinding()->GetRecordHintSource(), source);
    EXPECT_EQ(Cell(a, 1)->GetBinding()->Definition().textsJtoO[1], textB);
    EXPECT_EQ(a->GetCalculationCount(), 1);
}

// 取消计算 empties every form of the document: one step takes it back whole.
TEST(FormSettingsUndo, ClearingEveryCalculationComesBackInOneStep)
{
    UndoDocument d;
    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 3);
    for (CTableForm* f : {a, b}) {
        SetCellText(f, 0, "4");
        SetCellText(f, 1, "5");
        // Without this, a's cells would still be selected when b's sum is set, and b would not
        // come to 4 + 5 = 9.00.
        d.list.ClearAllSelections(d.dc);
        d.Select(f, 2, {0, 1});
        ASSERT_EQ(f->SetSumCalculation(1), 1);
    }
    d.list.ClearAllSelections(d.dc);
    ASSERT_EQ(d.list.ClearAllCalculations(d.dc), 1);
    ASSERT_EQ(a->GetCalculations(), nullptr);
    ASSERT_EQ(b->GetCalculations(), nullptr);

    // A single Undo has to restore both forms, each with its calculation and its text.
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    for (CTableForm* f : {a, b}) {
        EXPECT_EQ(f->GetCalculationCount(), 1);
        EXPECT_EQ(State(f, 2), std::make_pair(int(CALC_SUM), std::string("9.00")));
    }
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(a->GetCalculations(), nullptr);
    EXPECT_EQ(b->GetCalculations(), nullptr);
    EXPECT_FALSE(Cell(b, 2)->IsCalculated());
}
