// The record area's sizes taken back and done again through the view's
// undo and redo commands.
#include "view/ZarnView.h"
#include "forms/RegularForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"
#include "tests/app/ShownDocument.h"
#include "units/CharFormatChange.h"
#include "units/ContentBlock.h"
#include "units/TextPacking.h"
#include "units/FillBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace {

// Sends the id through the view's command routing with CN_COMMAND, as a menu choice would, so undo
// and redo are tested through their handlers and not by calling the document's log. The result is
// dropped: a command nobody handles shows only in the expectations that follow.
void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

// Runs an edit with a DC of the view, as the view's handlers do.
template <class F> void WithDC(ShownDocumentOf<CRegularForm>& v, F&& edit)
{
    // The form may hold this DC only while the edit runs, so it is set back to null before
    // ReleaseDC. An ASSERT_ that fails inside the edit leaves just the lambda, so both closing
    // steps still run, and the caller goes on as well.
    CDC* dc = v.view->GetDC();
    v.form->SetDC(dc);
    edit(v.form);
    v.form->SetDC(nullptr);
    v.view->ReleaseDC(dc);
}

CUIntArray List(std::initializer_list<UINT> values)
{
    CUIntArray list;
    for (UINT v : values)
        list.Add(v);
    return list;
}

} // namespace

TEST(RegularFormUndo, SizesOfTheRecordAreaGoBackAndComeAgain)
{
    // Starts from columns 60 wide and a record row height of 30, the values the undo steps below
    // must reach again.
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    WithDC(v, [](CRegularForm* f) { f->SetRecordRowHeight(40); });
    EXPECT_EQ(v.form->GetRecordRowHeight(), 40);
    WithDC(v, [](CRegularForm* f) {
        // The first argument is the last row and the third the last column, so this selects
        // columns 0 and 1 of row 0, one column for each of the two widths.
        f->SetSelectionRect(0, 0, 1, 0, 0);
        f->SetSelectedColumnWidths(List({80, 90}));
    });
    EXPECT_EQ(v.form->GetColumnWidth(1), 90);
    WithDC(v, [](CRegularForm* f) {
        f->SetSelectionRect(1, 0, 0, 0, 0);
        // Two things change in one call: the selected rows 0 and 1 get 45 and 50, and the record
        // row height goes from 40 to 35.
        f->SetSelectedRowHeights(List({45, 50}), 35, 0, 0);
    });
    EXPECT_EQ(v.form->GetRecordRowHeight(), 35);

    // Undo runs newest first: the height goes 35 to 40, the widths 80 and 90 to 60, the height 40
    // to 30. That the second undo already reaches the widths shows the row-heights edit made a
    // single step.
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(v.form->GetRecordRowHeight(), 40) << "the record row height of the row-heights edit";
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(v.form->GetColumnWidth(0), 60);
    EXPECT_EQ(v.form->GetColumnWidth(1), 60);
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(v.form->GetRecordRowHeight(), 30);

    RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(v.form->GetRecordRowHeight(), 40);
    RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(v.form->GetColumnWidth(0), 80);
    EXPECT_EQ(v.form->GetColumnWidth(1), 90);
    RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(v.form->GetRecordRowHeight(), 35);
}

