// Dragging table lines with the mouse on a form in a real window: a line
// alone, its ends sliding along the lines that cross them, or with the
// table beyond it; the pointer kept within the drag's range; lines moved
// by a distance; and the selection's edges dragged together.
#include "tests/grid/LatticeCheck.h"
#include "tests/grid/MouseFormFixture.h"
#include "platform/core/StringTable.h"

#include <functional>

namespace {

// A 2 x 2 form of 60 x 30 cells from (16, 16): columns at x 16, 76, 136,
// rows at y 16, 46, 76; node r * 3 + c on row line r and column line c.
class LineDrag : public MouseFormFixture {
protected:
    // Each test begins with this 2 x 2 form; a test that needs another shape or a fresh lattice
    // calls MakeForm again.
    void SetUp() override
    {
        MouseFormFixture::SetUp();
        MakeForm(2, 2);
    }
};

// Names the vector type for a braced list. The call's parentheses also keep the list's commas from
// splitting the arguments of EXPECT_EQ.
std::vector<Cell> Grid(std::initializer_list<Cell> cells) { return cells; }

} // namespace

TEST_F(LineDrag, DraggedLinesReshapeTheLattice)
{
    struct Case {
        const char* name;
        // Runs on the fresh form before the line is marked; nullptr leaves the function empty,
        // which the loop tests before calling it.
        std::function<void()> prepare;
        // The line is marked from first to second, then dragged from grab to release.
        QPoint first, second, grab, release;
        Qt::KeyboardModifiers mods;
        QPoint via;
        // A full 2 x 2 lattice has 3 x 3 = 9 nodes. Moving only half of the inner line gives 10:
        // the other half keeps its end at (76, 46) and the moved half gets a new one on the same
        // row line.
        int nodes;
        // Position, size and text of each cell, row by row: {86, 16, 50, 30, ""} reaches from x 86
        // to the right border at 136.
        std::vector<Cell> cells;
        // What the form notes for this drag alone: one entry if the lattice changed, none if it
        // stayed as it was.
        std::vector<int> records;
    };
    const std::vector<Cell> untouched = Grid({{16, 16, 60, 30, ""}, {76, 16, 60, 30, ""}, {16, 46, 60, 30, ""},
                                              {76, 46, 60, 30, ""}});
    // Without Shift the outer border stays, so one column gains what the other loses. The release
    // at x 300 is held at 131, short of the border at 136, which leaves widths 115 and 5. With
    // Shift the border moves too: a drag from 76 to 96 takes it from 136 to 156, and the column
    // beyond keeps its width of 60.
    const std::vector<Case> cases = {
        {"the inner vertical line 10 right moves its three nodes", nullptr, {76, 16}, {76, 76}, {76, 30}, {86, 30},
         Qt::NoModifier, {-1, -1}, 9,
         Grid({{16, 16, 70, 30, ""}, {86, 16, 50, 30, ""}, {16, 46, 70, 30, ""}, {86, 46, 50, 30, ""}}), {0x1080}},
        {"its bottom half makes a node on the middle line", nullptr, {76, 46}, {76, 76}, {76, 60}, {86, 60},
         Qt::NoModifier, {-1, -1}, 10,
         Grid({{16, 16, 60, 30, ""}, {76, 16, 60, 30, ""}, {16, 46, 70, 30, ""}, {86, 46, 50, 30, ""}}), {0x1080}},
        {"an end landing on a node joins it",
         [this] {
             // Puts the upper half at x 56 first, with its own node on the middle line. The lower
             // half, dragged to x 56 as well, then ends on that node, and the count falls from 10
             // back to 9.
             MarkLine({76, 16}, {76, 46});
             Drag({76, 30}, {56, 30});
             // A failed ASSERT here leaves only the lambda; the loop still goes on with the drag.
             ASSERT_EQ(form->GetNodeCount(), 10);
             form->ClearLineSelection();
             // Drops the entry of the preparing drag, so that the expected list holds the second
             // one only.
             form->records.clear();
         },
         {76, 46}, {76, 76}, {76, 60}, {56, 60}, Qt::NoModifier, {-1, -1}, 9,
         Grid({{16, 16, 40, 30, ""}, {56, 16, 80, 30, ""}, {16, 46, 40, 30, ""}, {56, 46, 80, 30, ""}}), {0x1080}},
        {"a line whose end meets a change of style cannot move",
         [this] { form->GetGridNodes()[0].rightStyle.styleCode = LINE_DOUBLE; }, {76, 16}, {76, 76},
         {76, 30}, {100, 30}, Qt::NoModifier, {-1, -1}, 9, untouched, {}},
        {"a release where the drag began changes nothing", nullptr, {76, 16}, {76, 76}, {76, 30}, {76, 30},
         Qt::NoModifier, {100, 30}, 9, untouched, {}},
        {"the pointer stays short of the next line", nullptr, {76, 16}, {76, 76}, {76, 30}, {300, 30},
         Qt::NoModifier, {-1, -1}, 9,
         Grid({{16, 16, 115, 30, ""}, {131, 16, 5, 30, ""}, {16, 46, 115, 30, ""}, {131, 46, 5, 30, ""}}),
         {0x1080}},
        {"with Shift the columns beyond move and the crossed cell grows", nullptr, {76, 46}, {76, 76}, {76, 60},
         {96, 60}, Qt::ShiftModifier, {-1, -1}, 10,
         Grid({{16, 16, 60, 30, ""}, {76, 16, 80, 30, ""}, {16, 46, 80, 30, ""}, {96, 46, 60, 30, ""}}),
         {0x10A0}},
        {"with Shift the whole inner line takes the columns beyond along", nullptr, {76, 16}, {76, 76}, {76, 30},
         {96, 30}, Qt::ShiftModifier, {-1, -1}, 9,
         Grid({{16, 16, 80, 30, ""}, {96, 16, 60, 30, ""}, {16, 46, 80, 30, ""}, {96, 46, 60, 30, ""}}),
         {0x10A0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeForm(2, 2);
        if (c.prepare)
            c.prepare();
        MarkLine(c.first, c.second);
        // Both ends must be marked, or the drag below would not test a line at all.
        ASSERT_EQ(form->GetLineSelState(), 2);
        Drag(c.grab, c.release, c.mods, c.via);
        EXPECT_FALSE(CursorConfinement(nullptr)) << "the release frees the pointer";
        EXPECT_EQ(form->GetNodeCount(), c.nodes);
        EXPECT_EQ(Cells(form), c.cells);
        EXPECT_EQ(form->records, c.records);
        ExpectLatticeSound(form);
        // Checked for refused drags too, so every row must leave a form that can be stored.
        ExpectStoresAndReadsBackEqual(form);
    }
}

TEST_F(LineDrag, ARangeQueryLeavesTheSelectionAndToolKindAsTheyWere)
{
    MarkLine({76, 16}, {76, 76});
    // A value set by hand, so that a query changing the kind would show below.
    g_nToolKind = 3;
    RECT whole, alone;
    form->GetLineRangeY(&alone, 0, 3, 5); // the middle row line
    // Top is 16 + 4 = 20 and bottom 76 - 4 = 72; left and right are the ends of the line itself.
    EXPECT_EQ(CRect(alone), CRect(16, 20, 136, 72)) << "between the top and bottom lines, 4 pixels off";
    // The marked ends (76, 16) and (76, 76) are nodes 0 * 3 + 1 and 2 * 3 + 1.
    EXPECT_EQ(form->GetLineSelFirst(), 1);
    EXPECT_EQ(form->GetLineSelSecond(), 7);
    EXPECT_EQ(int(g_nToolKind), 3);
    form->GetWholeLineRangeX(&whole, 1, -1, -1);
    EXPECT_EQ(whole.left, 20) << "nothing at or left of the whole line but the left border";
}

// A move past the view's limit: the growth check's message, a beep, and
// the form as it was.
TEST_F(LineDrag, AWholeLineMovedPastTheLimitBeepsAndChangesNothing)
{
    MarkLine({76, 16}, {76, 76});
    const std::vector<BYTE> before = StoredBytes(form);
    // Must stand before the move, since it collects the requests made while it lives.
    MessageLog log;
    EXPECT_FALSE(form->MoveWholeLine(0, 33000));
    ASSERT_EQ(log.requests.size(), 2u);
    EXPECT_EQ(log.requests[0].text, LoadStringById(121));
    EXPECT_EQ(log.requests[1].kind, MessageBoxRequest::Beep);
    // Comparing the stored bytes covers more than the cells' places and sizes.
    EXPECT_EQ(StoredBytes(form), before);
    EXPECT_TRUE(form->records.empty());
}

TEST_F(LineDrag, ACellSideMovesByADistanceAloneOrWithTheTable)
{
    struct Case {
        const char* name;
        // In the rows below side 2 is the right and 4 the bottom one; direction 1 goes right and 2
        // up.
        int side, direction, distance, withTable;
        std::vector<Cell> cells;
    };
    const std::vector<Cell> untouched = Grid({{16, 16, 60, 30, ""}, {76, 16, 60, 30, ""}, {16, 46, 60, 30, ""},
                                              {76, 46, 60, 30, ""}});
    // Alone, the top left cell's right side goes from 76 to 86 and its neighbour shrinks to 50.
    // With the table the neighbour keeps 60, the border moves to 146, and the lower right cell
    // grows to 70. A distance of 200 would pass the border at 136 and is refused, not shortened as
    // a mouse drag is.
    const std::vector<Case> cases = {
        {"the right side 10 right, alone", 2, 1, 10, 0,
         Grid({{16, 16, 70, 30, ""}, {86, 16, 50, 30, ""}, {16, 46, 60, 30, ""}, {76, 46, 60, 30, ""}})},
        {"the right side 10 right with the table", 2, 1, 10, 1,
         Grid({{16, 16, 70, 30, ""}, {86, 16, 60, 30, ""}, {16, 46, 60, 30, ""}, {76, 46, 70, 30, ""}})},
        {"the bottom side 5 up, alone", 4, 2, 5, 0,
         Grid({{16, 16, 60, 25, ""}, {76, 16, 60, 30, ""}, {16, 41, 60, 35, ""}, {76, 46, 60, 30, ""}})},
        {"a distance of 0", 2, 1, 0, 0, untouched},
        {"a negative distance", 2, 1, -10, 1, untouched},
        {"a side past 4", 5, 1, 10, 0, untouched},
        {"a side below 0", -1, 1, 10, 0, untouched},
        {"a direction past 3", 2, 4, 10, 0, untouched},
        {"a direction across the side", 2, 2, 10, 0, untouched},
        {"a single line past the next one is refused", 2, 1, 200, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeForm(2, 2);
        form->MoveActiveCellSide(c.side, c.direction, c.distance, c.withTable);
        EXPECT_EQ(Cells(form), c.cells);
        ExpectLatticeSound(form);
    }
}

TEST_F(LineDrag, TheSelectionsEdgesMoveTogether)
{
    MakeForm(2, 3);
    // The middle cell of the top row: its edges at x 76 and 136.
    wnd.MoveMouse({100, 30});
    wnd.Press({100, 30}, Qt::ControlModifier);
    wnd.Release({100, 30}, Qt::ControlModifier);
    ASSERT_EQ(form->GetSelectedNodes(), std::vector<int>{1});
    // Only what the drag notes may count below.
    form->records.clear();
    // The edge at x 76 grabbed and dragged 8 to the right: both go.
    wnd.MoveMouse({76, 30});
    EXPECT_EQ(bar.GetPaneText(0), LoadStringById(172));
    Drag({76, 30}, {84, 30});
    EXPECT_EQ(form->records, std::vector<int>{0x11B0});
    // The edges go from 76 to 84 and from 136 to 144, so the middle cell keeps its width of 60,
    // the left one grows to 68 and the right one shrinks to 52. The bottom row stays.
    EXPECT_EQ(Cells(form), Grid({{16, 16, 68, 30, ""}, {84, 16, 60, 30, ""}, {144, 16, 52, 30, ""},
                                 {16, 46, 60, 30, ""}, {76, 46, 60, 30, ""}, {136, 46, 60, 30, ""}}));
    EXPECT_EQ(form->GetSelectedNodes(), std::vector<int>{1}) << "the unit stays selected";
    ExpectLatticeSound(form);
}
