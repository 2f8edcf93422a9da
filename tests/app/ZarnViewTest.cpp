// The form view: a document's forms drawn in a scroll view, keys, wheel and
// timer ticks handed to the current form, and the guards that keep the
// selection frame and the caret off the screen while an update runs.
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/ScrollBar.h"
#include "grid/PrintRepeatItem.h"
#include "platform/gdi/Dib.h"
#include "platform/ui/PrintInfo.h"
#include "platform/core/MessageBox.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/project/WhitePage.h"
#include "tests/app/ShownDocument.h"
#include "units/Unit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A plain form that counts the timer ticks it gets and whether it had a DC
// then, and keeps the characters that reach it.
class TickForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    // The count goes up and the DC is looked at before the base class runs, so both numbers
    // describe the state in which the tick arrived.
    void OnTimerTick() override
    {
        ++ticks;
        // The comparison adds 0 or 1. After 2 ticks of which one came without a DC this holds 1,
        // so a test compares it with ticks to see that no tick lacked one.
        ticksWithDC += GetDC() != nullptr;
        CTableForm::OnTimerTick();
    }
    // The character is kept before the base class handles it, so it counts as having reached the
    // form even if the base does nothing with it. OnKeyDown records presses the same way.
    int OnChar(UINT ch) override
    {
        chars.push_back(ch);
        return CTableForm::OnChar(ch);
    }
    int OnKeyDown(UINT key) override
    {
        keys.push_back(key);
        return CTableForm::OnKeyDown(key);
    }
    // Only the record is kept; the base class is not called, so activation has no other effect on
    // this form.
    void NotifyViewActivation(BOOL activate) override { activations.push_back(activate); }
    void RedrawForm(CDC* dc, const RECT* context, int drawAll) override
    {
        ++redraws;
        // This counts a redraw only when host is set and has a clip region at that moment. While
        // host is null it stays 0 however often the form is redrawn.
        redrawsClippedToUpdate += host && host->GetFormClipRgn() != nullptr;
        CTableForm::RedrawForm(dc, context, drawAll);
    }
    // Not owned. A test that compares redrawsClippedToUpdate with redraws must point this at the
    // view first.
    IFormHostView* host = nullptr;
    int redraws = 0;
    int redrawsClippedToUpdate = 0;
    int ticks = 0;
    int ticksWithDC = 0;
    std::vector<UINT> chars;
    std::vector<UINT> keys;
    std::vector<BOOL> activations;
};

using ShownDocument = ShownDocumentOf<TickForm>;

// The alpha byte is left out of the comparison, so a surface format that fills it differently does
// not change the answer.
bool IsWhite(QRgb p) { return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255; }

TEST(ZarnView, ANewDocumentsFormShows)
{
    ShownDocument d(nullptr);
    // What shows now is what the view's paint draws.
    d.view->GetSurface()->fill(Qt::white);
    // The surface was filled white just before, so ink found afterwards comes from this paint and
    // not from an earlier one.
    d.Repaint();
    const QImage shot = d.Snapshot();
    // The form stands at (16, 16), 180 x 90: its top line crosses x = 100.
    int inked = 0;
    // Column 130 lies between the form's left edge at 16 and its right edge at 196. The ten rows
    // 12 to 21 enclose the top edge at y = 16 with some room, so the test does not depend on the
    // line's exact row or thickness.
    for (int y = 12; y < 22; ++y)
        inked += !IsWhite(shot.pixel(130, y));
    EXPECT_GT(inked, 0) << "the form's top line is drawn";
    // The form ends at x = 196 and y = 106, so this point is clear of it in both directions.
    EXPECT_TRUE(IsWhite(shot.pixel(300, 250))) << "nothing is drawn beside the form";
    EXPECT_EQ(d.view->GetCurrentForm(), d.form);
}

TEST(ZarnView, TypingAndTabReachTheFormThroughTheView)
{
    ShownDocument d(nullptr);
    ASSERT_EQ(d.form->GetActiveNode(), 0);
    d.Key(Qt::Key_unknown, "a");
    d.Key(Qt::Key_unknown, "b");
    CUnit* first = d.form->GetActiveUnit();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), CString("ab"));

    // Tab is sent with its character as well as its key code. The press has to move the active
    // cell while the character has to be dropped, which the next two checks tell apart.
    d.Key(Qt::Key_Tab, "\t");
    EXPECT_EQ(d.form->GetActiveNode(), 1) << "Tab moves to the next cell";
    EXPECT_EQ(first->GetText(), CString("ab")) << "the Tab character is not typed";
    EXPECT_EQ(d.form->GetDC(), nullptr) << "no form keeps the handler's DC";
}

