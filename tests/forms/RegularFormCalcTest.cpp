// Column calculations of a regular form: aggregates set from a selection
// of one row, kept right while cells change, refused when they would feed
// themselves, undone and redone through the document's log; the aggregates
// over record cells; computed values through display formats and unions;
// column formulas and row formulas.
#include "calc/CellCalc.h"
#include "calc/FormulaValue.h"
#include "calc/MsgBatch.h"
#include "calc/NumberFormat.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringTable.h"
#include "units/UnitField.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ContentBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// String ids looked up in the message log: the question asked before a calculation is removed, and
// the refusal of one that would feed itself.
constexpr UINT kIdsRemoveSetting = 130;
constexpr UINT kIdsConflict = 132;

CUIntArray Columns(std::initializer_list<UINT> columns)
{
    CUIntArray list;
    for (UINT c : columns)
        list.Add(c);
    return list;
}

// A null list, as for a calculation without column sources, gives an empty vector, so tests can
// compare without checking first.
std::vector<UINT> Listed(const CUIntArray* list)
{
    return list ? std::vector<UINT>(list->GetData(), list->GetData() + list->GetSize()) : std::vector<UINT>();
}

// A regular form of 4 rows x 6 columns in a project document whose edits
// go into its undo log; rows 0 and 2 hold numbers in columns 1 to 5.
struct CalcForm {
    CalcForm()
    {
        // Undo is switched on before the form is added, so the form lives in a document that
        // already keeps its log.
        d.EnableUndo();
        form = AddRegularForm(d, 4, 6);
        d.list.ActivateForm(d.dc, form, 0);
        // A cell holds row * 10 + column: row 0 reads 1 to 5 and row 2 reads 21 to 25. Column 0
        // and rows 1 and 3 stay empty.
        for (int row : {0, 2})
            for (int c = 1; c <= 5; ++c)
                SetCellText(form, row, c, std::to_string(row * 10 + c).c_str());
        // Messages from the setup are thrown away, so a test finds only those its own commands
        // caused.
        log.requests.clear();
    }
    // Selects columns first..last of the row with `current` current.
    void Select(int row, int first, int last, int current)
    {
        form->ActivateCell(row, current, 0);
        // The rectangle takes its two row bounds first and then its two column bounds, here with
        // the last column before the first.
        form->SetSelectionRect(row, row, last, first, 0);
    }
    BasicTestDocument<CZarnDoc> d;
    CRegularForm* form = nullptr;
    MessageLog log;
};

} // namespace

TEST(RegularFormCalc, SumOfTheSelectedColumnsFillsTheCurrentColumnInEveryRowAndFollowsEdits)
{
    CalcForm s;
    // The current column is both inside the selection and the target, so it is left out of its own
    // sources: 2, 4 and 5 remain.
    s.Select(0, 2, 5, 3);
    ASSERT_TRUE(s.form->CanApplyColumnAggregate());
    ASSERT_TRUE(s.form->CanSetAggregate());
    ASSERT_EQ(s.form->SetAggregateCommand(CALC_SUM, 1), 1);
    EXPECT_EQ(ShownCell(s.form, 0, 3), "11.00"); // 2 + 4 + 5
    EXPECT_EQ(ShownCell(s.form, 2, 3), "71.00"); // 22 + 24 + 25
    EXPECT_EQ(s.form->GetCurrentColumnCalcKind(), CALC_SUM);
    EXPECT_TRUE(s.form->IsCalcSourceCell(2, 4));
    EXPECT_FALSE(s.form->IsCalcSourceCell(2, 1));

    // One changed cell recomputes its own row only.
    CellAt(s.form, 2, 4)->SetText(CString("100"));
    // A false text planted in the target of row 0 would be overwritten if the recalculation
    // reached beyond row 2.
    CellAt(s.form, 0, 3)->SetText(CString("stale"));
    s.form->RecalcAfterCellChange(2, 4);
    // 22 + 100 + 25, with the changed cell in the middle.
    EXPECT_EQ(ShownCell(s.form, 2, 3), "147.00");
    EXPECT_EQ(ShownCell(s.form, 0, 3), "stale");

    // The same command with no selection asks and removes; the cells keep their values.
    s.form->ClearCellSelection(0);
    EXPECT_FALSE(s.form->CanSetAggregate());
    ASSERT_EQ(s.form->SetAggregateCommand(CALC_SUM, 0), 1);
    EXPECT_TRUE(ShowedString(s.log, kIdsRemoveSetting));
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
    EXPECT_EQ(ShownCell(s.form, 2, 3), "147.00");
}

