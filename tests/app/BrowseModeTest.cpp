// Browse mode around its hosted views, offscreen: entering it over the
// designer's document window and leaving it by closing the frame, the browse
// preview's menu, keys and routing, the trend chart's place among the hosted
// views, the respond button of event and statistics forms, and the document
// window's closing order.
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "view/ZarnView.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/EventForm.h"
#include "forms/StatForm.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/ToolBar.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using RespondButtonOnScreen::Enabled;

// The image index comes back through the pointer. Callers preset it to -1, so an index that was
// not written fails their comparison.
CString RespondText(CMainFrame* frame, int* image) { return RespondButtonOnScreen::Text(frame, image); }

using BrowseModeTest = AppTest::ProgramTest;

// The runtime on the bundled example with a table's form open.
class HostedViewsTest : public ExampleProgramTest {
protected:
    // The base class has to start the program before a table can be opened. If Open does not
    // return 1, the assertion keeps the test body from running with view unset.
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        ASSERT_EQ(Open("商品"), 1);
    }
};

} // namespace

TEST_F(BrowseModeTest, TheDesignerBrowsesOverItsDocumentWindowAndClosingBringsItBack)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    CView* design = child->GetActiveView();
    ASSERT_NE(design, nullptr);
    CDocument* designDoc = design->GetDocument();
    // Known titles are set on both the document and the frame, because browse mode changes both
    // and the test must see these very texts come back.
    designDoc->SetTitle(CString::FromUtf8("工程1"));
    frame->SetWindowText(CString::FromUtf8("设计系统 - 工程1"));
    // Menu and key table are remembered as handles, so the checks after closing compare identity
    // and not merely that some menu is there.
    const HMENU designMenu = frame->GetMenu()->GetSafeHmenu();
    const HACCEL designKeys = frame->m_hAccelTable;
    ASSERT_TRUE(frame->MainToolBar().IsWindowVisible());

    // The second round shows that leaving restores enough to enter again, and that the state saved
    // on entry is not that of an earlier browse.
    for (int round = 0; round < 2; ++round) {
        frame->SendMessage(WM_COMMAND, Cmd::kBrowseView, 0);
        ASSERT_TRUE(frame->IsBrowseMode()) << round;
        CString title;
        frame->GetWindowText(title);
        EXPECT_EQ(title, LoadStringById(ResId::kStrAppTitle));
        // The document's own title is emptied while browsing; line by line with the frame's title
        // it must return on close.
        EXPECT_EQ(designDoc->GetTitle(), CString());
        EXPECT_FALSE(frame->MainToolBar().IsWindowVisible());
        EXPECT_NE(frame->GetMenu()->GetSafeHmenu(), designMenu) << "the browse menu";
        EXPECT_EQ(frame->m_hAccelTable, LoadAccelerators(ResId::kBrowseKeys));
        EXPECT_TRUE(frame->IsBrowseBarUp());
        // Kinds 16 and 48 make the record list and the trend chart, so that closing has these
        // views to take down as well; both getters must give null afterwards.
        ASSERT_NE(frame->SetBrowseViewKind(16), nullptr);
        ASSERT_NE(frame->SetBrowseViewKind(48), nullptr);

        // In browse mode over a document window this message ends the mode, not the frame. Events
        // are then processed so that work left in the queue is done before the state is read.
        frame->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        // An assertion and not an expectation, because the checks that follow use frame, which
        // would be gone if the program had ended.
        ASSERT_EQ(m_app->m_pMainWnd, frame) << "the frame stays: it had document windows";
        EXPECT_FALSE(frame->IsBrowseMode());
        EXPECT_EQ(frame->GetBrowseView(), nullptr);
        EXPECT_EQ(frame->GetRecordList(), nullptr);
        EXPECT_EQ(frame->GetTrendView(), nullptr);
        frame->GetWindowText(title);
        EXPECT_EQ(U(title), "设计系统 - 工程1");
        EXPECT_EQ(U(designDoc->GetTitle()), "工程1");
        EXPECT_TRUE(frame->MainToolBar().IsWindowVisible());
        EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), designMenu);
        EXPECT_EQ(frame->m_hAccelTable, designKeys);
        EXPECT_FALSE(frame->Rulers().IsShown());
        EXPECT_FALSE(frame->IsBrowseBarUp());
        // The same child frame and the same view must be active again, not new ones made in their
        // place.
        EXPECT_EQ(frame->MDIGetActive(), child);
        EXPECT_EQ(child->GetActiveView(), design);
    }
}

TEST_F(BrowseModeTest, TheRuntimeClosesInOneGoFromBrowseMode)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsBrowseMode());
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    // The frame pointer is not used after the close; the application's main window being null is
    // the only evidence needed.
    EXPECT_EQ(m_app->m_pMainWnd, nullptr) << "nothing to go back to: the program ends";
}

