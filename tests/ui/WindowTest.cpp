// Windows beyond painting and input: MDI routing, timers, capture, focus
// notes, cursors, status bar panes and posted messages.
#include "UiTestSupport.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QDropEvent>
#include <QResizeEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtTest/QTest>

#include <string>
#include <vector>

namespace {

// Both documents of the MDI test map this one command, so only the routing decides which of them
// handles it.
constexpr UINT ID_SAVE = 33001;
constexpr UINT ID_INDICATOR_MODE = 33002;

// Writes its name to a shared log when the save command reaches it. The log pointer starts as null
// and is used unchecked, so a test has to set it before sending the command.
class NamedDoc : public CDocument {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    NamedDoc() { MapCommand(ID_SAVE, &NamedDoc::OnSave); }
    void OnSave() { log->push_back(name); }
};

// Draws nothing; the tests need a view only to tie a frame to a document.
class PlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

TEST(MdiTest, CommandsGoToTheActiveChildsDocument)
{
    std::vector<std::string> log;
    NamedDoc a, b;
    a.name = "a";
    b.name = "b";
    // One log for both documents keeps the order in which they were reached, not just how often.
    a.log = b.log = &log;
    auto* main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main"));
    main->ShowWindow(SW_SHOW);
    CMDIChildWnd* children[2] = {};
    NamedDoc* docs[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        children[i] = new CMDIChildWnd;
        ASSERT_TRUE(children[i]->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                        CRect(0, 0, 200, 150), main));
        auto* view = new PlainView;
        // The context carries the document to the view as it is created; each child frame gets a
        // different one.
        CCreateContext ctx;
        ctx.m_pCurrentDoc = docs[i];
        CRect rc;
        children[i]->GetClientRect(&rc);
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, children[i], AFX_IDW_PANE_FIRST, &ctx));
        children[i]->SetActiveView(view, FALSE);
        EXPECT_EQ(view->GetParentFrame(), children[i]);
        EXPECT_EQ(children[i]->GetMDIFrame(), main);
    }
    // The second child is activated first, against the order of creation. The log must then read
    // b, a; routing by creation order would give a, b.
    main->MDIActivate(children[1]);
    EXPECT_EQ(main->MDIGetActive(), children[1]);
    EXPECT_EQ(main->GetActiveDocument(), &b);
    // The command is sent to the main frame, not to a child, so it has to find its way down to the
    // active child's document.
    main->SendMessage(WM_COMMAND, ID_SAVE);
    main->MDIActivate(children[0]);
    main->SendMessage(WM_COMMAND, ID_SAVE);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));

    // Destroying one child must take it out of the MDI area at once, leaving one subwindow; no
    // events are run in between.
    children[0]->MDIDestroy();
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    main->DestroyWindow();
}

// Records the id of each tick in order, so a test can count the ticks of each timer separately.
class TimerWnd : public CWnd {
public:
    std::vector<UINT_PTR> ticks;
    void OnTimer(UINT_PTR id) override
    {
        ticks.push_back(id);
        if (id == 2)
            KillTimer(2); // a one-shot: killed from its own tick
    }
};

TEST(WindowTest, TimersTickPerWindowUntilKilled)
{
    TimerWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_OVERLAPPED, CRect(0, 0, 20, 20), nullptr, 0));
    EXPECT_EQ(w.SetTimer(1, 10), 1u);
    EXPECT_EQ(w.SetTimer(2, 5), 2u);
    // In 60 ms the 5 ms timer has time for many ticks, so a count of exactly one shows that
    // killing it from its own tick worked. The 10 ms timer is only asked for two or more, which
    // leaves room for late ticks on a busy machine.
    SpinEvents(60);
    EXPECT_EQ(std::count(w.ticks.begin(), w.ticks.end(), UINT_PTR(2)), 1);
    EXPECT_GE(std::count(w.ticks.begin(), w.ticks.end(), UINT_PTR(1)), 2);
    EXPECT_TRUE(w.KillTimer(1));
    // Killing a timer that no longer runs gives false, which tells it apart from the successful
    // call before.
    EXPECT_FALSE(w.KillTimer(1));
    w.ticks.clear();
    SpinEvents(30);
    EXPECT_TRUE(w.ticks.empty());
    // Timers end with their window.
    w.SetTimer(3, 5);
    // Timer 3 is still running here. The 20 ms that follow are several of its 5 ms periods, so a
    // timer outliving its window would leave ticks behind.
    w.DestroyWindow();
    SpinEvents(20);
    EXPECT_TRUE(w.ticks.empty());
}

