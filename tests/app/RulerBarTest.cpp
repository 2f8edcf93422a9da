// The rulers of the document windows and of browse mode, drawn offscreen:
// their scale at each zoom, the page they show with and without a printer,
// the orientation button, the tips, and how the frames keep them.
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/RulerBar.h"
#include "app/RulerDigits.h"
#include "examples/ExampleProject.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "project/ViewRequest.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnListView.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiConstants.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr UINT kChildRulers = 32933;
constexpr COLORREF kWhite = RGB(255, 255, 255);

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Packs a client position the way mouse messages carry it, x in the low word and y in the high
// word; the WORD casts keep one half from spilling into the other.
LPARAM At(int x, int y) { return MAKELPARAM(WORD(x), WORD(y)); }

// The designer with its first document window, whose rulers are tested.
class RulerTest : public AppTest::ProgramTest {
protected:
    // The base set-up has to run before Start, and the window is sized before the view is looked
    // up. The ASSERTs leave SetUp at the first null, so a test body can use frame, child and view
    // without checking them.
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
        ASSERT_NE(child, nullptr);
        // A fixed size gives each test the same ruler lengths. The events are processed next so
        // that the layout has settled before a test reads a rectangle.
        child->MoveWindow(CRect(0, 0, 600, 400));
        QApplication::processEvents();
        view = dynamic_cast<CZarnView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        // From here on the rulers' time is the member now: a test moves time by assigning to it
        // and never has to wait. The clock it replaces is kept for TearDown.
        m_previousClock = CRulerBar::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        // The test clock reads a member of this fixture, so it must be gone before the fixture is
        // destroyed.
        CRulerBar::SetClock(m_previousClock);
        AppTest::ProgramTest::TearDown();
    }
    // A printer with A4 paper.
    void WithPrinter(bool on)
    {
        // Ready is 1 for a printer and 0 for none; neither is the -1 that stands for a printer not
        // asked yet. The paper size is in tenths of a millimetre: 2100 x 2970 is 210 x 297 mm.
        m_app->m_bPrinterReady = on ? 1 : 0;
        m_app->m_nPaperWidth = on ? 2100 : 0;
        m_app->m_nPaperHeight = on ? 2970 : 0;
        m_app->m_strPrinterName = "P";
        m_app->m_strPaperName = "A4";
    }
    // Paints the ruler at once and returns a deep copy of its surface, so a picture taken earlier
    // stays as it was when the ruler is drawn again under other settings.
    QImage Drawn(CRulerBar* ruler)
    {
        ruler->RedrawWindow();
        return ruler->GetSurface()->copy();
    }
    // Runs the command's update handler through the target frame and returns whether it is
    // enabled. If checked is given, it receives the check state of the same update, also when the
    // command is grey.
    bool Enabled(CFrameWnd* target, UINT id, int* checked = nullptr)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(target, FALSE);
        if (checked)
            *checked = ui.m_nCheck;
        return ui.m_bEnabled;
    }

    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CZarnView* view = nullptr;
    // Milliseconds, as the tip tests count them; each test starts at 0.
    long long now = 0;

private:
    CRulerBar::Clock m_previousClock;
};

// The runtime browsing a table: the rulers count from its first form's corner
// as soon as the form stands, not from the bare view it replaced.
class BrowseRulerTest : public AppTest::ProgramTest {};

TEST_F(BrowseRulerTest, TheRulersOfABrowsedTableStartAtItsFirstForm)
{
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromUtf8(dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    CMainFrame* frame = StartOn(CProgramVariant::Runtime(), folder + "/" + ExampleProjectName());
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_NE(view, nullptr);
    // The table is opened by name within the project the view already holds, so the request takes
    // its path from the view's document.
    CViewRequest request;
    request.m_strSource = CString::FromUtf8("商品");
    request.m_strProjectPath = view->GetDocument()->GetProjectPath();
    ASSERT_EQ(view->OpenBrowseForm(request, 1), 1);
    QApplication::processEvents();
    ASSERT_TRUE(frame->Rulers().IsShown());
    CFormList* list = view->GetFormList();
    ASSERT_TRUE(list && !list->IsEmpty());
    POSITION pos = list->GetHeadPosition();
    CPoint corner = list->GetNext(pos)->GetOrigin();
    // The view and the rulers are separate windows with client areas of their own, so both points
    // are turned into screen coordinates before they are compared.
    view->ClientToScreen(&corner);
    for (CRulerBar* ruler : {frame->GetHorzRuler(), frame->GetVertRuler()}) {
        const bool horizontal = ruler == frame->GetHorzRuler();
        const CRect work = ruler->GetWorkRect();
        // The origin is an offset from the work rectangle's left edge on the horizontal ruler and
        // from its top edge on the vertical one. The other coordinate is only a filler, and the
        // check below leaves it out.
        CPoint zero(work.left + (horizontal ? ruler->GetOrigin() : 0), work.top + (horizontal ? 0 : ruler->GetOrigin()));
        ruler->ClientToScreen(&zero);
        EXPECT_EQ(horizontal ? zero.x : zero.y, horizontal ? corner.x : corner.y)
            << (horizontal ? "across" : "down") << ": the ruler's 0 stands at the form's corner";
    }
}

} // namespace

