// Calculated cells of forms: stored calculations load, register on their
// forms and units, compute along chains and save back unchanged; damaged
// records are refused; a form that goes takes the calculations that read it.
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/CalcSampleFile.h"
#include "tests/grid/NodeUnit.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

namespace {

// Types a new value into a cell as its editor would: the value edit around it.
void EditCell(CTableForm* form, CDC* dc, int node, const char* text)
{
    CUnit* unit = NodeUnit(form, node);
    unit->BeginValueEdit();
    SetCellText(form, node, text);
    unit->EndValueEdit(dc);
}

struct LoadedSample {
    explicit LoadedSample(const char* name) : path(TestFilePath(name)), sample(WriteCalcSample(path))
    {
        EXPECT_TRUE(d.Load(path));
        log.requests.clear();
        a = d.list.GetFormAt(0);
        b = d.list.GetFormAt(1);
    }
    std::string path;
    CalcSample sample;
    TestDocument d;
    MessageLog log;
    CTableForm* a = nullptr;
    CTableForm* b = nullptr;
};

} // namespace

TEST(FormCalc, StoredCalculationsRegisterAndSaveBackUnchanged)
{
    LoadedSample s("stored.tbl");
    ASSERT_EQ(s.d.list.GetCount(), 2);

    // Each form owns the calculations of its cells; A also lists B's, which reads it.
    ASSERT_NE(s.a->GetCalculations(), nullptr);
    ASSERT_NE(s.b->GetCalculations(), nullptr);
    ASSERT_EQ(s.a->GetCalculations()->GetSize(), 1);
    ASSERT_EQ(s.b->GetCalculations()->GetSize(), 1);
    auto* single = static_cast<CCellCalc*>(s.a->GetCalculations()->GetAt(0));
    auto* multi = static_cast<CCellCalc*>(s.b->GetCalculations()->GetAt(0));
    EXPECT_TRUE(single->IsActive());
    EXPECT_TRUE(multi->IsActive());
    EXPECT_EQ(s.a->GetForeignCalculations().GetSize(), 1);
    EXPECT_EQ(s.a->GetForeignCalculations()[0], multi);
    EXPECT_EQ(s.b->GetForeignCalculations().GetSize(), 0) << "B reads itself: not foreign";

    // The targets are marked, the sources know who reads them.
    EXPECT_TRUE(NodeUnit(s.a, 2)->IsCalculated());
    EXPECT_EQ(NodeUnit(s.a, 2)->GetAggregateType(), CALC_SUM);
    EXPECT_EQ(NodeUnit(s.a, 2)->GetCalcRef(), single);
    EXPECT_EQ(NodeUnit(s.b, 2)->GetCalcRef(), multi);
    EXPECT_FALSE(NodeUnit(s.a, 0)->IsCalculated());
    for (int node : {0, 1, 2, 4})
        EXPECT_TRUE(NodeUnit(s.a, node)->HasDependents()) << node;
    EXPECT_FALSE(NodeUnit(s.a, 5)->HasDependents());

    // The stored values are what the calculations compute.
    EXPECT_EQ(CellText(s.a, 2), CString("1.50"));
    EXPECT_EQ(CellText(s.b, 2), CString("15.00"));
    EXPECT_EQ(single->Recalc(s.d.dc), 0);
    EXPECT_EQ(multi->Recalc(s.d.dc), 0);

    EXPECT_TRUE(SaveTablesFile(s.d.list, TestFilePath("again.tbl").c_str(), 0));
    const Bytes again = ReadBytes(TestFilePath("again.tbl"));
    EXPECT_TRUE(again == s.sample.bytes) << "sizes " << s.sample.bytes.size() << " and " << again.size();
    EXPECT_TRUE(s.log.requests.empty());
}