TEST(RegularFormCalc, AChainRecomputesEachCalculationOnceAndALoopIsRefused)
{
    CalcForm s;
    // A feeds B, so after a change in column 1 A must be computed before B, or B would add the old
    // value of column 2.
    ASSERT_TRUE(s.form->SetCalcSetting(2, Columns({1}), CALC_SUM)); // A: [2] = [1]
    ASSERT_TRUE(s.form->SetCalcSetting(4, Columns({2, 3}), CALC_SUM)); // B: [4] = [2] + [3]
    EXPECT_EQ(ShownCell(s.form, 2, 4), "44.00");
    CellAt(s.form, 2, 1)->SetText(CString("1"));
    s.form->RecalcAfterCellChange(2, 1);
    EXPECT_EQ(ShownCell(s.form, 2, 2), "1.00");
    // 1 from A plus the untouched 23 of column 3.
    EXPECT_EQ(ShownCell(s.form, 2, 4), "24.00");
    const CUIntArray& changed = s.form->GetChangedTargets();
    ASSERT_EQ(changed.GetSize(), 2) << "A and B, each once";
    EXPECT_EQ(changed[0], 2u);
    EXPECT_EQ(changed[1], 4u);

    // [1] = [4] would read its own result through B and A.
    s.log.requests.clear();
    // The ring would be 1 to 2 through A, 2 to 4 through B, and 4 back to 1. The whole setting is
    // refused, including its harmless source 5, and both earlier calculations stay.
    EXPECT_FALSE(s.form->SetCalcSetting(1, Columns({4, 5}), CALC_SUM));
    EXPECT_TRUE(ShowedString(s.log, kIdsConflict));
    EXPECT_EQ(s.form->GetColumnCalcCount(), 2);
    EXPECT_EQ(s.form->FindCalcSetting(1), nullptr);
}

