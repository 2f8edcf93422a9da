// The calculations of a template's plain forms made again over the combined
// form's columns when the form is laid out, and kept out of its storage.
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> UnitNodes(CTableForm* form)
{
    std::vector<int> cells;
    form->ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            cells.push_back(i);
    });
    return cells;
}

void BindNumber(CTableForm* form, int node, int number)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName.Format("f%d", number);
    field->Definition().fieldNumber = number;
    form->GetGridNodes()[node].unit->SetBinding(field);
}

// A sum over the cells into the target, all of one form.
void AddSum(CTableForm* form, std::initializer_list<int> sources, int target)
{
    auto entry = std::make_unique<CCellCalc::Entry>();
    entry->form = form;
    for (int node : sources)
        entry->numbers.Add(UINT(node));
    CCellCalc::EntryList entries;
    entries.push_back(std::move(entry));
    CCellCalc::Target to;
    to.form = form;
    to.cell = target;
    auto calc = std::make_unique<CCellCalc>();
    ASSERT_TRUE(calc->SetMultiSources(std::move(entries), CALC_SUM, to));
    calc.release(); // the target form holds it
}

// A template of a plain form of two labels (columns 0 and 1), then a form of
// 2 x 4 cells: cells 7 and 3 numbered 2 and 1, cell 4 numbered 3. Its
// calculations: cells 7 and 3 into cell 4; the unnumbered cell 5 and cell 3
// into cell 4.
Bytes TemplateWithCalculations()
{
    InstallFormClasses();
    TestDocument t;
    CTableForm* labels = t.AddForm(1, 2, 40, 30);
    for (int node : UnitNodes(labels)) {
        const CString text("u");
        labels->GetGridNodes()[node].unit->SetText(&text);
    }
    CTableForm* form = t.AddForm(2, 4, 40, 30);
    const std::vector<int> cells = UnitNodes(form);
    BindNumber(form, cells[6], 2);
    BindNumber(form, cells[2], 1);
    BindNumber(form, cells[3], 3);
    AddSum(form, {cells[6], cells[2]}, cells[3]);
    AddSum(form, {cells[4], cells[2]}, cells[3]);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        t.list.Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    return TakeBytes(file);
}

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
    EXPECT_EQ(calc->GetTargetCell(), 4) << "number 3 is the second form's third column";
    ASSERT_EQ(calc->GetSourceEntries().size(), 1u);
    const CCellCalc::Entry& entry = *calc->GetSourceEntries()[0];
    EXPECT_EQ(entry.form, form);
    EXPECT_EQ(entry.list, 1);
    EXPECT_EQ(entry.rectList, 1);
    EXPECT_EQ(entry.block, 0);
    const std::vector<UINT> want{2, UINT(-1), UINT(-1), UINT(-1), UINT(-1), 3, UINT(-1), UINT(-1), UINT(-1), UINT(-1)};
    ASSERT_EQ(entry.numbers.GetSize(), int(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(entry.numbers[int(i)], want[i]) << "word " << i << ": the column of number 1 first";
    // The template keeps its own.
    ASSERT_NE(form->GetTemplateForm(1)->GetCalculations(), nullptr);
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
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    // A new template drops the old template's calculations.
    const Bytes plain = TemplateFile({{2}});
    ASSERT_EQ(loaded->ReplaceTemplate(plain.data(), int(plain.size())), 1);
    EXPECT_EQ(loaded->GetExportedCalculationCount(), 0);
    EXPECT_EQ(loaded->GetCalculations() ? loaded->GetCalculations()->GetSize() : 0, 0);
}
