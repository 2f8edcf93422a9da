// Sorting the rows of a selected block by the active unit's column: the
// units change cells, the calculations follow them, and a sort that cannot
// finish moves nothing.
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/LatticeCheck.h"
#include "tests/units/FailingAllocator.h"

namespace {

// 4 rows x 2 columns of 60 x 30 from (16, 16); node r * 3 + c. The block
// to sort is rows 0 to 2; row 3 stays out of it.
class FormSort : public RecordingFormFixture {
protected:
    void SetUp() override
    {
        RecordingFormFixture::SetUp();
        MakeGrid(4, 2);
    }
    // Row r has its label in node 3r and its key in node 3r + 1; the third node of a row line is
    // the right border and holds no unit. The keys must be at least as many as the labels, since
    // the loop counts only the labels.
    void Fill(std::vector<const char*> labels, std::vector<const char*> keys)
    {
        for (size_t r = 0; r < labels.size(); ++r) {
            SetText(int(3 * r), labels[r]);
            SetText(int(3 * r + 1), keys[r]);
        }
    }
    void SetText(int node, const char* text)
    {
        const CString value = CString::FromUtf8(text);
        form->GetGridNodes()[node].unit->SetText(&value);
    }
    std::string Text(int node) { return Utf8(form->GetGridNodes()[node].unit->GetText()); }
    // Reads all four rows, so that a sort reaching into row 3, outside the block, would show.
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int r = 0; r < 4; ++r)
            texts.push_back(Text(3 * r + column));
        return texts;
    }
    // The block of rows 0 to 2 with the key column's first unit active.
    void SelectBlock()
    {
        // An old selection would widen the block, so it goes first. Node 1 becomes active because
        // the active unit's column supplies the keys. The records are emptied last, so that what
        // follows holds the sort's own.
        form->ClearUnitSelection(1);
        form->SetActive(1, 1);
        for (int n : {0, 1, 3, 4, 6, 7})
            form->SelectUnit(n);
        form->records.clear();
    }
};

} // namespace