TEST(RegularFormCalc, AggregatesOverRecordCells)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 6, 4);
    // Rows 0..3; row 2 has an empty cell in column 1.
    const char* cells[4][3] = {{"-5", "-2", "4"}, {"-7", "-3", "9"}, {"6", "", "1"}, {"8", "-1", "2"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            SetCellText(form, r, c, cells[r][c]);
    // A single bound means a whole column over the records; four bounds mean a rectangle. The two
    // treat empty cells differently in a product, as the two product cases show.
    const struct {
        int kind;
        std::initializer_list<UINT> bounds; // one column, or first row, first column, last row, last column
        double expected;
        int allEmpty;
    } cases[] = {
        {CALC_MAXIMUM, {0, 1, 1, 1}, -2, 0},  // only negatives
        {CALC_MINIMUM, {0, 2, 3, 2}, 1, 0},   // only positives
        {CALC_PRODUCT, {1, 0, 2, 1}, 0, 0},   // the empty cell of row 2 makes it 0
        {CALC_PRODUCT, {1}, -6, 0},           // a column skips it: -2 * -3 * -1
        {CALC_COUNT, {1}, 3, 0},
        {CALC_SUM, {3, 2, 0, 0}, 12, 0},      // pairs in either order: rows 0..3, columns 0..2
        {CALC_SUM, {3}, 0, 1},                // nothing in column 3
        {CALC_AVERAGE, {0, 2, 1, 2}, 13, 0},  // the caller divides
    };
    for (const auto& c : cases) {
        // Starts at 1 so that an expected 0 can only come from the call itself.
        int allEmpty = 1;
        // A maximum started from zero would give 0 for the negatives instead of -2, and a minimum
        // started from zero would miss the 1. The average returns the plain sum, 4 + 9 = 13.
        EXPECT_DOUBLE_EQ(form->AggregateRect(c.kind, Columns(c.bounds), &allEmpty), c.expected) << c.kind;
        EXPECT_EQ(allEmpty, c.allEmpty) << c.kind;
    }
}

TEST(RegularFormCalc, AnOutsideCalculationReadingARectangleFollowsAChangedCell)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 4, 3);
    CTableForm* sheet = d.AddForm(1, 2);
    SetCellText(form, 0, 0, "2");
    SetCellText(form, 1, 1, "3");
    // Rows 0 to 1 and columns 0 to 1, given with the larger bound first. The source is taken from
    // the selection, so this must come before AppendSelectionSource.
    form->SetSelectionRect(1, 0, 1, 0, 0);
    CCellCalc::EntryList entries;
    ASSERT_TRUE(form->AppendSelectionSource(&entries));
    CCellCalc::Target target;
    target.form = sheet;
    target.cell = 0;
    auto* calc = new CCellCalc;
    ASSERT_TRUE(calc->SetMultiSources(std::move(entries), CALC_SUM, target));
    // Setting the sources also registers the calculation with the form it reads; that is how a
    // later cell change in the form finds its way to the other sheet.
    ASSERT_NE(form->GetOutsideCalcs(), nullptr);
    // The first result is asked for explicitly, 2 + 3; the later ones follow from
    // RecalcAfterCellChange.
    calc->Recalc(nullptr);
    EXPECT_EQ(sheet->GetCellText(0, nullptr), CString("5.00"));
    EXPECT_TRUE(form->IsCalcSourceCell(1, 1));
    EXPECT_FALSE(form->IsCalcSourceCell(1, 2));

    CellAt(form, 1, 1)->SetText(CString("10"));
    form->RecalcAfterCellChange(1, 1);
    // 2 + 10, the two other cells of the rectangle being empty.
    EXPECT_EQ(sheet->GetCellText(0, nullptr), CString("12.00"));
    CellAt(form, 1, 2)->SetText(CString("99"));
    form->RecalcAfterCellChange(1, 2);
    EXPECT_EQ(sheet->GetCellText(0, nullptr), CString("12.00")) << "a cell outside the rectangle";
}

