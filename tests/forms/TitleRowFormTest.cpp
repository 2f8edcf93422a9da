// The title row of a generated view layout: its column commands wait for
// the document to finish building it, its mode survives storing, and a
// cell added along an edge gets a title binding.
#include "forms/TitleRowForm.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeftSide = 0;
constexpr int kRightSide = 2;

// What the column commands of the form view ask of a title row of three
// titles whose middle one is active and whose line left of it is marked.
struct ColumnCommands {
    bool emptyColumn, likeLeft, likeRight, besideLeft, besideRight, mergeRight, mergeDown;
    bool operator==(const ColumnCommands&) const = default;
};

ColumnCommands AskedOf(CTitleRowForm* row)
{
    row->SelectLine(1, 5);
    ColumnCommands asked{bool(row->CanInsertEmptyColumn()), bool(row->CanInsertColumnLikeLeft()),
                         bool(row->CanInsertColumnLikeRight()), bool(row->IsCellSideInnerLine(kLeftSide)),
                         bool(row->IsCellSideInnerLine(kRightSide)), bool(row->CanMergeWithRightCell()),
                         bool(row->CanMergeWithLowerCell())};
    return asked;
}

// A title row of columns cells (60 x 30) after the current form.
CTitleRowForm* AddTitleRow(TestDocument& d, int columns)
{
    InstallFormClasses();
    auto* row = new CTitleRowForm(&d.wnd, d.dc);
    const POINT at = d.list.InsertForm(d.dc, row, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
    row->SetOrigin(at.x, at.y);
    int rows = 1;
    EXPECT_EQ(row->BuildLattice(&rows, &columns, 60, 30), 1);
    return row;
}

} // namespace

TEST(TitleRowForm, ColumnCommandsWaitForTheEditingMode)
{
    TestDocument d;
    auto* row = AddTitleRow(d, 3);
    row->SetActive(1);
    EXPECT_EQ(AskedOf(row), (ColumnCommands{false, false, false, false, false, false, false}));
    EXPECT_EQ(row->GetTitleRowFlag(), 0);

    row->SetMode(1);
    row->SetActive(1);
    // As a plain table answers, but a single row has nothing below to merge.
    EXPECT_EQ(AskedOf(row), (ColumnCommands{true, true, true, true, true, true, false}));
    EXPECT_EQ(row->GetTitleRowFlag(), 1);
}

TEST(TitleRowForm, TheModeIsKeptThroughStoring)
{
    const std::string path = TestFilePath("title-row.tbl");
    for (int mode : {0, 1}) {
        {
            TestDocument d;
            AddTitleRow(d, 3)->SetMode(mode);
            ASSERT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
        }
        TestDocument e;
        ASSERT_TRUE(e.Load(path));
        auto* loaded = dynamic_cast<CTitleRowForm*>(e.list.GetFormAt(0));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetMode(), mode);
    }
}

// A column or row added along an edge of the title row is a title: its
// cell gets an empty title binding; the titles there keep what they had.
TEST(TitleRowForm, ACellAddedAlongAnEdgeGetsAnEmptyTitleBinding)
{
    struct Case {
        const char* what;
        int (*add)(CTableForm&);
        CRect cell; // where the added cell lies, the row starting at (0, 0)
    };
    const Case cases[] = {
        {"于表右", [](CTableForm& f) { return f.AddEdgeColumn(1, 0); }, {120, 0, 180, 30}},
        {"于表左", [](CTableForm& f) { return f.AddEdgeColumn(2, 0); }, {0, 0, 60, 30}},
        {"于表顶", [](CTableForm& f) { return f.AddEdgeRow(3, 0); }, {0, 0, 120, 30}},
        {"于表底", [](CTableForm& f) { return f.AddEdgeRow(4, 0); }, {0, 30, 120, 60}},
    };
    for (const Case& c : cases) {
        TestDocument d;
        auto* row = AddTitleRow(d, 2);
        row->SetActive(0);
        const CUnit* title = row->GetCellUnit(0);
        ASSERT_EQ(row->GetCellUnit(0)->GetBinding(), nullptr);
        ASSERT_EQ(c.add(*row), 1) << c.what;
        int bound = 0, cells = 0;
        row->ForEachNode([&](int node, CGridNode& n) {
            if (!n.holdsUnit || !n.unit)
                return;
            ++cells;
            const CUnitField* binding = n.unit->GetBinding();
            if (!binding)
                return;
            ++bound;
            CRect cell;
            int corners[4];
            ASSERT_TRUE(row->GetCellRectFromTopLeft(node, &cell, corners));
            cell.OffsetRect(-row->GetOrigin().x, -row->GetOrigin().y);
            EXPECT_EQ(cell, c.cell) << c.what;
            EXPECT_EQ(binding->Definition().sourceKind, 5) << c.what;
            EXPECT_TRUE(binding->GetFieldName().IsEmpty()) << c.what;
        });
        EXPECT_EQ(cells, 3) << c.what;
        EXPECT_EQ(bound, 1) << c.what << ": only the added cell";
        EXPECT_EQ(title->GetBinding(), nullptr) << c.what;
    }
}

// Splitting a title in two is the table's own: no title binding is made.
TEST(TitleRowForm, SplittingATitleIsThePlainTables)
{
    TestDocument d;
    auto* row = AddTitleRow(d, 2);
    row->SetMode(1);
    row->SetActive(0);
    ASSERT_EQ(row->SplitActiveUnit(2, nullptr), 1);
    int cells = 0;
    row->ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit) {
            ++cells;
            EXPECT_EQ(n.unit->GetBinding(), nullptr);
        }
    });
    EXPECT_EQ(cells, 3);
}