TEST_F(RulerTest, TheScaleFollowsTheZoomWithinItsLimits)
{
    CRulerBar* ruler = child->GetHorzRuler();
    ASSERT_NE(ruler, nullptr);
    struct Case {
        // A centimetre is 37.795 pixels at 100 %, divided by the zoom and cut to a whole number:
        // 377.95 gives 377 at 10 %, and 3.78 gives 3 at 1000 %. At 3 pixels a label on each
        // centimetre would have no room, so labels stand 11 apart, which is 33 pixels. The last
        // two cases ask for 5 and 2000 and get the limits, 10 and 1000.
        int asked, zoom, pxPerCm, step;
    } const cases[] = {{100, 100, 37, 1}, {10, 10, 377, 1}, {1000, 1000, 3, 11}, {5, 10, 377, 1}, {2000, 1000, 3, 11}};
    for (const Case& c : cases) {
        ruler->SetZoom(c.asked);
        EXPECT_EQ(ruler->GetZoom(), c.zoom) << c.asked;
        EXPECT_EQ(ruler->GetPixelsPerCm(), c.pxPerCm) << c.asked << ": paper centimetres shrink as the zoom grows";
        EXPECT_EQ(ruler->GetLabelStep(), c.step) << c.asked;
    }
}

TEST_F(RulerTest, WithoutAPrinterTheWorkingRectangleIsWhiteAndWithOneThePageShows)
{
    CRulerBar* ruler = child->GetHorzRuler();
    WithPrinter(false);
    const CRect work = ruler->GetWorkRect();
    const int freeRow = work.bottom - 1; // below the labels and the half ticks
    QImage plain = Drawn(ruler);
    for (int x = work.left; x < work.right; ++x)
        ASSERT_EQ(plain.pixel(x, freeRow), Rgb(kWhite)) << x;
    EXPECT_TRUE(ruler->GetButtonRect().IsRectEmpty()) << "no orientation button without a printer";

    WithPrinter(true);
    ruler->SetMargins(2, 1, 2, 1);
    int start = 0, end = 0;
    ruler->GetPrintableRange(&start, &end);
    EXPECT_EQ(start, work.left);
    // The two side margins take 4 of the 21 centimetres: 17 * 37.795 is 642.5, cut to 642 pixels.
    EXPECT_EQ(end, start + int((21.0f - 4) * 37.795f)) << "the printable width at 100 %";
    QImage page = Drawn(ruler);
    EXPECT_EQ(page.pixel(start + 5, freeRow), Rgb(kWhite));
    const int pastEnd = end + 10;
    // The page can be wider than the ruler, so the margin's pixel is read only where it lies
    // inside the work rectangle.
    if (pastEnd < work.right) {
        EXPECT_EQ(page.pixel(pastEnd, freeRow), Rgb(CRulerBar::kMarginColour)) << "the right margin";
    }
}