TEST(RegularFormCalc, SettingRemovingAndDeletingAllAreUndoneAndRedone)
{
    CalcForm s;
    s.Select(0, 2, 5, 3);
    ASSERT_EQ(s.form->SetAggregateCommand(CALC_MAXIMUM, 1), 1);
    // The largest of 22, 24 and 25; the target's own 23 takes no part.
    ASSERT_EQ(ShownCell(s.form, 2, 3), "25.00");
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
    EXPECT_EQ(ShownCell(s.form, 2, 3), "23") << "the target cells come back";
    ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
    ASSERT_NE(s.form->FindCalcSetting(3), nullptr);
    EXPECT_EQ(s.form->FindCalcSetting(3)->GetKind(), CALC_MAXIMUM);
    EXPECT_EQ(ShownCell(s.form, 2, 3), "25.00");

    // Deleting works on the current column, so column 3 is made current again without a selection.
    s.form->ClearCellSelection(0);
    s.form->ActivateCell(0, 3, 0);
    ASSERT_EQ(s.form->DeleteCalcOfCurrentColumn(), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    ASSERT_EQ(s.form->GetColumnCalcCount(), 1);
    // Undo has to bring back the sources as well as the kind, or the restored calculation would
    // compute something else.
    EXPECT_EQ(Listed(s.form->ColumnSourcesOf(s.form->FindCalcSetting(3))), (std::vector<UINT>{2, 4, 5}));

    // With a second calculation in place, the single undo below must restore both, which shows
    // that deleting all is one step in the log.
    ASSERT_TRUE(s.form->SetCalcSetting(1, Columns({5}), CALC_COUNT));
    ASSERT_EQ(s.form->DeleteAllCalcsWithUndo(1), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 2);
    ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
}

TEST(RegularFormCalc, DecimalsChangeTheShownValuesAndAreUndone)
{
    CalcForm s;
    // Column 2 is current and so the target, which leaves column 1 as the only source; the average
    // of one value is that value.
    s.Select(0, 1, 2, 2);
    ASSERT_EQ(s.form->ApplyAggregateToSelection(CALC_AVERAGE), 1);
    EXPECT_EQ(ShownCell(s.form, 0, 2), "1.00");
    // The return value is the former number of decimals, the same 2 that undo puts back.
    EXPECT_EQ(s.form->SetCalcDecimals(0), 2);
    EXPECT_EQ(ShownCell(s.form, 0, 2), "1");
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_EQ(s.form->FindCalcSetting(2)->GetDecimals(), 2);
    EXPECT_EQ(ShownCell(s.form, 0, 2), "1.00");
}

TEST(RegularFormCalc, CalculationsAreStoredWithTheFormAndReadBack)
{
    const std::string path = TestFilePath("calc.tbl");
    {
        // The first document is gone before the file is read, so everything found later comes from
        // the file alone.
        CalcForm s;
        ASSERT_TRUE(s.form->SetCalcSetting(3, Columns({2, 4, 5}), CALC_SUM));
        ASSERT_TRUE(SaveTablesFile(s.d.list, path.c_str(), 0));
    }
    TestDocument d;
    ASSERT_TRUE(d.Load(path));
    auto* form = dynamic_cast<CRegularForm*>(d.list.GetFormAt(0));
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->FindCalcSetting(3), nullptr);
    EXPECT_EQ(form->FindCalcSetting(3)->GetKind(), CALC_SUM);
    // A changed source proves that the stored source columns came back, not just the shown result:
    // 22 + 24 + 0 = 46.
    CellAt(form, 2, 5)->SetText(CString("0"));
    form->RecalcAfterCellChange(2, 5);
    EXPECT_EQ(ShownCell(form, 2, 3), "46.00");
    // Written back unchanged.
    const std::string again = TestFilePath("again.tbl");
    ASSERT_TRUE(SaveTablesFile(d.list, again.c_str(), 0));
    TestDocument e;
    ASSERT_TRUE(e.Load(again));
    EXPECT_EQ(dynamic_cast<CRegularForm*>(e.list.GetFormAt(0))->GetColumnCalcCount(), 1);
}

TEST(RegularFormCalc, RowFormulasOfTheSelectedColumns)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 3, 5);
    const struct {
        int first, last, current, kind;
        const char* formula; // null: none
    } cases[] = {
        {1, 3, 3, CALC_AVERAGE, "([1]+[2])/2"},
        {1, 2, 2, CALC_AVERAGE, "[1]"},
        {0, 2, 4, CALC_SUM, "[0]+[1]+[2]"},
        {0, 1, 4, CALC_PRODUCT, "[0]*[1]"},
        {2, 2, 2, CALC_SUM, nullptr},
        {0, 2, 4, CALC_MAXIMUM, nullptr},
    };
    // The current column is taken out of the selection before the formula is built. Columns 1 to 3
    // with 3 current give two terms and a division by 2, a single remaining term needs no
    // division, and column 2 alone leaves nothing to compute. A maximum has no row formula.
    for (const auto& c : cases) {
        form->ActivateCell(0, c.current, 0);
        form->SetSelectionRect(0, 0, c.last, c.first, 0);
        CString formula;
        EXPECT_EQ(form->MakeRowFormula(c.kind, &formula), c.formula ? 1 : 0) << c.first << c.last << c.kind;
        if (c.formula) {
            EXPECT_EQ(formula.ToUtf8(), c.formula);
        }
    }
}

