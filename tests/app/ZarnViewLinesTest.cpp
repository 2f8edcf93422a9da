// The form view's commands on table lines, row and column sizes and sorting:
// what they offer, and their effect on the pixels the view paints.
#include "view/ZarnView.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ShownDocument.h"
#include "tests/grid/FormTestSupport.h"
#include "tests/grid/LatticeCheck.h"
#include "units/RunFormat.h"
#include "units/Unit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using LineDocument = ShownDocumentOf<RecordingForm>;

struct Offer {
    bool enabled;
    int checked;
};

// Sends the view the update request a menu would send. A command counts as enabled only if a
// handler set its state, so an id that nobody handles reads as not offered.
Offer Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return {ui.m_bEnableChanged && ui.m_bEnabled, ui.m_nCheck};
}

// Sends the command without asking whether it is offered; a test that needs it offered checks
// Offered first.
void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

// The current form with a DC of the view, as the view's commands give it.
class FormDCScope {
public:
    // The DC is prepared by the view before the form gets it, so the form draws with the view's
    // own mapping. The form is the one d.form names at construction, and it holds the DC until the
    // scope ends.
    explicit FormDCScope(LineDocument& d) : m_view(d.view), m_form(d.form), m_dc(d.view->GetDC())
    {
        m_view->OnPrepareDC(m_dc);
        m_form->SetDC(m_dc);
    }
    ~FormDCScope()
    {
        // The form lets go of the DC before the view releases it, so it never holds a released
        // one.
        m_form->SetDC(nullptr);
        m_view->ReleaseDC(m_dc);
    }

private:
    CZarnView* m_view;
    CTableForm* m_form;
    CDC* m_dc;
};

// Compares exactly, taking a new snapshot on each call. The pixel is rebuilt with RGB because QRgb
// and COLORREF keep red and blue in opposite places.
bool IsColour(LineDocument& d, int x, int y, COLORREF colour)
{
    const QRgb p = d.Snapshot().pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p)) == colour;
}

bool IsDark(LineDocument& d, int x, int y)
{
    const QRgb p = d.Snapshot().pixel(x, y);
    // All three channels must be below 128, so a black line counts as dark but a pure red one,
    // with red at 255, does not.
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

// Clicks the button of the modal dialog with a control id.
void ClickModal(QWidget* dlg, int id)
{
    // The search goes through all levels of children, so buttons on tab pages are found too. An id
    // that no button has is passed over silently, and the test notices it only by its later
    // checks.
    for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
        if (b->property("ctrlId").toInt() == id)
            b->click();
}

// Asks for a change of colour alone: everything not set here is zero, so changeWidth stays off.
// The caller picks the lines through the scope.
LineStyleSettings RedLines(int scope)
{
    LineStyleSettings s{};
    s.change.styleCode = 0;
    s.change.lineColour = RGB(255, 0, 0);
    s.change.changeLineColour = 1;
    s.scope = scope;
    return s;
}

} // namespace

// The view's document is a form of 3 x 3 cells of 60 x 30 from (16, 16):
// node r * 4 + c on row line r and column line c.
TEST(ZarnViewLines, CommandsFollowTheFormAndItsProtection)
{
    LineDocument d(nullptr);
    const UINT all[] = {32797, 32801, 32824, 32825, 32829, 32830, 32870, 32907, 32908, 32909, 32910};
    for (UINT id : all)
        EXPECT_TRUE(Offered(d.view, id).enabled) << id;
    // 隐藏 and 显示 act on a line a click marked: none is marked yet.
    for (UINT id : {32827u, 32828u})
        EXPECT_FALSE(Offered(d.view, id).enabled) << id;
    // Pen and eraser are switches that exclude each other: 32824 turns the pen on, 32825 then
    // replaces it with the eraser, and 32825 again turns the eraser off.
    RunCommand(d.view, 32824);
    EXPECT_TRUE(d.form->IsPenMode());
    EXPECT_EQ(Offered(d.view, 32824).checked, 1);
    RunCommand(d.view, 32825);
    EXPECT_TRUE(d.form->IsEraserMode()) << "the eraser takes over from the pen";
    EXPECT_EQ(Offered(d.view, 32824).checked, 0);
    RunCommand(d.view, 32825);
    EXPECT_FALSE(d.form->IsEraserMode());

    d.form->SetProtection(1, 0, 0);
    for (UINT id : all) {
        // Five of the eleven commands, 32870 and 32907 to 32910, stay enabled under this
        // protection; the other six are refused.
        const bool stays = id == 32870 || (id >= 32907 && id <= 32910);
        EXPECT_EQ(Offered(d.view, id).enabled, stays) << id;
    }
    // Without an active form even the five that protection left are refused.
    d.doc.m_pActiveForm = nullptr;
    for (UINT id : all)
        EXPECT_FALSE(Offered(d.view, id).enabled) << id;
}

