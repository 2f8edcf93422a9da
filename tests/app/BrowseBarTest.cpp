// The browse bar's small windows: caption lines painted by style, the rebar's
// right-edge window, the busy animation and the bar in the main frame.
#include "app/BrowseReBar.h"
#include "forms/CaptionStatic.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/AnimateCtrl.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/gdi/AviBuilder.h"
#include "platform/core/AppPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Takes the colour apart and rebuilds it because COLORREF keeps red in the lowest byte while QRgb
// keeps blue there. qRgb also sets alpha to 255, which is what Px returns, so the two can be
// compared directly.
QRgb Sys(int index)
{
    const COLORREF c = GetSysColor(index);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Reads the window's own surface, not the screen, so a pending paint has to be flushed with
// UpdateWindow first. Alpha is forced to 255 so that only the colour channels decide a comparison.
QRgb Px(CWnd& w, int x, int y) { return w.GetSurface()->pixel(x, y) | 0xFF000000; }

// Runs the event loop for at least ms milliseconds. One pass may return early when the queue is
// empty, so the loop goes round until the time is up and timers that fall due meanwhile are still
// served.
void Pump(int ms = 30)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives the tests a shown top-level parent. It has to be visible itself, because IsWindowVisible
// on a child is false under a hidden parent. A failed assertion in SetUp keeps the test body from
// running without a host.
class HostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, CRect(0, 0, 320, 120), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override { host.DestroyWindow(); }
    CWnd host;
};

using CaptionLine = HostWindow;

// A 20 by 12 caption line: left 0, top 0, right 20, bottom 12, middle row 6.
TEST_F(CaptionLine, EachStylePaintsItsLines)
{
    // colour is a COLOR_ index, not a colour value; Sys resolves it when the pixel is compared.
    struct Pixel {
        int x, y, colour;
    };
    // The pixels sit at the ends of the lines and just beyond them. The etched horizontal rule,
    // for example, runs from x 4 to x 15 on rows 5 and 6, so x 3 and x 16 must show the face
    // colour. For the sunken frame the corners matter too: (0, 11) belongs to the left line and
    // (19, 0) to the right one.
    struct Case {
        int style;
        std::vector<Pixel> pixels;
    } const cases[] = {
        {CCaptionStatic::kSunkenFrame,
         {{0, 5, COLOR_BTNSHADOW}, {0, 11, COLOR_BTNSHADOW}, {10, 0, COLOR_BTNSHADOW}, {19, 0, COLOR_BTNHIGHLIGHT},
          {19, 6, COLOR_BTNHIGHLIGHT}, {10, 11, COLOR_BTNHIGHLIGHT}}},
        {CCaptionStatic::kRaisedRule,
         {{0, 5, COLOR_BTNHIGHLIGHT}, {19, 5, COLOR_BTNHIGHLIGHT}, {10, 6, COLOR_BTNFACE}, {10, 7, COLOR_BTNSHADOW},
          {10, 2, COLOR_BTNFACE}, {10, 9, COLOR_BTNFACE}}},
        {CCaptionStatic::kEtchedHorizontal,
         {{4, 5, COLOR_BTNSHADOW}, {15, 5, COLOR_BTNSHADOW}, {4, 6, COLOR_BTNHIGHLIGHT}, {15, 6, COLOR_BTNHIGHLIGHT},
          {3, 5, COLOR_BTNFACE}, {16, 5, COLOR_BTNFACE}, {10, 7, COLOR_BTNFACE}}},
        {CCaptionStatic::kEtchedVertical,
         {{0, 0, COLOR_BTNSHADOW}, {0, 11, COLOR_BTNSHADOW}, {1, 0, COLOR_BTNHIGHLIGHT}, {1, 11, COLOR_BTNHIGHLIGHT},
          {2, 5, COLOR_BTNFACE}, {19, 5, COLOR_BTNFACE}}},
    };
    for (const Case& c : cases) {
        CCaptionStatic line(c.style);
        ASSERT_TRUE(line.Create("", WS_VISIBLE, CRect(10, 10, 30, 22), &host, 0xFFFF));
        // What lies under the sunken frame stays: only its lines are painted.
        line.GetSurface()->fill(qRgb(1, 2, 3));
        // The fill must come before this repaint. It also makes the face colour expected of the
        // other styles a proof that they paint their background, since it cannot be left over from
        // before.
        line.Invalidate();
        line.UpdateWindow();
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(Px(line, p.x, p.y), Sys(p.colour)) << "style " << c.style << " at " << p.x << "," << p.y;
        if (c.style == CCaptionStatic::kSunkenFrame) {
            EXPECT_EQ(Px(line, 10, 5), qRgb(1, 2, 3)) << "the sunken frame erases nothing";
        }
        line.DestroyWindow();
    }
}