TEST_F(HostedViewsTest, ABrowsePreviewTakesTheMenuAndKeysAndClosingEndsOnlyThePreview)
{
    const HMENU menu = frame->GetMenu()->GetSafeHmenu();
    const HACCEL keys = frame->m_hAccelTable;
    ASSERT_EQ(keys, LoadAccelerators(ResId::kBrowseKeys));
    // Both ways out: the preview's own close, and closing the frame.
    for (UINT message : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
        // The second pass starts from what the first one left, so an incomplete return from the
        // preview would also upset the next start.
        ASSERT_TRUE(frame->BeginBrowsePreview());
        EXPECT_EQ(frame->GetMenu(), nullptr);
        EXPECT_EQ(frame->m_hAccelTable, LoadAccelerators(ResId::kPreviewKeys));
        ASSERT_NE(frame->GetControlBar(ResId::kPreviewBar), nullptr);
        // Command routing must reach the form view although the preview covers it, and the
        // preview's own close command must be offered at the same time.
        EXPECT_TRUE(Enabled(frame, Cmd::kCloseBrowse)) << "the hidden form view still answers";
        EXPECT_TRUE(Enabled(frame, AFX_ID_PREVIEW_CLOSE));

        // One call serves both ways out: WM_COMMAND carries the preview's close id in its first
        // parameter, and WM_CLOSE carries 0.
        frame->SendMessage(message, message == WM_COMMAND ? AFX_ID_PREVIEW_CLOSE : 0, 0);
        QApplication::processEvents();
        ASSERT_EQ(m_app->m_pMainWnd, frame);
        EXPECT_TRUE(frame->IsBrowseMode());
        EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
        // The form view must be active and visible again; being the browse view alone would not
        // give it back the commands and the screen.
        EXPECT_EQ(frame->GetActiveView(), view);
        EXPECT_TRUE(view->IsWindowVisible());
        EXPECT_EQ(frame->GetMenu()->GetSafeHmenu(), menu);
        EXPECT_EQ(frame->m_hAccelTable, keys);
        EXPECT_EQ(frame->GetControlBar(ResId::kPreviewBar), nullptr);
    }
}

TEST_F(HostedViewsTest, TheTrendChartTakesTheShownPlaceAndGivesItBack)
{
    ASSERT_TRUE(frame->Rulers().IsShown());
    auto* trend = dynamic_cast<CTrendView*>(frame->SetBrowseViewKind(48));
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(frame->GetViewKind(), 48);
    EXPECT_EQ(frame->GetHostedView(), trend);
    EXPECT_EQ(frame->GetActiveView(), trend);
    // The view on show holds AFX_IDW_PANE_FIRST, and the one it replaces moves to another pane id.
    // Here the form view goes to the first id plus 2; later the chart goes to plus 1 when the
    // record list replaces it.
    EXPECT_EQ(trend->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(view->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST + 2));
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_EQ(view->GetBrowseForm(), nullptr) << "the form view closed its form";
    EXPECT_FALSE(frame->Rulers().IsShown());

    // Asking for the kind already shown returns the same view and changes no pane ids. The save
    // check counter going to 1 is the visible effect.
    EXPECT_EQ(frame->SetBrowseViewKind(48), trend);
    EXPECT_EQ(trend->GetSaveChecks(), 1) << "the kind shown only saves";

    // A query confirmed while the chart is shown is answered with exactly one message box, whose
    // text is string 493.
    frame->GetQueryCombo()->SetEditText(CString::FromUtf8("库存"));
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(493));

    ASSERT_NE(frame->SetBrowseViewKind(16), nullptr);
    EXPECT_EQ(trend->GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST + 1)) << "it takes the id the record list had";
    // Kind 32 is the form view. It comes back as the same object, since switching hides the views
    // and keeps them.
    EXPECT_EQ(frame->SetBrowseViewKind(32), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(frame->Rulers().IsShown()) << "the chart and the list in between keep the rulers wanted";
    EXPECT_EQ(frame->RulersShown(), 1);
    EXPECT_EQ(frame->SetBrowseViewKind(48), trend) << "made once, then kept";
}