TEST(ZarnViewLines, AHiddenLineIsPaintedAsBackgroundAndKeepsItsCells)
{
    LineDocument d(nullptr);
    RECT left, right;
    d.form->GetGridNodes()[0].unit->GetRect(&left);
    d.form->GetGridNodes()[1].unit->GetRect(&right);
    ASSERT_TRUE(IsDark(d, 76, 30));
    d.form->SetSelectedLine(1, 13);
    RunCommand(d.view, 32827);
    d.form->ClearLineSelectionState(); // its marks would show where it was
    d.Repaint();
    EXPECT_FALSE(IsDark(d, 76, 30));
    EXPECT_FALSE(IsDark(d, 76, 90));
    EXPECT_TRUE(IsDark(d, 136, 30)) << "the next line stays";
    RECT after;
    d.form->GetGridNodes()[0].unit->GetRect(&after);
    // The units on both sides keep their rectangles: hiding changes how the line is painted, not
    // where the cells stand.
    EXPECT_EQ(CRect(after), CRect(left));
    d.form->GetGridNodes()[1].unit->GetRect(&after);
    EXPECT_EQ(CRect(after), CRect(right));
    // The whole line is hidden under a single record, not one for each of its segments.
    EXPECT_EQ(d.form->records, std::vector<int>{0x11A0});

    // The mark was cleared above, so the line is marked again; being hidden does not stop it from
    // being selected.
    d.form->SetSelectedLine(1, 13);
    RunCommand(d.view, 32828);
    d.form->ClearLineSelectionState();
    d.Repaint();
    EXPECT_TRUE(IsDark(d, 76, 30));
}

TEST(ZarnViewLines, HidingAllLinesTwiceSaysSoAndChangesNothing)
{
    LineDocument d(nullptr);
    RunCommand(d.view, 32829);
    d.Repaint();
    EXPECT_FALSE(IsDark(d, 16, 60));
    EXPECT_FALSE(IsDark(d, 100, 46));
    const std::vector<BYTE> hidden = StoredBytes(d.form);
    // Records and messages of the first run are dropped, so what is counted below comes from the
    // second run alone.
    d.form->records.clear();
    ClearRecordedMessages();
    RunCommand(d.view, 32829);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].text, LoadStringById(123));
    EXPECT_EQ(StoredBytes(d.form), hidden);
    EXPECT_TRUE(d.form->records.empty());
}