// The labels are digits on the white: with or without the orientation button
// (whose sheet is drawn in black just before) a label's cell holds white too.
TEST_F(RulerTest, TheLabelsAreDigitsWithOrWithoutTheOrientationButton)
{
    CRulerBar* ruler = child->GetHorzRuler();
    for (bool printer : {false, true}) {
        SCOPED_TRACE(printer ? "with a printer" : "without a printer");
        WithPrinter(printer);
        ruler->SetZoom(100);
        const CRect work = ruler->GetWorkRect();
        const QImage drawn = Drawn(ruler);
        // The cell of the label "1", centred one centimetre from the origin.
        const int length = RulerGlyphLength(1);
        // At 100 % the label's centre is 37 pixels right of the work rectangle's edge; going back
        // half the glyph length gives the cell's first column.
        const int left = work.left + ruler->GetPixelsPerCm() - length / 2;
        constexpr int kInset = 2;
        int black = 0, white = 0;
        for (int y = work.top + kInset; y < work.top + kInset + kRulerGlyphThickness; ++y)
            for (int x = left; x < left + length; ++x) {
                const QRgb px = drawn.pixel(x, y);
                // Each comparison adds 0 or 1. Both counts are needed: a cell without black has no
                // digit, and a cell without white is a solid block.
                black += px == qRgb(0, 0, 0);
                white += px == Rgb(kWhite);
            }
        EXPECT_GT(black, 0) << "the digit shows";
        EXPECT_GT(white, 0) << "the digit is no black block";
    }
}

// Asking the system for its printer can wait on a printer server: a ruler
// never asks. Until printing asks, both rulers show a whole A4 page standing,
// the same picture an A4 printer gives; printing then brings the printer's.
TEST_F(RulerTest, RulersAskNoPrinterAndShowAnA4PageUntilPrintingAsks)
{
    CRulerBar* ruler = child->GetHorzRuler();
    CRulerBar* vertical = child->GetVertRuler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(vertical, nullptr);
    WithPrinter(true);
    // The reference pictures are taken while an A4 printer is set, before the assumed paper
    // replaces it.
    const QImage a4[2] = {Drawn(ruler), Drawn(vertical)};

    m_app->AssumeDefaultPaper();
    const QImage assumed[2] = {Drawn(ruler), Drawn(vertical)};
    // Idle work gets its turn before the check, so a ruler that asked the printer only when idle
    // would be caught as well.
    ASSERT_TRUE(Screen::WaitIdle());
    EXPECT_EQ(m_app->m_bPrinterReady, -1) << "a ruler asked the printer";
    EXPECT_TRUE(assumed[0] == a4[0]) << "the horizontal ruler shows another page";
    EXPECT_TRUE(assumed[1] == a4[1]) << "the vertical ruler shows another page";
    int start = -1, end = -1;
    ruler->GetPrintableRange(&start, &end);
    EXPECT_GT(end, start) << "the page shows before the printer is known";

    m_app->EnsurePrinterDefaults();
    // Either answer will do, 0 or 1, so the test does not depend on the machine having a printer;
    // only the unasked -1 is wrong.
    EXPECT_GE(m_app->m_bPrinterReady, 0) << "printing asks the printer";
}

TEST_F(RulerTest, AFittedZoomFarBeyondTheLimitsDrawsAndIsKept)
{
    WithPrinter(true);
    CRulerBar* ruler = child->GetHorzRuler();
    CZarnDoc* doc = view->GetDocument();
    // A page fitted into a single pixel each way needs a zoom far above the 1000 at which SetZoom
    // stops.
    const int tiny[2] = {1, 1};
    child->FitRulersToPage(tiny);
    EXPECT_GT(ruler->GetZoom(), 1000) << "fitting is not clamped";
    EXPECT_NEAR(doc->m_fScaleX, ruler->GetZoomFactor(), 1e-3);
    // After fitting, the document reports -1 in place of a percentage, while its scale holds the
    // fitted factor.
    EXPECT_EQ(doc->GetPrintZoomPercent(), -1);
    // Beyond 1000 % the division gives less than 3.78 pixels and would reach 0; the lower bound of
    // 1 keeps the centimetres apart.
    EXPECT_EQ(ruler->GetPixelsPerCm(), 1) << "at least one pixel per centimetre";
    Drawn(ruler);

    // Margins wider than the paper give no positive zoom: nothing to measure.
    ruler->SetMargins(15, 1, 15, 1);
    // Side margins of 15 + 15 on paper 21 wide leave -9 centimetres, hence a factor that is not
    // positive. The drawing after it has no picture to compare; it only has to come to an end.
    child->FitRulersToPage(tiny);
    EXPECT_LE(ruler->GetZoomFactor(), 0.0f);
    Drawn(ruler);
}