TEST(RegularFormCalc, ColumnFormulasAreCheckedWithTheirDetailLines)
{
    CalcForm s;
    const struct {
        int target;
        const char* formula;
        int ok;
        const char* detail; // the detail line, or null
    } cases[] = {
        {3, "[3]+1", 0, "    计算公式\"[3]+1\"中的计算输出单元又为计算单元。"},
        {3, "[9]*2", 0, "   计算公式\"[9]*2\"中的计算单元序号超出范围:0--5。"},
        {3, "1+2", 0, "    计算公式\"1+2\"中必须包含表格单元。"},
        {-1, "[1]*[2]", 1, nullptr},
        {3, "[1]*[2]", 1, nullptr},
    };
    for (const auto& c : cases) {
        // Each case opens its own batch, so the number of detail lines belongs to one formula
        // only.
        CMsgBatch batch;
        // Target 3 serves both for the formula that reads itself and for the good one, so the good
        // one stands last and its calculation cannot colour the earlier checks.
        EXPECT_EQ(s.form->CompileColumnFormula(c.target, CString::FromUtf8(c.formula), nullptr), c.ok) << c.formula;
        const CStringArray& details = CMsgBatch::GetDetails();
        if (c.detail) {
            ASSERT_EQ(details.GetSize(), 1) << c.formula;
            EXPECT_EQ(details[0].ToUtf8(), c.detail);
        } else {
            EXPECT_EQ(details.GetSize(), 0) << c.formula;
        }
    }
    ASSERT_NE(s.form->FindCalcSetting(3), nullptr) << "the last one became the column's calculation";
    EXPECT_TRUE(s.form->FindCalcSetting(3)->HasCaseFormula());
    CCellCalc* calc = s.form->FindCalcSetting(3);
    // The sources are read out of the formula's brackets, not from a selection.
    EXPECT_EQ(Listed(s.form->ColumnSourcesOf(calc)), (std::vector<UINT>{1, 2}));
}

TEST(RegularFormCalc, ComputedValuesGoThroughTheColumnsFormatAndSpreadOverADigitUnion)
{
    TestDocument d;
    CProjectDatabase database; // only its presence: computed values need a project
    CRegularForm* form = AddRegularForm(d, 3, 8);
    for (const char* format : {"2千位分隔符", "$2", "", "", "", "", "", ""})
        form->AddColumnFormat(CString::FromUtf8(format), 0, 5);
    CUIntArray digits; // columns 3..7, the last the units digit, plain numerals
    for (UINT c : {3u, 4u, 5u, 6u, 7u, 4u, 0u})
        digits.Add(c);
    form->SetColumnUnion(3, &digits);
    CFormulaValue value;
    value.SetDouble(1234567.891);
    // The call reports success although it wrote nothing, so only the empty cell tells the two
    // outcomes apart.
    EXPECT_EQ(form->WriteComputedValue(nullptr, 0, 0, value, nullptr), 1) << "no project: nothing written";
    EXPECT_EQ(ShownCell(form, 0, 0), "");
    form->SetProjectDatabase(&database);

    ASSERT_EQ(form->WriteComputedValue(nullptr, 0, 0, value, nullptr), 1);
    // Compared once with the formatter and once with a literal, so a mistake shared by the cell
    // and the formatter would still show.
    EXPECT_EQ(ShownCell(form, 0, 0), FormatNumberText(1234567.891, CString::FromUtf8("2千位分隔符")).ToUtf8());
    EXPECT_EQ(ShownCell(form, 0, 0), "1,234,567.89");
    value.SetDouble(3.5);
    ASSERT_EQ(form->WriteComputedValue(nullptr, 0, 1, value, nullptr), 1);
    EXPECT_EQ(ShownCell(form, 0, 1), "$3.50") << "a plain format: the symbol in front";

    // Old digits are planted in every member of the union; those in front of 42 must be cleared,
    // not merely left alone.
    for (int c = 3; c <= 7; ++c)
        SetCellText(form, 1, c, "9");
    value.SetInt(42);
    form->WriteComputedValue(nullptr, 1, 3, value, nullptr);
    std::string members;
    for (int c = 3; c <= 7; ++c)
        members += "[" + ShownCell(form, 1, c) + "]";
    // Digits are placed from the right: 2 in column 7, 4 in column 6, and nothing instead of
    // leading zeros.
    EXPECT_EQ(members, "[][][][4][2]");

    CFormulaValue odd;
    odd.SetRef(FV_CELL, 2);
    EXPECT_EQ(form->WriteComputedValue(nullptr, 0, 0, odd, nullptr), 0) << "a value of no known kind";
    // The refused value leaves the text of the earlier write in the cell.
    EXPECT_EQ(ShownCell(form, 0, 0), "1,234,567.89");
}

