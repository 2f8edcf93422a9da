// The designer's settings of the selected units' bindings and the
// sub-structure blocks of a form.
#include "calc/MsgBatch.h"
#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/UIntArray.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/units/GbkLiterals.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A statistics item whose type can fail to be read, as a damaged design
// tree would make it fail.
class StatDocument : public CFormDocument {
public:
    // Tests steer this through kind; the fixture clears it, and the error test sets 0x2000 so that
    // the statistics type is read.
    DWORD GetItemKindFlags() const override { return kind; }
    // Throws on call number failAt and answers 0x2200 on the others. The count goes up before the
    // comparison, so 1 means the first call, and the default 0 lets the calls succeed.
    int GetStatisticsItemType() const override
    {
        if (++reads == failAt)
            AfxThrowArchiveException(CArchiveException::genericException);
        return 0x2200;
    }
    DWORD kind = 0x2000;
    int failAt = 0;
    // Mutable because the overridden method that counts is const.
    mutable int reads = 0;
};

// A form of three by three cells whose window knows a document and counts undo records. Tests
// compare that count to see whether an operation recorded a step, beside checking what it changed.
class FormDesign : public ::testing::Test {
protected:
    void SetUp() override
    {
        wnd.doc = &doc;
        // Stands in for storing an undo step: nothing is kept, only counted.
        wnd.push = [this](const void*, int) { return ++records; };
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        int rows = 3, columns = 3;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 0, 0), 1);
        form->ForEachNode([&](int i, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                cells.push_back(i);
        });
        doc.kind = 0x0000;
    }
    void TearDown() override
    {
        delete form;
        wnd.ReleaseDC(dc);
    }
    CUnit* UnitAt(size_t cell) { return form->GetGridNodes()[cells[cell]].unit; }
    void SetText(size_t cell, const char* utf8)
    {
        const CString text = Gbk(utf8);
        UnitAt(cell)->SetText(&text);
    }
    // Takes the braced lists of the tests. The explicit vector selects the other overload; passing
    // the list on as it is would call this one again.
    void Select(std::initializer_list<size_t> which) { Select(std::vector<size_t>(which)); }
    void Select(const std::vector<size_t>& which)
    {
        // Selecting adds to what is selected, so the old selection is dropped first and each call
        // replaces it.
        form->ClearUnitSelection(0);
        // Units are selected in the order given, which lets a test start a block from a cell other
        // than its upper left one.
        for (size_t i : which)
            form->SelectUnit(cells[i]);
    }

    // Declared before the window, and so destroyed after it, because the window holds its address.
    StatDocument doc;
    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    std::vector<int> cells;
    int records = 0;
};

// 0 1 2 / 3 4 5 / 6 7 8
TEST_F(FormDesign, FieldNamesComeFromTheCellOnTheChosenSide)
{
    SetText(0, "姓名");
    SetText(3, "");
    SetText(2, "年龄");
    Select({1, 4});
    // The argument picks the side: 0 reads the left neighbour, 2 the right one. The result counts
    // the units that were changed.
    EXPECT_EQ(form->SetFieldNamesFromNeighbours(0), 1); // unit 4's left neighbour is empty
    EXPECT_EQ(Utf8(UnitAt(1)->GetBinding()->GetFieldName()), "姓名");
    EXPECT_EQ(UnitAt(4)->GetBinding(), nullptr);
    // A binding made on the way takes the unit's node index as its field number.
    EXPECT_EQ(UnitAt(1)->GetBinding()->Definition().fieldNumber, cells[1]);
    EXPECT_EQ(records, 1);
    Select({1});
    // A name that is already there is replaced: the cell held the left neighbour's text and now
    // takes the right one's.
    EXPECT_EQ(form->SetFieldNamesFromNeighbours(2), 1);
    EXPECT_EQ(Utf8(UnitAt(1)->GetBinding()->GetFieldName()), "年龄");
    Select({2});
    // Cell 2 is in the last column.
    EXPECT_EQ(form->SetFieldNamesFromNeighbours(2), 0); // nothing on the right
    EXPECT_EQ(records, 2) << "no change, no record";
}