TEST(FormCalc, AChangedSourceRunsOnThroughTheChain)
{
    LoadedSample s("chain.tbl");
    EditCell(s.a, s.d.dc, 0, "4");
    EXPECT_EQ(CellText(s.a, 2), CString("4.00"));
    EXPECT_EQ(CellText(s.b, 2), CString("17.50")) << "A's sum is a source of B's";

    EditCell(s.b, s.d.dc, 1, "");
    EXPECT_EQ(CellText(s.b, 2), CString("17.00"));

    // Values that did not change, or an edit ended without a DC, start nothing.
    SetCellText(s.a, 2, "stale");
    NodeUnit(s.a, 0)->BeginValueEdit();
    NodeUnit(s.a, 0)->EndValueEdit(s.d.dc);
    EditCell(s.a, s.d.dc, 1, "");
    EditCell(s.a, nullptr, 0, "5");
    EXPECT_EQ(CellText(s.a, 2), CString("stale"));
    // Leaving the cell is what ends an edit in a form.
    s.a->SetActive(0, 1);
    SetCellText(s.a, 0, "6");
    s.a->SetActive(4, 1);
    EXPECT_EQ(CellText(s.a, 2), CString("6.00"));
    EXPECT_EQ(CellText(s.b, 2), CString("19.00"));

    // Saving first hands what the active unit holds to its calculations.
    SetCellText(s.a, 4, "20");
    EXPECT_TRUE(SaveTablesFile(s.d.list, TestFilePath("saved.tbl").c_str(), 0));
    EXPECT_EQ(CellText(s.b, 2), CString("29.00"));
    EXPECT_TRUE(s.log.requests.empty());
}

// A value too long for its cell wraps onto more lines; it is still one value.
TEST(FormCalc, AWrappedSourceIsReadWhole)
{
    LoadedSample s("wrapped.tbl");
    CUnit* source = NodeUnit(s.a, 0);
    source->BeginValueEdit();
    SetCellText(s.a, 0, "123456789012345");
    source->WrapLongLines(s.d.dc);
    ASSERT_GT(source->GetLineList()->GetCount(), 1);
    source->EndValueEdit(s.d.dc);
    EXPECT_EQ(CellText(s.a, 2), CString("123456789012345.00"));
}

TEST(FormCalc, DamagedCalculationRecordsAreRefused)
{
    const std::string path = TestFilePath("sample.tbl");
    const CalcSample sample = WriteCalcSample(path);
    const size_t at = sample.calcAt;
    const WordDamage cases[] = {
        {"calculation count huge", at + CalcSample::kCountA, 0x7FFFFFFF},
        {"source count negative", at + CalcSample::kSingleSourceCount, -1},
        {"source count past the end", at + CalcSample::kSingleSourceCount, 1000},
        {"second form's count huge", at + CalcSample::kCountB, 0x40000000},
        {"entry count negative", at + CalcSample::kEntryCount, -1},
        {"entry of a form that is not there", at + CalcSample::kFirstEntryForm, 7},
        {"entry of a negative form", at + CalcSample::kSecondEntryForm, -1},
        {"numbers past the end", at + CalcSample::kFirstEntryNumberCount, 0x40000000},
        {"target form not there", at + CalcSample::kTargetForm, 2},
        {"formula references negative", at + CalcSample::kCaseRefCount, -5},
    };
    ExpectEachRefused(sample.bytes, "damaged.tbl", cases);
    ExpectEveryCutRefused(sample.bytes, sample.calcAt);
}