TEST_F(RulerTest, TheOrientationButtonFlipsBothRulersOnlyWhenPressAndReleaseAreInside)
{
    WithPrinter(true);
    CRulerBar* h = child->GetHorzRuler();
    CRulerBar* v = child->GetVertRuler();
    const CPoint inside = h->GetButtonRect().CenterPoint();
    // Level with the button but 40 pixels into the scale, so only the horizontal position puts it
    // outside.
    const CPoint outside(h->GetWorkRect().left + 40, inside.y);
    struct Case {
        CPoint down, up;
        short expected;
    } const cases[] = {{outside, inside, 1}, {inside, outside, 1}, {inside, inside, 2}, {inside, inside, 1}};
    // The orientation carries over from case to case: the first two leave it at 1, the third click
    // turns it to 2 and the fourth turns it back to 1.
    for (const Case& c : cases) {
        h->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(c.down.x, c.down.y));
        h->SendMessage(WM_LBUTTONUP, 0, At(c.up.x, c.up.y));
        EXPECT_EQ(h->GetOrientation(), c.expected);
        EXPECT_EQ(v->GetOrientation(), c.expected) << "the vertical ruler turns with it";
    }
    EXPECT_EQ(child->GetRulerOrientation(), 1);
}

TEST_F(RulerTest, ATipShowsAfterASecondAtRestForThreeSecondsOncePerVisit)
{
    // The ruler's own tip, with no page on it (a machine without a printer prints to PDF files).
    WithPrinter(false);
    CRulerBar* ruler = child->GetHorzRuler();
    CTipWnd* tip = GetProgramTextTip();
    ASSERT_NE(tip, nullptr);
    const CRect work = ruler->GetWorkRect();
    CPoint over(work.left + 30, work.top + 3);
    CPoint screen = over;
    ruler->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    ruler->SendMessage(WM_MOUSEMOVE, 0, At(over.x, over.y));
    // The tip window is shared by the program, so being shown is not enough: its owner must be
    // this ruler.
    auto shown = [&] { return tip->IsTipShown() && tip->GetTipOwner() == ruler; };
    struct Step {
        long long at;
        bool visible;
        // Both limits have to be exceeded, not just reached. The rest begins at 0, so the tip
        // comes at 1001; it then stands until more than 3000 have passed, which is at 4002 and not
        // yet at 4001. At 9000 the pointer has not left, so the same visit brings no second tip.
        const char* what;
    } const steps[] = {{0, false, "the pointer came"},      {1000, false, "one second is not more than one"},
                       {1001, true, "shown after a second"}, {4001, true, "three seconds are not more than three"},
                       {4002, false, "gone after three"},    {9000, false, "not again while the pointer stays"}};
    for (const Step& s : steps) {
        now = s.at;
        ruler->UpdateTip();
        EXPECT_EQ(shown(), s.visible) << s.what;
    }
    EXPECT_EQ(U(tip->GetTipText()).find("水平标尺"), 0u);

    // Leaving the ruler and coming back shows it again.
    ruler->HideTip();
    // This move starts a new visit while the clock still reads 9000. At 10000 no more than a
    // second has passed, and by 11001 more than one has, so the tip must be up after the second
    // call.
    ruler->SendMessage(WM_MOUSEMOVE, 0, At(over.x, over.y));
    for (long long t : {10000LL, 11001LL}) {
        now = t;
        ruler->UpdateTip();
    }
    EXPECT_TRUE(shown());
    ruler->HideTip();
}

TEST_F(RulerTest, TheListViewTakesTheRulersAwayAndGivesBackOnlyShownOnes)
{
    ASSERT_TRUE(child->Rulers().IsShown());
    EXPECT_TRUE(child->SetViewMode(1));
    EXPECT_NE(dynamic_cast<CZarnListView*>(child->GetActiveView()), nullptr);
    EXPECT_FALSE(child->Rulers().IsShown());
    EXPECT_FALSE(Enabled(child, kChildRulers)) << "no rulers over the list view";
    // The command is sent although it is grey: the handler itself has to refuse it, not just the
    // menu.
    child->SendMessage(WM_COMMAND, kChildRulers, 0);
    EXPECT_FALSE(child->Rulers().IsShown());
    EXPECT_TRUE(child->SetViewMode(0));
    // The form view is the same object as before the switch, so the pointer taken in SetUp stays
    // valid.
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_TRUE(child->Rulers().IsShown()) << "they were shown before";

    int checked = 0;
    EXPECT_TRUE(Enabled(child, kChildRulers, &checked));
    EXPECT_EQ(checked, 1);
    // The command toggles. This time the rulers are hidden by hand, and the trip through the list
    // view must not bring them back.
    child->SendMessage(WM_COMMAND, kChildRulers, 0);
    EXPECT_FALSE(child->Rulers().IsShown());
    child->SetViewMode(1);
    child->SetViewMode(0);
    EXPECT_FALSE(child->Rulers().IsShown()) << "hidden before, hidden after";
    CRect client;
    view->GetWindowRect(&client);
    CRect frameClient;
    child->GetClientRect(&frameClient);
    EXPECT_EQ(client.Width(), frameClient.Width()) << "the view takes the rulers' room";
}