// The pointers start at the value 1, a marker that is compared but never followed. A focus note
// that came with null can thus be told from no note at all.
class FocusWnd : public CWnd {
public:
    CWnd* lostTo = reinterpret_cast<CWnd*>(1);
    CWnd* gotFrom = reinterpret_cast<CWnd*>(1);
    void OnKillFocus(CWnd* pNew) override { lostTo = pNew; }
    void OnSetFocus(CWnd* pOld) override { gotFrom = pOld; }
};

TEST(WindowTest, KillFocusTellsWhereTheFocusWent)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    FocusWnd one, two;
    ASSERT_TRUE(one.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(two.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), &top, 2));
    // The first window must really hold the focus before it is moved; without that there would be
    // no loss to report.
    ASSERT_TRUE(ShowFocused(one));
    two.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &two);
    EXPECT_EQ(one.lostTo, &two);
    EXPECT_EQ(two.gotFrom, &one);
    EXPECT_EQ(top.GetDlgItem(2), &two);
    // The parent's window is taken down while the objects of both children still exist, as they
    // are locals declared after it and would otherwise go first.
    top.DestroyWindow();
}

// A child made without WS_VISIBLE stays hidden when its parent shows (a tab
// page shown later left its hidden buttons in its corner), until shown itself.
TEST(WindowTest, AChildMadeHiddenStaysHiddenWhenItsParentShows)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    // The second child, made with WS_VISIBLE, is the control: once it is visible, the parent is
    // known to be showing, so the first child is hidden by its own state.
    CWnd hidden, shown;
    ASSERT_TRUE(hidden.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 20, 20), &top, 1));
    ASSERT_TRUE(shown.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 0, 40, 20), &top, 2));
    top.ShowWindow(SW_SHOW);
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_TRUE(shown.IsWindowVisible());
    hidden.ShowWindow(SW_SHOW);
    EXPECT_TRUE(hidden.IsWindowVisible());
    top.DestroyWindow();
}

// A frame shown maximised is laid out once, at the size the window system
// gives that state; it ends where the toolkit's own maximised window ends and
// keeps its normal place for a later restore.
TEST(WindowTest, AFrameShownMaximisedIsLaidOutOnceAtItsMaximisedSize)
{
    // Notes each size the client is given. Returning false lets the event go on to the widget, so
    // watching does not change the layout.
    struct SizeLog : QObject {
        std::vector<QSize> sizes;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                sizes.push_back(static_cast<QResizeEvent*>(e)->size());
            return false;
        }
    } log;
    auto* frame = new CFrameWnd; // a frame deletes itself as its window goes
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(40, 30, 440, 330), nullptr, 0));
    QWidget* w = frame->GetWidget();
    const QRect normal = w->geometry();
    // The maximised size depends on the screen, so a plain Qt window starting from the same
    // geometry serves as the measure instead of fixed numbers.
    QWidget plain;
    plain.setGeometry(normal);
    // Installed only after creation, so the sizes given while the frame was being made are not in
    // the log.
    frame->GetClientWidget()->installEventFilter(&log);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    plain.showMaximized();
    // The window system reports in order: the plain window's report comes after the frame's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.geometry() != normal; }, 5000))
        << "the window system's report of the plain window's maximised size";
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->geometry(), plain.geometry());
    EXPECT_EQ(w->normalGeometry(), normal);
    const QSize client = frame->GetClientWidget()->size();
    // This frame has no bars, so its client takes up the whole window.
    EXPECT_EQ(client, w->size());
    // Every size noted has to be the final one. A layout at the normal 400 by 300 before the
    // maximised one would be caught here.
    for (const QSize& size : log.sizes)
        EXPECT_EQ(size, client) << "laid out at " << size.width() << "x" << size.height();
    frame->DestroyWindow();
}