TEST_F(HostedViewsTest, TheRespondButtonOfEventAndStatisticsFormsSaysWhatTheyAsk)
{
    CZarnDoc* doc = view->GetDocument();
    // The forms below are local objects put in place of the active one, so this pointer has to be
    // restored before the test ends, or the document would keep pointing at a destroyed form. Only
    // EXPECT checks stand in between, so a failure does not skip the restoring.
    CTableForm* shown = doc->m_pActiveForm;
    // text is a string id and image an index into the button pictures. For the change event, 浏览更改
    // gives text 500 and a disabled button, while 条件更改 gives 728 and an enabled one; the picture
    // is 9 for both.
    struct Case {
        const char* kind;
        const char* mode;
        UINT text;
        int image;
        bool enabled;
    } const cases[] = {
        // A form without records stands on its new-record row, unchanged.
        {"添加事件", "允许更改", 499, 6, false}, {"添加事件", "", 499, 6, false},
        {"更改事件", "浏览更改", 500, 9, false}, {"更改事件", "条件更改", 728, 9, true},
        {"删除事件", "浏览删除", 502, 15, false}, {"删除事件", "条件删除", 727, 15, true},
    };
    for (const Case& c : cases) {
        CEventForm form(view, nullptr, 1.0f, CString::FromUtf8(c.kind), CString::FromUtf8(c.mode));
        doc->m_pActiveForm = &form;
        EXPECT_EQ(Enabled(frame, Cmd::kRespond), c.enabled) << c.kind << c.mode;
        int image = -1;
        EXPECT_EQ(RespondText(frame, &image), LoadStringById(c.text)) << c.kind << c.mode;
        EXPECT_EQ(image, c.image) << c.kind << c.mode;
        // The command is sent whether or not the button is enabled. The check at the end then
        // shows that none of these presses raised a message box.
        frame->SendMessage(WM_COMMAND, Cmd::kRespond, 0);
    }
    {
        // Another mode keeps the picture and names the event.
        CEventForm form(view, nullptr, 1.0f, CString::FromUtf8("更改事件"), CString());
        doc->m_pActiveForm = &form;
        EXPECT_FALSE(Enabled(frame, Cmd::kRespond));
        int image = -1;
        EXPECT_EQ(RespondText(frame, &image), LoadStringById(501));
        // 15 is the picture left by the last case of the table, a delete event, and not the 9 of a
        // change event. Reordering the table would change this number.
        EXPECT_EQ(image, 15);
    }
    {
        CStatForm form(view, nullptr, 1.0f);
        doc->m_pActiveForm = &form;
        // Both commands must be refused for a statistics form; the second is sent anyway further
        // down, to show that it raises no message box.
        for (UINT id : {UINT(Cmd::kRespond), 33134u})
            EXPECT_FALSE(Enabled(frame, id));
        int image = -1;
        EXPECT_EQ(RespondText(frame, &image), LoadStringById(511));
        EXPECT_EQ(image, 12);
        frame->SendMessage(WM_COMMAND, 33134, 0);
    }
    doc->m_pActiveForm = shown;
    EXPECT_TRUE(recorder.boxes.empty());
}

namespace {

// Notes what the document window still is when the view hears WM_CLOSE.
class ClosingView : public CView {
public:
    // The flag belongs to the test and is only pointed at, so it has to outlive the view.
    explicit ClosingView(bool* frameThere) : m_frameThere(frameThere) {}
    void OnDraw(CDC*) override {}
    // The flag is written before the base class handles the message, because closing may take the
    // view away. Both a parent frame and its window handle are required, so a frame object whose
    // window is already gone counts as not there.
    void OnClose() override
    {
        *m_frameThere = GetParentFrame() && GetParentFrame()->GetSafeHwnd();
        CView::OnClose();
    }

private:
    bool* m_frameThere;
};

} // namespace

TEST_F(BrowseModeTest, ADocumentWindowClosesItsActiveViewFirst)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    auto* child = new CChildFrame;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                              frame));
    // Starts as false, so the test fails both when the view hears no WM_CLOSE and when it hears it
    // too late.
    bool frameThere = false;
    auto* view = new ClosingView(&frameThere);
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child,
                             AFX_IDW_PANE_FIRST, nullptr));
    // Being a child window is not enough: the frame closes the view it knows as active, so this
    // has to come before DestroyWindow.
    child->SetActiveView(view, FALSE);
    child->DestroyWindow();
    EXPECT_TRUE(frameThere);
}

TEST_F(BrowseModeTest, ADocumentWindowsPreviewHidesTheProjectWindowOnlyWhileItLasts)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    // Either a successful show or a window that already exists will do; what matters is that the
    // dock window can be used below.
    ASSERT_TRUE(frame->ShowProjectWindow(TRUE, FALSE) || frame->GetProjectWindow());
    CZarnDockWnd* dock = frame->GetProjectWindow();
    ASSERT_TRUE(dock->IsWindowVisible());
    // The false round guards against a preview that simply shows the project window on leaving:
    // one hidden beforehand must stay hidden.
    for (bool shownBefore : {true, false}) {
        frame->ShowControlBar(dock, shownBefore, FALSE);
        frame->OnSetPreviewMode(TRUE);
        EXPECT_FALSE(dock->IsWindowVisible());
        frame->OnSetPreviewMode(FALSE);
        // The BOOL is turned into a bool first, so that any nonzero value counts as visible.
        EXPECT_EQ(dock->IsWindowVisible() != FALSE, shownBefore);
    }
}

// A printer writing PDF stands in for the default printer.
TEST_F(BrowseModeTest, TheRulersInSightTakeThePrintersOrientation)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->Rulers().Exists());
    // Two different orientations are read in turn, so a ruler that kept one fixed value would fail
    // in one of the rounds.
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
        // setup works on the address of printer, so it is declared after it and is destroyed
        // first.
        CPrintSetup setup(&printer);
        m_app->ReadPrinterDefaults(&setup);
        // Portrait is reported as 1 and landscape as 2, so the rounds expect 2 and then 1.
        EXPECT_EQ(frame->GetRulerOrientation(), orientation == QPageLayout::Portrait ? 1 : 2);
    }
}
