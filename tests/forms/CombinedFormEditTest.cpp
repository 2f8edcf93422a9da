// Combined forms: inner forms inside the rows (routing of keys, presses,
// typing and commands), the selection's formats, text set by program, the
// nearest column above and below, and the undo records of the form.
#include "platform/ui/UiConstants.h"
#include "project/ZarnDoc.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/CharFormatChange.h"
#include "units/ContentBlock.h"
#include "units/FillBlock.h"
#include "units/LineStyle.h"
#include "units/OptionButtonUnit.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitConvert.h"
#include "units/UnitField.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

std::string PaneUtf8(const CString& text) { return text.ToUtf8(); }

// The argument is UTF-8, whatever the name suggests, since it goes through FromUtf8.
CString GbkText(const char* utf8) { return CString::FromUtf8(utf8); }

// The inner form as the form's own code sees it.
CRegularForm* ActiveInner(const CCombinedForm* form) { return form->GetActiveInnerForm(); }

// Two plain units and a regular form of 3 rows x 2 columns under them.
struct InnerFormCase {
    // Columns 0 and 1 are the plain units and column 2 is the regular form, so the tests below
    // enter the inner form by activating column 2. There are three record rows.
    InnerFormCase() { form = AddCombinedForm(d, TemplateFile({{2, "", 1}, {2, "", 1, true}}), 3); }
    TestDocument d;
    CCombinedForm* form = nullptr;
};

} // namespace

TEST(CombinedFormInner, TheInnerFormIsActiveOnlyWhileTheCurrentCellIsInItsColumn)
{
    InnerFormCase s;
    ASSERT_EQ(s.form->GetColumnCount(), 3);
    ASSERT_EQ(s.form->GetColumnKind(2), 2);
    // The arguments are the record row, the column, and the row and column inside the inner form,
    // all from 0. The status text counts from 1, so (1, 2, 1, 1) reads as row 2, column 3, inner
    // row 2, inner column 2.
    ASSERT_EQ(s.form->ActivateRecordCell(1, 2, 1, 1, 0), 1);
    ASSERT_NE(ActiveInner(s.form), nullptr);
    EXPECT_EQ(static_cast<CTableForm*>(s.form)->GetActiveInnerForm(), ActiveInner(s.form))
        << "the view asks through the form core";
    // The editing form is the inner form while one is active and the combined form itself
    // otherwise, as checked again after the move to column 0.
    EXPECT_EQ(s.form->GetEditingForm(), ActiveInner(s.form));
    EXPECT_EQ(PaneUtf8(s.form->GetCellStatusText()), "组合表单 ：2行，3列[2行，2列]");

    ASSERT_EQ(s.form->ActivateRecordCell(1, 0, 0, 0, 0), 1);
    EXPECT_EQ(ActiveInner(s.form), nullptr) << "a plain column ends inner mode";
    EXPECT_EQ(static_cast<CTableForm*>(s.form)->GetActiveInnerForm(), nullptr);
    EXPECT_EQ(s.form->GetEditingForm(), s.form);
    EXPECT_EQ(s.form->DeleteInnerRow(), 0) << "删除当前子行 needs an inner form";
    EXPECT_EQ(s.form->InsertInnerRows(0, 0, 1), 0);
}

TEST(CombinedFormInner, KeysMoveInTheInnerFormAndThePaneFollows)
{
    InnerFormCase s;
    ASSERT_EQ(s.form->ActivateRecordCell(0, 2, 0, 0, 0), 1);
    // Starting from inner cell (0, 0), one step down and one right end at (1, 1). The inner form
    // has three rows, so the down key still has room inside it and must not move to the next
    // record row.
    s.form->OnKeyDown(VK_DOWN);
    s.form->OnKeyDown(VK_RIGHT);
    EXPECT_EQ(s.form->GetCurrentRow(), 0) << "the master row stays";
    EXPECT_EQ(s.form->GetCurrentColumn(), 2);
    EXPECT_EQ(s.form->GetInnerCell(), CPoint(1, 1));
    EXPECT_EQ(PaneUtf8(s.form->GetCellStatusText()), "组合表单 ：1行，3列[2行，2列]");
}