TEST(ZarnView, TheFocusComingBackGivesTheActiveUnitItsCaretAgain)
{
    ShownDocument d(nullptr);
    // The event goes straight to the client widget, so the test does not depend on the window
    // system really granting the focus.
    const auto focusIn = [&] {
        QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(d.view->GetClientWidget(), &e);
    };
    focusIn();
    d.Key(Qt::Key_unknown, "a");
    Caret& caret = Caret::Instance();
    ASSERT_EQ(caret.Owner(), d.view);
    // The position is taken after a character was typed. A caret that came back at the start of
    // the cell would therefore fail the comparison below.
    const CPoint at = caret.Pos();
    caret.Destroy(); // as when another window took the focus

    focusIn();
    EXPECT_EQ(caret.Owner(), d.view);
    EXPECT_EQ(caret.Pos(), at) << "behind the typed character";
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

TEST(ZarnView, TheCurrentFormHearsOfTheViewsActivation)
{
    ShownDocument d(nullptr);
    d.view->OnActivateView(FALSE, nullptr, d.view);
    d.view->OnActivateView(TRUE, d.view, nullptr);
    // Comparing the whole list checks the order too, and that each call of OnActivateView reached
    // the form exactly once.
    EXPECT_EQ(d.form->activations, (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

TEST(ZarnView, TheWheelScrollsTheViewOverAForm)
{
    ShownDocument d(nullptr, 40); // 1200 pixels high in a 300-pixel view
    ASSERT_EQ(d.view->GetScrollPosition().y, 0);
    ASSERT_GT(d.view->GetTotalSize().cy, 1200) << "the form's extent sets the scroll sizes";
    // One wheel notch is 120, and a negative value turns towards the user. Only the direction is
    // checked, not how many pixels a notch is worth.
    d.Wheel(-120); // towards the user: down
    const int down = d.view->GetScrollPosition().y;
    EXPECT_GT(down, 0);
    d.Wheel(120);
    EXPECT_EQ(d.view->GetScrollPosition().y, 0);

    // Without a current form the wheel is ignored.
    d.doc.m_pActiveForm = nullptr;
    // The view stands at its top here, so only a downward turn could show a wrong movement; an
    // upward one would leave 0 in either case.
    d.Wheel(-120);
    EXPECT_EQ(d.view->GetScrollPosition().y, 0);
}

TEST(ZarnView, TheGuardsHideTheFrameAndTheCaretWhileAnUpdateRuns)
{
    ShownDocument d(nullptr);
    // The counter is static and so shared by all forms. At 1 the frame is on the screen, and the
    // guards below count down from there.
    ASSERT_EQ(CTableForm::s_nUpdateCounter, 1) << "the focused form's frame is shown";
    CDC* dc = d.view->GetDC();
    d.view->OnPrepareDC(dc);
    // The form gets the prepared DC by hand, since no message handler is running that would lend
    // it one. The outer update guard is given only the form, while the inner one gets the DC
    // itself.
    d.form->SetDC(dc);
    Caret& caret = Caret::Instance();
    caret.Create(d.view, 2, 16, false);
    // Later checks are relative to this count, so they hold whatever count a new caret starts
    // with.
    const int hidden = caret.HideCount();
    const QImage shown = d.Snapshot();
    {
        // Locals end in reverse order, so when this scope closes the update guard puts the frame
        // back first and the caret guard lets the caret go after it.
        CCaretGuard outerCaret(d.view);
        CUpdateGuard outer(d.form);
        const QImage erased = d.Snapshot();
        EXPECT_NE(erased, shown) << "the frame is erased";
        {
            CCaretGuard innerCaret(d.view);
            CUpdateGuard inner(&d.list, dc);
            // Each guard takes one off: 1 becomes 0 with the outer guard and -1 with the inner
            // one. When the inner guard ends the counter is back at 0, not yet 1, which is why the
            // frame stays erased.
            EXPECT_EQ(CTableForm::s_nUpdateCounter, -1);
            EXPECT_EQ(caret.HideCount(), hidden + 2);
        }
        EXPECT_EQ(d.Snapshot(), erased) << "the inner guard's end draws nothing";
        EXPECT_EQ(caret.HideCount(), hidden + 1) << "the caret stays hidden until the outer guard ends";
    }
    EXPECT_EQ(CTableForm::s_nUpdateCounter, 1);
    // Comparing whole pictures catches a frame that was drawn an even number of times and so
    // cancelled itself, as well as one left out.
    EXPECT_EQ(d.Snapshot(), shown) << "one frame again, not zero or two";
    EXPECT_EQ(caret.HideCount(), hidden);
    caret.Forget(d.view);
    // The form lets go of the DC before the view releases it; in the other order the form would
    // hold a DC that is already given back.
    d.form->SetDC(nullptr);
    d.view->ReleaseDC(dc);
}

TEST(ZarnView, CommandsOfLaterWorkAreGreyedAndEscCancels)
{
    ShownDocument d(nullptr);
    const struct {
        UINT id;
        BOOL enabled;
    } cases[] = {
        {Cmd::kEscape, TRUE}, {32769, FALSE}, {57643, FALSE}, {Cmd::kNextRecord, FALSE}, {Cmd::kFind, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CTestCmdUI ui;
        ui.m_nID = c.id;
        // As in MFC, TRUE asks for an item that nobody handles to be disabled, so a command the
        // view has no handler for ends up greyed as well.
        ui.DoUpdate(d.view, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.enabled);
    }
    EXPECT_TRUE(d.view->OnCmdMsg(Cmd::kEscape, CN_COMMAND, nullptr, nullptr));
}

TEST(ZarnView, APaintDrawsOnlyTheFormsItsUpdateAreaMeets)
{
    ShownDocument d(nullptr);
    // Needed before the first paint, or the form could not see the view's clip region and
    // redrawsClippedToUpdate would stay 0.
    d.form->host = d.view;
    const struct {
        CRect damaged;
        bool drawn;
    } cases[] = {
        {CRect(100, 20, 120, 40), true}, // over the form at (16, 16), 180 x 90
        {CRect(300, 200, 340, 240), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged.left);
        // Both counters start again for each case, so the second rectangle is not credited with
        // redraws of the first.
        d.form->redraws = d.form->redrawsClippedToUpdate = 0;
        d.view->InvalidateRect(&c.damaged, FALSE);
        // The paint happens inside this call, so the counters can be read right after it.
        d.view->UpdateWindow();
        EXPECT_EQ(d.form->redraws > 0, c.drawn);
        // In the case that draws nothing both sides are 0; the check has its weight in the first
        // case, where every redraw must have seen the clip region.
        EXPECT_EQ(d.form->redrawsClippedToUpdate, d.form->redraws) << "forms clip to the update region";
        EXPECT_EQ(d.view->GetFormClipRgn(), nullptr) << "outside a paint forms remove their clip";
        EXPECT_EQ(d.form->GetDC(), nullptr) << "no form keeps the paint's DC";
    }
}

TEST(ZarnView, ClicksLandOnTheCellUnderThePointerWhenScrolled)
{
    ShownDocument d(nullptr, 40);
    const auto click = [&](int x, int y) {
        d.view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); // the form's pointer shape arms the press
        d.view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        d.view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return d.form->GetActiveNode();
    };
    // The form starts at y = 16 and its 40 rows take 1200 pixels, 30 each. So y = 85 is 69 pixels
    // into the form, and 69 / 30 gives row index 2, the third row.
    const int unscrolled = click(106, 85); // the second column of the third row
    ASSERT_GT(unscrolled, 2);
    // Without this step the cell would still be active from the first click, and the last check
    // would pass even if the scrolled click did nothing.
    click(20, 20); // back to the first cell
    d.view->ScrollToPosition(CPoint(0, 60));
    // With the view scrolled by 60, screen y = 25 is logical y = 85, the point of the first click.
    EXPECT_EQ(click(106, 25), unscrolled) << "the same logical point two rows higher on the screen";
    EXPECT_EQ(d.form->GetDC(), nullptr);
}

TEST(ZarnView, FormsReadBeforeTheViewExistedShowAfterItsInitialUpdate)
{
    std::vector<BYTE> image;
    {
        // The source lives only in this inner block. Its document and view are gone before the
        // bytes are read back, so the loaded form cannot lean on them.
        ShownDocument source(nullptr, 40);
        DWORD size = 0;
        void* block = source.doc.BuildFormBlob(&size);
        ASSERT_NE(block, nullptr);
        // The bytes are copied out because the block belongs to the caller, who has to release it
        // with free, not delete.
        image.assign(static_cast<BYTE*>(block), static_cast<BYTE*>(block) + size);
        free(block);
    }
    CZarnDoc doc;
    ASSERT_EQ(doc.LoadFormFromBlob(image.data(), DWORD(image.size()), 0, 0), 1);
    CTableForm* form = doc.m_pActiveForm;
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->GetView(), nullptr);

    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "document", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CRect rc;
    frame->GetClientRect(&rc);
    CCreateContext context;
    // The context is how the new view learns its document. Without it the view is in the state of
    // the test further down that has no document.
    context.m_pCurrentDoc = &doc;
    auto* view = new CZarnView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, frame, AFX_IDW_PANE_FIRST, &context));
    // Called by hand, as no document template is at work here to do it. Until this call the loaded
    // form has no view, as checked above.
    view->OnInitialUpdate();
    EXPECT_EQ(form->GetView(), static_cast<IFormHostView*>(view)) << "the refresh gave the forms their view";
    EXPECT_EQ(form->GetDC(), nullptr);
    EXPECT_GT(view->GetTotalSize().cy, 1200) << "the scroll sizes cover the forms";
    view->GetSurface()->fill(Qt::white);
    view->Invalidate(FALSE);
    view->UpdateWindow();
    int inked = 0;
    for (int y = 12; y < 22; ++y)
        inked += !IsWhite(view->GetSurface()->pixel(130, y));
    EXPECT_GT(inked, 0) << "the form's top line is drawn";
    // The document is a local of this test, so the window and its view are taken down while it
    // still exists.
    frame->DestroyWindow();
}

TEST(ZarnView, KeysThatActAsPressesNeverReachTheFormAsCharacters)
{
    ShownDocument d(nullptr);
    const struct {
        UINT ch;
        bool reaches;
    } chars[] = {{8, false}, {9, false}, {13, false}, {27, false}, {'a', true}, {'5', true}};
    // The message is sent without a key event before it, so the result shows what the character
    // handler alone lets through. Codes 8, 9, 13 and 27 are Backspace, Tab, Enter and Esc.
    for (const auto& c : chars) {
        SCOPED_TRACE(c.ch);
        d.form->chars.clear();
        d.view->SendMessage(WM_CHAR, c.ch, 1);
        // The list must equal exactly this one character, so a printable character delivered twice
        // fails as well as one that is lost.
        EXPECT_EQ(d.form->chars == std::vector<UINT>{c.ch}, c.reaches);
    }
    // The same keys come to the form as presses; Esc cancels in the view instead.
    const struct {
        UINT key;
        bool reaches;
    } keys[] = {{VK_BACK, true}, {VK_TAB, true}, {VK_RETURN, true}, {VK_ESCAPE, false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        d.form->keys.clear();
        d.view->SendMessage(WM_KEYDOWN, k.key, 1);
        EXPECT_EQ(d.form->keys == std::vector<UINT>{k.key}, k.reaches);
        EXPECT_EQ(d.form->GetDC(), nullptr);
    }
}

TEST(ZarnView, ScrollBarsForTheFormsAreMadeHidden)
{
    ShownDocument d(nullptr);
    const struct {
        CWnd* bar;
        int id;
        bool vertical;
    } cases[] = {
        {d.view->GetRecordScrollBar(), 266, true},
        {d.view->GetRecordScrollBarAlt(), 266, true},
        {d.view->GetDlgItem(460), 460, true},
        {d.view->GetDlgItem(461), 461, false},
    };
    // The two record bars carry the same id, 266, so a lookup by id could not tell them apart;
    // they come from their own getters, and only 460 and 461 are looked up by number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto* bar = dynamic_cast<CScrollBar*>(c.bar);
        ASSERT_NE(bar, nullptr);
        // Hidden is not the same as missing: each bar must already have its window, so that it can
        // be shown later without being created.
        ASSERT_NE(bar->GetSafeHwnd(), nullptr);
        EXPECT_EQ(bar->GetDlgCtrlID(), c.id);
        EXPECT_EQ(bool(bar->IsVertical()), c.vertical);
        EXPECT_FALSE(bar->IsWindowVisible());
    }
}

TEST(ZarnView, AShownRecordBarTakesTheWheelUnlessAButtonIsHeld)
{
    ShownDocument d(nullptr, 40);
    CScrollBar* bar = d.view->GetRecordScrollBar();
    bar->ShowWindow(SW_SHOW);
    ASSERT_TRUE(bar->IsWindowVisible());
    d.Wheel(-120);
    EXPECT_EQ(d.view->GetScrollPosition().y, 0) << "the records move, not the view";

    const LPARAM at = MAKELPARAM(100, 100);
    // The low word holds the buttons and the high word the signed turn. Going through SHORT and
    // WORD keeps -120 as the 16 bits 0xFF88, so its sign does not spill over the button flags.
    d.view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, WORD(SHORT(-120))), at);
    EXPECT_GT(d.view->GetScrollPosition().y, 0) << "with a button held the view scrolls";

    // The form shows its bar again where it belongs after a size change.
    d.view->MoveWindow(0, 0, 380, 280);
    EXPECT_FALSE(bar->IsWindowVisible());
}