TEST(WindowTest, CaptureAndPostedMessages)
{
    struct Wnd : CWnd {
        std::vector<CPoint> moves;
        void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
    } w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "cap", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    w.ShowWindow(SW_SHOW);
    w.SetCapture();
    // The capture is asked for in two ways, as a window object and as a handle, and both must name
    // this window.
    EXPECT_EQ(CWnd::GetCapture(), &w);
    EXPECT_EQ(GetCapture(), w.m_hWnd);
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A posted move arrives later, from the event loop.
    w.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
    EXPECT_TRUE(w.moves.empty());
    SpinEvents(10);
    ASSERT_EQ(w.moves.size(), 1u);
    // MAKELPARAM puts x in the low word and y in the high word: 7 and 9 make 9 * 65536 + 7 =
    // 589831, which must come back as the point (7, 9).
    EXPECT_EQ(w.moves[0], CPoint(7, 9));
    // Messages posted to a window that goes away are dropped.
    w.PostMessage(WM_MOUSEMOVE, 0, 0);
    w.DestroyWindow();
    SpinEvents(10);
    // The count stays at the one move that arrived earlier; the second was still waiting when the
    // window went.
    EXPECT_EQ(w.moves.size(), 1u);
}

// A window that goes while it holds the mouse lets it go at once, before the
// event loop deletes its widget: the next window's clicks reach it.
TEST(WindowTest, AWindowDestroyedWhileHoldingTheMouseLetsItGo)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "cap", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    w.ShowWindow(SW_SHOW);
    w.SetCapture();
    // Makes sure that Qt's own grab was taken, since the null expected after the window is
    // destroyed would otherwise prove nothing.
    ASSERT_NE(QWidget::mouseGrabber(), nullptr);
    w.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Checked without running the event loop, because the grab has to end within DestroyWindow
    // itself.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(CursorTest, ShownCursorIsKnownByIdentityAndWaitCursorNests)
{
    QImage pen(16, 16, QImage::Format_ARGB32);
    pen.fill(Qt::black);
    // The hot spot (0, 15) is the bottom left pixel of the 16 by 16 image, whose rows run from 0
    // to 15.
    const HCURSOR own = RegisterAppCursor(190, pen, CPoint(0, 15));
    EXPECT_EQ(LoadAppCursor(190), own);
    EXPECT_EQ(RegisterAppCursor(190, pen, CPoint(1, 1)), own); // replaced shape, same handle
    // An id that was never registered gives null, not some default cursor.
    EXPECT_EQ(LoadAppCursor(191), nullptr);
    // Loading a standard cursor twice gives the same handle, and that lets the shown cursor be
    // identified by comparing handles, as the checks below do.
    EXPECT_EQ(LoadStandardCursor(IDC_ARROW), LoadStandardCursor(IDC_ARROW));
    EXPECT_NE(LoadStandardCursor(IDC_ARROW), LoadStandardCursor(IDC_CROSS));
    EXPECT_EQ(CursorShape(LoadStandardCursor(IDC_SIZEWE)).shape(), Qt::SizeHorCursor);

    SetCursor(own);
    EXPECT_EQ(GetCursor(), own);
    {
        // The inner object ends first, then the outer one. Only after both are gone must the depth
        // be 0 and the cursor set before them be back.
        CWaitCursor outer;
        CWaitCursor inner;
        EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_WAIT));
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(GetCursor(), own);
    EndWaitCursor(); // unbalanced: ignored
    EXPECT_EQ(WaitCursorDepth(), 0);
}