TEST(CombinedFormInner, TypingIntoAnInnerFormGivesTheMasterRowItsOwnRowsAndKeepsTheOthersBlank)
{
    InnerFormCase s;
    ASSERT_EQ(s.form->ActivateRecordCell(2, 2, 1, 0, 0), 1);
    // The pointer is taken before typing, because the first character gives row 2 a block of its
    // own and the shared one could no longer be reached through that row.
    const CContentBlock* shared = s.form->GetCellBlock(2, 2);
    ASSERT_EQ(shared, s.form->GetCellBlock(1, 2)) << "rows without cells share the blank block";
    // The row has to get its own block before the character is stored, or the Q would appear in
    // each row that shares the blank one.
    s.form->OnChar('Q');
    CContentBlock* own = s.form->GetCellBlock(2, 2);
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->GetCellText(1, 0), CString("Q"));
    EXPECT_EQ(shared->GetCellText(1, 0), CString()) << "the shared block took nothing";
    EXPECT_EQ(s.form->GetCellBlock(1, 2), shared);

    // The cell keeps its inner position while the current cell is elsewhere.
    ASSERT_EQ(s.form->ActivateRecordCell(0, 0, 0, 0, 0), 1);
    ASSERT_EQ(s.form->ActivateRecordCell(2, 2, 1, 0, 0), 1);
    // After leaving and coming back, the inner form must work on the row's own block again and not
    // on the shared blank one.
    EXPECT_EQ(ActiveInner(s.form)->GetContentBlock(), own);
}

TEST(CombinedFormInner, APressInAnInnerCellOfAnotherRowMakesThatCellCurrent)
{
    InnerFormCase s;
    s.form->DrawForm(s.d.dc, nullptr, 1);
    ASSERT_EQ(s.form->ActivateRecordCell(1, 2, 0, 0, 0), 1);
    CRegularForm* inner = ActiveInner(s.form);
    const CRect second = inner->GetCellRect(1, 1);
    ASSERT_FALSE(second.IsRectEmpty());
    // The same cell of the next master row lies one row height below.
    const CPoint point = second.CenterPoint() + CPoint(0, s.form->GetRecordRowHeight());
    ASSERT_EQ(s.form->OnLButtonDown(0, point.x, point.y), 1);
    // The row was 1 and the inner cell (0, 0) before the press, so a single press has to change
    // both the master row and the position inside the inner form.
    EXPECT_EQ(s.form->GetCurrentRow(), 2);
    EXPECT_EQ(s.form->GetCurrentColumn(), 2);
    EXPECT_EQ(s.form->GetInnerCell(), CPoint(1, 1));
}

TEST(CombinedFormInner, ImportsAreOffWhileAnInnerFormIsActive)
{
    InnerFormCase s;
    ASSERT_EQ(s.form->ActivateRecordCell(0, 2, 0, 0, 0), 1);
    EXPECT_EQ(s.form->CanImportPictures(), 0);
    EXPECT_EQ(s.form->CanImportDocuments(), 0);
    EXPECT_EQ(s.form->CanImportMetafiles(), 0);
    EXPECT_EQ(s.form->CanImportOleFiles(), 0);
}

TEST(CombinedFormCells, TheColumnsOfALaterTemplateFormStandInItsPlace)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}, {2, "", 1}}), 2);
    const CRect first = form->GetCellRectOf(0, 0);
    // The first template form has columns 0 to 2, so column 3 is the first column of the second
    // form and should start at the same left edge as column 0.
    const CRect later = form->GetCellRectOf(0, 3);
    EXPECT_EQ(later.left, first.left);
    EXPECT_EQ(later.top - first.top, form->GetFormOffset(1).y) << "the form's offset once, not twice";
    // One record row holds both template forms, so the second form's cells have to end before the
    // next record row begins.
    EXPECT_LE(later.bottom, form->GetCellRectOf(1, 0).top);
}

