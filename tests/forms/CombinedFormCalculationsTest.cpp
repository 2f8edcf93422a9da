// The calculations of a template's plain forms made again over the combined
// form's columns when the form is laid out, and kept out of its storage.
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/UnitField.h"
#include "units/ContentBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks how calculations from a template's plain forms turn into calculations over the combined
// form's columns. The tests build a form from a template, fetch its one calculation through this
// helper and then inspect its cells, save and reload it, or compute it. A null result covers both
// a missing list and a count other than one, so a duplicate left by loading fails the test just as
// a lost calculation does.
const CCellCalc* OnlyCalculation(CCombinedForm* form)
{
    const CObArray* calcs = form->GetCalculations();
    if (!calcs || calcs->GetSize() != 1)
        return nullptr;
    return static_cast<const CCellCalc*>(calcs->GetAt(0));
}

} // namespace

TEST(CombinedFormCalculations, CellsBecomeColumnsInNumberOrderAndUnnumberedCellsDropTheCalculation)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateWithCalculations(), 3);
    ASSERT_EQ(form->GetColumnCount(), 5);
    EXPECT_EQ(form->GetExportedCalculationCount(), 1) << "the sum over an unnumbered cell makes none";
    const CCellCalc* calc = OnlyCalculation(form);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->GetKind(), CALC_SUM);
    EXPECT_EQ(calc->GetTargetForm(), form);
    EXPECT_EQ(calc->GetTarget().inBlock, 1);
    // The first form takes columns 0 and 1, so the second form's three cells become 2, 3 and 4,
    // and its third cell is 2 + 2 = 4.
    EXPECT_EQ(calc->GetTargetCell(), 4) << "number 3 is the second form's third column";
    ASSERT_EQ(calc->GetSourceEntries().size(), 1u);
    const CCellCalc::Entry& entry = *calc->GetSourceEntries()[0];
    EXPECT_EQ(entry.form, form);
    EXPECT_EQ(entry.list, 1);
    EXPECT_EQ(entry.rectList, 1);
    EXPECT_EQ(entry.block, 0);
    // Ten words form two groups of five, one for each source cell. The column leads its group, 2
    // for the first and 3 for the second, and the other four words stay at UINT(-1).
    const std::vector<UINT> want{2, UINT(-1), UINT(-1), UINT(-1), UINT(-1), 3, UINT(-1), UINT(-1), UINT(-1), UINT(-1)};
    ASSERT_EQ(entry.numbers.GetSize(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(entry.numbers[int(i)], want[i]) << "word " << i << ": the column of number 1 first";
    // The template keeps its own.
    ASSERT_NE(form->GetTemplateForm(1)->GetCalculations(), nullptr);
    // The template form still has two calculations, though one alone was carried over.
    EXPECT_EQ(form->GetTemplateForm(1)->GetCalculations()->GetSize(), 2);
}

TEST(CombinedFormCalculations, ExportedCalculationsAreMadeAgainOnLoadingAndNotStored)
{
    const std::string first = TestFilePath("combined-calcs.tbl");
    const std::string second = TestFilePath("combined-calcs-again.tbl");
    {
        TestDocument d;
        AddCombinedForm(d, TemplateWithCalculations(), 2);
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(first));
    auto* loaded = dynamic_cast<CCombinedForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetExportedCalculationCount(), 1);
    ASSERT_NE(OnlyCalculation(loaded), nullptr) << "one from the template, none read back beside it";
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    // Had the remade calculation been written out, the second file would differ from the first.
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    // A new template drops the old template's calculations.
    const Bytes plain = TemplateFile({{2}});
    ASSERT_EQ(loaded->ReplaceTemplate(plain.data(), int(plain.size())), 1);
    EXPECT_EQ(loaded->GetExportedCalculationCount(), 0);
    // A null list and an empty one both count as no calculations left.
    EXPECT_EQ(loaded->GetCalculations() ? loaded->GetCalculations()->GetSize() : 0, 0);
}

// The template's calculation over a record reads the record's own cells:
// each kind folds the two typed values, an empty factor ends a product at 0
// and a count takes the cells that hold a value.
TEST(CombinedFormCalculations, ATemplatesCalculationFoldsTheCellsOfItsRecord)
{
    const struct {
        int kind;
        const char* first;
        const char* second;
        double value;
        bool allEmpty;
    } cases[] = {
        {CALC_SUM, "3", "4", 7, false},      {CALC_SUM, "", "", 0, true},        {CALC_PRODUCT, "3", "4", 12, false},
        {CALC_PRODUCT, "3", "", 0, false},   {CALC_MAXIMUM, "-3", "-4", -3, false}, {CALC_MINIMUM, "3", "4", 3, false},
        {CALC_COUNT, "3", "", 1, false},     {CALC_AVERAGE, "3", "5", 4, false},
    };
    // Each case builds its own document, so no typed value carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " over '" + c.first + "' and '" + c.second + "'");
        TestDocument d;
        auto* form = AddCombinedForm(d, TemplateWithCalculations(c.kind), 3);
        ASSERT_EQ(form->ActivateRecordCell(0, 0, 0, 0, 0), 1);
        form->SetCellText(d.dc, 1, 2, CString(c.first));
        form->SetCellText(d.dc, 1, 3, CString(c.second));
        // This goes into record 2, in a column the calculation reads. If it leaked in, the sum of
        // 3 and 4 would be 107 instead of 7, and the maximum 100 instead of -3.
        form->SetCellText(d.dc, 2, 2, CString("100")); // another record's cell counts not
        auto* calc = const_cast<CCellCalc*>(OnlyCalculation(form));
        ASSERT_NE(calc, nullptr);
        // The argument picks record 1, where the values were typed. An average of 3 and 5 gives 8
        // / 2 = 4, and a count of 3 and an empty cell gives 1.
        EXPECT_DOUBLE_EQ(calc->Compute(1), c.value);
        // An empty sum is 0 just like a sum of zeros, so this flag tells them apart. The product
        // of 3 and an empty cell leaves it clear, because one source holds a value.
        EXPECT_EQ(calc->AllSourcesEmpty() != 0, c.allEmpty);
    }
}