TEST_F(FormDesign, NumberingSkipsAnUnboundUnitWithText)
{
    SetText(1, "text");
    Select({0, 1, 2});
    // The skipped unit still uses up its number: starting at 1, cell 0 gets 1, cell 1 would have
    // had 2, and cell 2 gets 3. The result counts only the two units that were numbered.
    EXPECT_EQ(form->NumberSelectedUnits(1), 2);
    EXPECT_EQ(UnitAt(0)->GetBinding()->Definition().fieldNumber, 1);
    EXPECT_EQ(UnitAt(1)->GetBinding(), nullptr);
    EXPECT_EQ(UnitAt(2)->GetBinding()->Definition().fieldNumber, 3);
    // The name of a new binding is made from the node index, not from the number just given.
    EXPECT_EQ(Utf8(UnitAt(2)->GetBinding()->GetFieldName()), std::to_string(cells[2]));
}

TEST_F(FormDesign, FieldKindsTakeTheirDefaultLengths)
{
    Select({0, 1});
    ASSERT_EQ(form->SetSelectedFieldKind(0), 2);
    // A length of the user's own, to tell keeping a length from setting the default.
    UnitAt(0)->GetBinding()->Definition().length = 12;
    const struct {
        int kind;
        int length;
        WORD placeholder;
    } cases[] = {{0, 12, '_'}, {5, 8, 0}, {9, 0, 0}, {2, 2, 0}};
    // The cases run on the same unit one after the other. The first sets kind 0 again, which is no
    // change, so 12 stays; the others change the kind and replace the length, for example by 8 for
    // kind 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Select({0});
        form->SetSelectedFieldKind(c.kind);
        const FieldDefinition& d = UnitAt(0)->GetBinding()->Definition();
        EXPECT_EQ(d.fieldKind, c.kind);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.placeholder, c.placeholder);
    }
}

TEST_F(FormDesign, ASettingOverAUnionMemberDeletesTheUnions)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = "amount";
    field->Definition().fieldKind = 8;
    UnitAt(0)->SetBinding(field);
    Select({0, 1});
    // The union covers cells 0 and 1. The selection below touches only one of them, together with
    // a cell outside, and that is enough to dissolve it for both.
    ASSERT_EQ(form->CreateUnion(1, 0), 1);
    Select({1, 2});
    form->NumberSelectedUnits(5);
    EXPECT_FALSE(form->HasUnions());
    EXPECT_FALSE(UnitAt(0)->IsInUnion());
}

TEST_F(FormDesign, AnErrorHalfWayShowsItsMessageAndKeepsOneUndoStep)
{
    // With this flag numbering asks the document for its statistics type once for each unit, which
    // gives the error a place to strike between two units.
    doc.kind = 0x2000;
    doc.failAt = 2; // the second unit's statistics type cannot be read
    // Has to exist before the call, since it collects the message boxes shown while it lives.
    MessageLog boxes;
    Select({0, 1, 2});
    // The exception does not leave the call: the result is the one unit finished before it, and
    // the units after it are not touched.
    EXPECT_EQ(form->NumberSelectedUnits(1), 1);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(Utf8(boxes.requests[0].text), "未知异常！");
    ASSERT_NE(UnitAt(0)->GetBinding(), nullptr);
    EXPECT_EQ(UnitAt(0)->GetBinding()->Definition().statisticsVariant, 0x2200);
    EXPECT_EQ(UnitAt(0)->GetBinding()->Definition().columnContentKind, 0x2100);
    EXPECT_EQ(UnitAt(1)->GetBinding(), nullptr);
    EXPECT_EQ(records, 1) << "the changed unit keeps its undo step";
}

TEST_F(FormDesign, DictionaryAlwaysRecordsAndTheUserNameOnlyOnAChange)
{
    // These settings work on the active unit, not on the selection.
    form->SetActive(cells[0]);
    EXPECT_EQ(form->SetActiveUnitDictionary("t", "id", "name"), 0); // no named table field
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = "who";
    UnitAt(0)->SetBinding(field);
    EXPECT_EQ(form->SetActiveUnitDictionary("t", "id", "name"), 1);
    // The same values again still count as a change, hence two records after two calls.
    EXPECT_EQ(form->SetActiveUnitDictionary("t", "id", "name"), 1);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(field->Definition().textH, CString("id"));
    // The flag is already 0, so neither a change nor a record comes of it; switching to 1 gives
    // both.
    EXPECT_EQ(form->SetActiveUnitAutoUserName(0), 0);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(form->SetActiveUnitAutoUserName(1), 1);
    EXPECT_EQ(field->Definition().autoUser, 1);
    EXPECT_EQ(records, 3);
}

