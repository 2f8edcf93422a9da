// The record area's table lines: a setting reaches exactly the lines of its
// kind and direction, is undone to the old styles and redone; hiding and
// showing all lines; the fill bottle refuses anything but a solid colour.
#include "project/ZarnDoc.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/ContentBlock.h"
#include "units/FillBlock.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

// The line colours of a form, by place: "c0".. the column lines, "b0".. the
// first-row lines of the blocks, "inner", and the four borders.
struct LineColours {
    std::vector<COLORREF> columns;
    std::vector<COLORREF> blocks;
    COLORREF inner = 0;
    COLORREF borders[4] = {};
    bool operator==(const LineColours& o) const
    {
        return columns == o.columns && blocks == o.blocks && inner == o.inner &&
               std::equal(borders, borders + 4, o.borders);
    }
};

LineColours ColoursOf(CRegularForm* form)
{
    LineColours c;
    for (int i = 0; i < form->GetColumnCount(); ++i)
        c.columns.push_back(form->GetColumnLineStyle(i)->lineColour);
    for (POSITION p = form->GetRows()->GetHeadPosition(); p;)
        c.blocks.push_back(static_cast<CUnitArray*>(form->GetRows()->GetNext(p))->LineStyle().lineColour);
    c.inner = form->GetInnerLineStyle().lineColour;
    for (int side = 0; side < 4; ++side)
        c.borders[side] = form->GetBorderStyle(side).lineColour;
    return c;
}

LineStyleSettings RedLines(int kind)
{
    LineStyleSettings s{};
    s.change.lineColour = kRed;
    s.change.changeLineColour = 1;
    s.scope = kind;
    return s;
}

// A record form of 5 rows x 3 columns whose rows 0, 1 and 2 are blocks of
// their own; row 3 starts the last block. The document keeps an undo log.
struct LineForm {
    LineForm()
    {
        d.EnableUndo();
        form = AddRegularForm(d, 5, 3);
        d.list.ActivateForm(d.dc, form, 0);
        // Through the form: the unit on the current cell shows its paragraphs.
        for (int r = 0; r < 4; ++r)
            form->SetCellTextAt(nullptr, r, 0, CString(std::to_string(r).c_str()));
        log.requests.clear();
    }
    BasicTestDocument<CZarnDoc> d;
    CRegularForm* form = nullptr;
    MessageLog log;
};

} // namespace