TEST(ZarnView, AViewWithoutADocumentTakesInputHarmlesslyAndHandlesNoCommand)
{
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "bare", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    auto* view = new CZarnView;
    // The null context leaves the view without a document, so every handler below runs with no
    // form list and no current form.
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    view->OnInitialUpdate();
    EXPECT_EQ(view->GetFormList(), nullptr);
    // The same command is handled when a document is there, so the answer depends on the document
    // and not on the id.
    EXPECT_FALSE(view->OnCmdMsg(Cmd::kEscape, CN_COMMAND, nullptr, nullptr));
    const struct {
        UINT message;
        WPARAM wParam;
    } input[] = {
        {WM_CHAR, 'a'},        {WM_KEYDOWN, VK_TAB},      {WM_KEYDOWN, VK_ESCAPE}, {WM_TIMER, 1},
        {WM_LBUTTONDOWN, 0},   {WM_LBUTTONUP, 0},         {WM_LBUTTONDBLCLK, 0},   {WM_RBUTTONDOWN, 0},
        {WM_RBUTTONUP, 0},     {WM_MOUSEMOVE, 0},         {WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(-120)))},
    };
    // Nothing is compared after these messages; the test passes by getting through all of them and
    // the paint that follows.
    for (const auto& m : input)
        view->SendMessage(m.message, m.wParam, MAKELPARAM(20, 20));
    view->Invalidate(FALSE);
    view->UpdateWindow();
    frame->DestroyWindow();
}

