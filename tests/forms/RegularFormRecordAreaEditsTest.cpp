// Rows and columns inserted into and deleted from the record area: the row
// blocks keep covering the row limit, refusals change nothing, column
// calculations follow their columns, and every edit is undone and redone
// through the document's log to the same blocks and cells.
#include "calc/CellCalc.h"
#include "project/ZarnDoc.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ContentBlock.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the row and column edits of a regular form against a document with an undo log and compares
// snapshots. AreaEditForm builds the document, numbers its cells and listens for messages; ShapeOf
// boils the form down to an AreaShape that can be compared and printed. A refused edit must return
// 0 and leave the snapshot equal. An accepted one is checked by its cells, its row heights or the
// log, where undo must give the earlier snapshot and redo the later one. The edits work from the
// current cell, so each test calls ActivateCell before it edits.
constexpr UINT kIdsLastRowWouldBeLost = 267;
constexpr UINT kIdsViewFieldColumn = 422;

// What an edit may change: the blocks, their heights, the cells' texts of
// the first rows, the column widths and the current cell.
struct AreaShape {
    std::vector<int> starts;
    std::vector<int> heights;
    std::vector<std::string> texts;
    std::vector<int> widths;
    int row = 0;
    int column = 0;
    int rows = 0;
    // Compares member by member, so a member added to the struct takes part in every refusal and
    // undo check without further work. The printing below has to be extended by hand.
    bool operator==(const AreaShape&) const = default;
};

// GoogleTest finds this overload because it stands in the namespace of AreaShape; without it a
// failed comparison would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const AreaShape& s)
{
    os << "starts";
    for (int v : s.starts)
        os << ' ' << v;
    os << " widths";
    for (int v : s.widths)
        os << ' ' << v;
    os << " texts";
    for (const auto& t : s.texts)
        os << " '" << t << "'";
    return os << " at " << s.row << ',' << s.column << " rows " << s.rows;
}

AreaShape ShapeOf(CRegularForm* form)
{
    AreaShape s;
    s.starts = BlockStarts(form);
    // GetNext moves p on to the next block and leaves it null after the last one, which ends the
    // loop.
    for (POSITION p = form->GetRows()->GetHeadPosition(); p;)
        s.heights.push_back(static_cast<CUnitArray*>(form->GetRows()->GetNext(p))->GetHeight());
    // Row 4 is read as well as the four filled rows, so text pushed down by one inserted row still
    // shows up in the snapshot.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < form->GetColumnCount(); ++c) {
            // A new string for each cell, so that no text of the cell before can stand in for an
            // empty one.
            CString text;
            form->GetCellTextAtRow(r, c, &text);
            s.texts.push_back(text.ToUtf8());
        }
    for (int c = 0; c < form->GetColumnCount(); ++c)
        s.widths.push_back(form->GetColumnWidth(c));
    s.row = form->GetCurrentPosition().row;
    s.column = form->GetCurrentColumnIndex();
    s.rows = form->CountRows();
    return s;
}

// A record form of 5 visible rows x 3 columns in a document with an undo
// log; cell (r, c) of rows 0 to 3 holds "rc".
struct AreaEditForm {
    // Filling rows 0 to 3 gives each of them a block of its own, and the block of row 3 also holds
    // the rest of the rows. With filled false nothing is written and the form stays one block,
    // which the tests that split it themselves count on.
    explicit AreaEditForm(int columns = 3, bool filled = true)
    {
        d.EnableUndo();
        form = AddRegularForm(d, 5, columns);
        d.list.ActivateForm(d.dc, form, 0);
        for (int r = 0; r < (filled ? 4 : 0); ++r)
            for (int c = 0; c < columns; ++c)
                SetCellText(form, r, c, (std::to_string(r) + std::to_string(c)).c_str());
        // Messages from building the form are dropped, so a test sees just those its own edit
        // caused.
        log.requests.clear();
    }
    BasicTestDocument<CZarnDoc> d;
    CRegularForm* form = nullptr;
    MessageLog log;
};

std::vector<UINT> SourceList(const CUIntArray* list)
{
    // A null list becomes an empty vector, so a calculation without sources fails the comparison
    // instead of being read through a null pointer.
    return list ? std::vector<UINT>(list->GetData(), list->GetData() + list->GetSize()) : std::vector<UINT>();
}

} // namespace