// ---- sub-structures ---------------------------------------------------------

TEST_F(FormDesign, ABlockMarksItsCellsAndGoesWhole)
{
    Select({0, 1, 3, 4, 6, 7}); // three rows, two columns
    ASSERT_EQ(form->CanSetSubStructure(), 1);
    ASSERT_EQ(form->SetSubStructure(1, 0), 1);
    short rows = 0, columns = 0;
    // The extent is asked of the upper left cell, the head of the block.
    ASSERT_TRUE(UnitAt(0)->GetSubStructExtent(&rows, &columns));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 2);
    const CUnitField* b = UnitAt(4)->GetBinding();
    ASSERT_NE(b, nullptr); // unbound empty cells were bound
    EXPECT_EQ(b->Definition().fieldNumber, 1);
    EXPECT_EQ(b->Definition().subStructMark, 0x11000);
    // Any cell of the block leads to the head's binding; cell 7 is in its last row.
    EXPECT_EQ(form->GetSubStructureField(cells[7]), UnitAt(0)->GetBinding());
    EXPECT_EQ(UnitAt(2)->GetBinding(), nullptr);

    int length = 0;
    // The snapshot can be asked for through any cell too. It is a plain memory block that the
    // caller releases with std::free, not with delete.
    BYTE* snapshot = form->GetSubStructureSnapshot(cells[4], &length);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(length, 24);
    int tag = 0;
    short storedRows = 0;
    // The fields are copied out of the byte block, which avoids reading them through a cast
    // pointer: the tag from offset 0, the row count as a short from offset 16.
    std::memcpy(&tag, snapshot, 4);
    std::memcpy(&storedRows, snapshot + 16, 2);
    EXPECT_EQ(tag, 0x1A90);
    EXPECT_EQ(storedRows, 3);
    std::free(snapshot);

    // A second block over the first is refused with its message.
    {
        // Collects the message as text, so that the test can compare it instead of having a box
        // shown.
        CMsgBatch batch;
        EXPECT_EQ(form->SetSubStructure(1, 0), 0);
        ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
        EXPECT_EQ(Utf8(CMsgBatch::GetTexts()[0]),
                  "选择区域中已经包含了从属结构，不能设置。\r\n可以将包含的从属结构删除，然后再进行设置。");
        // The texts are reached through the class and not through the object, so they are emptied
        // here rather than left for a later batch.
        CMsgBatch::Clear();
    }
    int count = 0;
    std::unique_ptr<int[]> pairs(form->GetNumberedUnits(&count));
    // The cells of the third column are empty and unbound and take no number either, so nothing
    // remains to count.
    EXPECT_EQ(count, 0) << "the block's cells are no columns of the form";

    // Naming one cell of the block removes the marks from all six; a second call finds no block
    // and returns 0.
    EXPECT_EQ(form->DeleteSubStructure(cells[4], 1), 1);
    for (size_t i : {0, 1, 3, 4, 6, 7})
        EXPECT_FALSE(UnitAt(i)->GetSubStructMark(nullptr)) << i;
    EXPECT_EQ(form->DeleteSubStructure(cells[4], 1), 0);
}

