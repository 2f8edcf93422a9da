// The record area's row blocks: splitting keeps the first visible and current
// rows where they were, a row inside a block has no block of its own, empty
// blocks merge back, and rows sort by a column.
#include "tests/forms/RegularFormSupport.h"

namespace {

// A form whose first block holds rows 0 to 10; the next starts at 11.
CRegularForm* ElevenRowBlock(TestDocument& d)
{
    CRegularForm* form = AddRegularForm(d, 5, 2);
    POSITION pos = nullptr;
    form->SplitRowBlockAt(&pos, 11);
    return form;
}

TEST(RegularFormRows, SplittingKeepsTheRowsWhereTheyWere)
{
    const struct {
        const char* what;
        int top, current, splitAt;
        std::vector<int> starts;
        int newFurther;
        int topOffset, currentOffset;
    } cases[] = {
        {"at a block's first row nothing is made", 0, 0, 0, {0, 11}, 10, 0, 0},
        {"at the last further row the new block has none", 0, 0, 10, {0, 10, 11}, 0, 0, 0},
        {"the first visible row follows its block", 7, 0, 5, {0, 5, 11}, 5, 2, 0},
        {"so does the current row", 0, 8, 5, {0, 5, 11}, 5, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDocument d;
        CRegularForm* form = ElevenRowBlock(d);
        form->ActivateCell(c.current, 0, 0);
        form->SetFirstVisibleRow(c.top);
        POSITION pos = nullptr;
        CUnitArray* block = form->SplitRowBlockAt(&pos, c.splitAt);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(BlockStarts(form), c.starts);
        EXPECT_EQ(block->GetFurtherRows(), c.newFurther);
        EXPECT_EQ(form->CountRows(), 32767);
        EXPECT_EQ(form->GetTopPosition().row, c.top);
        EXPECT_EQ(form->GetTopPosition().offset, c.topOffset);
        EXPECT_EQ(form->GetCurrentPosition().row, c.current);
        EXPECT_EQ(form->GetCurrentPosition().offset, c.currentOffset);
        // Both positions name the block that holds their row.
        EXPECT_EQ(form->BlockStartRow(form->GetTopPosition().block) + c.topOffset, c.top);
        EXPECT_EQ(form->BlockStartRow(form->GetCurrentPosition().block) + c.currentOffset, c.current);
    }
}

TEST(RegularFormRows, ARowInsideABlockHasNoBlockOfItsOwn)
{
    TestDocument d;
    CRegularForm* form = ElevenRowBlock(d);
    SetCellText(form, 11, 1, "x");
    EXPECT_EQ(form->LocateRow(3), nullptr);
    EXPECT_NE(form->LocateRow(11), nullptr);
    CString text("unchanged");
    form->GetCellTextAtRow(3, 1, &text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(form->GetRowCellText(11, 1, nullptr), CString("x"));
    EXPECT_EQ(form->GetCurrentContentBlock(), form->LocateRow(0)->GetCell(0));
    form->ActivateCell(3, 0, 0);
    EXPECT_EQ(form->GetCurrentContentBlock(), form->GetDefaultBlock()) << "a further row shows the default block";
}

TEST(RegularFormRows, EmptyBlocksMergeIntoTheOneBefore)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 5, 2);
    SetCellText(form, 4, 0, "keep");
    CellAt(form, 2, 0); // an empty block of its own
    form->ActivateCell(3, 0, 0);
    ASSERT_EQ(BlockStarts(form), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(form->MergeEmptyRowBlocks(1), 1);
    EXPECT_EQ(BlockStarts(form), (std::vector<int>{0, 4}));
    EXPECT_EQ(form->GetCurrentPosition().offset, 3) << "the current row kept its place";
    EXPECT_EQ(form->CountRows(), 32767);
}

TEST(RegularFormRows, RowsSortByAColumnAndAnEmptyColumnSortsNothing)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 5, 2);
    const char* values[] = {"10", "9", "100"};
    for (int i = 0; i < 3; ++i)
        SetCellText(form, i, 0, values[i]);
    auto column = [&](int c) {
        std::vector<CString> texts;
        for (int row = 0; row < 3; ++row)
            texts.push_back(form->GetRowCellText(row, c, nullptr));
        return texts;
    };
    EXPECT_EQ(form->SortRows(1, 1, 1, 0, 0), FALSE) << "column 1 holds nothing";
    EXPECT_EQ(column(0), (std::vector<CString>{"10", "9", "100"}));

    ASSERT_EQ(form->SortRows(1, 0, 0, 0, 0), TRUE);
    EXPECT_EQ(column(0), (std::vector<CString>{"9", "10", "100"}));
    EXPECT_EQ(form->CountRows(), 32767);
    ASSERT_EQ(form->SortRows(0, 1, 0, 0, 0), TRUE);
    EXPECT_EQ(form->GetRowCellText(0, 0, nullptr), CString("9")) << "as text, descending";
}

} // namespace

// The active unit edits its cell's own lists: storing its text keeps the
// cell as typed and never copies the lists onto themselves.
TEST(RegularFormRows, StoringTheActiveUnitsTextKeepsTheCellItEdits)
{
    TestDocument d;
    CRegularForm* form = AddRegularForm(d, 5, 2);
    SetCellText(form, 0, 1, "甲乙");
    form->ActivateCell(0, 1, 0);
    ASSERT_EQ(form->GetActiveUnit()->GetContent(), CellAt(form, 0, 1));
    form->StoreActiveUnitText();
    CString text;
    form->GetCellTextAtRow(0, 1, &text);
    EXPECT_EQ(text, CString::FromUtf8("甲乙"));
}