TEST(RegularFormRecordAreaEdits, InsertingARowWhenTheLastBlockIsOneFilledRowShows267AndChangesNothing)
{
    AreaEditForm s;
    // The last row is 32766. Text in it splits off a block with no further rows, so an insertion
    // has no empty row at the end to use up.
    const int last = s.form->CountRows() - 1;
    SetCellText(s.form, last, 1, "末行");
    s.form->ActivateCell(1, 0, 0);
    const AreaShape before = ShapeOf(s.form);
    // The first argument chooses the side of the current row: 0 inserts before it, 1 after it.
    // Both would push the last row over the limit.
    for (int after : {0, 1}) {
        // Without this the message of the first pass would satisfy the check of the second.
        s.log.requests.clear();
        EXPECT_EQ(s.form->InsertRowAtLine(after, 0, 1, -1, -1, 1, 0), 0);
        EXPECT_TRUE(ShowedString(s.log, kIdsLastRowWouldBeLost));
        EXPECT_EQ(ShapeOf(s.form), before);
    }

    // An empty last row gives itself up.
    CellAt(s.form, last, 1)->SetText(CString());
    // Row 1 is still current, since the refusals left the snapshot alone. The new row becomes row
    // 2, the old row 2 with "20" moves to row 3, and the emptied last row drops out, so the count
    // stays 32767.
    ASSERT_EQ(s.form->InsertRowAtLine(1, 0, 1, -1, -1, 1, 0), 1);
    EXPECT_EQ(s.form->CountRows(), last + 1);
    EXPECT_EQ(ShownCell(s.form, 2, 0), "") << "the new row after row 1";
    EXPECT_EQ(ShownCell(s.form, 3, 0), "20");
}

namespace {

// The heights of the first rows: a block's first row has the block's
// height, a further row the record row height.
std::vector<int> RowHeights(CRegularForm* form, int rows)
{
    std::vector<int> heights;
    for (POSITION p = form->GetRows()->GetHeadPosition(); p && int(heights.size()) < rows;) {
        auto* block = static_cast<CUnitArray*>(form->GetRows()->GetNext(p));
        heights.push_back(block->GetHeight());
        // The last block can hold more than 32000 further rows, so the inner loop needs the limit
        // too.
        for (int k = 0; k < block->GetFurtherRows() && int(heights.size()) < rows; ++k)
            heights.push_back(form->GetRecordRowHeight());
    }
    return heights;
}

} // namespace

// Rows inserted with their own block are each as high as asked; the rows
// around them keep their heights.
TEST(RegularFormRecordAreaEdits, EveryRowInsertedWithItsOwnBlockGetsTheAskedHeight)
{
    struct Case {
        const char* what;
        int after, row, count;
        std::vector<int> heights; // rows 0 to 7 afterwards; row 1 was 40 high
        // The current cell stays with its old row: with 3 rows inserted before row 1 it is found
        // at 1 + 3 = 4, while rows inserted after it leave the index as it was.
        int current;
    };
    const Case cases[] = {
        {"3 after row 1", 1, 1, 3, {30, 40, 55, 55, 55, 30, 30, 30}, 1},
        {"3 before row 1", 0, 1, 3, {30, 55, 55, 55, 40, 30, 30, 30}, 4},
        {"2 before row 0", 0, 0, 2, {55, 55, 30, 40, 30, 30, 30, 30}, 2},
        {"2 after row 3, a further row", 1, 3, 2, {30, 40, 30, 30, 55, 55, 30, 30}, 3},
        {"1 after row 0", 1, 0, 1, {30, 55, 40, 30, 30, 30, 30, 30}, 0},
    };
    for (const Case& c : cases) {
        AreaEditForm s(3, false);
        POSITION at = nullptr;
        // The height belongs to the first row of the block, so row 1 becomes 40 high and the
        // further rows keep 30. For "3 before row 1" the heights 30, 40, 30 become 30, 55, 55, 55,
        // 40, 30.
        s.form->SplitRowBlockAt(&at, 1)->SetHeight(40);
        at = nullptr;
        s.form->SplitRowBlockAt(&at, 6); // rows 1 to 5 are not the last block
        s.form->ActivateCell(c.row, 0, 0);
        const int rows = s.form->CountRows();
        // The last argument asks for rows with blocks of their own. In the case of row 3, which
        // lies inside the block of rows 1 to 5, that block has to be divided around the new rows.
        ASSERT_EQ(s.form->InsertRowAtLine(c.after, 55, c.count, -1, -1, 1, 1), 1) << c.what;
        EXPECT_EQ(RowHeights(s.form, 8), c.heights) << c.what;
        EXPECT_EQ(s.form->GetCurrentPosition().row, c.current) << c.what;
        EXPECT_EQ(s.form->CountRows(), rows) << c.what << ": the row limit is kept";
    }
}