TEST(RegularFormUndo, ClearedCellsColoursAndAlignmentsOfTheSelectionComeBack)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    auto cell = [&](int row, int column) {
        POSITION pos = nullptr;
        // Cells are looked up afresh at each call, so an expectation reads the cell that stands
        // there after the replay. The lookup is no mere read: it gives the row a block of its own,
        // so a change to the cell stays in that row.
        return v.form->SplitRowBlockAt(&pos, row)->GetCell(column);
    };
    cell(0, 0)->SetText(CString("a"));
    cell(1, 1)->SetText(CString("b"));
    // One cell gets its alignment by hand and the other keeps the one it was made with; both are
    // checked after undo, because the edit sets the whole selection to 2 and the old values must
    // come back cell by cell.
    cell(1, 0)->SetVertAlignment(0);
    const int alignment01 = cell(0, 1)->GetVertAlignment();
    const COLORREF colour11 = cell(1, 1)->GetBackColour();
    WithDC(v, [](CRegularForm* f) { f->SetSelectionRect(1, 0, 1, 0, 0); });

    FillBlock red;
    // Runs before the colour and kind are set, so that it cannot overwrite them.
    InitFillBlock(&red);
    red.color = int32_t(RGB(255, 0, 0));
    red.kind = 7;
    // Three edits under one DC are still three undo steps. They come back in reverse: the texts
    // first, then the alignments, then the colour.
    WithDC(v, [&](CRegularForm* f) {
        f->SetSelectionFill(&red);
        f->SetSelectionVertAlignment(2);
        f->ClearSelectedCells();
    });
    EXPECT_EQ(cell(0, 0)->GetText(), CString());
    EXPECT_EQ(cell(1, 0)->GetVertAlignment(), 2);
    EXPECT_EQ(cell(1, 1)->GetBackColour(), RGB(255, 0, 0));

    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(cell(0, 0)->GetText(), CString("a"));
    EXPECT_EQ(cell(1, 1)->GetText(), CString("b"));
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(cell(1, 0)->GetVertAlignment(), 0);
    EXPECT_EQ(cell(0, 1)->GetVertAlignment(), alignment01);
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(cell(1, 1)->GetBackColour(), colour11);

    for (int i = 0; i < 3; ++i)
        RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(cell(1, 1)->GetBackColour(), RGB(255, 0, 0));
    EXPECT_EQ(cell(1, 0)->GetVertAlignment(), 2);
    EXPECT_EQ(cell(1, 1)->GetText(), CString());
}

TEST(RegularFormUndo, AMovedLineGoesBackToWhereItWas)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    WithDC(v, [](CRegularForm* f) {
        f->ActivateCell(1, 0, 0);
        // The distance is added to the current size: column 0 goes from 60 to 80, and in the next
        // call the row of the current cell from 30 to 42. ActivateCell has to come first, as it
        // chooses the cell whose lines move.
        EXPECT_EQ(f->MoveTableLine(kLineColumnRight, 20, 0, 0, 0), 1);
        EXPECT_EQ(f->MoveTableLine(kLineRowBottom, 12, 1, 0, 0), 1);
    });
    EXPECT_EQ(v.form->GetColumnWidth(0), 80);
    EXPECT_EQ(v.form->GetCurrentRowHeight(), 42);

    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(v.form->GetCurrentRowHeight(), 30);
    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(v.form->GetColumnWidth(0), 60);
    RunCommand(v.view, Cmd::kEditRedo);
    RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(v.form->GetColumnWidth(0), 80);
    EXPECT_EQ(v.form->GetCurrentRowHeight(), 42);
}

// A line of the current cell dragged with the mouse moves by the drag, as
// one undo step; the cursor is kept in bounds while the line is held.
TEST(RegularFormUndo, ALineDraggedWithTheMouseMovesByTheDrag)
{
    // A positive distance goes right or down. Width and height are the sizes expected after the
    // drag, with the one not dragged left at 60 or 30; the narrower case gives 60 - 15 = 45.
    struct Case {
        const char* name;
        bool column;
        int distance;
        int width;
        int height;
    };
    const Case cases[] = {
        {"column's right edge, wider", true, 20, 80, 30},
        {"column's right edge, narrower", true, -15, 45, 30},
        {"row's bottom edge, taller", false, 12, 60, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that sizes and undo log start fresh and one undo is
        // enough to get back to 60 and 30.
        ShownDocumentOf<CRegularForm> v(nullptr, 4);
        WithDC(v, [&](CRegularForm* f) {
            f->ActivateCell(1, 0, 0);
            const CRect cell = f->GetCellRect(1, 0);
            // The press lands exactly on the edge, halfway along it and so away from the corners
            // where a column line and a row line meet. The drag then changes one coordinate only.
            const CPoint from = c.column ? CPoint(cell.right, cell.CenterPoint().y)
                                         : CPoint(cell.CenterPoint().x, cell.bottom);
            const CPoint to = c.column ? CPoint(from.x + c.distance, from.y) : CPoint(from.x, from.y + c.distance);
            ASSERT_EQ(f->OnLButtonDown(0, from.x, from.y), 1);
            EXPECT_EQ(f->GetDragLine(), c.column ? kLineColumnRight : kLineRowBottom);
            RECT clip{};
            // Only whether the cursor is confined matters here: it must be after the press and no
            // longer after the release. The rectangle itself is not compared.
            EXPECT_TRUE(CursorConfinement(&clip));
            f->OnMouseDrag(MK_LBUTTON, to.x, to.y);
            f->OnLButtonUp(0, to.x, to.y);
            EXPECT_FALSE(CursorConfinement(&clip));
            EXPECT_EQ(f->GetDragLine(), kLineNone);
        });
        EXPECT_EQ(v.form->GetColumnWidth(0), c.width);
        EXPECT_EQ(v.form->GetCurrentRowHeight(), c.height);
        RunCommand(v.view, Cmd::kEditUndo);
        EXPECT_EQ(v.form->GetColumnWidth(0), 60);
        EXPECT_EQ(v.form->GetCurrentRowHeight(), 30);
    }
}

TEST(RegularFormUndo, SortedRowsGoBackToTheirOrder)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    auto text = [&](int row) {
        CString t;
        v.form->GetCellTextAtRow(row, 0, &t);
        return std::string(t.GetString());
    };
    // The empty key stands between the others, so the sort has to move it, and undo must restore
    // an order that no sort by key would give.
    const char* keys[] = {"c", "a", "", "b"};
    for (int row = 0; row < 4; ++row) {
        POSITION pos = nullptr;
        v.form->SplitRowBlockAt(&pos, row)->GetCell(0)->SetText(CString(keys[row]));
    }
    WithDC(v, [](CRegularForm* f) { EXPECT_TRUE(f->SortRows(1, 1, 0, 0, 0)); });
    EXPECT_EQ(text(0) + text(1) + text(2) + text(3), "abc");
    // The joined text above reads "abc" wherever the empty key stands, so its place at the end
    // needs a check of its own.
    EXPECT_EQ(text(3), "");

    RunCommand(v.view, Cmd::kEditUndo);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(text(row), keys[row]) << "row " << row;
    RunCommand(v.view, Cmd::kEditRedo);
    // Three rows giving three letters leave only the last row for the empty key.
    EXPECT_EQ(text(0) + text(1) + text(2), "abc");
}

