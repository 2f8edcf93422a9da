// The form view's small services: a form opened for browsing starts clean,
// the idle step recalculates what depends on the active unit, and an Alt
// key or the focus leaving the program closes the main frame's popups.
#include "app/PictureViewWnd.h"
#include "calc/MsgBatch.h"
#include "grid/FormPopups.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"
#include "tests/grid/FormTestSupport.h"
#include "units/Unit.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

class ViewServices : public ExampleProgramTest {};

// A record-hint popup that only says whether it shows.
class ShownHint : public IRecordHintPopup {
public:
    int IsVisible() override { return visible; }
    void AcceptCurrent() override {}
    void PageUp() override {}
    void PageDown() override {}
    void MoveUp() override {}
    void MoveDown() override {}
    void HidePopup() override { visible = 0; }
    int visible = 1;
};

} // namespace

// Edits and their undo steps from before do not make the opened form look
// changed: the "*" leaves the title and nothing is left to undo.
TEST_F(ViewServices, AFormOpenedForBrowsingStartsUnmodified)
{
    ASSERT_EQ(Open("商品"), 1);
    CZarnDoc* doc = view->GetDocument();
    doc->MarkModified(TRUE);
    doc->NotePendingChange();
    const BYTE step[] = {1, 2, 3, 4};
    view->PushUndoData(step, sizeof step);
    ASSERT_TRUE(doc->GetUndoLog().CanUndo());
    ASSERT_EQ(Open("订单明细"), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->GetUndoLog().CanUndo());
    EXPECT_FALSE(doc->HasPendingChange());
}

// An Alt key in the form view closes the record-hint popup and the picture
// viewer before the key goes on.
TEST_F(ViewServices, AnAltKeyClosesThePopups)
{
    ASSERT_EQ(Open("商品"), 1);
    ShownHint hint;
    FormPopups::Register(nullptr, &hint);
    CPictureViewWnd* viewer = frame->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    viewer->ShowWindow(SW_SHOW);
    ASSERT_NE(frame->GetShownPictureView(), nullptr);
    view->SendMessage(WM_SYSKEYDOWN, VK_MENU, 0);
    FormPopups::Register(nullptr, nullptr);
    EXPECT_EQ(hint.visible, 0);
    EXPECT_EQ(frame->GetShownPictureView(), nullptr) << "the viewer closed";
}

// Another program's window taking the focus closes the popups; the focus
// going to one of the program's own windows, such as the picture viewer,
// leaves them.
TEST_F(ViewServices, TheFocusLeavingTheProgramClosesThePopups)
{
    ASSERT_EQ(Open("商品"), 1);
    CPictureViewWnd* viewer = frame->GetPictureViewWnd();
    ASSERT_NE(viewer, nullptr);
    ShownHint hint;
    FormPopups::Register(nullptr, &hint);
    viewer->ShowWindow(SW_SHOW);
    view->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(viewer->m_hWnd), 0);
    EXPECT_EQ(hint.visible, 1) << "into the picture viewer";
    EXPECT_NE(frame->GetShownPictureView(), nullptr);

    // Another program's window (a window the program did not make) comes to the front.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(CWnd::GetActiveWindow(), nullptr);
    view->SendMessage(WM_KILLFOCUS, 0, 0);
    FormPopups::Register(nullptr, nullptr);
    EXPECT_EQ(hint.visible, 0);
    EXPECT_EQ(frame->GetShownPictureView(), nullptr) << "the viewer closed";
}

// The idle step brings a sum up to date with a value its active unit got
// without being recalculated.
TEST(ViewIdleRecalc, TheIdleStepRecalculatesWhatDependsOnTheActiveUnit)
{
    ShownDocumentOf<CTableForm> d(nullptr);
    SetNthUnitText(d.form, 0, "2");
    SetNthUnitText(d.form, 1, "5");
    d.form->SetActive(2, 1);
    d.form->SelectUnit(0);
    d.form->SelectUnit(1);
    d.view->OnCmdMsg(32818, CN_COMMAND, nullptr, nullptr); // 求和
    ASSERT_EQ(NthUnit(d.form, 2)->GetText(), CString("7.00"));
    d.form->ClearUnitSelection(1);
    d.form->SetActive(0, 1);
    SetNthUnitText(d.form, 0, "10");
    ASSERT_EQ(NthUnit(d.form, 2)->GetText(), CString("7.00"));
    d.view->RecalcOnIdle();
    EXPECT_EQ(NthUnit(d.form, 2)->GetText(), CString("15.00"));
}
