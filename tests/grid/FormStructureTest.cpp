// Changing the lattice of a form: inserting and deleting rows, columns and
// lines, merging, splitting, fusing and adding edge strips, each checked on
// the cells, the nodes in use, the soundness of the links and units, the
// undo record asked for, and a store and read back.
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/LatticeCheck.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "units/UnitField.h"

#include <functional>

namespace {

// The fixtures: a 3 x 3 form of 60 x 30 cells from (16, 16), columns at
// x 16, 76, 136, 196 and rows at y 16, 46, 76, 106, node r * 4 + c on row
// line r and column line c, texts A to I; and a 2 x 2 form whose top row is
// one merged cell "A" over "C" and "D" (nodes r * 3 + c, node 1 freed).
enum Fixture { kThreeByThree, kMergedTop };

// Each test or case calls Make for a new form, edits it, and compares cells, records or stored
// bytes. The edits get the fixture as well as the form, so that they can select units or take a
// new snapshot.
class FormStructure : public RecordingFormFixture {
public:
    void Make(Fixture fixture, int rowHeight = 30)
    {
        const int rows = fixture == kThreeByThree ? 3 : 2;
        MakeGrid(rows, rows, 60, rowHeight);
        // In the merged fixture B goes to node 1, whose unit is deleted below, which leaves A, C
        // and D.
        const char* texts = fixture == kThreeByThree ? "ABCDEFGHI" : "ABCD";
        for (int i = 0; texts[i]; ++i)
            SetNthUnitText(form.get(), i, std::string(1, texts[i]).c_str());
        if (fixture == kMergedTop) {
            // The top cells are merged by hand, so these cases do not rest on the form's own
            // merging. Nodes 0 and 2 are linked past node 1, and node 4 loses its link upwards, so
            // the line between C and D ends at y 46.
            CGridNode* n = form->GetGridNodes();
            n[0].right = 2;
            n[2].left = 0;
            n[4].up = -1;
            // The unit is deleted and the node marked as holding none before the node is freed;
            // node 0 then stands alone for the wide cell.
            delete n[1].unit;
            n[1].unit = nullptr;
            n[1].holdsUnit = 0;
            form->FreeGridNode(1);
            // Fits A's unit to the cell that has grown from 60 to 120 pixels.
            form->RefitUnit(0);
        }
        // Drawn once so that the edits start from a form already on the screen. The records are
        // emptied afterwards, so that the list holds only what the edit asks for.
        form->DrawForm(dc, nullptr, 1);
        form->records.clear();
    }
    void SelectUnits(std::initializer_list<int> nodes)
    {
        for (int n : nodes)
            form->SelectUnit(n);
    }
    // What refusals are checked against.
    void Snapshot() { stored = StoredBytes(form.get()); }