TEST(CombinedFormCells, UpAndDownLookOnlyAtTheColumnsOfTheCurrentTemplateForm)
{
    TestDocument d;
    // Columns 0 to 2 across the first form; 3 over 4 in the second.
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}, {1, "", 2}}), 2);
    ASSERT_EQ(form->GetColumnCount(), 5);
    const struct {
        int column;
        // -1 means that the same template form has no column there, even if another form of the
        // record row does.
        int above, below;
    } cases[] = {
        {4, 3, -1},
        {3, -1, 4}, // column 0 stands above it, in the other form
        {0, -1, -1},
        {1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_EQ(form->ActivateRecordCell(0, c.column, 0, 0, 0), 1);
        EXPECT_EQ(form->FindColumnAbove(), c.above);
        EXPECT_EQ(form->FindColumnBelow(), c.below);
    }
}

TEST(CombinedFormEdit, SettingACellToItsOwnTextReturnsZeroAndGivesTheRowNoCells)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}}), 4);
    ASSERT_EQ(form->ActivateRecordCell(0, 0, 0, 0, 0), 1);
    // The cell is empty and is set to empty, so 0 here means that nothing was changed, not that
    // the call failed.
    EXPECT_EQ(form->SetCellText(d.dc, 2, 1, CString()), 0);
    // A single start at 0 means that all four rows are still one run without cells of their own.
    EXPECT_EQ(BlockStarts(form), (std::vector<int>{0})) << "an unchanged cell splits nothing";
    EXPECT_EQ(form->SetCellText(d.dc, 2, 1, GbkText("甲")), 1);
    EXPECT_EQ(form->SetCellText(d.dc, 2, 1, GbkText("甲")), 0);
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetText(), GbkText("甲"));
    // Row 3 was in the same run as row 2 and must stay blank once row 2 has been split off with
    // its own cells.
    EXPECT_EQ(form->GetCellBlock(3, 1)->GetText(), CString());
    // The current cell goes through its unit.
    EXPECT_EQ(form->SetCellText(d.dc, 0, 0, GbkText("乙")), 1);
    EXPECT_EQ(form->SetCellText(d.dc, 0, 0, GbkText("乙")), 0);
    EXPECT_EQ(form->GetCellBlock(0, 0)->GetText(), GbkText("乙"));
}

TEST(CombinedFormEdit, AFillOnAWholeColumnLeavesTheDefaultCellAloneOnTheWholeTableItChanges)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}}), 4);
    // Only rows 0 and 2 get cells of their own; rows 1 and 3 stay without, so the selected column
    // runs through rows of both kinds.
    for (int row : {0, 2})
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(form->SetCellText(nullptr, row, c, GbkText("x")), 1);
    const COLORREF before = form->GetDefaultBlock()->GetBackColour();
    FillBlock fill;
    fill.kind = kFillSolid;
    // The fill keeps its colour as a signed 32-bit number while RGB gives an unsigned one, hence
    // the cast.
    fill.color = int32_t(RGB(200, 10, 10));
    ASSERT_EQ(form->ActivateRecordCell(2, 1, 0, 0, 0), 1);
    form->SelectCurrentColumn();
    // The selection spans all rows but only one column. The default block belongs to no single
    // column, so it must keep its colour here and take the fill only when the whole table is
    // selected.
    ASSERT_FALSE(form->SelectionCoversAll());
    ASSERT_EQ(form->SetFillOfSelection(fill), 1);
    EXPECT_EQ(form->GetDefaultBlock()->GetBackColour(), before);
    EXPECT_EQ(form->GetCellBlock(0, 1)->GetBackColour(), RGB(200, 10, 10));
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetBackColour(), RGB(200, 10, 10));
    // The neighbouring cell in the same row shows that the fill stayed within the selected column.
    EXPECT_NE(form->GetCellBlock(2, 0)->GetBackColour(), RGB(200, 10, 10));

    fill.color = int32_t(RGB(10, 200, 10));
    form->SelectAllUnits();
    ASSERT_TRUE(form->SelectionCoversAll());
    ASSERT_EQ(form->SetFillOfSelection(fill), 1);
    EXPECT_EQ(form->GetDefaultBlock()->GetBackColour(), RGB(10, 200, 10));
    EXPECT_EQ(form->GetCellBlock(2, 0)->GetBackColour(), RGB(10, 200, 10));
}