using RightWindow = HostWindow;

// A rebar with one band 20 pixels high: its client is 24 pixels high.
TEST_F(RightWindow, SitsAtTheRightEdgeOrStaysHidden)
{
    // show is passed on to SetRightWindow; the expected width is 30 in each case.
    struct Case {
        BOOL show;
        int height; // of the right window
    } const cases[] = {
        {TRUE, 16},
        {TRUE, 40}, // taller than the bar: keeps its own height
        {FALSE, 16},
    };
    for (const Case& c : cases) {
        CBrowseReBar bar;
        ASSERT_TRUE(bar.Create(&host));
        CWnd band;
        ASSERT_TRUE(band.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 1));
        ASSERT_TRUE(bar.AddBar(&band));
        // Only the child size is flagged in fMask, so SetBandInfo changes the band's minimum
        // height and leaves its other settings as AddBar made them.
        REBARBANDINFO info;
        info.fMask = RBBIM_CHILDSIZE;
        info.cyMinChild = 20;
        bar.SetBandInfo(0, info);
        CWnd right;
        ASSERT_TRUE(right.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, c.height), &bar, 2));
        bar.SetRightWindow(&right, c.show);
        // The second, narrower width checks that the right window follows the edge when the bar is
        // resized, not only when it is first laid out.
        for (int width : {300, 200}) {
            bar.MoveWindow(0, 0, width, 30);
            Pump();
            CRect client, own, line;
            bar.GetClientRect(&client);
            // The right window is 30 wide, so a narrower client would make the positions below
            // meaningless.
            ASSERT_GT(client.Width(), 30);
            right.GetWindowRect(&own);
            // GetWindowRect answers in screen coordinates, while the client rectangle it is
            // compared with starts at the bar's own corner.
            bar.ScreenToClient(&own);
            EXPECT_EQ(own.Height(), c.height) << width;
            EXPECT_EQ(own.Width(), 30);
            EXPECT_EQ(bool(right.IsWindowVisible()), bool(c.show)) << width;
            // A hidden right window still has to keep its size, but its place and the caption line
            // beside it are not checked.
            if (!c.show)
                continue;
            EXPECT_EQ(own.right, client.right) << width;
            EXPECT_EQ(own.top, client.top);
            bar.CaptionLine().GetWindowRect(&line);
            bar.ScreenToClient(&line);
            EXPECT_EQ(line, CRect(client.right - 32, client.top, client.right - 30, client.top + c.height));
            EXPECT_TRUE(bar.CaptionLine().IsWindowVisible());
            EXPECT_EQ(bar.CaptionLine().GetStyle(), CCaptionStatic::kEtchedVertical);
        }
        // The right window is a child of the bar, so it goes first; both are built anew for the
        // next case.
        right.DestroyWindow();
        bar.DestroyWindow();
    }
}

TEST(BusyAnimation, PlaysItsDrawnFramesAndStopsOnTheFirst)
{
    // The clip is opened by resource id below, so the resources have to be registered before that.
    RegisterShellResources();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 100, 60), nullptr, 0));
    CAnimateCtrl anim;
    // Created at 10 by 10 on purpose: the 24 by 24 found after Open can then only come from the
    // clip.
    ASSERT_TRUE(anim.Create(WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 0, 10, 10), &host, ResId::kBusyAnimationWnd));
    ASSERT_TRUE(anim.Open(ResId::kBusyAnimation));
    CRect rc;
    anim.GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(24, 24)) << "the window takes the clip's size";
    ASSERT_GT(anim.GetFrameCount(), 1);

    // UINT(-1) as the end frame means the last one, and as the repeat count it means play until
    // stopped.
    ASSERT_TRUE(anim.Play(0, UINT(-1), UINT(-1)));
    QElapsedTimer t;
    t.start();
    // Waits for the first frame change instead of a fixed time, so a slow machine gets up to 2
    // seconds and a fast one goes on at once.
    while (anim.GetCurrentFrame() == 0 && t.elapsed() < 2000)
        Pump(20);
    EXPECT_GT(anim.GetCurrentFrame(), 0);
    anim.Stop();
    // Stop halts on whatever frame was reached; the seek is what makes the frame number
    // predictable.
    anim.Seek(0);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.GetCurrentFrame(), 0);

    // A clip that cannot be read leaves the control empty.
    EXPECT_FALSE(anim.Open("/no/such/clip.avi"));
    // The count was above 1 before the failed Open, so 0 shows that the earlier clip was dropped
    // and not kept. Play then has nothing to run and returns false.
    EXPECT_EQ(anim.GetFrameCount(), 0);
    EXPECT_FALSE(anim.Play(0, UINT(-1), UINT(-1)));
    EXPECT_FALSE(anim.Open(UINT(99999)));
    host.DestroyWindow();
}