TEST_F(FormDesign, BlocksOfOneRowOrOneColumnAreBlocks)
{
    const struct {
        // The order of selection. The case {7, 6} starts from the right-hand cell and must give
        // the same block as {6, 7}.
        std::vector<size_t> cells; // the head first
        short rows, columns;
        size_t outside; // a cell next to the block
    } cases[] = {
        {{6, 7}, 1, 2, 8}, {{7, 6}, 1, 2, 8}, {{0, 1, 2}, 1, 3, 3}, {{3, 4}, 1, 2, 5},
        {{8}, 1, 1, 7},    {{2, 5, 8}, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "head " << c.cells[0] << " of " << c.cells.size());
        // Cells are counted row by row, so in a full rectangle the smallest position is the upper
        // left cell, where the extent is stored whatever the order of selection.
        std::vector<size_t> sorted = c.cells;
        std::sort(sorted.begin(), sorted.end());
        Select(c.cells);
        ASSERT_EQ(form->CanSetSubStructure(), 1);
        ASSERT_EQ(form->SetSubStructure(1, 0), 1);
        short rows = 0, columns = 0;
        ASSERT_TRUE(UnitAt(sorted[0])->GetSubStructExtent(&rows, &columns));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
        // Goes over all nine cells, so a mark missing inside the block fails as surely as one that
        // spilled outside.
        for (size_t cell = 0; cell < cells.size(); ++cell)
            EXPECT_EQ(UnitAt(cell)->GetSubStructMark(nullptr) != 0,
                      std::find(sorted.begin(), sorted.end(), cell) != sorted.end())
                << "cell " << cell << " marked";
        EXPECT_FALSE(UnitAt(c.outside)->GetSubStructMark(nullptr));
        // Clears the form for the next case; blocks left over would overlap later ones and have
        // them refused.
        EXPECT_EQ(form->DeleteAllSubStructures(0), 1);
    }
    // A block above another: the lower one is not taken for part of the first.
    Select({3, 4});
    ASSERT_EQ(form->SetSubStructure(1, 0), 1);
    {
        // A wrong refusal would leave its text here, which the count of 0 rules out.
        CMsgBatch batch;
        Select({6, 7});
        EXPECT_EQ(form->SetSubStructure(1, 0), 1);
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);
        CMsgBatch::Clear();
    }
}

TEST_F(FormDesign, BlocksAreDescribedForTheirSubStructureForms)
{
    Select({1, 2, 4, 5}); // rows 0 and 1, columns 1 and 2
    ASSERT_EQ(form->SetSubStructure(1, 0), 1);
    // A second block, of two rows in column 0, beside the first one.
    Select({3, 6});
    ASSERT_EQ(form->SetSubStructure(1, 0), 1);
    // The block's four borders told apart by their widths.
    {
        RECT r{};
        int lower[4], right[4];
        // Fills in the corner nodes of two cells: cell 4 is the block's lower left one, cell 2 its
        // upper right one. Entry 1 is the upper right corner and entry 3 the lower left.
        ASSERT_TRUE(form->GetCellRectFromTopLeft(cells[4], &r, lower));
        ASSERT_TRUE(form->GetCellRectFromTopLeft(cells[2], &r, right));
        CGridNode* nodes = form->GetGridNodes();
        // A node carries the styles of the lines that run down and to the right from it. The
        // head's node thus holds the left and top borders; the right border starts at cell 2's
        // upper right corner, the bottom one at cell 4's lower left.
        nodes[cells[1]].downStyle.drawnWidth = 2;
        nodes[cells[1]].rightStyle.drawnWidth = 3;
        nodes[right[1]].downStyle.drawnWidth = 4;
        nodes[lower[3]].rightStyle.drawnWidth = 5;
    }
    int count = 0;
    CUIntArray heads;
    std::unique_ptr<int[]> pairs(form->GetNumberedUnits(&count, &heads));
    ASSERT_EQ(heads.GetSize(), 2);
    std::vector<SubStructDesign> designs;
    CUIntArray origins, sumColumns;
    CStringArray sumFormulas;
    // One page sum, a column with its formula, is passed along to see which block receives it.
    sumColumns.Add(7);
    sumFormulas.Add(CString("s(SUM([1]))"));
    ASSERT_EQ(form->CollectSubStructureColumns(heads, &designs, &origins, 0, &sumColumns, &sumFormulas), 2);

    RECT first{}, second{}, lower{};
    int corners[4];
    ASSERT_TRUE(form->GetCellRectFromTopLeft(cells[1], &first, corners));
    ASSERT_TRUE(form->GetCellRectFromTopLeft(cells[2], &second, corners));
    ASSERT_TRUE(form->GetCellRectFromTopLeft(cells[5], &lower, corners));
    const SubStructDesign* block = &designs[0];
    if (int(origins[0]) != first.left)
        block = &designs[1]; // the heads come in slot order
    EXPECT_EQ(block->rowCount, 2);
    ASSERT_EQ(block->columns.size(), 2u);
    EXPECT_EQ(block->columns[0].binding, UnitAt(1)->GetBinding());
    // Widths come from the cell rectangles, here that of cell 2 in the block's second column.
    EXPECT_EQ(block->columns[1].width, second.right - second.left);
    EXPECT_EQ(block->rowHeight, first.bottom - first.top);
    const CGridNode& corner = form->GetGridNodes()[form->GetTopLeftNode()];
    // The block's place is measured from the form's upper left node in zoomed coordinates, so it
    // does not depend on where the form itself lies.
    EXPECT_EQ(block->offset, CPoint(first.left - corner.zoomX, first.top - corner.zoomY));
    // Every cell of the block, relative to the head cell's corner.
    ASSERT_EQ(block->secondCellRects.GetSize(), 16);
    ASSERT_EQ(block->cellRects.GetSize(), 16);
    // The fourth cell's numbers start at 3 * 4 = 12; that is cell 5, the lower right one of the
    // block.
    const int last = 12;
    EXPECT_EQ(int(block->secondCellRects[last]), lower.left - first.left);
    EXPECT_EQ(int(block->secondCellRects[last + 1]), lower.top - first.top);
    EXPECT_EQ(int(block->secondCellRects[last + 2]), lower.right - first.left);
    EXPECT_EQ(int(block->secondCellRects[last + 3]), lower.bottom - first.top);
    EXPECT_GE(int(block->cellRects[last]), int(block->secondCellRects[last])) << "the unit lies inside its cell";
    EXPECT_LE(int(block->cellRects[last + 2]), int(block->secondCellRects[last + 2]));
    EXPECT_EQ(block->borders[0].drawnWidth, 2) << "left";
    EXPECT_EQ(block->borders[1].drawnWidth, 3) << "top";
    EXPECT_EQ(block->borders[2].drawnWidth, 4) << "right";
    EXPECT_EQ(block->borders[3].drawnWidth, 5) << "bottom";
    // The page sums become the totals of the first block only.
    EXPECT_EQ(designs[0].totalTargets.GetSize(), 1);
    // Looked up by list position and not through block, because the totals go to whichever design
    // comes first.
    EXPECT_EQ(designs[0].columnTexts.GetSize(), 1);
    EXPECT_EQ(designs[1].totalTargets.GetSize(), 0);
    EXPECT_EQ(block->checkedValues.GetSize(), 8) << "four option texts a column";
}