// Records are kept as stored where a plain form lacks what they name: a cell
// number without a unit, or a target in a content block, computes nothing and
// is written back as it was.
TEST(FormCalc, RecordsNamingWhatAPlainFormLacksAreKept)
{
    struct Change {
        size_t at;
        int32_t value;
    };
    const struct {
        const char* what;
        std::vector<Change> changes;
    } cases[] = {
        {"cells without units",
         {{CalcSample::kSingleTarget, 9999},
          {CalcSample::kSingleFirstSource, int32_t(0xFFFFFFFFu)},
          {CalcSample::kTargetCell, 3}}}, // a corner
        {"a content-block target", {{CalcSample::kTargetInBlock, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = TestFilePath("kept.tbl");
        CalcSample sample = WriteCalcSample(path);
        for (const Change& change : c.changes)
            Put32(sample.bytes, sample.calcAt + change.at, change.value);
        WriteBytes(path, sample.bytes);
        TestDocument d;
        MessageLog log;
        ASSERT_TRUE(d.Load(path));
        CTableForm* a = d.list.GetFormAt(0);
        CTableForm* b = d.list.GetFormAt(1);
        EXPECT_EQ(a->GetCalculations()->GetSize() + b->GetCalculations()->GetSize(), 2);
        EditCell(a, d.dc, 4, "1");
        EXPECT_EQ(CellText(b, 2), CString("15.00"));
        EditCell(a, d.dc, 4, "10");
        EXPECT_TRUE(SaveTablesFile(d.list, TestFilePath("kept2.tbl").c_str(), 0));
        EXPECT_TRUE(ReadBytes(TestFilePath("kept2.tbl")) == sample.bytes);
        EXPECT_TRUE(log.requests.empty());
    }
}

TEST(FormCalc, AFormThatGoesTakesTheCalculationsThatReadIt)
{
    LoadedSample s("goes.tbl");
    CUnit* target = NodeUnit(s.b, 2);
    // A is the current form: deleting it drops B's calculation with its own.
    ASSERT_EQ(s.d.list.GetCurrentForm(), s.a);
    s.d.list.DeleteCurrentForm(s.d.dc, 0);
    ASSERT_EQ(s.d.list.GetCount(), 1);
    ASSERT_EQ(s.d.list.GetFormAt(0), s.b);
    EXPECT_EQ(s.b->GetCalculations()->GetSize(), 0);
    EXPECT_FALSE(target->IsCalculated());
    EXPECT_EQ(target->GetCalcRef(), nullptr);
    EXPECT_FALSE(NodeUnit(s.b, 0)->HasDependents());
    // B's units no longer lead to a calculation that is gone.
    EditCell(s.b, s.d.dc, 0, "1");
    EXPECT_EQ(CellText(s.b, 2), CString("15.00"));
}

// Formula calculations are made again from the bindings: dropping them
// reaches those of other forms that read this one, and only them.
TEST(FormCalc, DroppingFormulaCalculationsLeavesTheAggregates)
{
    const std::string path = TestFilePath("formula.tbl");
    const CalcSample sample = WriteCalcSample(path);
    // B's calculation gets the CASE formula "[0]" with its one cell reference.
    Bytes b(sample.bytes.begin(), sample.bytes.begin() + std::ptrdiff_t(sample.calcAt + CalcSample::kHasCase));
    Append32(b, {1});
    for (char c : {'\x03', '[', '0', ']'})
        b.push_back(BYTE(c));
    Append32(b, {1, 0});
    WriteBytes(path, b);
    TestDocument d;
    ASSERT_TRUE(d.Load(path));
    CTableForm* formA = d.list.GetFormAt(0);
    CTableForm* formB = d.list.GetFormAt(1);
    ASSERT_EQ(formB->GetCalculations()->GetSize(), 1);
    EXPECT_TRUE(static_cast<CCellCalc*>(formB->GetCalculations()->GetAt(0))->HasCaseFormula());

    d.list.RemoveDeadCalculations();
    EXPECT_EQ(formA->GetCalculations()->GetSize(), 1);
    EXPECT_EQ(formA->GetForeignCalculations().GetSize(), 0);
    EXPECT_EQ(formB->GetCalculations()->GetSize(), 0);
    EXPECT_FALSE(NodeUnit(formB, 2)->IsCalculated());
    EXPECT_FALSE(NodeUnit(formA, 4)->HasDependents());
    EditCell(formA, d.dc, 0, "2");
    EXPECT_EQ(CellText(formA, 2), CString("2.00"));
}