TEST_F(RulerTest, MarginsGoToBothRulersInCentimetres)
{
    // Margins travel in thousandths of a centimetre: 1500 is 1.5 cm. GetMargins returns both
    // forms, the rectangle in thousandths and the raw floats in centimetres.
    const RECT margins{1500, 1500, 1500, 1500};
    child->SetRulerMargins(&margins);
    for (CRulerBar* ruler : {child->GetHorzRuler(), child->GetVertRuler()}) {
        float raw[4] = {};
        RECT out{};
        ruler->GetMargins(&out, raw);
        for (float m : raw)
            EXPECT_FLOAT_EQ(m, 1.5f);
        EXPECT_EQ(out.left, 1500);
    }
    // A pair whose rulers were never created still answers: margins of 500, which is half a
    // centimetre, and orientation 1.
    CRulerPair none;
    const RECT fallback = none.GetMargins(nullptr);
    EXPECT_EQ(fallback.left, 500);
    EXPECT_EQ(fallback.bottom, 500);
    EXPECT_EQ(none.GetOrientation(), 1);
}

TEST_F(RulerTest, PrintZoomReachesTheRulersAndTheDocumentOfADocumentWindowOnly)
{
    // One call sets the document's two scale factors (150 / 100 = 1.5), its percentage and the
    // zoom of both rulers.
    view->SetPrintZoom(150);
    EXPECT_FLOAT_EQ(view->GetDocument()->m_fScaleX, 1.5f);
    EXPECT_FLOAT_EQ(view->GetDocument()->m_fScaleY, 1.5f);
    EXPECT_EQ(view->GetDocument()->GetPrintZoomPercent(), 150);
    EXPECT_EQ(child->GetHorzRuler()->GetZoom(), 150);
    EXPECT_EQ(child->GetVertRuler()->GetZoom(), 150);
}

// The document window's ruler menu sets the print zoom; its entry is checked
// by the document's zoom, and 其它... is checked for a zoom none of them is.
TEST_F(RulerTest, TheRulersMenuSetsTheZoomAndChecksTheDocumentsOwn)
{
    constexpr UINT kZoom50 = 32889;
    constexpr UINT kZoom400 = 32936;
    constexpr UINT kZoomOther = 32941;
    const struct {
        const char* entry;
        int percent;
    } cases[] = {{"50%", 50}, {"400%", 400}, {"25%", 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The choice has to be arranged before the right click, because it is made in the popup
        // that the click opens.
        Screen::ChooseInNextPopup(c.entry);
        Screen::RightClick(child->GetHorzRuler(), QPoint(40, 10));
        Screen::Settle();
        EXPECT_EQ(view->GetDocument()->GetPrintZoomPercent(), c.percent);
        EXPECT_EQ(child->GetHorzRuler()->GetZoom(), c.percent);
    }
    // The loop ended at 25 %, so the entry for 50 %, chosen earlier, must have lost its check.
    int checked = -1;
    Enabled(child, kZoom50, &checked);
    EXPECT_EQ(checked, 0);
    // The zoom is now set without the menu; the check marks still follow, since they are worked
    // out from the document and not from the last entry chosen.
    view->SetPrintZoom(400);
    Enabled(child, kZoom400, &checked);
    EXPECT_EQ(checked, 1);
    Enabled(child, kZoomOther, &checked);
    EXPECT_EQ(checked, 0);
    // No entry stands for 150 %, so the check moves from 400 % to the entry for other zooms.
    view->SetPrintZoom(150);
    Enabled(child, kZoomOther, &checked);
    EXPECT_EQ(checked, 1);
    Enabled(child, kZoom400, &checked);
    EXPECT_EQ(checked, 0);
}