TEST(CombinedFormEdit, DraggingOverRowsSelectsThemWholeAndTheFillReachesOnlyThem)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}}), 4);
    for (int row = 0; row < 4; ++row)
        ASSERT_EQ(form->SetCellText(nullptr, row, 0, GbkText("x")), 1);
    const CPoint start = form->GetCellRectOf(1, 1).CenterPoint();
    ASSERT_EQ(form->OnLButtonDown(0, start.x, start.y), 1);
    // The pointer moves to another column but stays in row 1, which is not enough to start a
    // selection.
    const CPoint sameRow = form->GetCellRectOf(1, 2).CenterPoint();
    form->OnMouseDrag(MK_LBUTTON, sameRow.x, sameRow.y);
    EXPECT_EQ(form->GetSelectionKind(), 0) << "one row selects nothing";
    // The drag ends in column 0, to the left of where it began in column 1. The range still comes
    // out as rows 1 to 3 and columns 0 to 2, because rows are selected in their full width.
    const CPoint end = form->GetCellRectOf(3, 0).CenterPoint();
    form->OnMouseDrag(MK_LBUTTON, end.x, end.y);
    form->OnLButtonUp(0, end.x, end.y);
    ASSERT_EQ(form->GetSelectionKind(), 2);
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    form->GetSelectedRowRange(&r1, &r2);
    form->GetSelectedColumnRange(&c1, &c2);
    EXPECT_EQ(std::vector<int>({r1, r2, c1, c2}), std::vector<int>({1, 3, 0, 2})) << "whole rows";
    form->DrawForm(d.dc, nullptr, 1);

    FillBlock fill;
    fill.kind = kFillSolid;
    fill.color = int32_t(RGB(9, 9, 90));
    ASSERT_EQ(form->SetFillOfSelection(fill), 1);
    // Column 2 is not where the drag began or ended, so its colour shows that whole rows were
    // filled. Row 0 must compare false and rows 1 to 3 true.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(form->GetCellBlock(row, 2)->GetBackColour() == RGB(9, 9, 90), row >= 1 && row <= 3) << row;
}