// Tests on this fixture start the whole program through m_app, because they need its main frame
// with the timer, status bar and document template. The plain tests above make do with a view in a
// window of their own.
class ZarnViewInFrame : public AppTest::ProgramTest {};

TEST_F(ZarnViewInFrame, TheFramesTimerReachesTheFocusedForm)
{
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                              frame));
    {
        ShownDocument d(child);
        child->SetActiveView(d.view, FALSE);
        // The child is made the active one with d.view as its active view, so the frame's timer
        // has a focused form to deliver its ticks to.
        frame->MDIActivate(child);
        QElapsedTimer t;
        t.start();
        // The loop ends as soon as two ticks came and gives up after 3 seconds, so a missing timer
        // fails the check below instead of hanging the test.
        while (d.form->ticks < 2 && t.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GE(d.form->ticks, 2);
        EXPECT_EQ(d.form->ticksWithDC, d.form->ticks) << "each tick comes with a DC of the view";
        EXPECT_EQ(d.form->GetDC(), nullptr);
        // The window is destroyed inside the block, while the document that d holds is still
        // alive.
        child->DestroyWindow();
    }
}

TEST_F(ZarnViewInFrame, WithoutACurrentFormTheViewPaintsNothingAndPointsToTheProjectWindow)
{
    // Document windows are the designer's: the runtime shows its own view.
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                              frame));
    {
        ShownDocument d(child);
        d.doc.m_pActiveForm = nullptr;
        d.view->GetSurface()->fill(Qt::white);
        d.Repaint();
        // These are the pixels where the form's top line shows in the other tests, so white here
        // means the form was really left out.
        for (int y = 12; y < 22; ++y)
            EXPECT_TRUE(IsWhite(d.Snapshot().pixel(130, y)));

        const QPoint at(200, 200);
        QMouseEvent move(QEvent::MouseMove, at, d.view->GetClientWidget()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // Sent directly to the widget, so the real pointer need not be there. The view answers a
        // move without a current form by putting text 721 into the first status pane.
        QApplication::sendEvent(d.view->GetClientWidget(), &move);
        EXPECT_EQ(frame->StatusBar().GetPaneText(0), LoadStringById(721));
        child->DestroyWindow();
    }
}