TEST(ZarnViewLines, LineStylesApplyToTheirScopeOnly)
{
    // One row of the table below. The direction is 0 for vertical segments, 1 for horizontal ones
    // and 2 for both; `select` holds node numbers, so {0, 1, 4, 5} is the block of 2 x 2 cells at
    // the top left.
    struct Case {
        const char* name;
        int scope, direction;
        std::vector<int> select;
        bool verticalRed, horizontalRed, outerRed;
        std::vector<int> records;
    };
    const std::vector<Case> cases = {
        {"every line, horizontal segments only", 5, 1, {}, false, true, true, {0x1135}},
        {"every line, vertical segments only", 5, 0, {}, true, false, true, {0x1135}},
        {"the inner edges of a single unit are none", 4, 2, {5}, false, false, false, {0x1135}},
        {"the inner edges of a 2 x 2 block", 4, 2, {0, 1, 4, 5}, true, true, false, {0x1135}},
        {"the table's border", 7, 2, {}, false, false, true, {0x1135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineDocument d(nullptr);
        {
            FormDCScope dc(d);
            for (int n : c.select)
                d.form->SelectUnit(n);
            // Cleared after the selecting, so the list compared at the end holds just what the
            // style change recorded.
            d.form->records.clear();
            EXPECT_EQ(d.form->ApplyLineStyleChange(RedLines(c.scope), c.direction), 1);
            // The selection is taken away while the form still has its DC, so its marks do not
            // colour the pixels read below.
            d.form->ClearUnitSelection(1);
        }
        d.Repaint();
        // An inner vertical and horizontal line inside the 2 x 2 block, and
        // the left border.
        EXPECT_EQ(IsColour(d, 76, 30, RGB(255, 0, 0)), c.verticalRed);
        EXPECT_EQ(IsColour(d, 40, 46, RGB(255, 0, 0)), c.horizontalRed);
        // Either border point will do, because a change in one direction reaches one of them:
        // horizontal segments redden the top border at (100, 16), vertical ones the left border at
        // (16, 60).
        EXPECT_EQ(IsColour(d, 16, 60, RGB(255, 0, 0)) || IsColour(d, 100, 16, RGB(255, 0, 0)), c.outerRed);
        // The change is recorded even for the single unit, where no line turns red.
        EXPECT_EQ(d.form->records, c.records);
    }
}

TEST(ZarnViewLines, AThickerBorderNarrowsTheUnitsAlongIt)
{
    LineDocument d(nullptr);
    RECT before, inner;
    d.form->GetGridNodes()[0].unit->GetRect(&before);
    d.form->GetGridNodes()[5].unit->GetRect(&inner);
    // The reverse of RedLines: the width is changed and the colour flag stays off. Scope 7 is the
    // table's border, as in the cases above.
    LineStyleSettings thick{};
    thick.change.styleCode = 0;
    thick.change.width = 4.0f;
    thick.change.changeWidth = 1;
    thick.scope = 7;
    {
        FormDCScope dc(d);
        ASSERT_EQ(d.form->ApplyLineStyleChange(thick, 2), 1);
    }
    RECT after, innerAfter;
    d.form->GetGridNodes()[0].unit->GetRect(&after);
    d.form->GetGridNodes()[5].unit->GetRect(&innerAfter);
    // Unit 0 lies in the corner, so the thicker border pushes in both its left and its top side.
    // Unit 5 is the middle cell and touches no border.
    EXPECT_GT(after.left, before.left);
    EXPECT_GT(after.top, before.top);
    EXPECT_EQ(CRect(innerAfter), CRect(inner)) << "a unit away from the border keeps its place";
    ExpectLatticeSound(d.form);
}

TEST(ZarnViewLines, ARegionOfMoreThan1000UnitsTakesNoLineStyle)
{
    LineDocument d(nullptr, 340); // 1020 units
    FormDCScope dc(d);
    d.form->SelectAllUnits();
    // This copy is taken with all units selected and compared after the selection is cleared, so
    // the comparison also relies on the selection not being among the stored bytes.
    const std::vector<BYTE> before = StoredBytes(d.form);
    d.form->records.clear();
    ClearRecordedMessages();
    EXPECT_EQ(d.form->ApplyLineStyleChange(RedLines(2), 2), 0);
    ASSERT_FALSE(RecordedMessages().empty());
    // The last message is the one checked; others may come before it.
    EXPECT_EQ(RecordedMessages().back().text, LoadStringById(389));
    EXPECT_TRUE(d.form->records.empty());
    d.form->ClearUnitSelection(0);
    EXPECT_EQ(StoredBytes(d.form), before);
}

TEST(ZarnViewLines, TheLineDialogHandsItsChoiceToTheForm)
{
    LineDocument d(nullptr);
    // The answer is queued before the command runs, because RunCommand does not return until the
    // dialog closes. The timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        for (QComboBox* box : dlg->findChildren<QComboBox*>())
            if (box->property("ctrlId").toInt() == 1172) {
                // Setting the index from code does not emit activated, which Qt sends for a choice
                // by the user, so it is emitted by hand.
                box->setCurrentIndex(1);
                emit box->activated(1);
            }
        ClickModal(dlg, 1); // every line: nothing is marked or selected
    });
    RunCommand(d.view, 32797);
    d.Repaint();
    EXPECT_TRUE(IsColour(d, 76, 30, RGB(255, 0, 0)));
    EXPECT_TRUE(IsColour(d, 40, 46, RGB(255, 0, 0)));
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

TEST(ZarnViewLines, MoveLineAndPixelMovesShiftTheActiveCellsSides)
{
    LineDocument d(nullptr);
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // The dialog is answered in order: the side, then the distance of 10, then 1212, and OK
        // last, since OK ends the dialog.
        ClickModal(dlg, 1218); // the right side, to the right
        for (QLineEdit* edit : dlg->findChildren<QLineEdit*>())
            if (edit->property("ctrlId").toInt() == 1215)
                edit->setText("10");
        ClickModal(dlg, 1212);
        ClickModal(dlg, 1);
    });
    RunCommand(d.view, 32870);
    // The right side of the first cell goes from 76 to 76 + 10 = 86. Node 13 is the lower end of
    // the same column line and stays.
    EXPECT_EQ(d.form->GetGridNodes()[1].x, 86);
    EXPECT_EQ(d.form->GetGridNodes()[13].x, 76) << "only the side, not the whole line";

    d.form->SetSelectedLine(2, 14);
    RunCommand(d.view, 32908); // Ctrl+→
    EXPECT_EQ(d.form->GetGridNodes()[2].x, 137);
    EXPECT_EQ(d.form->GetGridNodes()[14].x, 137);
    ExpectLatticeSound(d.form);
}