TEST(RegularFormRecordAreaEdits, DeletingRow0OfAFirstBlockWith3FurtherRowsLeaves2AndRow0Current)
{
    AreaEditForm s(3, false);
    SetCellText(s.form, 0, 0, "00");
    POSITION pos = nullptr;
    s.form->SplitRowBlockAt(&pos, 4); // the first block holds rows 0 to 3
    ASSERT_EQ(BlockStarts(s.form).at(1), 4);
    s.form->ActivateCell(0, 1, 0);
    const int rows = s.form->CountRows();
    ASSERT_EQ(s.form->DeleteCurrentRow(-1, -1, 1), 1);
    const auto* first = static_cast<CUnitArray*>(s.form->GetRows()->GetHead());
    // Three further rows become two: the block stays the first one and its next row moves up into
    // row 0, which is why row 0 shows no text any more.
    EXPECT_EQ(first->GetFurtherRows(), 2);
    EXPECT_EQ(s.form->GetCurrentPosition().row, 0);
    EXPECT_EQ(s.form->CountRows(), rows) << "the last block gives the row back";
    EXPECT_EQ(ShownCell(s.form, 0, 0), "");
}

TEST(RegularFormRecordAreaEdits, TheOnlyColumnAndAViewFieldColumnAreNotDeleted)
{
    AreaEditForm one(1);
    const AreaShape before = ShapeOf(one.form);
    EXPECT_FALSE(one.form->CanDeleteCurrentColumn());
    EXPECT_EQ(one.form->DeleteCurrentColumn(), 0);
    EXPECT_EQ(ShapeOf(one.form), before);

    AreaEditForm s;
    s.form->ActivateCell(0, 1, 0);
    CUnitField* binding = s.form->GetColumnBinding(1);
    // These two settings make column 1 a view field. The snapshot is taken after them, so it holds
    // the state the refusal must keep.
    binding->SetContentType(CUnitField::kFieldDefinition);
    binding->Definition().sourceKind = 1;
    const AreaShape shown = ShapeOf(s.form);
    EXPECT_EQ(s.form->DeleteCurrentColumn(), 0);
    EXPECT_TRUE(ShowedString(s.log, kIdsViewFieldColumn));
    EXPECT_EQ(ShapeOf(s.form), shown);
}

TEST(RegularFormRecordAreaEdits, InsertedColumnsAreEmptyBetweenTheOldOnesAndTheCurrentCellStays)
{
    AreaEditForm s;
    s.form->ActivateCell(1, 1, 0);
    // Two columns, each 40 wide, go in before column 1. They become columns 1 and 2, the old
    // column 1 moves to 3 and the old column 2 to 4.
    ASSERT_EQ(s.form->InsertColumnAtLine(0, 40, 2, 0), 1);
    EXPECT_EQ(s.form->GetColumnCount(), 5);
    EXPECT_EQ(s.form->GetCurrentColumnIndex(), 3) << "the current cell moved right with its column";
    EXPECT_EQ(ShownCell(s.form, 1, 3), "11");
    EXPECT_EQ(ShownCell(s.form, 1, 1), "");
    EXPECT_EQ(s.form->GetColumnWidth(1), 40);
    ASSERT_NE(s.form->GetColumnBinding(2), nullptr);
    EXPECT_EQ(s.form->GetColumnBinding(4)->GetNumber(), 4) << "bindings numbered with their columns";
}