TEST_F(FormDesign, OnlyFullRectanglesBecomeBlocks)
{
    // Three cells of a two by two square: the missing cell 4 keeps it from being a rectangle.
    Select({0, 1, 3});
    EXPECT_EQ(form->CanSetSubStructure(), 0);
    EXPECT_EQ(form->SetSubStructure(1, 0), 0);
    Select({0, 1});
    ASSERT_EQ(form->SetSubStructure(2, 0), 1);
    EXPECT_EQ(UnitAt(0)->GetBinding()->Definition().strings.GetSize(), 4); // kind 2 keeps four texts
    int length = 0;
    BYTE* snapshot = form->GetSubStructureSnapshot(cells[1], &length);
    // Four bytes more than the 24 of a block of kind 1.
    EXPECT_EQ(length, 28);
    std::free(snapshot);
    EXPECT_EQ(form->DeleteAllSubStructures(0), 1);
    EXPECT_FALSE(UnitAt(1)->GetSubStructMark(nullptr));
    // Once the blocks are gone there is nothing to delete, and the result says so.
    EXPECT_EQ(form->DeleteAllSubStructures(0), 0);
}

TEST_F(FormDesign, SelectedBindingsGoToABlockAndBack)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = "kept";
    UnitAt(0)->SetBinding(field);
    Select({0, 1});
    int length = 0;
    // Saves a state for each selected unit, and having no binding is one of them; the caller frees
    // the block with std::free.
    BYTE* block = form->SaveSelectedBindings(&length);
    ASSERT_NE(block, nullptr);
    UnitAt(0)->SetBinding(nullptr);
    // Both units are now the opposite of what was saved, so loading has to create a binding on
    // cell 0 and remove the one on cell 1.
    UnitAt(1)->SetBinding(new CUnitField(1, 1));
    form->LoadSelectedBindings(block, length);
    ASSERT_NE(UnitAt(0)->GetBinding(), nullptr);
    // Read through the unit and not through field: loading builds the binding from the block, and
    // the old pointer is no longer the one in use.
    EXPECT_EQ(UnitAt(0)->GetBinding()->GetFieldName(), CString("kept"));
    EXPECT_EQ(UnitAt(1)->GetBinding(), nullptr);
    std::free(block);
}

} // namespace