// A timer tick handled while 移动线's dialog waits has a DC of its own; when
// it ends, the form draws again on the command's DC, and on none after it.
TEST(ZarnViewLines, AHandlerNestedInACommandLeavesTheFormItsDrawingContext)
{
    LineDocument d(nullptr);
    CDC* during = nullptr;
    CDC* afterTick = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        during = d.form->GetDC();
        // SendMessage handles the tick before it returns, so the DC read next is the one the
        // handler left behind.
        d.view->SendMessage(WM_TIMER, 1, 0);
        afterTick = d.form->GetDC();
        ClickModal(dlg, IDCANCEL);
    });
    RunCommand(d.view, 32870);
    // Needed for the next check to mean anything: two null pointers would also compare equal.
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(afterTick, during) << "the tick's DC went and the command's came back";
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

TEST(ZarnViewLines, AWholeRowLineMovedUpTakesTheFollowingFormsAlong)
{
    LineDocument d(nullptr);
    RecordingForm* first = d.form;
    RecordingForm* second = AddFocusedForm<RecordingForm>(d.view, 2);
    POINT secondTop{};
    second->GetTopLeftPosition(&secondTop);
    CDC* viewDC = d.view->GetDC();
    // The form just added is the current one, so the first is activated again. That takes a DC,
    // and both forms are made to drop theirs before the view releases it.
    d.list.ActivateForm(viewDC, first, 1);
    first->SetDC(nullptr);
    second->SetDC(nullptr);
    d.view->ReleaseDC(viewDC);
    ASSERT_EQ(d.view->GetCurrentForm(), first);
    {
        FormDCScope dc(d);
        first->SetSelectedLine(4, 7);
        ASSERT_TRUE(first->MoveWholeLine(1, 36));
    }
    EXPECT_EQ(first->GetGridNodes()[8].y, 66) << "the rows below moved up 10";
    POINT moved{};
    second->GetTopLeftPosition(&moved);
    EXPECT_EQ(moved.y, secondTop.y - 10);
    EXPECT_EQ(first->records, std::vector<int>{0x10B0});
}

TEST(ZarnViewLines, ACompressedFormHasTheAreaItLeftRepainted)
{
    LineDocument d(nullptr);
    ASSERT_TRUE(IsDark(d, 196, 60));
    {
        FormDCScope dc(d);
        // Halving the columns from 60 to 30 brings the right border from 16 + 3 * 60 = 196 to 16 +
        // 3 * 30 = 106.
        ASSERT_EQ(d.form->ScaleHorizontally(0.5f, 0), 1);
    }
    // UpdateWindow paints only what has been invalidated, so the old border goes only if the
    // scaling also invalidated the strip the form no longer covers.
    d.view->UpdateWindow();
    EXPECT_FALSE(IsDark(d, 196, 60)) << "the old right border is gone";
    EXPECT_TRUE(IsDark(d, 106, 60)) << "the new one is drawn";
}