// Supplies the indicator's text when asked through the update handler. Changing the flag does not
// touch the pane by itself; the text follows at the next update.
class ModeDoc : public CDocument {
public:
    bool readOnly = true;
    ModeDoc() { MapUpdateUI(ID_INDICATOR_MODE, &ModeDoc::OnUpdateMode); }
    void OnUpdateMode(CCmdUI* ui) { ui->SetText(readOnly ? "RO" : "RW"); }
};

TEST(StatusBarTest, PanesShowPromptsAndUpdateAtIdle)
{
    CWinApp app;
    ModeDoc doc;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "f"));
    app.m_pMainWnd = frame;
    auto* view = new PlainView;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &doc;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, AFX_IDW_PANE_FIRST, &ctx));
    frame->SetActiveView(view, FALSE);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_MODE};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2));
    frame->ShowWindow(SW_SHOW);

    frame->SetMessageText("ready");
    EXPECT_EQ(bar.GetPaneText(0), CString("ready"));
    app.OnIdle(0);
    EXPECT_EQ(bar.GetPaneText(1), CString("RO"));
    // OnIdle is called by hand, so the test decides when the update happens: the pane said RO
    // after the first call and must say RW after this one.
    doc.readOnly = false;
    app.OnIdle(0);
    EXPECT_EQ(bar.GetPaneText(1), CString("RW"));
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_MODE), 1);
    UINT id = 0, style = 0;
    int fresh = 0;
    // Keeps the pane's width as first made. Adding 40 to it gives a width that surely differs,
    // whatever the font, and the original is needed again once the panes are remade.
    bar.GetPaneInfo(1, id, style, fresh);
    bar.SetPaneInfo(1, ID_INDICATOR_MODE, SBPS_NORMAL, fresh + 40);
    CRect rc;
    bar.GetItemRect(1, &rc);
    EXPECT_EQ(rc.Width(), fresh + 40);

    // The same indicators again make the panes as new: no text, the
    // indicator's own width and style, the message pane without borders.
    bar.SetPaneStyle(1, SBPS_POPOUT);
    ASSERT_TRUE(bar.SetIndicators(indicators, 2));
    // The remade panes are empty at first, even the one a document feeds; its RW comes back only
    // with the OnIdle call further down.
    EXPECT_EQ(bar.GetPaneText(0), CString());
    EXPECT_EQ(bar.GetPaneText(1), CString());
    int width = 0;
    bar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, UINT(ID_INDICATOR_MODE));
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(width, fresh);
    bar.GetPaneInfo(0, id, style, width);
    EXPECT_EQ(style, UINT(SBPS_NOBORDERS | SBPS_STRETCH));
    // The window is shown and its events are run before measuring, so that the rectangle reflects
    // the new layout and not the widened pane.
    frame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    bar.GetItemRect(1, &rc);
    EXPECT_LT(rc.Width(), fresh + 40);
    app.OnIdle(0);
    EXPECT_EQ(bar.GetPaneText(1), CString("RW"));
    // Other indicators replace the panes.
    const UINT one[] = {ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(one, 1));
    EXPECT_EQ(bar.GetPaneCount(), 1);
    // An id that has no pane gives -1, which cannot be mistaken for an index.
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_MODE), -1);
    frame->DestroyWindow();
    // The frame deletes itself when its window goes, so the application must not keep pointing to
    // it.
    app.m_pMainWnd = nullptr;
}

