// The form view's structure commands: offered by their tests, run on the
// current form with a DC of the view, and the view's side of the edits:
// its scroll limit, following the content that grew at the left, and
// moving the forms below a form that grew at the bottom.
#include "view/ZarnView.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CmdTarget.h"
#include "tests/app/ShownDocument.h"
#include "tests/grid/FormTestSupport.h"
#include "units/Unit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using GridDocument = ShownDocumentOf<CTableForm>;

bool Offered(CZarnView* view, UINT id)
{
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnableChanged && ui.m_bEnabled;
}

void RunCommand(CZarnView* view, UINT id) { view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

} // namespace

TEST(ZarnViewGrid, CommandsFollowTheirTestsAndReachTheCurrentForm)
{
    GridDocument d(nullptr);
    CTableForm* form = d.form;
    CZarnView* view = d.view;
    // The first cell is active: nothing lies left of it, a column lies right.
    EXPECT_TRUE(Offered(view, 32771));
    EXPECT_FALSE(Offered(view, 32776)) << "空列 needs a marked line";
    EXPECT_FALSE(Offered(view, 32777));
    EXPECT_TRUE(Offered(view, 32779));
    EXPECT_TRUE(Offered(view, 32784));
    EXPECT_FALSE(Offered(view, 32793)) << "nothing to fuse";

    RunCommand(view, 32779); // 右对照 beside the active cell
    EXPECT_EQ(form->GetNodeCount(), 20);
    EXPECT_EQ(form->GetDC(), nullptr) << "no form keeps the command's DC";
    RunCommand(view, 32784); // 水平合并 with the unit on the right
    EXPECT_EQ(form->GetNodeCount(), 19);
    RECT rc;
    ASSERT_TRUE(form->GetActiveCellRect(&rc));
    EXPECT_EQ(rc.right - rc.left, 120);

    POINT left{16, 46}, right{256, 46};
    form->SetSelectedLine(form->FindNodeByPosition(&left), form->FindNodeByPosition(&right));
    EXPECT_TRUE(Offered(view, 32780));
    form->SetProtection(1, 0, 0);
    for (UINT id : {32771u, 32780u, 32784u, 32790u, 32792u})
        EXPECT_FALSE(Offered(view, id)) << id;
    RunCommand(view, 32780);
    EXPECT_EQ(form->GetNodeCount(), 19) << "a command sent anyway does nothing";

    d.doc.m_pActiveForm = nullptr;
    EXPECT_FALSE(Offered(view, 32771));
    EXPECT_FALSE(Offered(view, 32811));
}

TEST(ZarnViewGrid, WithoutAMarkedLineTheDeletesWorkBesideTheActiveCell)
{
    GridDocument d(nullptr);
    EXPECT_FALSE(Offered(d.view, 32785)) << "nothing lies left of the first cell";
    EXPECT_FALSE(Offered(d.view, 32787));
    ASSERT_TRUE(Offered(d.view, 32786));
    RunCommand(d.view, 32786); // 右列: the column right of the active cell's right side
    EXPECT_EQ(d.form->GetNodeCount(), 12);
    EXPECT_EQ(d.form->GetActiveNode(), 0);
    POINT br{};
    d.form->GetBottomRightPosition(&br);
    EXPECT_EQ(CPoint(br), CPoint(136, 106));
    EXPECT_EQ(d.form->GetLineSelState(), 0) << "the side's line was marked only for the command";
}

TEST(ZarnViewGrid, GrowthIsCheckedAgainstTheViewsScrollLimit)
{
    GridDocument d(nullptr);
    CTableForm* form = d.form;
    CDC* dc = d.view->GetDC();
    d.view->OnPrepareDC(dc);
    form->SetDC(dc);
    // The last form's bottom, the growth and a screen's height must stay within 0x7F00.
    const int room = 0x7F00 - d.view->GetLastFormBottom() - d.view->GetScreenHeight();
    ClearRecordedMessages();
    EXPECT_EQ(form->CanGrowDown(room), 1);
    EXPECT_TRUE(RecordedMessages().empty());
    form->SetSelectedLine(4, 7);
    EXPECT_EQ(form->InsertRowAtLine(1, room + 1), 0);
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].text, LoadStringById(122));
    EXPECT_EQ(RecordedMessages()[1].text, LoadStringById(119));
    EXPECT_EQ(form->GetNodeCount(), 16);
    form->SetDC(nullptr);
    d.view->ReleaseDC(dc);
}

TEST(ZarnViewGrid, AColumnAddedAtTheLeftKeepsTheEarlierCellsOnTheScreen)
{
    GridDocument d(nullptr);
    for (int i = 0; i < 9; ++i)
        SetNthUnitText(d.form, i, "W");
    d.Repaint();
    const QRect cells(20, 20, 170, 80);
    const QImage before = d.Snapshot().copy(cells);
    RunCommand(d.view, 32771);
    EXPECT_EQ(d.form->GetNodeCount(), 18);
    EXPECT_EQ(d.view->GetScrollPosition().x, 60) << "the view follows the content";
    d.Repaint();
    EXPECT_EQ(d.Snapshot().copy(cells), before);
    POINT tl{};
    d.form->GetTopLeftPosition(&tl);
    EXPECT_EQ(CPoint(tl), CPoint(16, 16)) << "the form keeps its place in the document";
}

TEST(ZarnViewGrid, ARowAddedAtTheBottomMovesTheFollowingFormsDown)
{
    GridDocument d(nullptr);
    CTableForm* second = AddFocusedForm<CTableForm>(d.view, 2);
    POINT before{};
    second->GetTopLeftPosition(&before);
    CDC* dc = d.view->GetDC();
    d.list.ActivateForm(dc, d.form, 1);
    d.form->SetDC(nullptr);
    d.view->ReleaseDC(dc);
    ASSERT_EQ(d.view->GetCurrentForm(), d.form);

    RunCommand(d.view, 32775); // 于表底
    POINT after{};
    second->GetTopLeftPosition(&after);
    EXPECT_EQ(after.y - before.y, 30);
    POINT bottom{};
    d.form->GetBottomRightPosition(&bottom);
    EXPECT_LT(bottom.y, after.y) << "the forms do not overlap";

    // A row at the top grows the form downwards as well.
    RunCommand(d.view, 32774); // 于表顶
    second->GetTopLeftPosition(&before);
    EXPECT_EQ(before.y - after.y, 30);
    d.form->GetBottomRightPosition(&bottom);
    EXPECT_LT(bottom.y, before.y);
}

TEST(ZarnViewGrid, SplittingIntoAGridTakesItsCountsFromTheDialog)
{
    GridDocument d(nullptr);
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        for (QLineEdit* edit : dlg->findChildren<QLineEdit*>())
            edit->setText(edit->property("ctrlId").toInt() == 1175 ? "2" : "3");
        for (QPushButton* button : dlg->findChildren<QPushButton*>())
            if (button->property("ctrlId").toInt() == 1)
                button->click();
    });
    RunCommand(d.view, 32792);
    EXPECT_EQ(d.form->GetNodeCount(), 24);
    RECT rc;
    ASSERT_TRUE(d.form->GetActiveCellRect(&rc));
    EXPECT_EQ(CRect(rc), CRect(16, 16, 36, 31));
}