TEST_F(FormSort, RowsMoveInTheOrderOfTheirKeys)
{
    // The labels show which row went where, which the keys alone cannot do when two are equal. The
    // flag moved says whether an undo record is expected.
    struct Case {
        const char* name;
        int ascending, byText;
        std::vector<const char*> keys;
        std::vector<std::string> labels, sortedKeys;
        bool moved;
    };
    // 1.00000001 and 1.00000002 both round to 1 in single precision, so only a comparison in
    // double puts c before a. With equal keys, a stays before b. As numbers 2 < 9 < 10, but as
    // bytes "10" < "2" < "9", since the first characters decide.
    const std::vector<Case> cases = {
        // Doubles a single-precision comparison takes for equal, or for
        // greater than themselves.
        {"numbers close together", 1, 0, {"1.00000002", "0.5", "1.00000001", "x"}, {"b", "c", "a", "d"},
         {"0.5", "1.00000001", "1.00000002", "x"}, true},
        {"equal numbers keep their order", 1, 0, {"0.1", "0.1", "0.05", "x"}, {"c", "a", "b", "d"},
         {"0.05", "0.1", "0.1", "x"}, true},
        {"numbers descending", 0, 0, {"9", "10", "2", "x"}, {"b", "a", "c", "d"}, {"10", "9", "2", "x"}, true},
        {"texts by their bytes", 1, 1, {"9", "10", "2", "x"}, {"b", "c", "a", "d"}, {"10", "2", "9", "x"}, true},
        {"an ordered block moves nothing", 1, 0, {"1", "2", "3", "x"}, {"a", "b", "c", "d"}, {"1", "2", "3", "x"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same form serves each case, so the texts are written anew before the block is
        // selected.
        Fill({"a", "b", "c", "d"}, c.keys);
        SelectBlock();
        ASSERT_EQ(form->CanSortSelection(nullptr, nullptr), 1);
        // The result is 1 for an ordered block too; the records tell whether units moved.
        EXPECT_EQ(form->SortSelectionRows(c.ascending, c.byText), 1);
        EXPECT_EQ(Column(0), c.labels);
        EXPECT_EQ(Column(1), c.sortedKeys);
        EXPECT_EQ(form->records, c.moved ? std::vector<int>{0x1360} : std::vector<int>{});
        // The active cell stays node 1, so the active unit is now the one the sort put there.
        EXPECT_EQ(form->GetActiveUnit(), form->GetGridNodes()[1].unit);
        ExpectLatticeSound(form.get());
    }
    form->SetProtection(0, 0, 1);
    // These keys are out of order, so unchanged labels mean a refusal and not a sort with nothing
    // to do.
    Fill({"a", "b", "c", "d"}, {"3", "1", "2", "x"});
    SelectBlock();
    EXPECT_EQ(form->SortSelectionRows(1, 0), 0) << "sorting protected";
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FormSort, ASumOverSortedCellsStillSumsTheSameUnits)
{
    Fill({"a", "b", "c", "d"}, {"3", "1", "2", ""});
    // Row 3's key is the sum of rows 0 and 1: the units "3" and "1".
    CUIntArray sources;
    sources.Add(1);
    sources.Add(4);
    auto* sum = new CCellCalc(form.get(), sources, CALC_SUM, 10);
    form->AddCalculation(sum, 0);
    sum->Recalc(dc);
    // The total is taken as the calculation writes it, so the test does not depend on its number
    // format.
    const std::string total = Text(10);
    // Pointers to the units, not node numbers, since the sort gives the units other cells.
    CUnit* three = form->GetGridNodes()[1].unit;
    CUnit* one = form->GetGridNodes()[4].unit;

    SelectBlock();
    ASSERT_EQ(form->SortSelectionRows(1, 0), 1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2", "3", total}));
    const CUIntArray* cells = sum->GetSourceCells(form.get());
    ASSERT_EQ(cells->GetSize(), 2);
    // The source list keeps its order but names new cells: "3" went from node 1 to node 7, and "1"
    // from node 4 to node 1.
    EXPECT_EQ(form->GetGridNodes()[(*cells)[0]].unit, three);
    EXPECT_EQ(form->GetGridNodes()[(*cells)[1]].unit, one);
    // Had the sources stayed at nodes 1 and 4, the sum would now be 1 + 5 = 6 and not 3 + 1 = 4.
    SetText(4, "5"); // "2", not a source
    sum->Recalc(dc);
    EXPECT_EQ(Text(10), total);
}

TEST_F(FormSort, ASortThatRunsOutOfMemoryMovesNoUnit)
{
    Fill({"a", "b", "c", "d"}, {"3", "1", "2", "x"});
    MessageLog log;
    int failures = 0;
    // Each round lets the failure come one allocation later, until a sort gets through. This tries
    // the failure points one after another without knowing how many there are.
    for (long k = 0; k < 10000; ++k) {
        SelectBlock();
        FailAllocationAfter(k);
        const int sorted = form->SortSelectionRows(1, 0);
        // The failing is switched off before the checks, which allocate strings and vectors
        // themselves.
        FailAllocationAfter(-1);
        if (sorted)
            break;
        ++failures;
        ASSERT_EQ(Column(1), (std::vector<std::string>{"3", "1", "2", "x"})) << k;
        ASSERT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c", "d"})) << k;
        EXPECT_TRUE(form->records.empty()) << k;
        ASSERT_FALSE(log.requests.empty());
        EXPECT_EQ(log.requests.back().text, LoadStringById(235));
    }
    // At least one round must have failed, or the checks in the loop never ran.
    EXPECT_GT(failures, 0);
    // Also shows that the loop ended with a finished sort and not by using up its rounds.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1", "2", "3", "x"}));
}

TEST_F(FormSort, ABlockWhoseLinesDoNotCrossTheWholeFormIsNotSorted)
{
    // Row 1's and row 2's right cells merged: the line under row 1 stops at x 76.
    Fill({"a", "b", "c", "d"}, {"3", "1", "2", "x"});
    form->SetActive(4, 1);
    // Joins cells 4 and 7, so the line at y 76 is left with only its part in the first column.
    ASSERT_EQ(form->MergeWithLowerUnit(), 1);
    form->ClearUnitSelection(1);
    // The selected cells are one plain column, so the refusal comes from the line outside the
    // selection.
    form->SetActive(0, 1);
    for (int n : {0, 3, 6})
        form->SelectUnit(n);
    EXPECT_EQ(form->CanSortSelection(nullptr, nullptr), 0);
    EXPECT_EQ(form->SortSelectionRows(1, 1), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c", "d"}));
}