TEST(ZarnViewLines, SizesComeFromTheDialogOrTheMean)
{
    LineDocument d(nullptr);
    // These nodes are the first two rows, so all three columns take part.
    for (int n : {0, 1, 2, 4, 5, 6})
        d.form->SelectUnit(n);
    EXPECT_TRUE(Offered(d.view, 32798).enabled);
    EXPECT_TRUE(Offered(d.view, 32799).enabled);
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        ClickModal(dlg, 1063);
        for (QLineEdit* edit : dlg->findChildren<QLineEdit*>())
            if (edit->property("ctrlId").toInt() == 1066)
                edit->setText("1.5");
        ClickModal(dlg, 1);
    });
    RunCommand(d.view, 32799);
    const CGridNode* n = d.form->GetGridNodes();
    // An entry of 1.5 turns each width of 60 into 90, which puts the column lines at 16 + 90 =
    // 106, then 196 and 286.
    EXPECT_EQ(n[1].x, 106);
    EXPECT_EQ(n[2].x, 196);
    EXPECT_EQ(n[3].x, 286);

    // 平均列宽 over widths 90, 90, 91 gives 90 each.
    CUIntArray widths;
    widths.Add(90);
    widths.Add(90);
    widths.Add(91);
    {
        FormDCScope dc(d);
        ASSERT_EQ(d.form->SetSelectedColumnWidthsInBlock(widths), 0);
    }
    // The mean is 271 / 3 with the remainder dropped, so the last line comes to 16 + 3 * 90 = 286
    // and not 287.
    RunCommand(d.view, 32880);
    EXPECT_EQ(n[3].x, 286);
    EXPECT_EQ(n[2].x, 196);
    ExpectLatticeSound(d.form);
}

TEST(ZarnViewLines, SortingIsOfferedOnAnUnprotectedBlockOfWholeRows)
{
    LineDocument d(nullptr);
    const char* keys[] = {"3", "1", "2"};
    // SetNthUnitText counts units, three to a row, while SelectUnit below takes nodes, four to a
    // row. Both 3 * r and 4 * r therefore name the first cell of row r.
    for (int r = 0; r < 3; ++r)
        SetNthUnitText(d.form, 3 * r, keys[r]);
    EXPECT_FALSE(Offered(d.view, 32877).enabled);
    for (int n : {0, 4, 8})
        d.form->SelectUnit(n);
    EXPECT_TRUE(Offered(d.view, 32877).enabled);
    // The third flag is what refuses sorting here; the line commands above were refused by the
    // first.
    d.form->SetProtection(0, 0, 1);
    EXPECT_FALSE(Offered(d.view, 32877).enabled);
    d.form->SetProtection(0, 0, 0);
    RunCommand(d.view, 32878); // by number, descending
    // The keys 3, 1, 2 come out as 3, 2, 1, read down the first column.
    EXPECT_EQ(Utf8(d.form->GetGridNodes()[0].unit->GetText()), "3");
    EXPECT_EQ(Utf8(d.form->GetGridNodes()[4].unit->GetText()), "2");
    EXPECT_EQ(Utf8(d.form->GetGridNodes()[8].unit->GetText()), "1");
}

// 斜线: one red line from the top-left corner of the active cell.
TEST(ZarnViewLines, TheDiagonalLineDialogGivesTheActiveUnitItsLines)
{
    LineDocument d(nullptr);
    ASSERT_NE(d.form->GetActiveUnit(), nullptr);
    EXPECT_TRUE(Offered(d.view, 32794).enabled);
    // Queues an answer for the next dialog. `ok` is captured by value because the timer fires
    // after this call has returned. Both answers make the same choices and differ only in the
    // closing button, 1 or 2.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            ClickModal(dlg, 1040); // 1 条
            for (QComboBox* box : dlg->findChildren<QComboBox*>())
                if (box->property("ctrlId").toInt() == 1036) {
                    box->setCurrentIndex(1);
                    emit box->activated(1);
                }
            ClickModal(dlg, ok ? 1 : 2);
        });
    };
    // Cancel is tried first, while the unit still has no lines, so any line found afterwards would
    // come from the cancelled dialog.
    answer(false);
    RunCommand(d.view, 32794);
    EXPECT_FALSE(d.form->GetActiveUnit()->GetDiagonalLines().present) << "cancelled";

    answer(true);
    RunCommand(d.view, 32794);
    const DiagonalLineStyle& lines = d.form->GetActiveUnit()->GetDiagonalLines();
    EXPECT_EQ(lines.present, 1);
    EXPECT_EQ(lines.count, 1);
    EXPECT_EQ(lines.color, RGB(255, 0, 0));
    EXPECT_FLOAT_EQ(lines.penPoints, 1.0f);
    d.Repaint();
    CRect cell;
    d.form->GetActiveUnit()->GetRect(&cell);
    const CPoint middle = cell.CenterPoint();
    bool red = false;
    // Rounding may place the diagonal a pixel above or below the centre, so three pixels are
    // tried.
    for (int dy = -1; dy <= 1; ++dy)
        red = red || IsColour(d, middle.x, middle.y + dy, RGB(255, 0, 0));
    EXPECT_TRUE(red) << "the line crosses the cell's middle";
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