class BrowseBarInFrame : public AppTest::ProgramTest {};

TEST_F(BrowseBarInFrame, ToolBarIsABandAndTheAnimationItsRightWindow)
{
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    Pump();
    CBrowseReBar& bar = frame->BrowseReBar();
    // Band order matters to the checks below: the tool bar is band 0 and the query box band 1.
    ASSERT_EQ(bar.GetBandCount(), 2u);
    EXPECT_EQ(bar.GetBandChild(0), &frame->BrowseToolBar());
    EXPECT_EQ(bar.GetBandChild(1), frame->GetQueryCombo());
    CRect tools, query;
    bar.GetRect(0, &tools);
    bar.GetRect(1, &query);
    EXPECT_GE(query.top, tools.bottom) << "the query box starts a row of its own";
    EXPECT_TRUE(frame->GetQueryCombo()->IsWindowVisible());
    frame->SetQueryComboText(CString::FromUtf8("姓名 = '张三'"));
    EXPECT_EQ(frame->GetQueryCombo()->GetEditText(), CString::FromUtf8("姓名 = '张三'"));
    EXPECT_EQ(bar.GetDlgCtrlID(), int(ResId::kBrowseReBar));
    EXPECT_EQ(bar.GetRightWindow(), &frame->BusyAnimation());
    EXPECT_GT(frame->BusyAnimation().GetFrameCount(), 0);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(frame->BusyAnimation().IsWindowVisible());
    CRect client, anim;
    bar.GetClientRect(&client);
    frame->BusyAnimation().GetWindowRect(&anim);
    bar.ScreenToClient(&anim);
    EXPECT_EQ(anim.right, client.right);

    // 工具条 hides and shows the whole bar; a hidden bar's animation does not run.
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    EXPECT_FALSE(bar.IsWindowVisible());
    // Asked for while the bar is hidden, the animation must stay stopped. The second kToolBar
    // command then brings the bar back, since the command toggles.
    frame->PlayAnimation();
    EXPECT_FALSE(frame->BusyAnimation().IsPlaying());
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    EXPECT_TRUE(bar.IsWindowVisible());
}

// The texts stand under the images, so the sixteen slots fit a 900 pixel
// window beside the animation at the bar's right edge.
TEST_F(BrowseBarInFrame, At900PixelsNoButtonLiesUnderTheAnimation)
{
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    // The frame is put in its normal state before it is sized, so that the 900 pixels are not
    // applied to a maximised window.
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->MoveWindow(0, 0, 900, 600);
    Pump();
    CToolBar& tools = frame->BrowseToolBar();
    CRect anim;
    frame->BusyAnimation().GetWindowRect(&anim);
    // An animation without width would have no area for a button to lie under, and the loop would
    // prove nothing.
    ASSERT_GT(anim.Width(), 0);
    for (int i = 0; i < tools.GetButtonCount(); ++i) {
        CRect button;
        tools.GetItemRect(i, &button);
        // The item rectangle is relative to the tool bar and the animation's is in screen
        // coordinates, so the button is converted before they are compared.
        tools.ClientToScreen(&button);
        EXPECT_LT(button.right, anim.left) << i;
        // Separators must also end left of the animation, but the width limits hold for real
        // buttons only.
        if (tools.GetItemID(i) != ID_SEPARATOR) {
            EXPECT_GE(button.Width(), 50) << i;
            EXPECT_LE(button.Width(), 150) << i;
        }
    }
}

TEST_F(BrowseBarInFrame, WithoutButtonsTheToolBarIsNoBandAndTheAnimationNotOpened)
{
    // One zero state for each of the sixteen slots leaves the bar without buttons. It is set
    // before InitInstance, which builds the bar.
    m_app->m_toolbarStates = std::vector<WORD>(16, 0);
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    ASSERT_EQ(frame->BrowseReBar().GetBandCount(), 1u);
    EXPECT_EQ(frame->BrowseReBar().GetBandChild(0), frame->GetQueryCombo()) << "the query box is the only band";
    EXPECT_EQ(frame->BrowseReBar().GetRightWindow(), nullptr);
    EXPECT_EQ(frame->BusyAnimation().GetFrameCount(), 0);
}