TEST(RegularFormLineSettings, EachKindAndDirectionReachesItsLinesAndIsUndoneAndRedone)
{
    struct Case {
        const char* name;
        int kind, direction;
        std::vector<int> columns; // the column lines that turn red
        std::vector<int> blocks;  // the blocks whose first-row line turns red
        bool inner;
        std::vector<int> borders;
    };
    const Case cases[] = {
        // Rows 1 to 2, columns 1 to 2 selected: the line left of column 1 is column 0's.
        {"selected cells, vertical", 2, 0, {0, 1, 2}, {}, false, {}},
        {"selected cells, horizontal", 2, 1, {}, {1, 2}, false, {}},
        {"all lines, both", 5, 2, {0, 1, 2}, {0, 1, 2, 3}, true, {kLeft, kTop, kRight, kBottom}},
        {"all lines, vertical", 5, 0, {0, 1, 2}, {}, false, {kLeft, kRight}},
        {"border, horizontal", 7, 1, {}, {}, false, {kTop, kBottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineForm s;
        s.form->SetSelectionRect(2, 1, 2, 1, 0);
        const LineColours before = ColoursOf(s.form);
        ASSERT_EQ(before.blocks.size(), 4u);
        LineColours expected = before;
        for (int i : c.columns)
            expected.columns[size_t(i)] = kRed;
        for (int i : c.blocks)
            expected.blocks[size_t(i)] = kRed;
        if (c.inner)
            expected.inner = kRed;
        for (int side : c.borders)
            expected.borders[side] = kRed;
        ASSERT_EQ(s.form->ApplyLineStyleChange(RedLines(c.kind), c.direction), 1);
        const LineColours after = ColoursOf(s.form);
        EXPECT_TRUE(after == expected);
        ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
        EXPECT_TRUE(ColoursOf(s.form) == before);
        ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
        EXPECT_TRUE(ColoursOf(s.form) == after);
    }
}

// Horizontal lines of a selection inside the last block's further rows: no
// block starts there, so nothing is recorded or turns red.
TEST(RegularFormLineSettings, HorizontalLinesOfRowsThatStartNoBlockChangeNothing)
{
    LineForm s;
    ASSERT_GT(s.form->CountRows(), 6);
    s.form->SetSelectionRect(6, 5, 1, 0, 0);
    EXPECT_EQ(s.form->ApplyLineStyleChange(RedLines(2), 1), 0);
    const LineColours after = ColoursOf(s.form);
    EXPECT_EQ(std::count(after.blocks.begin(), after.blocks.end(), kRed), 0);
    EXPECT_EQ(std::count(after.columns.begin(), after.columns.end(), kRed), 0);
    EXPECT_FALSE(s.d.doc.CanUndoLog());
}

TEST(RegularFormLineSettings, HidingAllLinesMarksEveryLineAndIsUndone)
{
    LineForm s;
    ASSERT_EQ(s.form->HideAllLines(), 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(s.form->GetColumnLineStyle(c)->hidden);
    for (int side = 0; side < 4; ++side)
        EXPECT_TRUE(s.form->GetBorderStyle(side).hidden);
    EXPECT_TRUE(static_cast<CUnitArray*>(s.form->GetRows()->GetHead())->LineStyle().hidden);
    EXPECT_TRUE(s.form->GetInnerLineStyle().hidden);
    ASSERT_EQ(s.form->ShowAllLines(), 1);
    EXPECT_FALSE(s.form->GetBorderStyle(kTop).hidden);
    EXPECT_FALSE(s.form->GetInnerLineStyle().hidden);
    ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
    EXPECT_TRUE(s.form->GetBorderStyle(kTop).hidden) << "undoing 显示所有表线 hides them again";
}

TEST(RegularFormLineSettings, TheFillBottleTakesOnlyASolidColourToTheSelectedCells)
{
    constexpr UINT kIdsSolidFillOnly = 349;
    LineForm s;
    FillBlock pattern;
    InitFillBlock(&pattern);
    pattern.style = 1;
    pattern.kind = kFillPattern;
    pattern.color = int32_t(kRed);
    s.form->GetActiveUnit()->SetFillBlock(s.d.dc, pattern, 0);
    ASSERT_TRUE(s.form->ToggleFillBottle());
    s.form->ActivateCell(1, 1, 0);
    s.form->SetSelectionRect(2, 1, 2, 1, 0);
    const COLORREF before = CellAt(s.form, 2, 2)->GetBackColour();
    EXPECT_EQ(s.form->ApplyFillBottle(), 0);
    EXPECT_TRUE(ShowedString(s.log, kIdsSolidFillOnly));
    EXPECT_EQ(CellAt(s.form, 2, 2)->GetBackColour(), before);
    s.form->DisarmPaintingTools();

    FillBlock solid;
    InitFillBlock(&solid);
    solid.style = 0;
    solid.kind = kFillSolid;
    solid.color = int32_t(kRed);
    s.form->ClearCellSelection(1);
    s.form->ActivateCell(0, 0, 0);
    s.form->GetActiveUnit()->SetFillBlock(s.d.dc, solid, 0);
    ASSERT_TRUE(s.form->ToggleFillBottle());
    s.form->ActivateCell(1, 1, 0);
    s.form->SetSelectionRect(2, 1, 2, 1, 0);
    s.log.requests.clear();
    EXPECT_EQ(s.form->ApplyFillBottle(), 1);
    EXPECT_FALSE(ShowedString(s.log, kIdsSolidFillOnly));
    EXPECT_EQ(CellAt(s.form, 2, 2)->GetBackColour(), kRed);
    EXPECT_EQ(CellAt(s.form, 1, 1)->GetBackColour(), kRed);
    s.form->DisarmPaintingTools();
}
