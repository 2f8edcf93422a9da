// The automatic record list of generated layouts: how its inserted columns
// are bound in each mode, that any of its columns may go, that its rows
// are not the person's to insert or delete, and that its column formulas
// become calculations when its design is stored.
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "doc/ZarnDoc.h"
#include "forms/AutoListForm.h"
#include "platform/core/StringTable.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/DefaultFieldFormat.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kIdsViewFieldColumn = 422;

// An automatic list of 5 rows x 3 columns in a document with an undo log.
struct AutoList {
    explicit AutoList(int mode)
    {
        d.EnableUndo();
        form = AddRegularForm<CAutoListForm>(d, 5, 3);
        form->SetMode(mode);
        d.list.ActivateForm(d.dc, form, 0);
        form->ActivateCell(0, 1, 0);
        log.requests.clear();
    }
    BasicTestDocument<CZarnDoc> d;
    CAutoListForm* form = nullptr;
    MessageLog log;
};

} // namespace

TEST(AutoListForm, AnInsertedColumnIsBoundByTheListsMode)
{
    struct Case {
        int mode;
        int sourceKind;
        int content;
        int sourceMode;
        int fieldNumber;
    };
    const CString doubleFormat = GetDefaultFormatForFieldType(5);
    for (const Case& c : {Case{CAutoListForm::FieldColumns, 4, 1, 0, -1},
                          Case{CAutoListForm::StatisticsColumns, 2, 0x2000, 0x2300, 0}}) {
        AutoList s(c.mode);
        ASSERT_EQ(s.form->InsertColumnAtLine(1, 0, 1, 0), 1) << c.mode;
        ASSERT_EQ(s.form->GetColumnCount(), 4);
        const CUnitField* binding = s.form->GetColumnBinding(2);
        ASSERT_TRUE(binding->IsDefinition()) << c.mode;
        const FieldDefinition& d = binding->Definition();
        EXPECT_EQ(d.sourceKind, c.sourceKind) << c.mode;
        EXPECT_EQ(d.columnContentKind, c.content) << c.mode;
        EXPECT_EQ(d.statisticsVariant, c.sourceMode) << c.mode;
        EXPECT_EQ(d.fieldNumber, c.fieldNumber) << c.mode;
        EXPECT_EQ(d.format, doubleFormat) << c.mode;
        EXPECT_TRUE(d.formula.IsEmpty());
        EXPECT_EQ(binding->Header().number, 2) << "numbered with its column";
    }

    // Undone and redone, the column comes back bound the same way.
    AutoList s(CAutoListForm::StatisticsColumns);
    ASSERT_EQ(s.form->InsertColumnAtLine(1, 0, 1, 0), 1);
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_EQ(s.form->GetColumnCount(), 3);
    ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
    ASSERT_EQ(s.form->GetColumnCount(), 4);
    EXPECT_EQ(s.form->GetColumnBinding(2)->Definition().columnContentKind, 0x2000);
}

TEST(AutoListForm, AViewFieldColumnIsDeletedWithoutString422)
{
    for (int mode : {CAutoListForm::FieldColumns, CAutoListForm::StatisticsColumns}) {
        AutoList s(mode);
        CUnitField* binding = s.form->GetColumnBinding(1);
        binding->SetContentType(CUnitField::kFieldDefinition);
        binding->Definition().sourceKind = 1; // refused on a record form
        ASSERT_EQ(s.form->DeleteCurrentColumn(), 1) << mode;
        EXPECT_EQ(s.form->GetColumnCount(), 2);
        EXPECT_FALSE(ShowedString(s.log, kIdsViewFieldColumn)) << mode;
    }
}

TEST(AutoListForm, RowsAreNeitherInsertedNorDeletedButColumnsAre)
{
    AutoList s(CAutoListForm::FieldColumns);
    EXPECT_FALSE(s.form->CanInsertRows());
    EXPECT_FALSE(s.form->CanDeleteRows());
    EXPECT_TRUE(s.form->CanInsertColumns());
    EXPECT_TRUE(s.form->CanDeleteCurrentColumn());
    CRegularForm& plain = *AddRegularForm(s.d, 3, 2);
    EXPECT_TRUE(plain.CanInsertRows());
    EXPECT_TRUE(plain.CanDeleteRows());
}

TEST(AutoListForm, StatisticsColumnsAreNumberedInColumnOrder)
{
    AutoList s(CAutoListForm::FieldColumns);
    ASSERT_EQ(s.form->MakeStatColumns(), 3);
    for (int column = 0; column < 3; ++column) {
        const CUnitField* binding = s.form->GetColumnBinding(column);
        EXPECT_EQ(binding->GetContentType(), CUnitField::kFieldDefinition);
        EXPECT_EQ(binding->Definition().columnContentKind, 0x2000);
        EXPECT_EQ(binding->Header().number, column);
    }
}