namespace {

// Writes a formula straight into a column's definition, past the compile step that would reject a
// bad one. The column must already exist, as its definition is used unchecked.
class FormulaForm : public CRegularForm {
public:
    using CRegularForm::CRegularForm;
    void SetFormula(int column, const char* formula) { ColumnDefinition(column)->Definition().formula = formula; }
};

} // namespace

TEST(RegularFormCalc, TheFormulaCheckReportsTheFirstErrorOnceAndChangesNothing)
{
    TestDocument d;
    auto* form = AddRegularForm<FormulaForm>(d, 3, 4);
    // Column 1 is in order, column 2 reads itself, and column 3 names a column beyond the last, 3.
    // Only the error of column 2 may be reported.
    form->SetFormula(1, "[0]*2");
    form->SetFormula(2, "[2]+1");
    form->SetFormula(3, "[7]");
    CMsgBatch batch;
    int firstError = 0;
    EXPECT_EQ(form->CheckColumnFormulas(&firstError), 0);
    // A flag and not a column number: the faulty column is 2.
    EXPECT_EQ(firstError, 1);
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(512));
    ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
    EXPECT_NE(CMsgBatch::GetDetails()[0].Find(CString::FromUtf8("计算输出单元又为计算单元")), -1)
        << "a formula reading its own column";
    // The flag is passed in still set, so the second check fails again but adds no further text.
    EXPECT_EQ(form->CheckColumnFormulas(&firstError), 0);
    EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 1) << "reported once";
    EXPECT_EQ(form->GetColumnCalcCount(), 0) << "a check makes no calculation";
}

TEST(RegularFormCalc, TheSourcesOfTheCurrentColumnAreSelected)
{
    CalcForm s;
    // The sources are given out of order and apart; the selected range still runs from the smaller
    // to the larger, 1 to 5, in the current row only.
    ASSERT_TRUE(s.form->SetCalcSetting(3, Columns({5, 1}), CALC_SUM));
    s.form->ActivateCell(2, 3, 0);
    s.form->SelectCalculationSources();
    ASSERT_TRUE(s.form->HasSelection());
    int first = -1, last = -1;
    s.form->GetSelectedRowRange(&first, &last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 2));
    s.form->GetSelectedColumnRange(&first, &last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 5));
}

// 数值格式 on a record form sets the decimals of the current column's calculation.
TEST(RegularFormCalc, TheNumberFormatOfACalculatedColumnSetsItsDecimals)
{
    CalcForm s;
    s.form->ActivateCell(0, 3, 0);
    EXPECT_EQ(s.form->GetCalculatedState(), 0) << "no calculation in the column yet";
    s.Select(0, 2, 5, 3);
    ASSERT_EQ(s.form->SetAggregateCommand(CALC_SUM, 1), 1);
    // Without a selection the state depends on the current column, which is still 3.
    s.form->ClearCellSelection(0);
    EXPECT_NE(s.form->GetCalculatedState(), 0);
    // The second argument is the number of decimals in both calls: 0 shows 71 and 3 shows 71.000.
    // The rows without the current cell change as well, because the setting belongs to the column.
    s.form->SetCalculatedDecimals(0, 0);
    EXPECT_EQ(ShownCell(s.form, 0, 3), "11");
    EXPECT_EQ(ShownCell(s.form, 2, 3), "71");
    s.form->SetCalculatedDecimals(1, 3);
    EXPECT_EQ(ShownCell(s.form, 2, 3), "71.000");
}