TEST_F(ZarnViewInFrame, ANewDocumentThroughTheTemplateShowsItsFormAndTakesTyping)
{
    ASSERT_TRUE(m_app->InitInstance());
    CDocTemplate* docTemplate = m_app->GetFirstDocTemplate();
    ASSERT_NE(docTemplate, nullptr);
    // A null file name asks the template for a new, empty document together with its frame and
    // view.
    auto* doc = dynamic_cast<CZarnDoc*>(docTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<CZarnView*>(doc->GetNextView(pos));
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m_app->MainFrame()->MDIGetActive(), child);
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->GetDocument(), doc);
    EXPECT_EQ(view->GetFormList(), &doc->GetFormList());
    EXPECT_EQ(doc->GetFormList().GetView(), static_cast<IFormHostView*>(view)) << "the initial update made it the owner";

    // The counter is static and may still carry a value from an earlier test, so it is set to a
    // known start before the form gets the focus.
    CTableForm::s_nUpdateCounter = 0;
    TickForm* form = AddFocusedForm<TickForm>(view, 3);
    EXPECT_EQ(view->GetCurrentForm(), form);
    view->GetSurface()->fill(Qt::white);
    view->Invalidate(FALSE);
    view->UpdateWindow();
    const QImage shot = view->GetSurface()->copy();
    int inked = 0;
    for (int y = 12; y < 22; ++y)
        inked += !IsWhite(shot.pixel(130, y));
    EXPECT_GT(inked, 0) << "the form's top line is drawn";

    CUnit* first = form->GetActiveUnit();
    ASSERT_NE(first, nullptr);
    SendKey(view, Qt::Key_unknown, "x");
    SendKey(view, Qt::Key_Tab, "\t");
    EXPECT_EQ(first->GetText(), CString("x"));
    EXPECT_EQ(form->GetActiveNode(), 1);

    QElapsedTimer t;
    t.start();
    while (form->ticks < 1 && t.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(form->ticks, 1) << "the frame's timer reaches the document's form";

    // Over the frame's own parts the prompt points to the context menus, unless a drag runs.
    CStatusBar& status = m_app->MainFrame()->StatusBar();
    // The pane is emptied first, so that a move with the button held can be seen to leave it alone
    // before the plain move fills it.
    status.SetPaneText(0, "");
    child->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(status.GetPaneText(0), CString(""));
    child->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(status.GetPaneText(0), LoadStringById(113));

    // The view that loses the focus is the one the font and line boxes act
    // on, until its window goes.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(view->GetClientWidget(), &focusOut);
    EXPECT_EQ(m_app->m_pLastFocusView, view);

    // Closing its window ends the document.
    child->DestroyWindow();
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);
    // The remembered view is not kept alive by this pointer, so it has to be cleared when the
    // window goes, or it would point at a destroyed view.
    EXPECT_EQ(m_app->m_pLastFocusView, nullptr);
}