// Here the texts are passed along with the indicators. With the same ids again the existing panes
// must stay, whereas the test before, passing no texts, expects them reset.
TEST(StatusBarTest, IndicatorsSetAgainKeepTheirPanesAndShowNewTexts)
{
    CWinApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "f"));
    app.m_pMainWnd = frame;
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(frame));
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_MODE};
    const char* const texts[] = {"ready", "RW"};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2, texts));
    EXPECT_EQ(bar.GetPaneText(0), CString("ready"));
    EXPECT_EQ(bar.GetPaneText(1), CString("RW"));
    frame->ShowWindow(SW_SHOW);
    QApplication::processEvents();
    // The label pointers are kept to check identity: equal lists later on mean the very same
    // labels, not just labels that look alike.
    const QList<QLabel*> panes = bar.GetWidget()->findChildren<QLabel*>();
    ASSERT_EQ(panes.size(), 2);
    const int height = bar.GetWidget()->height();

    // As a view taking the focus and the idle update do: the same panes,
    // texts and styles again. Panes made anew would lay the window out again.
    ASSERT_TRUE(bar.SetIndicators(indicators, 2, texts));
    bar.SetPaneStyle(1, bar.GetPaneStyle(1));
    QApplication::processEvents();
    EXPECT_EQ(bar.GetWidget()->findChildren<QLabel*>(), panes) << "the same panes";
    EXPECT_EQ(bar.GetWidget()->height(), height);
    EXPECT_EQ(bar.GetPaneText(1), CString("RW"));

    const char* const other[] = {"ready", "RO"};
    ASSERT_TRUE(bar.SetIndicators(indicators, 2, other));
    QApplication::processEvents();
    EXPECT_EQ(bar.GetPaneText(1), CString("RO"));
    // Reads through the label pointer saved earlier, which holds only because the same indicators
    // keep their panes. After the change to fewer indicators the saved pointers are not used
    // again.
    EXPECT_EQ(panes[1]->text(), QString("RO")) << "a changed text is shown";
    const UINT fewer[] = {ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(fewer, 1));
    EXPECT_EQ(bar.GetPaneCount(), 1) << "other indicators make the panes anew";
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}

} // namespace

namespace {

TEST(WindowTest, PopupsAreToolWindowsOwnedByTheirParent)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    CWnd tip;
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, nullptr, nullptr, WS_POPUP, CRect(300, 200, 360, 220), &owner, 0));
    QWidget* w = tip.GetWidget();
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The popup is a top-level window for Qt, yet GetParent must still give the window it was
    // created with.
    EXPECT_EQ(tip.GetParent(), &owner);
    CRect rc;
    tip.GetClientRect(&rc);
    // The client rectangle starts at its own origin: 300 to 360 across and 200 to 220 down leave
    // 60 by 20, so this popup has no border or caption taking up room.
    EXPECT_EQ(rc, CRect(0, 0, 60, 20));
    tip.ShowWindow(SW_SHOWNA);
    EXPECT_TRUE(tip.IsWindowVisible());
    owner.DestroyWindow(); // the tip goes with its owner
    EXPECT_FALSE(IsWindow(tip.m_hWnd));
}

} // namespace

namespace {

TEST(WindowTest, DroppedFilesArriveAsGbkPaths)
{
    struct DropWnd : CWnd {
        std::vector<CString> files;
        void OnDropFiles(HDROP h) override
        {
            // The index 0xFFFFFFFF asks for the number of files instead of a name, so no buffer is
            // needed.
            const UINT n = DragQueryFile(h, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < n; ++i) {
                char buf[260];
                DragQueryFile(h, i, buf, sizeof buf);
                // The name is copied into a CString here, before the next round overwrites the
                // buffer and before DragFinish ends the use of the handle.
                files.push_back(buf);
            }
            DragFinish(h);
        }
    } w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "drop", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/tmp/工资表.ddp")), QUrl::fromLocalFile("/tmp/b.txt")});
    // The same two events are sent before and after DragAcceptFiles, so that call alone accounts
    // for the different outcome.
    auto dropOn = [&](QWidget* target) {
        // A drop follows the drag's entry, which makes the window the drop target.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    dropOn(w.GetClientWidget());
    EXPECT_TRUE(w.files.empty()); // not accepting drops yet
    w.DragAcceptFiles();
    dropOn(w.GetClientWidget());
    ASSERT_EQ(w.files.size(), 2u);
    // The expected path is written as UTF-8 and has to be converted to the encoding a CString
    // holds; the plain ASCII path below needs no conversion.
    EXPECT_EQ(w.files[0], CString::FromUtf8("/tmp/工资表.ddp"));
    EXPECT_EQ(w.files[1], CString("/tmp/b.txt"));
}

} // namespace