    // The stored bytes the form must still have after a refusal; a case that prepares the form
    // first replaces them through Snapshot.
    std::vector<BYTE> stored;
};

// One edit with what it must leave behind: the type of the last undo record, the number of nodes
// in use and the cells with their texts.
struct EditCase {
    const char* name;
    Fixture fixture;
    std::function<int(FormStructure&, RecordingForm&)> edit;
    int undoType;
    int nodes;
    std::vector<Cell> cells;
};

// The 3 x 3 form's rows as cells, from row line y on with the given height.
std::vector<Cell> Row(int y, const char* texts, int x = 16, int height = 30)
{
    // Each character makes one cell 60 wide, and a dot makes an empty one: "A.BC" from x 16 gives
    // A at 16, an empty cell at 76, B at 136 and C at 196.
    std::vector<Cell> row;
    for (int i = 0; texts[i]; ++i)
        row.push_back({x + 60 * i, y, 60, height, texts[i] == '.' ? "" : std::string(1, texts[i])});
    return row;
}

std::vector<Cell> Join(std::initializer_list<std::vector<Cell>> parts)
{
    std::vector<Cell> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    // Sorted by top and then left, so a case may list its parts in any order. A tall cell counts
    // by its top: one from y 16 to 106 comes among the cells of the first row.
    std::sort(all.begin(), all.end(), [](const Cell& a, const Cell& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return all;
}

// Selects the line between two nodes and returns 1, so that it can stand before && in front of the
// edit that uses the line.
int Line(RecordingForm& f, int first, int second)
{
    f.SetSelectedLine(first, second);
    return 1;
}

} // namespace

TEST_F(FormStructure, EditsReshapeTheLatticeSoundly)
{
    // The argument of the inserting calls chooses the pattern: 1 gives one empty cell along the
    // whole line, 0 repeats the division of the row above or column to the left, and 2 that of the
    // row below or column to the right. Under the merged cell, 0 therefore gives one cell and 2
    // gives two. The node counts start from 16, or 8 for the merged fixture: a new line crossing
    // the form adds 4, while a strip at an edge adds just its two outer corners, giving 18.
    const std::vector<EditCase> cases = {
        {"空行 in the middle", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 4, 7) && f.InsertRowAtLine(1); }, 0x1110, 20,
         Join({Row(16, "ABC"), {{16, 46, 180, 30, ""}}, Row(76, "DEF"), Row(106, "GHI")})},
        {"上对照 in the middle", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 4, 7) && f.InsertRowAtLine(0); }, 0x10F0, 20,
         Join({Row(16, "ABC"), Row(46, "..."), Row(76, "DEF"), Row(106, "GHI")})},
        {"下对照 on the top border", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 0, 3) && f.InsertRowAtLine(2); }, 0x1100, 20,
         Join({Row(16, "..."), Row(46, "ABC"), Row(76, "DEF"), Row(106, "GHI")})},
        {"空列 in the middle", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 1, 13) && f.InsertColumnAtLine(1); }, 0x10E0, 20,
         Join({{{16, 16, 60, 30, "A"}, {76, 16, 60, 90, ""}}, Row(16, "BC", 136), {{16, 46, 60, 30, "D"}},
               Row(46, "EF", 136), {{16, 76, 60, 30, "G"}}, Row(76, "HI", 136)})},
        {"左对照 in the middle", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 1, 13) && f.InsertColumnAtLine(0); }, 0x10C0, 20,
         Join({Row(16, "A.BC"), Row(46, "D.EF"), Row(76, "G.HI")})},
        {"右对照 on the left border", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 0, 12) && f.InsertColumnAtLine(2); }, 0x10D0, 20,
         Join({Row(16, ".ABC"), Row(46, ".DEF"), Row(76, ".GHI")})},
        {"the right column", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 2, 14) && f.DeleteRightColumn(); }, 0x1150, 12,
         Join({Row(16, "AB"), Row(46, "DE"), Row(76, "GH")})},
        {"the left column", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 1, 13) && f.DeleteLeftColumn(); }, 0x1150, 12,
         Join({Row(16, "BC"), Row(46, "EF"), Row(76, "HI")})},
        {"the row below", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 4, 7) && f.DeleteRowBelow(); }, 0x1170, 12,
         Join({Row(16, "ABC"), Row(46, "GHI")})},
        {"the row above", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 4, 7) && f.DeleteRowAbove(); }, 0x1170, 12,
         Join({Row(16, "DEF"), Row(46, "GHI")})},
        {"the line between two cells keeps the left unit", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 1, 5) && f.DeleteSelectedLine(); }, 0x1190, 15,
         Join({{{16, 16, 120, 30, "A"}}, Row(16, "C", 136), Row(46, "DEF"), Row(76, "GHI")})},
        {"the line between two cells keeps the upper unit", kThreeByThree,
         [](auto&, auto& f) { return Line(f, 4, 5) && f.DeleteSelectedLine(); }, 0x1180, 15,
         Join({{{16, 16, 60, 60, "A"}}, Row(16, "BC", 76), Row(46, "EF", 76), Row(76, "GHI")})},
        {"水平合并 with the right unit", kThreeByThree, [](auto&, auto& f) { return f.MergeWithRightUnit(); },
         0x1190, 15, Join({{{16, 16, 120, 30, "A"}}, Row(16, "C", 136), Row(46, "DEF"), Row(76, "GHI")})},
        {"垂直合并 with the unit below", kThreeByThree, [](auto&, auto& f) { return f.MergeWithLowerUnit(); },
         0x1180, 15, Join({{{16, 16, 60, 60, "A"}}, Row(16, "BC", 76), Row(46, "EF", 76), Row(76, "GHI")})},
        {"上对照 under a merged cell", kMergedTop,
         [](auto&, auto& f) { return Line(f, 3, 5) && f.InsertRowAtLine(0); }, 0x10F0, 10,
         Join({{{16, 16, 120, 30, "A"}, {16, 46, 120, 30, ""}}, Row(76, "CD")})},
        {"下对照 under a merged cell", kMergedTop,
         [](auto&, auto& f) { return Line(f, 3, 5) && f.InsertRowAtLine(2); }, 0x1100, 11,
         Join({{{16, 16, 120, 30, "A"}}, Row(46, ".."), Row(76, "CD")})},
        {"空行 under a merged cell", kMergedTop,
         [](auto&, auto& f) { return Line(f, 3, 5) && f.InsertRowAtLine(1); }, 0x1110, 10,
         Join({{{16, 16, 120, 30, "A"}, {16, 46, 120, 30, ""}}, Row(76, "CD")})},
        {"于表右", kThreeByThree, [](auto&, auto& f) { return f.AddEdgeColumn(1, 0); }, 0x1050, 18,
         Join({Row(16, "ABC"), Row(46, "DEF"), Row(76, "GHI"), {{196, 16, 60, 90, ""}}})},
        {"于表左", kThreeByThree, [](auto&, auto& f) { return f.AddEdgeColumn(2, 0); }, 0x1040, 18,
         Join({{{16, 16, 60, 90, ""}}, Row(16, "ABC", 76), Row(46, "DEF", 76), Row(76, "GHI", 76)})},
        {"于表底", kThreeByThree, [](auto&, auto& f) { return f.AddEdgeRow(4, 40); }, 0x1070, 18,
         Join({Row(16, "ABC"), Row(46, "DEF"), Row(76, "GHI"), {{16, 106, 180, 40, ""}}})},
        {"于表顶", kThreeByThree, [](auto&, auto& f) { return f.AddEdgeRow(3, 0); }, 0x1060, 18,
         Join({{{16, 16, 180, 30, ""}}, Row(46, "ABC"), Row(76, "DEF"), Row(106, "GHI")})},
        {"垂直分解 at half the height", kThreeByThree, [](auto&, auto& f) { return f.SplitActiveUnit(1, nullptr); },
         0x1020, 18, Join({{{16, 16, 60, 15, "A"}, {16, 31, 60, 15, ""}}, Row(16, "BC", 76), Row(46, "DEF"),
                           Row(76, "GHI")})},
        {"水平分解 at half the width", kThreeByThree, [](auto&, auto& f) { return f.SplitActiveUnit(2, nullptr); },
         0x1030, 18, Join({{{16, 16, 30, 30, "A"}, {46, 16, 30, 30, ""}}, Row(16, "BC", 76), Row(46, "DEF"),
                           Row(76, "GHI")})},
        {"分解 into 2 x 3", kThreeByThree,
         [](auto&, auto& f) { return f.SplitActiveUnitIntoGrid(2, 3, nullptr, nullptr); }, 0x1035, 24,
         Join({{{16, 16, 20, 15, "A"}, {36, 16, 20, 15, ""}, {56, 16, 20, 15, ""}, {16, 31, 20, 15, ""},
                {36, 31, 20, 15, ""}, {56, 31, 20, 15, ""}},
               Row(16, "BC", 76), Row(46, "DEF"), Row(76, "GHI")})},
        {"融合 of a 2 x 2 block", kThreeByThree,
         [](auto& t, auto& f) {
             // Node 5 inside the block goes, and so do 1 and 4 on the outer border, where no inner
             // line ends any more: 16 - 3 = 13 nodes. Nodes 6 and 9 stay, since lines of the
             // neighbouring cells still end there.
             t.SelectUnits({0, 1, 4, 5});
             return f.FuseSelectedUnits();
         },
         0x1240, 13, Join({{{16, 16, 120, 60, "A"}}, Row(16, "C", 136), Row(46, "F", 136), Row(76, "GHI")})},
        {"水平合并 of a 2 x 3 block", kThreeByThree,
         [](auto& t, auto& f) {
             // Each row becomes one cell, which removes the vertical lines at x 76 and 136 in the
             // two rows. Nodes 1, 2, 5 and 6 go and 12 are left; 9 and 10 stay for the lines of
             // the bottom row.
             t.SelectUnits({0, 1, 2, 4, 5, 6});
             return f.MergeRows();
         },
         0x1980, 12, Join({{{16, 16, 180, 30, "A"}, {16, 46, 180, 30, "D"}}, Row(76, "GHI")})},
        {"垂直合并 of a 3 x 2 block", kThreeByThree,
         [](auto& t, auto& f) {
             // Each column becomes one cell, so nodes 4, 5, 8 and 9 go. Nodes 6 and 10 stay,
             // because the third column keeps its lines.
             t.SelectUnits({0, 1, 4, 5, 8, 9});
             return f.MergeColumns();
         },
         0x1980, 12, Join({{{16, 16, 60, 90, "A"}, {76, 16, 60, 90, "B"}}, Row(16, "C", 136), Row(46, "F", 136),
                           Row(76, "I", 136)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so that no edit builds on the one before.
        Make(c.fixture);
        EXPECT_EQ(c.edit(*this, *form), 1);
        EXPECT_EQ(form->GetNodeCount(), c.nodes);
        EXPECT_EQ(Cells(form.get()), c.cells);
        ASSERT_FALSE(form->records.empty());
        // Only the last record is compared; an edit may ask for others before it.
        EXPECT_EQ(form->records.back(), c.undoType);
        ExpectLatticeSound(form.get());
        ExpectStoresAndReadsBackEqual(form.get());
    }
}

TEST_F(FormStructure, FreedNodesAreTakenAgainByLaterEdits)
{
    Make(kThreeByThree);
    Line(*form, 2, 14);
    ASSERT_EQ(form->DeleteRightColumn(), 1);
    // The right border's 4 nodes are gone, which leaves 12 in use. The slot count is kept to show
    // that the next edit does not need more.
    const int slotsUsed = form->GetNodeSlotsInUse();
    ASSERT_EQ(form->AddEdgeColumn(1, 0), 1);
    // The 12 nodes left and the two corners of the new strip.
    EXPECT_EQ(form->GetNodeCount(), 14);
    EXPECT_EQ(form->GetNodeSlotsInUse(), slotsUsed) << "the two new nodes took freed slots";
    ExpectLatticeSound(form.get());
    ExpectStoresAndReadsBackEqual(form.get());
}

// Refused edits leave the stored form as it was and ask for no undo record.
TEST_F(FormStructure, RefusalsChangeNothingAndRecordNothing)
{
    // The edit must return 0, and messages lists the texts it must show, in their order. The row
    // height lets a case start with lower cells.
    struct Refusal {
        const char* name;
        int rowHeight;
        std::function<int(FormStructure&, RecordingForm&)> edit;
        std::vector<UINT> messages;
    };
    const std::vector<Refusal> cases = {
        {"a row at part of a line", 30, [](auto&, auto& f) { return Line(f, 4, 5) && f.InsertRowAtLine(1); }, {}},
        {"a column at part of a line", 30, [](auto&, auto& f) { return Line(f, 5, 9) && f.InsertColumnAtLine(0); }, {}},
        {"a row past the view's limit", 30,
         [](auto&, auto& f) { return Line(f, 4, 7) && f.InsertRowAtLine(1, 33000); }, {122, 119}},
        {"a column past the view's limit", 30,
         [](auto&, auto& f) { return Line(f, 1, 13) && f.InsertColumnAtLine(1, 33000); }, {121, 120}},
        {"水平合并 beside a taller unit", 30,
         [](auto& t, auto& f) {
             // Fuses B and E into one cell 60 high beside A, which is 30 high, so the two cannot
             // become one rectangle. This preparing edit changes the form and records itself,
             // hence the emptied records and the new snapshot.
             t.SelectUnits({1, 5});
             f.FuseSelectedUnits();
             f.records.clear();
             t.Snapshot();
             return f.MergeWithRightUnit();
         },
         {}},
        {"fusing a selection with a hole", 30,
         [](auto& t, auto& f) {
             // Node 5, the middle cell, is missing from the nine, so the selection is no full
             // rectangle.
             t.SelectUnits({0, 1, 2, 4, 6, 8, 9, 10});
             return f.FuseSelectedUnits();
         },
         {}},
        {"margins that leave no room in one selected unit", 30,
         [](auto& t, auto& f) {
             // Margins of 10 on the left and right need 20 pixels: A with its 60 has room, B does
             // not, and one such unit is enough to refuse both. This split must ask for no undo
             // record itself, as the list is not emptied after it.
             f.SplitUnitVertically(1, 91, 0, nullptr); // B is 15 pixels wide now
             t.SelectUnits({0, 1});
             t.Snapshot();
             // The call returns 1 here although the margins are refused, and the subtraction turns
             // that into the 0 expected of each case. The refusal itself shows in message 126 and
             // the unchanged bytes.
             return f.SetUnitInnerMargins(CRect(10, 2, 10, 2), 1) - 1;
         },
         {126}},
        {"a grid of more rows than the cell has pixels", 30,
         [](auto&, auto& f) { return f.SplitActiveUnitIntoGrid(40, 1, nullptr, nullptr); }, {}},
        {"negative margins", 30, [](auto&, auto& f) { return f.SetUnitInnerMargins(CRect(-2, 0, 0, 0), 0) - 1; },
         {126}},
        {"a 60 x 16 cell split in its height", 16,
         [](auto&, auto& f) { return f.SplitActiveUnit(1, nullptr) == 1 ? 0 : 1; }, {}},
        {"protected lines", 30,
         [](auto& t, auto& f) {
             // The first flag guards the lines and also the margins. The results are added up, so
             // that one sum of 0 covers the whole group of calls.
             f.SetProtection(1, 0, 0);
             t.SelectUnits({0, 1});
             t.Snapshot();
             return f.FuseSelectedUnits() + (Line(f, 4, 7) && f.InsertRowAtLine(1)) + f.AddEdgeColumn(1, 0)
                 + f.SplitActiveUnit(2, nullptr) + f.DeleteRowBelow() + f.MergeWithRightUnit()
                 + f.SetUnitInnerMargins(CRect(1, 1, 1, 1), 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kThreeByThree, c.rowHeight);
        // Taken before the edit; cases that change the form on purpose take it again inside the
        // edit.
        Snapshot();
        MessageLog log;
        EXPECT_EQ(c.edit(*this, *form), 0);
        EXPECT_EQ(StoredBytes(form.get()), stored);
        EXPECT_TRUE(form->records.empty());
        // Keeps the listed message numbers in the order shown and passes over other texts. A row
        // that is too high, for example, must give 122 and then 119.
        std::vector<UINT> shown;
        for (const auto& r : log.requests)
            for (UINT id : {119u, 120u, 121u, 122u, 126u})
                if (r.text == LoadStringById(id))
                    shown.push_back(id);
        EXPECT_EQ(shown, c.messages);
    }
}

TEST_F(FormStructure, MarginsFitEveryUnitOfTheScopeOrNone)
{
    Make(kThreeByThree);
    // The last argument is the scope; with 2 the margins go to each unit of the form, as the walk
    // below checks.
    ASSERT_EQ(form->SetUnitInnerMargins(CRect(4, 3, 5, 2), 2), 1);
    // One record covers the change of all nine units.
    EXPECT_EQ(form->records, std::vector<int>{0x12E0});
    form->ForEachNode([](int, CGridNode& n) {
        // Nodes on the right and bottom borders begin no cell and have no unit to ask.
        if (n.holdsUnit) {
            const RECT* m = n.unit->GetMargins();
            EXPECT_TRUE(m->left == 4 && m->top == 3 && m->right == 5 && m->bottom == 2);
        }
    });
    RECT outer = form->GetActiveUnit()->GetOuterRect();
    RECT text;
    form->GetActiveUnit()->GetRect(&text);
    // The text rectangle is the outer one less the margins, so the left margin of 4 and the bottom
    // one of 2 show as differences.
    EXPECT_EQ(text.left - outer.left, 4);
    EXPECT_EQ(outer.bottom - text.bottom, 2);
    ExpectStoresAndReadsBackEqual(form.get());
}

// The structures a changed unit takes part in go after the undo record
// that keeps them has been asked for.
TEST_F(FormStructure, UnionsOfTheLineGoAfterTheUndoRecord)
{
    // Looks at the form at the very moment the undo record is asked for, which cannot be seen once
    // the edit has returned.
    class UnionForm : public RecordingForm {
    public:
        using RecordingForm::RecordingForm;
        int RecordUndo(int type, const void* a1, const void* a2, const void* a3, const void* a4, const void* a5) override
        {
            unionsAtRecord = GetUnions().GetSize();
            // The second argument is read as a pointer to an int. A value of -1 means that it was
            // null or that no record was asked for.
            unionsNoted = a2 ? *static_cast<const int*>(a2) : -1;
            return RecordingForm::RecordUndo(type, a1, a2, a3, a4, a5);
        }
        int unionsAtRecord = -1;
        int unionsNoted = -1;
    };
    auto* f = new UnionForm(&wnd, dc, 1.0f);
    // The fixture's pointer takes over the new form and releases the old one; f is kept for the
    // members of the derived class.
    form.reset(f);
    int rows = 3, columns = 3;
    ASSERT_EQ(f->BuildLattice(&rows, &columns, 60, 30), 1);
    // Nodes 4 and 5 are the two cells right under the line from 4 to 7. One is bound as head and
    // the other as member, with the same 0xFF00 that is the third word of the union added below.
    for (int node : {4, 5}) {
        auto* binding = new CUnitField(0, 1);
        node == 4 ? binding->SetUnionHead(0, 0xFF00) : binding->SetUnionMember(0, 0xFF00);
        f->GetGridNodes()[node].unit->SetBinding(binding);
    }
    auto* members = new CUIntArray;
    for (UINT w : {4u, 5u, 0xFF00u, 0u})
        members->Add(w);
    f->AddUnion(members);

    Line(*f, 4, 7);
    // The new row copies the division of the row below, the one whose units are in the union.
    ASSERT_EQ(f->InsertRowAtLine(2), 1);
    EXPECT_EQ(f->unionsNoted, 1);
    EXPECT_EQ(f->unionsAtRecord, 1) << "the record is asked for while the union is there";
    // The union is gone once the edit returns, though the record was asked for while it was still
    // there.
    EXPECT_EQ(f->GetUnions().GetSize(), 0);
    for (int n : {4, 5})
        EXPECT_FALSE(f->IsNodeInUnion(n));
}

TEST_F(FormStructure, FusingKeepsTheTopLeftTextAndTheOuterBorderDrawn)
{
    Make(kThreeByThree);
    // A point counts as dark when all three colour parts are below 128, so a line need not be pure
    // black.
    auto dark = [this](int x, int y) {
        const COLORREF p = wnd.Pixel(x, y);
        return GetRValue(p) < 128 && GetGValue(p) < 128 && GetBValue(p) < 128;
    };
    // Both points lie on lines that the fusing removes, at x 76 and y 46. Unless they are dark
    // now, light ones afterwards would prove nothing.
    ASSERT_TRUE(dark(76, 30) && dark(40, 46)) << "the inner lines are drawn before";
    SelectUnits({0, 1, 4, 5});
    ASSERT_EQ(form->FuseSelectedUnits(), 1);
    EXPECT_EQ(Utf8(form->GetGridNodes()[0].unit->GetText()), "A");
    // Node 5 is the crossing at (76, 46), in the middle of the fused block.
    EXPECT_EQ(form->GetGridNodes()[5].inUse, 0) << "the inner node is freed";
    // The points lie between the crossings, where only the side itself can darken them.
    for (const POINT p : {POINT{40, 16}, POINT{100, 16}, POINT{16, 30}, POINT{16, 60}})
        EXPECT_TRUE(dark(p.x, p.y)) << "border at " << p.x << "," << p.y;
    for (const POINT p : {POINT{76, 30}, POINT{76, 60}, POINT{40, 46}, POINT{100, 46}})
        EXPECT_FALSE(dark(p.x, p.y)) << "no line inside at " << p.x << "," << p.y;
    EXPECT_TRUE(dark(136, 30) && dark(100, 76)) << "the fused cell's own right and bottom sides";
}

// The last row and the first column take what the equal steps leave over.
TEST_F(FormStructure, AGridSplitLeavesTheRemaindersToTheLastRowAndTheFirstColumn)
{
    Make(kThreeByThree);
    ASSERT_EQ(form->SplitActiveUnitIntoGrid(4, 7, nullptr, nullptr), 1);
    // The height of 30 over 4 rows gives steps of 7, and the last row takes 30 - 3 * 7 = 9.
    const int ys[] = {16, 23, 30, 37, 46};
    // The width of 60 over 7 columns gives steps of 8, and here the first column takes 60 - 6 * 8
    // = 12.
    const int xs[] = {16, 28, 36, 44, 52, 60, 68, 76};
    std::vector<Cell> grid;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            grid.push_back({xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r], r == 0 && c == 0 ? "A" : ""});
    // The top left piece keeps the text "A"; the other 27 pieces start empty, and the neighbouring
    // cells stay where they were.
    EXPECT_EQ(Cells(form.get()), Join({grid, Row(16, "BC", 76), Row(46, "DEF"), Row(76, "GHI")}));
    ExpectLatticeSound(form.get());
    ExpectStoresAndReadsBackEqual(form.get());
}