// 求和 over columns 0 to 2 of one row with column 1 current: a formula of
// the other two, when the current column is of the mode's kind.
TEST(AutoListForm, AnAggregateOverOneRowWritesAFormulaIntoTheCurrentColumn)
{
    struct Case {
        int mode;
        int content;
        bool target;
    };
    for (const Case& c : {Case{CAutoListForm::FieldColumns, 1, true}, Case{CAutoListForm::FieldColumns, 0x3000, false},
                          Case{CAutoListForm::StatisticsColumns, 0x3000, true},
                          Case{CAutoListForm::StatisticsColumns, 0x2000, false}}) {
        AutoList s(c.mode);
        CUnitField* binding = s.form->GetColumnBinding(1);
        binding->SetContentType(CUnitField::kFieldDefinition);
        binding->Definition().columnContentKind = c.content;
        EXPECT_FALSE(s.form->IsFormulaAggregateTarget()) << "no selection";
        s.form->SetSelectionRect(0, 0, 2, 0, 0);
        ASSERT_EQ(s.form->GetCurrentColumnIndex(), 1);
        EXPECT_EQ(bool(s.form->IsFormulaAggregateTarget()), c.target) << c.mode << ' ' << c.content;
    }

    AutoList s(CAutoListForm::FieldColumns);
    CUnitField* binding = s.form->GetColumnBinding(1);
    binding->SetContentType(CUnitField::kFieldDefinition);
    binding->Definition().columnContentKind = 1;
    s.form->SetSelectionRect(1, 0, 2, 0, 0);
    EXPECT_FALSE(s.form->IsFormulaAggregateTarget()) << "two rows";
    s.form->SetSelectionRect(0, 0, 2, 0, 0);
    ASSERT_EQ(s.form->WriteAggregateFormula(CALC_AVERAGE), 1);
    EXPECT_EQ(s.form->GetColumnBinding(1)->Definition().formula.ToUtf8(), "([0]+[2])/2");
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_TRUE(s.form->GetColumnBinding(1)->Definition().formula.IsEmpty());
}

// Storing the design (its dead calculations dropped, the formulas set up
// again) turns each column's formula into that column's calculation; a
// formula that cannot be one is said with 512 once, under the item's title,
// and leaves its column without a calculation.
TEST(AutoListForm, StoringTheDesignMakesEachColumnFormulaItsCalculation)
{
    const struct {
        const char* formula;
        bool made;
        const char* detail; // the detail after the title, or null
    } cases[] = {
        {"[0]+[2]", true, nullptr},
        {"([0]+[2])/2", true, nullptr},
        {"[1]*2", false, "    计算公式\"[1]*2\"中的计算输出单元又为计算单元。"},
        {"[5]+[0]", false, "   计算公式\"[5]+[0]\"中的计算单元序号超出范围:0--2。"},
        {"3+4", false, "    计算公式\"3+4\"中必须包含表格单元。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        AutoList s(CAutoListForm::FieldColumns);
        CUnitField* binding = s.form->GetColumnBinding(1);
        binding->SetContentType(CUnitField::kFieldDefinition);
        binding->Definition().formula = CString::FromUtf8(c.formula);
        CMsgBatch batch;
        for (int stored = 0; stored < 2; ++stored) {
            CMsgBatch::Clear();
            s.d.list.RemoveDeadCalculations();
            s.d.list.CheckFormulas(1, 0x1000, CString::FromUtf8("订单一览"));
        }
        EXPECT_EQ(s.form->GetColumnCalcCount(), c.made ? 1 : 0) << "once, however often stored";
        const CCellCalc* calc = s.form->FindCalcSetting(1);
        EXPECT_EQ(calc != nullptr, c.made);
        if (calc) {
            EXPECT_TRUE(calc->HasCaseFormula());
            EXPECT_EQ(calc->GetCaseFormula()->GetFormula().ToUtf8(), c.formula);
            const CUIntArray* sources = s.form->ColumnSourcesOf(calc);
            ASSERT_NE(sources, nullptr);
            ASSERT_EQ(sources->GetSize(), 2);
            EXPECT_EQ((*sources)[0] + (*sources)[1], 2u) << "columns 0 and 2";
            EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);
            continue;
        }
        ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(512));
        ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 2);
        EXPECT_EQ(CMsgBatch::GetDetails()[0].ToUtf8(), "视图“订单一览”中的计算错误信息: ");
        EXPECT_EQ(CMsgBatch::GetDetails()[1].ToUtf8(), c.detail);
    }
}
