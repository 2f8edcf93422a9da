// Row heights and column widths of a header selection and of a selected
// block, rows made equal, and the whole form stretched or compressed.
#include "calc/MsgBatch.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/LatticeCheck.h"

namespace {

CUIntArray Sizes(std::initializer_list<UINT> sizes)
{
    CUIntArray a;
    for (UINT s : sizes)
        a.Add(s);
    return a;
}

std::vector<UINT> List(const CUIntArray& a) { return std::vector<UINT>(a.GetData(), a.GetData() + a.GetSize()); }

// The tops of the rows of the first column, and the table's bottom.
std::vector<int> RowLines(CTableForm* form)
{
    // Follows the down links from the top left node until a negative one. A line that does not
    // reach the left border, such as one from splitting an inner cell, is not listed.
    std::vector<int> ys;
    const CGridNode* n = form->GetGridNodes();
    for (int i = form->GetTopLeftNode(); i >= 0; i = n[i].down)
        ys.push_back(n[i].y);
    return ys;
}

// The form under test notes the undo types it asks for in records, which the tests compare with
// the expected types.
class FormSizes : public RecordingFormFixture {
protected:
    void Make(int rows, int columns, int width = 60, int height = 30) { MakeGrid(rows, columns, width, height); }
    void Select(std::initializer_list<int> nodes)
    {
        for (int n : nodes)
            form->SelectUnit(n);
    }
};

} // namespace

TEST_F(FormSizes, HeaderRowsTakeTheListedHeightsAndPushTheRowsBelow)
{
    Make(3, 3, 60, 25); // row lines at 16, 41, 66, 91
    // Rows 0 and 1 chosen beside the table's left border.
    form->ExtendHeaderSelection(10, 28);
    // The first point, y 28, lies in row 0 and this one, y 50, in row 1, both left of the border
    // at x 16. Two rows of three cells make the 6 units.
    form->ExtendHeaderSelection(10, 50);
    ASSERT_EQ(form->GetSelectedNodes().size(), 6u);

    form->SetRowHeightList(Sizes({20}));
    EXPECT_EQ(form->SetSelectedRowHeightsInHeader(), 0) << "a list shorter than the rows is refused";
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 41, 66, 91}));
    EXPECT_TRUE(form->records.empty());

    // From 16 the lines fall at 16 + 20 = 36 and 36 + 40 = 76; row 2 keeps its 25 and ends at 101.
    form->SetRowHeightList(Sizes({20, 40}));
    EXPECT_EQ(form->SetSelectedRowHeightsInHeader(), 1);
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 36, 76, 101})) << "the row below moves by 10 in all";
    EXPECT_EQ(form->records, std::vector<int>{0x1250});
    ExpectLatticeSound(form.get());
}

TEST_F(FormSizes, ABlocksRowsTakeTheirSizesUpToTheFirstThatCannotShrink)
{
    Make(3, 3);
    // A node inside row 1 away from the block: that row may not shrink past it.
    ASSERT_TRUE(form->SplitUnitHorizontally(6, 66, 0, nullptr));
    // Cells 0 and 4 are the first column's in rows 0 and 1. Cell 6, split at y 66, is in row 1 but
    // outside the block.
    Select({0, 4});
    CUIntArray heights;
    ASSERT_EQ(form->GetSelectedRowHeights(&heights), 1);
    EXPECT_EQ(List(heights), (std::vector<UINT>{30, 30}));

    // The result is 1 when a row could not take its size. Row 1 would need its bottom 10 below its
    // top, but the split left a node 20 below it, so it keeps its 30: 16 + 40 = 56, then 86 and
    // 116.
    EXPECT_EQ(form->SetSelectedRowHeightsInBlock(Sizes({40, 10})), 1) << "row 1 could not shrink";
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 56, 86, 116})) << "row 0 took its height";
    EXPECT_EQ(form->records, std::vector<int>{0x1263});
    ExpectLatticeSound(form.get());

    form->records.clear();
    EXPECT_EQ(form->SetSelectedRowHeightsInBlock(Sizes({40, 50})), 0);
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 56, 106, 136}));
    ExpectLatticeSound(form.get());

    // Protection gives 0 as well, the same as a full success, so only the unchanged row lines tell
    // the two apart.
    form->SetProtection(1, 0, 0);
    EXPECT_EQ(form->SetSelectedRowHeightsInBlock(Sizes({20, 20})), 0);
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 56, 106, 136}));
}

TEST_F(FormSizes, EqualRowsShareTheBlocksHeightTheFirstTakingThePixelsLeftOver)
{
    Make(3, 3);
    Select({0, 1, 2, 4, 5, 6, 8, 9, 10});
    ASSERT_EQ(form->SetSelectedRowHeightsInBlock(Sizes({30, 30, 40})), 0);
    // Drops the record of the preparing call, so that front() below belongs to the equalizing.
    form->records.clear();
    ASSERT_EQ(form->EqualizeRowHeights(), 1);
    EXPECT_EQ(RowLines(form.get()), (std::vector<int>{16, 50, 83, 116})) << "100 pixels as 34, 33, 33";
    // Only the first and the last record are fixed; others may lie between them.
    EXPECT_EQ(form->records.front(), 0x1990);
    EXPECT_EQ(form->records.back(), 0x1980);
    ExpectLatticeSound(form.get());
    ExpectStoresAndReadsBackEqual(form.get());
}

TEST_F(FormSizes, StretchingMovesNodesAwayFromTheLeftEdgeByTheFactor)
{
    Make(2, 2, 100, 30); // columns at 16, 116, 216
    ASSERT_EQ(form->ScaleHorizontally(1.5f, 0), 1);
    // The pointer is used again after the second scaling, so the node array has to stay where it
    // is.
    const CGridNode* n = form->GetGridNodes();
    EXPECT_EQ(n[0].x, 16);
    // Distances from the left edge at 16 are multiplied: 16 + 100 * 1.5 = 166, and 16 + 200 * 1.5
    // = 316.
    EXPECT_EQ(n[1].x, 166);
    EXPECT_EQ(n[2].x, 316);
    EXPECT_EQ(n[3].y, 46) << "across only";
    EXPECT_EQ(form->records, std::vector<int>{0x1280});
    ExpectLatticeSound(form.get());

    form->records.clear();
    // Works on the sizes already stretched: x is 16 + 150 * 0.5 = 91 and y is 16 + 30 * 0.5 = 31.
    ASSERT_EQ(form->ScaleBoth(0.5f, 1), 1);
    EXPECT_EQ(n[1].x, 91);
    EXPECT_EQ(n[3].y, 31);
    EXPECT_EQ(form->records, std::vector<int>{0x12A4});
    ExpectLatticeSound(form.get());
}

TEST_F(FormSizes, AScalingThatWouldCloseACellIsRefused)
{
    Make(2, 2);
    const std::vector<BYTE> before = StoredBytes(form.get());
    MessageLog log;
    {
        CMsgBatch batch;
        // A row of 30 pixels would shrink to 0.3, less than one pixel.
        EXPECT_EQ(form->ScaleVertically(0.01f, 0), 0);
    }
    ASSERT_FALSE(log.requests.empty());
    // The text is searched for inside the message, so other words around it do no harm.
    EXPECT_NE(log.requests.back().text.Find(LoadStringById(348)), -1);
    EXPECT_EQ(StoredBytes(form.get()), before);
    EXPECT_TRUE(form->records.empty());
    EXPECT_EQ(form->ScaleHorizontally(-1.0f, 0), 0) << "no mirror images";
    EXPECT_EQ(StoredBytes(form.get()), before);
}