TEST_F(ZarnViewInFrame, DocumentWindowsShowMaximisedWhileTheSettingAsks)
{
    ASSERT_TRUE(m_app->InitInstance());
    // Both settings are tried in one run of the program, so the second pass also shows that a
    // maximised window before it does not carry over to the next one.
    for (int maximise : {1, 0}) {
        SCOPED_TRACE(maximise);
        m_app->m_bMaximizeChildFrames = maximise;
        CDocument* doc = m_app->GetFirstDocTemplate()->OpenDocumentFile(nullptr);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        CFrameWnd* child = doc->GetNextView(pos)->GetParentFrame();
        EXPECT_EQ(child->GetWidget()->isMaximized(), maximise == 1);
        child->DestroyWindow();
    }
}

// Answers the next modal dialog: its line edits get the texts by control id,
// then OK is clicked.
void AnswerNextDialog(std::vector<std::pair<int, QString>> texts)
{
    // The call only queues the answer and returns; it runs once the dialog's own event loop turns.
    // So it has to be made before the command that opens the dialog, since that command does not
    // return until the dialog closes. The texts are captured by value because the caller's list is
    // gone by then.
    QTimer::singleShot(0, [texts] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QPushButton* ok = nullptr;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            // A widget without the property gives 0, which is not IDOK, so unrelated buttons are
            // passed over.
            const int id = w->property("ctrlId").toInt();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // An edit whose id is not listed keeps what the dialog put there, which lets a
                // caller change a single field.
                for (const auto& t : texts)
                    if (t.first == id)
                        edit->setText(t.second);
            } else if (auto* button = qobject_cast<QPushButton*>(w); button && id == IDOK) {
                ok = button;
            }
        }
        ASSERT_NE(ok, nullptr);
        // Clicked only after the loop, when all texts are in place, whatever order the children
        // are found in.
        ok->click();
    });
}