namespace {

// A combined form in a project document whose edits go into its undo log;
// row 1 holds text in its three cells and is current at column 1.
struct CombinedUndoCase {
    CombinedUndoCase()
    {
        d.EnableUndo();
        form = AddCombinedForm(d, TemplateFile({{3, "", 1}}), 4);
        d.list.ActivateForm(d.dc, form, 0);
        // The middle cell's text differs from its neighbours', so a cell restored into the wrong
        // column would change the row's bytes.
        for (int c = 0; c < 3; ++c)
            form->SetCellText(nullptr, 1, c, GbkText(c == 1 ? "乙" : "甲"));
        form->ActivateRecordCell(1, 1, 0, 0, 0);
    }
    // The snapshot is of the current row, and an edit, undo or redo may leave another cell
    // current, so (1, 1) is made current again before each one. Without this two snapshots could
    // come from different rows.
    std::vector<BYTE> Row()
    {
        form->ActivateRecordCell(1, 1, 0, 0, 0);
        return form->SnapshotCurrentRow();
    }
    BasicTestDocument<CZarnDoc> d;
    CCombinedForm* form = nullptr;
};

// The comparison stops at the end of the shorter vector. For {1, 2, 3} and {1, 2} it gives 2, the
// shorter length, so a result equal to a vector's size means that no differing byte was found
// within it.
size_t FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    return size_t(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

} // namespace

TEST(CombinedFormUndo, EachRecordUndoesAndRedoesToTheSameRowBytes)
{
    FillBlock fill;
    fill.kind = kFillSolid;
    fill.color = int32_t(RGB(1, 2, 3));
    CharFormatChange bold;
    // The same bit is set in the mask and in the values: the mask selects the style to change and
    // the value turns it on.
    bold.styleValues = bold.styleMask = 1;
    const struct {
        const char* name;
        // Some of these functions hold fill and bold by reference, so both must be declared before
        // the table and outlive it.
        std::function<void(CCombinedForm*)> edit;
    } cases[] = {
        {"0x1860 fill", [&](CCombinedForm* f) { f->SelectCurrentRow(), f->SetFillOfSelection(fill); }},
        {"0x1920 vertical", [](CCombinedForm* f) { f->SelectCurrentRow(), f->SetVerticalAlignmentOfSelection(2); }},
        {"0x1930 horizontal", [](CCombinedForm* f) { f->SelectCurrentRow(), f->SetAlignmentOfSelection(2); }},
        {"0x1880 bold", [&](CCombinedForm* f) { f->SelectCurrentRow(), f->ApplyFormatToSelection(&bold); }},
        {"0x1910 choice", [](CCombinedForm* f) { f->OnChoiceListPick(GbkText("丙")); }},
        // A list that may not be typed over still takes its own picks.
        {"0x1910 closed list",
         [](CCombinedForm* f) {
             auto* closed = new CUnitField(1, 0);
             closed->InputList().AddTail(GbkText("丙"));
             // With this at 0 the binding makes the unit read-only for typing, as the assertion
             // below confirms. The pick must get through all the same and leave an undo record.
             closed->Header().listEditable = 0;
             f->GetActiveUnit()->SetBinding(closed);
             // A failed assertion returns from this function only, not from the test; the loop
             // then goes on to its own checks.
             ASSERT_TRUE(f->GetActiveUnit()->IsReadOnlyByBinding());
             f->OnChoiceListPick(GbkText("丙"));
         }},
        {"0x1950 blank row", [](CCombinedForm* f) { f->ResetRowToBlank(1); }},
        {"0x1960 spacing", [](CCombinedForm* f) { f->SetRowSpacing(f->GetRowSpacing() + 7, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps the records of earlier edits out of the undo log.
        CombinedUndoCase s;
        const std::vector<BYTE> before = s.Row();
        ASSERT_FALSE(before.empty());
        c.edit(s.form);
        const std::vector<BYTE> after = s.Row();
        // If the edit had done nothing, the comparison after Undo would pass without having tested
        // anything.
        ASSERT_NE(after, before) << "the edit changed the row";
        // One Undo has to restore the whole row, so an edit over several cells must not need more
        // than one step. The same holds for the single Redo below.
        ASSERT_EQ(s.d.list.Undo(s.d.dc), 1);
        const std::vector<BYTE> undone = s.Row();
        EXPECT_EQ(undone, before) << "first difference at byte " << FirstDifference(undone, before) << " of "
                                  << before.size();
        ASSERT_EQ(s.d.list.Redo(s.d.dc), 1);
        EXPECT_EQ(s.Row(), after);
    }
}

namespace {

// The template of the undo cases with its middle unit an option button.
Bytes TemplateWithOptionButton()
{
    InstallFormClasses();
    TestDocument t;
    CTableForm* form = t.AddForm(1, 3, 40, 30);
    int k = 0;
    form->ForEachNode([&](int, CGridNode& n) {
        // Nodes without a unit are passed over before k is raised, so k numbers the units
        // themselves from 1 and the value 2 picks the middle one of three.
        if (!n.holdsUnit || !n.unit)
            return;
        CString text;
        text.Format("u%d", ++k);
        n.unit->SetText(&text);
        if (k != 2)
            return;
        COptionButtonUnit* button = ConvertToOptionButtonUnit(&n.unit);
        // The node is made to point at the converted unit, so the template is stored with the
        // button in it, and the lines below work on that button.
        n.unit = button;
        button->SetValuesAndCaptions({GbkText("是"), GbkText("否"), GbkText("是"), GbkText("否")});
        // The button's text decides its state: this value leaves it unchecked, which the test
        // confirms through GetCheck.
        const CString unchecked = GbkText("否");
        button->SetText(&unchecked);
    });
    return StoredTemplate(t);
}

} // namespace

// An option button clicked in a row of the combined form (undo 0x1955)
// undoes and redoes to the same row bytes.
TEST(CombinedFormUndo, AnOptionButtonChangeUndoesAndRedoesToTheSameRowBytes)
{
    BasicTestDocument<CZarnDoc> d;
    d.EnableUndo();
    auto* form = AddCombinedForm(d, TemplateWithOptionButton(), 4);
    d.list.ActivateForm(d.dc, form, 0);
    ASSERT_EQ(form->GetColumnCount(), 3);
    // The middle cell gets the button's unchecked text and its neighbours plain text, so the click
    // below has a known state to change.
    for (int c : {0, 1, 2})
        ASSERT_EQ(form->SetCellText(nullptr, 1, c, GbkText(c == 1 ? "否" : "甲")), 1);
    ASSERT_EQ(form->ActivateRecordCell(1, 1, 0, 0, 0), 1);
    auto* button = dynamic_cast<COptionButtonUnit*>(form->GetActiveUnit());
    ASSERT_NE(button, nullptr) << "the template's option button is the column's unit";
    ASSERT_EQ(button->GetCheck(), 0);
    // The cell is made current before each snapshot, for the same reason as in
    // CombinedUndoCase::Row.
    const auto row = [&] {
        form->ActivateRecordCell(1, 1, 0, 0, 0);
        return form->SnapshotCurrentRow();
    };
    const std::vector<BYTE> before = row();
    // The rectangle is read while (1, 1) is current, so its centre is a point inside the cell that
    // is being toggled.
    RECT rect;
    button->GetRect(&rect);
    form->ToggleOptionCell(CRect(rect).CenterPoint(), 1, 1);
    const std::vector<BYTE> after = row();
    ASSERT_NE(after, before) << "the toggle changed the row";
    ASSERT_EQ(d.list.Undo(d.dc), 1);
    const std::vector<BYTE> undone = row();
    EXPECT_EQ(undone, before) << "first difference at byte " << FirstDifference(undone, before);
    ASSERT_EQ(d.list.Redo(d.dc), 1);
    EXPECT_EQ(row(), after);
    // Row 0 was never written, so its option cell has to read as empty and not as the button's
    // unchecked text.
    EXPECT_EQ(form->GetCellBlock(0, 1)->GetText(), CString()) << "other rows keep their cells";
}


// 查找下一个 and 查找上一个 go on from the text last found through the cells
// in row and column order, over rows without cells of their own and into
// the rows an inner form's cell holds; going up from column 0 goes on at the
// last column of the row before. The text found is selected in its cell.
TEST(CombinedFormEdit, FindingTextVisitsTheCellsInRowAndColumnOrder)
{
    InnerFormCase s;
    ASSERT_EQ(s.form->ActivateRecordCell(2, 2, 1, 1, 0), 1);
    // The text goes into inner cell (1, 1) of record row 2, which makes it the last of the three
    // places where k is found.
    s.form->OnChar('k');
    ASSERT_EQ(s.form->SetCellText(s.d.dc, 0, 1, CString("k")), 1);
    // Here the k is not the first character, so the search has to look inside the text and not
    // just at its start.
    ASSERT_EQ(s.form->SetCellText(s.d.dc, 2, 0, CString("xk")), 1);
    ASSERT_EQ(s.form->ActivateRecordCell(0, 0, 0, 0, 0), 1);
    // Forward from (0, 0) the search finds (0, 1), (2, 0) and then inner cell (1, 1) of (2, 2).
    // Turning back finds that last text once more, then (2, 0) and (0, 1).
    const struct {
        int forward;
        int row, column;
        CPoint inner;
    } steps[] = {
        {1, 0, 1, {0, 0}}, {1, 2, 0, {0, 0}}, // row 1 has no cells of its own
        // Up from the text found in a cell takes that text first, as a unit does.
        {1, 2, 2, {1, 1}}, {0, 2, 2, {1, 1}}, {0, 2, 0, {0, 0}}, {0, 0, 1, {0, 0}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + "," + std::to_string(step.column));
        ASSERT_EQ(s.form->FindTextInForm("k", step.forward, 1), 1);
        EXPECT_EQ(s.form->GetCurrentRow(), step.row);
        EXPECT_EQ(s.form->GetCurrentColumn(), step.column);
        // The inner position has a meaning only in column 2; the {0, 0} in the other steps is not
        // compared.
        if (step.column == 2) {
            EXPECT_EQ(s.form->GetInnerCell(), step.inner);
        }
        ASSERT_NE(s.form->GetActiveUnit(), nullptr);
        EXPECT_TRUE(s.form->GetActiveUnit()->IsSelecting()) << "the text found is selected";
    }
    EXPECT_EQ(s.form->FindTextInForm("k", 0, 1), 0) << "nothing before the first cell";
    // A search that finds nothing returns 0 and leaves the current cell at the last text found,
    // here (0, 1).
    EXPECT_EQ(s.form->GetCurrentRow(), 0);
    EXPECT_EQ(s.form->GetCurrentColumn(), 1);

    // In the inner form the search goes on through its own cells first.
    ASSERT_EQ(s.form->ActivateRecordCell(2, 2, 0, 0, 0), 1);
    ASSERT_EQ(s.form->FindTextInForm("k", 1, 1), 1);
    EXPECT_EQ(s.form->GetCurrentColumn(), 2);
    EXPECT_EQ(s.form->GetInnerCell(), CPoint(1, 1));
    EXPECT_EQ(s.form->FindTextInForm("zz", 1, 1), 0);
}

// 设置表线 on a combined form reaches only the horizontal lines of the cells
// selected in an inner form, in the record's own rows; any other setting
// says so (305) and changes no line, and without cells selected in an inner
// form nothing happens.
TEST(CombinedFormEdit, TableLinesAreSetOnTheInnerFormsSelectedCellsOnly)
{
    constexpr COLORREF kRed = RGB(255, 0, 0);
    // The settings start out zeroed and only the colour is flagged as changed, so the calls below
    // differ in nothing but scope and direction.
    auto redLines = [](int scope) {
        LineStyleSettings s{};
        s.change.lineColour = kRed;
        s.change.changeLineColour = 1;
        s.scope = scope;
        return s;
    };
    // The result is the number of rows, not cells, whose line style has the red colour. A null
    // list counts as 0, and both the combined form's rows and the inner form's rows can be passed.
    auto redBlocks = [&](const CPtrList* rows) {
        int red = 0;
        for (POSITION p = rows ? rows->GetHeadPosition() : nullptr; p;)
            red += static_cast<CUnitArray*>(rows->GetNext(p))->LineStyle().lineColour == kRed;
        return red;
    };
    InnerFormCase s;
    MessageRecorder recorder;
    // Scope 2 with direction 1 is the pair accepted further down, so this 0 comes from the missing
    // inner form and not from the setting.
    EXPECT_EQ(s.form->ApplyLineStyleChange(redLines(2), 1), 0) << "no inner form";
    ASSERT_EQ(s.form->ActivateRecordCell(1, 2, 0, 0, 0), 1);
    CRegularForm* inner = ActiveInner(s.form);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(s.form->ApplyLineStyleChange(redLines(2), 1), 0) << "no cells selected";
    // Both calls so far had nothing to work on and stayed silent; a message belongs only to a
    // setting that is refused while cells are selected.
    EXPECT_TRUE(recorder.boxes.empty());

    // From here on cells are selected in the inner form, so scope and direction alone decide
    // whether a call is refused.
    inner->SetSelectionRect(1, 0, 1, 0, 0);
    const struct {
        // The first two pairs have the accepted scope with a wrong direction, the last two the
        // accepted direction with a wrong scope.
        int scope, direction;
    } refused[] = {{2, 0}, {2, 2}, {5, 1}, {7, 1}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.scope) + "/" + std::to_string(c.direction));
        // The messages of the round before are dropped, so each refused setting must bring exactly
        // one of its own.
        recorder.boxes.clear();
        EXPECT_EQ(s.form->ApplyLineStyleChange(redLines(c.scope), c.direction), 0);
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(U(recorder.boxes[0].text), "只能设置规则表单节点中的横线。");
    }
    EXPECT_EQ(redBlocks(s.form->GetRows()), 0);

    recorder.boxes.clear();
    ASSERT_EQ(s.form->ApplyLineStyleChange(redLines(2), 1), 1);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_GT(redBlocks(inner->GetRows()), 0) << "the selected cells' lines";
    EXPECT_EQ(redBlocks(s.form->GetRows()), 0) << "the combined form's own lines are its template's";
}

// The fill bottle takes the current cell's fill and pours it into the cell
// clicked next; a cell already of that colour is left alone, and a fill
// that is no solid colour is refused with 349.
TEST(CombinedFormEdit, TheFillBottlePoursSolidColoursOnly)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "", 1}}), 4);
    MessageRecorder recorder;
    FillBlock red;
    red.style = 1;
    red.kind = kFillSolid;
    red.color = int32_t(RGB(200, 10, 10));
    ASSERT_EQ(form->ActivateRecordCell(0, 0, 0, 0, 0), 1);
    ASSERT_EQ(form->SetFillOfSelection(red), 1);
    // The bottle takes its fill from the cell that is current at this moment, so (0, 0) has to be
    // filled before the toggle and the target made current after it.
    ASSERT_TRUE(form->ToggleFillBottle());
    ASSERT_EQ(form->ActivateRecordCell(2, 1, 0, 0, 0), 1);
    EXPECT_EQ(form->ApplyFillBottle(), 1);
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetBackColour(), RGB(200, 10, 10));
    // Nothing to change gives 0 without a message, unlike the refusal further down, which also
    // gives 0 but says why.
    EXPECT_EQ(form->ApplyFillBottle(), 0) << "the cell has the colour already";
    EXPECT_TRUE(recorder.boxes.empty());
    // The bottle is switched off here, or the next toggle would end it and not take up the new
    // fill.
    form->ToggleFillBottle();

    // The copy keeps the red colour and differs only in its kind, so the refusal below can only
    // come from the kind of fill.
    FillBlock pattern = red;
    pattern.kind = kFillPattern;
    ASSERT_EQ(form->ActivateRecordCell(1, 0, 0, 0, 0), 1);
    ASSERT_EQ(form->SetFillOfSelection(pattern), 1);
    // Taking up a pattern succeeds; it is refused only when it is poured.
    ASSERT_TRUE(form->ToggleFillBottle());
    ASSERT_EQ(form->ActivateRecordCell(3, 2, 0, 0, 0), 1);
    EXPECT_EQ(form->ApplyFillBottle(), 0);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "只能用纯色填充规则(和组合)表单单元背景。");
    // The pattern carries the same colour number, so this would fail if the fill had reached the
    // cell in spite of the message.
    EXPECT_NE(form->GetCellBlock(3, 2)->GetBackColour(), RGB(200, 10, 10));
    form->ToggleFillBottle();
}