// Each edit undone gives back the very blocks and cells, and redone makes
// them as the edit did.
TEST(RegularFormRecordAreaEdits, EachEditIsUndoneAndRedoneToTheSameRowBlocks)
{
    struct Case {
        const char* name;
        int row, column;
        // The edit is a function of the form, so each case can run on a fresh form with a log that
        // holds nothing from the case before.
        std::function<int(CRegularForm*)> edit;
    };
    const Case cases[] = {
        {"0x1810 columns after", 2, 1, [](CRegularForm* f) { return f->InsertColumnAtLine(1, 0, 2, 0); }},
        {"0x1810 column before", 2, 0, [](CRegularForm* f) { return f->InsertColumnAtLine(0, 70, 1, 0); }},
        {"0x1820 row after", 1, 0, [](CRegularForm* f) { return f->InsertRowAtLine(1, 0, 1, -1, -1, 1, 0); }},
        {"0x1820 row before the first", 0, 2, [](CRegularForm* f) { return f->InsertRowAtLine(0, 0, 1, -1, -1, 1, 0); }},
        {"0x1820 own block", 2, 1, [](CRegularForm* f) { return f->InsertRowAtLine(0, 45, 1, -1, -1, 1, 1); }},
        {"0x1830 row", 1, 1, [](CRegularForm* f) { return f->DeleteCurrentRow(-1, -1, 1); }},
        {"0x1830 first row", 0, 1, [](CRegularForm* f) { return f->DeleteCurrentRow(-1, -1, 1); }},
        {"0x1840 column", 2, 1, [](CRegularForm* f) { return f->DeleteCurrentColumn(); }},
        {"0x1840 last column", 0, 2, [](CRegularForm* f) { return f->DeleteCurrentColumn(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaEditForm s;
        s.form->ActivateCell(c.row, c.column, 0);
        const AreaShape before = ShapeOf(s.form);
        ASSERT_EQ(c.edit(s.form), 1);
        const AreaShape after = ShapeOf(s.form);
        // An edit that changed nothing would pass the undo checks below without testing them.
        ASSERT_NE(after, before);
        ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
        EXPECT_EQ(ShapeOf(s.form), before);
        ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
        EXPECT_EQ(ShapeOf(s.form), after);
        // Undoing once more shows that the redo left the log able to take the edit back again.
        ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
        EXPECT_EQ(ShapeOf(s.form), before) << "a second undo";
    }
}

TEST(RegularFormRecordAreaEdits, ColumnCalculationsFollowTheirColumnsAndGoWithADeletedSource)
{
    AreaEditForm s(4);
    CUIntArray sources;
    sources.Add(1);
    sources.Add(2);
    // Column 3 shows the sum of columns 1 and 2. Row 0 holds "01" and "02" there, and the result
    // replaces the "03" the form was filled with.
    ASSERT_TRUE(s.form->SetCalcSetting(3, sources, CALC_SUM));
    ASSERT_EQ(ShownCell(s.form, 0, 3), "3.00"); // 1 + 2

    s.form->ActivateCell(0, 0, 0);
    // The new column lands at index 1, so the target moves from 3 to 4 and the sources from 1 and
    // 2 to 2 and 3.
    ASSERT_EQ(s.form->InsertColumnAtLine(1, 0, 1, 0), 1);
    ASSERT_EQ(s.form->FindCalcSetting(3), nullptr);
    ASSERT_NE(s.form->FindCalcSetting(4), nullptr);
    EXPECT_EQ(SourceList(s.form->ColumnSourcesOf(s.form->FindCalcSetting(4))), (std::vector<UINT>{2, 3}));
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    ASSERT_NE(s.form->FindCalcSetting(3), nullptr);
    EXPECT_EQ(SourceList(s.form->ColumnSourcesOf(s.form->FindCalcSetting(3))), (std::vector<UINT>{1, 2}));

    // Deleting a source takes the calculation with it; two undos bring
    // both back on the columns they were made on.
    s.form->ActivateCell(0, 2, 0);
    // Column 2 is a source. Once it is gone the target slides from index 3 to 2, where its last
    // sum is still shown.
    ASSERT_EQ(s.form->DeleteCurrentColumn(), 1);
    EXPECT_EQ(s.form->GetColumnCalcCount(), 0);
    EXPECT_EQ(ShownCell(s.form, 0, 2), "3.00") << "the target keeps its last value";
    // The deletion takes two steps in the log, so the form is looked at only after both are
    // undone.
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    ASSERT_NE(s.form->FindCalcSetting(3), nullptr);
    EXPECT_EQ(SourceList(s.form->ColumnSourcesOf(s.form->FindCalcSetting(3))), (std::vector<UINT>{1, 2}));
    EXPECT_EQ(ShownCell(s.form, 0, 2), "02");
}