TEST_F(BrowseBarInFrame, HiddenQueryBoxLeavesTheRestOfTheBar)
{
    // The combo box object still exists with this setting; it is only hidden and gets no band, so
    // the tool bar is the single band at index 0.
    m_app->m_bQueryCombo = 0;
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    ASSERT_EQ(frame->BrowseReBar().GetBandCount(), 1u);
    EXPECT_EQ(frame->BrowseReBar().GetBandChild(0), &frame->BrowseToolBar());
    EXPECT_EQ(frame->BrowseReBar().GetRightWindow(), &frame->BusyAnimation());
    EXPECT_FALSE(frame->GetQueryCombo()->IsWindowVisible());
}

TEST_F(BrowseBarInFrame, AnAnimationFileThatCannotBeReadLeavesTheAnimationHidden)
{
    // Unlike the bar without buttons, the animation stays registered as the right window here;
    // only its visibility shows that the clip failed to load.
    m_app->m_strAnimationFile = "C:\\Program Files\\clips\\no-such-busy.avi";
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    Pump();
    EXPECT_EQ(frame->BrowseReBar().GetRightWindow(), &frame->BusyAnimation());
    EXPECT_FALSE(frame->BusyAnimation().IsWindowVisible());
}

// A clip named in 定制信息系统界面 as an AVI file of the program's folder:
// an RLE-8 clip of a red, a green and a blue square. The bar's animation
// takes its size and shows its frames in the file's order, over and over.
TEST_F(BrowseBarInFrame, AnAviClipShowsItsFramesInOrder)
{
    constexpr int kSide = 12;
    const QRgb colours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};
    AviBuilder avi(kSide, kSide, 8, BI_RLE8, 30000);
    // Index 0 is black and the squares use 1 to 3, so the byte \1 below draws colours[0], the red
    // one.
    avi.Palette({qRgb(0, 0, 0), colours[0], colours[1], colours[2]});
    for (char index : {'\1', '\2', '\3'}) {
        QByteArray rows;
        for (int y = 0; y < kSide; ++y)
            rows.append(char(kSide)).append(index).append(2, '\0');
        // A row is four bytes: the run length 12, the palette index, and 0 0 for end of line.
        // Twelve rows give 48 bytes; the last two are cut off and replaced by 0 1, the
        // end-of-bitmap mark. The length 2 is passed because the leading zero would otherwise end
        // the string.
        avi.Frame(rows.left(rows.size() - 2) + QByteArray("\0\1", 2));
    }
    // The file is removed when clip goes out of scope, so the object has to live as long as the
    // program may read it.
    QTemporaryFile clip(ProgramFolder().ToQString() + "/busyXXXXXX.avi");
    ASSERT_TRUE(clip.open());
    clip.write(avi.Finish());
    clip.close();
    // The folder is deliberately wrong. The clip lies in the program's folder, so it is found only
    // if the name alone is used and the path before it is dropped.
    m_app->m_strAnimationFile = CString("D:\\clips\\") + CString::FromQString(QFileInfo(clip.fileName()).fileName());
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    Pump();
    CAnimateCtrl& anim = frame->BusyAnimation();
    ASSERT_EQ(anim.GetFrameCount(), 3);
    EXPECT_TRUE(anim.IsWindowVisible());
    CRect rc;
    anim.GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(kSide, kSide));
    // Flushes any pending paint before reading the centre pixel (6, 6), otherwise the frame before
    // the current one could be read.
    const auto shown = [&] {
        anim.UpdateWindow();
        return Px(anim, kSide / 2, kSide / 2);
    };
    for (int i = 0; i < 3; ++i) {
        anim.Seek(UINT(i));
        EXPECT_EQ(shown(), colours[i]) << i;
    }

    // Played: each colour in turn, then the first again.
    ASSERT_TRUE(anim.Play(0, UINT(-1), UINT(-1)));
    // Only changes of colour are noted, so a frame seen in several passes counts once. Four
    // entries end the loop: red, green, blue and the red that proves the repeat. The short Pump
    // keeps a frame from passing unseen.
    std::vector<QRgb> seen{shown()};
    QElapsedTimer t;
    t.start();
    while (seen.size() < 4 && t.elapsed() < 5000) {
        Pump(5);
        if (shown() != seen.back())
            seen.push_back(shown());
    }
    anim.Stop();
    EXPECT_EQ(seen, (std::vector<QRgb>{colours[0], colours[1], colours[2], colours[0]}))
        << "the frames shown within 5 s";
}

} // namespace