TEST(ZarnView, SerialNumberCommandMarksAndUnmarksTheCurrentCell)
{
    ShownDocument d(nullptr);
    const int node = d.form->GetActiveNode();
    ASSERT_GE(node, 0);
    AnswerNextDialog({{1165, "NO."}, {1168, "007"}, {1169, "5"}, {1171, "3"}});
    d.view->OnSerialPrintUnit();
    const PrintRepeatItem* unit = d.doc.FindSerialUnit(d.form, node);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->prefix, CString("NO."));
    // The first number is kept as text, so its leading zeros survive; the step is held as a
    // number.
    EXPECT_EQ(unit->start, CString("007"));
    EXPECT_EQ(unit->step, 5);
    EXPECT_EQ(d.doc.GetSerialCount(), 3);

    // The dialog starts from the entry; an empty first number removes it.
    AnswerNextDialog({{1168, ""}});
    d.view->OnSerialPrintUnit();
    EXPECT_EQ(d.doc.FindSerialUnit(d.form, node), nullptr);
    // The count belongs to the document and not to the entry, so removing the entry leaves it at
    // 3.
    EXPECT_EQ(d.doc.GetSerialCount(), 3);
}

// A page of 300 x 200 white pixels with the view's picture printed on it.
QImage PrintedPage(CZarnView& view, CPrintInfo& info)
{
    return DrawOnWhitePage(300, 200, [&](CDC& page) {
        info.m_rectDraw = CRect(0, 0, 300, 200);
        view.PrintPicturePage(&page, &info);
    });
}

TEST(ZarnView, PicturePageIsScaledFromTheMarginsCornerAndEndsPrinting)
{
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QByteArray file = CDib::EncodeFile(red, 24);
    CZarnView view;
    view.m_printPicture.assign(file.begin(), file.end());
    view.m_rcPrintMargins = CRect(10, 20, 10, 20);
    // The picture is 20 x 10 pixels. 50 percent across gives 10 and 200 percent down gives 20, so
    // from the margin corner (10, 20) it covers x 10 to 19 and y 20 to 39. The checks below take
    // its first and last pixel and the neighbours just outside.
    view.m_nPicturePercentX = 50;
    view.m_nPicturePercentY = 200;
    CPrintInfo info;
    const QImage page = PrintedPage(view, info);
    EXPECT_FALSE(info.m_bContinuePrinting);
    EXPECT_EQ(page.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(19, 39), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(10, 40), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(9, 20), qRgb(255, 255, 255));

    // Bits said to lie past the end of the picture draw nothing.
    const int offBits = 1 << 20;
    // Bytes 10 to 13 of a bitmap file say where its pixel data starts. The offset written here is
    // 1048576, while 20 x 10 pixels at 24 bits need only 600 bytes, so the data would begin far
    // behind the end of the buffer.
    std::memcpy(view.m_printPicture.data() + 10, &offBits, 4);
    // A fresh info object is used, so the flag checked at the end was cleared by this second call
    // and not left over from the first.
    CPrintInfo again;
    const QImage blank = PrintedPage(view, again);
    EXPECT_EQ(blank.pixel(10, 20), qRgb(255, 255, 255));
    EXPECT_FALSE(again.m_bContinuePrinting);
}

} // namespace