TEST(RegularFormUndo, CharacterFormatsOfTheSelectedCellsComeBack)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    POSITION pos = nullptr;
    // This pointer is kept through undo and redo, so the test relies on the format edit and its
    // replay working on the same block.
    CContentBlock* cell = v.form->SplitRowBlockAt(&pos, 1)->GetCell(1);
    cell->SetText(CString("ab"));
    // Formats are compared by the pool index of the first run. After redo the same index must
    // return, not merely an equal look.
    auto format = [&] { return cell->GetRunFormats().at(0).poolIndex; };
    const int plain = format();
    CharFormatChange bold;
    bold.styleValues = 1;
    bold.styleMask = 1;
    WithDC(v, [&](CRegularForm* f) {
        f->SetSelectionRect(1, 0, 1, 0, 0);
        EXPECT_TRUE(f->ApplyCharFormatToSelection(bold));
    });
    const int boldFormat = format();
    ASSERT_NE(boldFormat, plain);

    RunCommand(v.view, Cmd::kEditUndo);
    EXPECT_EQ(format(), plain);
    RunCommand(v.view, Cmd::kEditRedo);
    EXPECT_EQ(format(), boldFormat);
}

// The record area's builder keeps only its own records: a type of the form
// core asked through it (a split of the active unit, row heights of the
// lattice, a binding record of the core's own code) records nothing.
TEST(RegularFormUndo, AFormCoreTypeAskedOfTheRecordAreaRecordsNothing)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    // The log must be empty at the start, or the checks in the loop would say nothing about the
    // calls made there.
    ASSERT_FALSE(v.doc.CanUndoLog());
    const int distance = 10;
    for (int type : {0x1020, 0x1250, 0x19B0}) {
        SCOPED_TRACE(type);
        // The call returns 1 although nothing is recorded, so the result cannot tell whether a
        // record was made; only the log can.
        EXPECT_EQ(v.form->RecordUndo(type, &distance), 1);
        EXPECT_FALSE(v.doc.CanUndoLog());
    }
    const int height = 40;
    EXPECT_EQ(v.form->RecordUndo(0x18B5, &height), 1);
    EXPECT_TRUE(v.doc.CanUndoLog()) << "its own record row height is kept";
}

