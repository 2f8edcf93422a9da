// The form view's calculation, painting and label commands, their dialogs
// answered as a person would.
#include "view/ZarnView.h"
#include "calc/CellCalc.h"
#include "grid/ToolKind.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiConstants.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ShownDocument.h"
#include "tests/grid/FormTestSupport.h"
#include "units/CharFormatChange.h"
#include "units/RunFormat.h"
#include "units/Unit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <gtest/gtest.h>

namespace {

using CalcViewDocument = ShownDocumentOf<CTableForm>;

// Whether the command is enabled, and its check mark.
std::pair<bool, int> Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return {ui.m_bEnableChanged && ui.m_bEnabled, ui.m_nCheck};
}

void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

constexpr UINT kSum = 32818, kAverage = 32819, kLineFormulas = 32814, kPainter = 32944, kLabel = 33050;

} // namespace

TEST(ZarnViewCalc, TheSumCommandSetsAndThenRemovesTheActiveUnitsSum)
{
    CalcViewDocument d(nullptr);
    MessageLog answers;
    SetNthUnitText(d.form, 0, "2");
    SetNthUnitText(d.form, 1, "5");
    EXPECT_FALSE(Offered(d.view, kSum).first) << "nothing selected";
    d.form->SetActive(2, 1);
    d.form->SelectUnit(0);
    d.form->SelectUnit(1);
    ASSERT_TRUE(Offered(d.view, kSum).first);
    RunCommand(d.view, kSum);
    EXPECT_EQ(NthUnit(d.form, 2)->GetText(), CString("7.00"));
    d.form->ClearUnitSelection(1);
    EXPECT_EQ(Offered(d.view, kSum), std::make_pair(true, 1)) << "checked: the unit sums";
    EXPECT_FALSE(Offered(d.view, kAverage).first);
    RunCommand(d.view, kSum);
    EXPECT_FALSE(NthUnit(d.form, 2)->IsCalculated());
}

TEST(ZarnViewCalc, TheBlockDialogSetsAverageRows)
{
    CalcViewDocument d(nullptr);
    for (int row = 0; row < 3; ++row) {
        const CString text(std::to_string(row * 2).c_str());
        d.form->GetGridNodes()[row * 4].unit->SetText(&text);
    }
    d.form->SelectAllUnits();
    ASSERT_TRUE(Offered(d.view, kLineFormulas).first);
    ModalAnswers answers([](QDialog* dlg) {
        ChildById<QComboBox>(dlg, 1229)->setCurrentIndex(1);
        QPushButton* ok = ChildById<QPushButton>(dlg, 1);
        ok->setEnabled(true);
        ok->click();
    });
    RunCommand(d.view, kLineFormulas);
    EXPECT_EQ(answers.seen, 1);
    ASSERT_EQ(d.form->GetCalculationCount(), 3);
    EXPECT_EQ(d.form->GetGridNodes()[6].unit->GetAggregateType(), int(CALC_AVERAGE));
    EXPECT_EQ(d.form->GetGridNodes()[10].unit->GetText(), CString("2.00"));
}

TEST(ZarnViewCalc, PainterAndLabel)
{
    CalcViewDocument d(nullptr);
    RunCommand(d.view, kPainter);
    EXPECT_EQ(Offered(d.view, kPainter), std::make_pair(true, 1));
    RunCommand(d.view, kPainter);
    EXPECT_EQ(Offered(d.view, kPainter), std::make_pair(true, 0));

    ModalAnswers answers([](QDialog* dlg) {
        ChildById<QLineEdit>(dlg, 1089)->setText("total");
        QPushButton* ok = ChildById<QPushButton>(dlg, 1);
        ok->setEnabled(true);
        ok->click();
    });
    RunCommand(d.view, kLabel);
    EXPECT_EQ(d.form->GetLabelName(), CString("total"));
}

// Dragged over with the painter armed, another unit's text takes the format
// the painter took; one undo gives the text its own format back.
TEST(ZarnViewCalc, ThePainterPaintsTheTextDraggedOver)
{
    CalcViewDocument d(nullptr);
    SetNthUnitText(d.form, 0, "AB");
    SetNthUnitText(d.form, 1, "xyz");
    CharFormatChange bold;
    bold.styleValues = bold.styleMask = 1;
    NthUnit(d.form, 0)->ApplyCharFormat(&bold);
    d.form->SetActive(0, 1);
    RunCommand(d.view, kPainter);
    ASSERT_EQ(Offered(d.view, kPainter).second, 1);

    const auto send = [&](UINT message, WPARAM keys, int x, int y) {
        d.view->SendMessage(message, keys, MAKELPARAM(x, y));
    };
    // The form at (16, 16), cells of 60 x 30: the second cell is made active,
    // then its text is dragged over.
    send(WM_MOUSEMOVE, 0, 106, 31);
    send(WM_LBUTTONDOWN, MK_LBUTTON, 106, 31);
    send(WM_LBUTTONUP, 0, 106, 31);
    int node = -1;
    CUnit* target = NthUnit(d.form, 1, &node);
    ASSERT_EQ(d.form->GetActiveNode(), node);
    // From past the end of the text back to its start: the whole text.
    send(WM_MOUSEMOVE, 0, 132, 31);
    send(WM_LBUTTONDOWN, MK_LBUTTON, 132, 31);
    send(WM_MOUSEMOVE, MK_LBUTTON, 130, 31);
    send(WM_MOUSEMOVE, MK_LBUTTON, 79, 31);
    send(WM_LBUTTONUP, 0, 79, 31);
    EXPECT_EQ(target->GetFirstRunFont()->font.lfWeight, 700) << "the dragged text is painted";
    EXPECT_EQ(target->GetText(), CString("xyz"));

    RunCommand(d.view, 57643);
    EXPECT_NE(target->GetFirstRunFont()->font.lfWeight, 700) << "undone";
    d.form->CancelMouseOperation(0);
}

// Browse mode starts with the painter and the bottle put away, so that no
// record's text takes a format the design left armed.
class PaintingTools : public AppTest::ProgramTest {};

// The tools are one set for the program: what an earlier program of the
// process armed (a test's, the crawl's) is not armed in the next one.
TEST_F(PaintingTools, TheDesignerStartsWithThemPutAwayWhateverAnEarlierProgramLeft)
{
    g_bFormatPainterArmed = 1;
    g_bFillBottleArmed = 1;
    g_nToolKind = TOOL_FILL_BOTTLE;
    ASSERT_NE(Start(CProgramVariant::Designer()), nullptr);
    EXPECT_FALSE(g_bFormatPainterArmed);
    EXPECT_FALSE(g_bFillBottleArmed);
    EXPECT_EQ(g_nToolKind, TOOL_ARROW);
}

TEST_F(PaintingTools, BrowseModeStartsWithThemPutAway)
{
    g_bFormatPainterArmed = 1;
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsBrowseMode());
    EXPECT_FALSE(g_bFormatPainterArmed);
    EXPECT_FALSE(g_bFillBottleArmed);
}