// 单元背景: the sheet opens on 纯色 for a unit without fill; a colour from
// the colour box fills the active unit, and a protected background greys it.
TEST(ZarnViewLines, TheBackgroundSheetFillsTheActiveUnit)
{
    LineDocument d(nullptr);
    CUnit* unit = d.form->GetActiveUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(Offered(d.view, 32800).enabled);
    // The flag belongs to the unit, not the form, and is cleared again so that the command below
    // can run.
    unit->Protection().background = 1;
    EXPECT_FALSE(Offered(d.view, 32800).enabled);
    unit->Protection().background = 0;

    // Stands in for the colour box, which 1020 opens from within the sheet, and answers at once
    // with a green.
    auto previous = SetColorDialogHandler([](COLORREF, COLORREF& chosen) {
        chosen = RGB(0, 200, 0);
        return IDOK;
    });
    QString firstTab;
    d.form->records.clear();
    {
        // The answers are set up before the command and taken down right after it. The tab is read
        // before any click, so it is the one the sheet opened on.
        ModalAnswers answers([&firstTab](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabWidget*>();
            firstTab = tabs->tabText(tabs->currentIndex());
            ClickModal(dlg, 1020); // 其他颜色...
            ClickModal(dlg, 1);
        });
        RunCommand(d.view, 32800);
    }
    SetColorDialogHandler(previous);
    EXPECT_EQ(firstTab, QString::fromUtf8("纯色"));
    const FillBlock& fill = unit->GetFill();
    EXPECT_EQ(fill.style, 1);
    EXPECT_EQ(fill.kind, kFillSolid);
    EXPECT_EQ(COLORREF(fill.color), RGB(0, 200, 0));
    EXPECT_FALSE(d.form->records.empty()) << "the active position is recorded for undo";
    d.Repaint();
    CRect cell;
    unit->GetRect(&cell);
    // Four pixels in from the corner keeps the point off the cell's border line.
    EXPECT_TRUE(IsColour(d, cell.right - 4, cell.bottom - 4, RGB(0, 200, 0)));
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

// 文字颜色 and 文字背景颜色: pickers of 17 and 18 entries; an entry colours
// the text at the caret, 自动 removes the background, the colour box's
// cancel changes nothing.
TEST(ZarnViewLines, TheColourPopupsAndTheirEntries)
{
    LineDocument d(nullptr);
    EXPECT_TRUE(Offered(d.view, 32856).enabled);
    for (const UINT popup : {32856u, 32857u}) {
        int items = 0;
        // The command waits while its menu is open, so the timer counts the entries and closes it.
        // If no menu is up, `items` stays 0 and the check fails.
        QTimer::singleShot(20, [&items] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                items = int(menu->actions().size());
                menu->close();
            }
        });
        RunCommand(d.view, popup);
        EXPECT_EQ(items, popup == 32856 ? 17 : 18) << popup;
    }
    CUnit* unit = d.form->GetActiveUnit();
    // The entries act on the run at the caret: 184 sets its text colour, 214 and 218 its
    // background, where 0xFFFFFFFF means none.
    RunCommand(d.view, 184); // 红色
    EXPECT_EQ(unit->GetCaretRun()->textColor, RGB(255, 0, 0));
    RunCommand(d.view, 202 + 12); // 蓝色
    EXPECT_EQ(unit->GetCaretRun()->backColor, RGB(0, 0, 255));
    RunCommand(d.view, 218); // 自动
    EXPECT_EQ(unit->GetCaretRun()->backColor, COLORREF(0xFFFFFFFF));
    auto previous = SetColorDialogHandler([](COLORREF, COLORREF&) { return IDCANCEL; });
    // 199 asks the colour box, which is cancelled here, so the text keeps the red given by 184.
    RunCommand(d.view, 199);
    SetColorDialogHandler(previous);
    EXPECT_EQ(unit->GetCaretRun()->textColor, RGB(255, 0, 0));
}