// An edit of the whole record area also gives the form's default cell (the
// look of rows not made yet) its value; undo takes that back with the
// cells, redo gives it again; a smaller range leaves the default cell alone.
TEST(RegularFormUndo, AWholeAreaEditWritesTheDefaultCellAndTakesItBack)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    // A reference to the form's own default cell, so each later read sees its present state.
    const CContentBlock& standard = v.form->DefaultCell();
    FillBlock red;
    InitFillBlock(&red);
    red.color = int32_t(RGB(255, 0, 0));
    red.kind = 7;
    CharFormatChange bold;
    bold.styleValues = 1;
    bold.styleMask = 1;
    // Pairs an edit with a reading of the default cell's property it changes. Everything is read
    // as long, so that colours, alignments and format indices can share the same loops.
    struct Edit {
        const char* name;
        std::function<int(CRegularForm*)> apply;
        std::function<long()> read;
    };
    const Edit edits[] = {
        {"colour", [&](CRegularForm* f) { return f->SetSelectionFill(&red); },
         [&] { return long(standard.GetBackColour()); }},
        {"vertical alignment", [](CRegularForm* f) { return f->SetSelectionVertAlignment(2); },
         [&] { return long(standard.GetVertAlignment()); }},
        {"alignment", [](CRegularForm* f) { return f->SetSelectionHorzAlignment(2); },
         [&] { return long(standard.GetHorzAlignment()); }},
        {"character format", [&](CRegularForm* f) { return f->ApplyCharFormatToSelection(bold); },
         [&] { return long(v.form->DefaultCellFormatIndex()); }},
    };
    std::vector<long> before, after;
    for (const Edit& e : edits)
        before.push_back(e.read());

    WithDC(v, [&](CRegularForm* f) {
        f->SetSelectionRect(0, 0, 0, 0, 0);
        f->SetSelectionFill(&red);
    });
    EXPECT_EQ(edits[0].read(), before[0]) << "one cell is no whole area";
    // Takes the single-cell fill back, so the whole-area edits start from the original cells.
    RunCommand(v.view, Cmd::kEditUndo);

    WithDC(v, [&](CRegularForm* f) {
        // The selection reaches to the row limit, not just to the rows already made; the next line
        // makes sure the form counts that as the whole area.
        f->SetSelectionRect(f->GetRowLimit() - 1, 0, f->GetColumnCount() - 1, 0, 0);
        ASSERT_TRUE(f->SelectionCoversAll());
        for (const Edit& e : edits)
            EXPECT_TRUE(e.apply(f)) << e.name;
    });
    // The values are read after all four edits, which works because each edit changes a different
    // property. Each must differ from its old value, or the undo check below would pass without
    // undo doing anything.
    for (size_t i = 0; i < std::size(edits); ++i) {
        after.push_back(edits[i].read());
        EXPECT_NE(after[i], before[i]) << edits[i].name << " of the default cell";
    }
    // Backwards because undo starts with the newest edit. The index is tested before it is
    // lowered, so i runs 3, 2, 1, 0 and the unsigned value never wraps inside the loop.
    for (size_t i = std::size(edits); i-- > 0;) {
        RunCommand(v.view, Cmd::kEditUndo);
        EXPECT_EQ(edits[i].read(), before[i]) << edits[i].name << " taken back";
    }
    for (size_t i = 0; i < std::size(edits); ++i) {
        RunCommand(v.view, Cmd::kEditRedo);
        EXPECT_EQ(edits[i].read(), after[i]) << edits[i].name << " given again";
    }
}

// Rows split after the record was made: the replay meets more cells than
// the record holds values for and leaves those as they are.
TEST(RegularFormUndo, AReplayNeverReadsPastItsRecordWhenTheRowsChangedSince)
{
    ShownDocumentOf<CRegularForm> v(nullptr, 4);
    auto cell = [&](int row, int column) {
        POSITION pos = nullptr;
        return v.form->SplitRowBlockAt(&pos, row)->GetCell(column);
    };
    // This lookup already gives row 0 its own block before the fill is recorded, so the split at
    // row 2 is what changes the rows between record and replay. The colour read here also stands
    // for column 2 below.
    const COLORREF before = cell(0, 0)->GetBackColour();
    FillBlock blue;
    InitFillBlock(&blue);
    blue.color = int32_t(RGB(0, 0, 255));
    blue.kind = 7;
    WithDC(v, [&](CRegularForm* f) {
        f->SetSelectionRect(3, 0, 2, 0, 0);
        f->SetSelectionFill(&blue);
    });
    cell(2, 1)->SetText(CString("new block")); // a block of its own inside the selection
    RunCommand(v.view, Cmd::kEditUndo);
    // Both cells checked lie in row 0, ahead of the later split, where the recorded values still
    // match the cells.
    EXPECT_EQ(cell(0, 0)->GetBackColour(), before);
    EXPECT_EQ(cell(0, 2)->GetBackColour(), before);
}
