// The main frame's timer, its client background, clipboard formats and the
// moved-window guard.
#include "app/MainFrame.h"
#include "app/WndPosGuard.h"
#include "app/ZarnApp.h"
#include "project/ZarnDoc.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "units/UnitField.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A view that draws nothing and keeps the id of each timer tick in order of arrival, so a test can
// both count ticks and compare ids. Other tests use it just as a plain view that ties a document
// to a child window.
class TickView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnTimer(UINT_PTR nIDEvent) override { ticks.push_back(nIDEvent); }
    std::vector<UINT_PTR> ticks;
};

// Adds nothing to the base fixture. Tests call InitInstance themselves, which leaves room to
// replace the program object or set its members before start-up.
class FrameServices : public AppTest::ProgramTest {};

TEST_F(FrameServices, TimerTicksReachTheActiveDocumentWindowsView)
{
    // The frame starts its timer while it is created, so the clock starts before that.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                              frame));
    auto* view = new TickView;
    CRect rc;
    child->GetClientRect(&rc);
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, child, AFX_IDW_PANE_FIRST, nullptr));
    // Both steps matter: the view is made the active one of its child, then the child the active
    // one of the frame. The test expects ticks to arrive by that path.
    child->SetActiveView(view, FALSE);
    frame->MDIActivate(child);

    // A loaded machine may take seconds to create the frame: the wait starts here.
    QElapsedTimer wait;
    wait.start();
    // The timer fires only while events are processed, so the loop pumps them in slices of at most
    // 50 ms. The 3000 ms limit turns a missing timer into a failed assertion instead of a hang.
    while (view->ticks.size() < 2 && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Must stop the test on failure, because the next check reads the first element.
    ASSERT_GE(view->ticks.size(), 2u) << "the 400 ms timer runs";
    EXPECT_EQ(view->ticks[0], CMainFrame::kTimerId);
    // Two periods less 50 ms of tolerance: at least 750 ms since the clock started.
    EXPECT_GE(t.elapsed(), 2 * 400 - 50) << "not faster than its period";
}

TEST_F(FrameServices, ActiveProjectDocumentIsTheActiveDocumentWindowsOne)
{
    // Holds only before InitInstance, while there is no frame to ask.
    EXPECT_EQ(GetActiveZarnDoc(), nullptr) << "no main frame";
    // Document windows are the designer's: the runtime shows its own view.
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    // The designer starts with a new project: its window goes first.
    for (int i = 0; i < 4 && frame->MDIGetActive(); ++i) {
        frame->MDIGetActive()->DestroyWindow();
        QApplication::processEvents();
    }
    EXPECT_EQ(GetActiveZarnDoc(), nullptr) << "no document window";

    CZarnDoc project;
    // The quote inside the name exercises the doubling: a"b has to come out as the literal "a""b".
    project.SetLoginUser("a\"b", project.GetLogin().loginNeeded);
    CDocument other;
    // A statistics column showing the user: the name of the project worked
    // in as a text literal, its quote doubled; two quotes without a project.
    CUnitField userColumn(1, 1);
    userColumn.SetContentType(CUnitField::kFieldDefinition);
    userColumn.Definition().sourceKind = 2;
    userColumn.Definition().statisticsVariant = 0x2100;
    userColumn.Definition().columnContentKind = 0x8000;
    EXPECT_EQ(userColumn.GetSourceText(), CString("\"\""));
    struct Case {
        CDocument* doc;
        CZarnDoc* active;
        const char* userText;
    } const cases[] = {{&project, &project, "\"a\"\"b\""}, {&other, nullptr, "\"\""}};
    for (const Case& c : cases) {
        auto* child = new CMDIChildWnd;
        ASSERT_TRUE(child->Create(nullptr, "child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CRect(0, 0, 200, 150), frame));
        CCreateContext context;
        // The view receives its document through the create context, so this has to be set before
        // Create.
        context.m_pCurrentDoc = c.doc;
        auto* view = new TickView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), child,
                                 AFX_IDW_PANE_FIRST, &context));
        child->SetActiveView(view, FALSE);
        frame->MDIActivate(child);
        EXPECT_EQ(GetActiveZarnDoc(), c.active);
        EXPECT_EQ(userColumn.GetSourceText(), CString(c.userText));
        // Each case removes its window, so the next starts without it and no window outlives the
        // documents, which are locals of this test.
        child->DestroyWindow();
    }
}

TEST_F(FrameServices, ClientAreaShowsTheBackgroundPictureOrThePlainColour)
{
    const QString picture = QDir::tempPath() + "/appshell-bk.png";
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(picture));
    // Set before InitInstance, since the picture is expected to be there as soon as start-up ends.
    m_app->m_strBkGrd = CString::FromUtf8(picture.toStdString());
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    EXPECT_TRUE(frame->MdiClient().HasPicture());
    EXPECT_FALSE(frame->MdiArea()->background().texture().isNull());

    // A path that cannot be loaded drops the earlier picture and leaves a solid brush.
    frame->MdiClient().SetBackground("/no/such/picture.png");
    EXPECT_FALSE(frame->MdiClient().HasPicture());
    EXPECT_EQ(frame->MdiArea()->background().style(), Qt::SolidPattern);
    QFile::remove(picture);
}

TEST_F(FrameServices, StartUpRegistersFiveDistinctClipboardFormats)
{
    ASSERT_TRUE(m_app->InitInstance());
    const UINT formats[] = {m_app->m_cfClipText, m_app->m_cfClipTable, m_app->m_cfClipRegular, m_app->m_cfClipCom,
                            m_app->m_cfClipDbpNode};
    for (size_t i = 0; i < std::size(formats); ++i) {
        EXPECT_NE(formats[i], 0u);
        // Comparing only with earlier entries covers each pair once: ten pairs for five formats.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(formats[i], formats[j]);
    }
}

TEST(WndPosGuard, HidesOnlyAWindowThatWasVisibleAndMoved)
{
    struct Case {
        bool visible;
        bool move;
        bool hiddenAfter;
    } const cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false}, // a hidden window is never hidden by the guard
    };
    for (const Case& c : cases) {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP | (c.visible ? WS_VISIBLE : 0), CRect(10, 10, 60, 40),
                                 nullptr, 0));
        // The guard has to exist before the move, as it compares against the place the window had
        // then.
        CWndPosGuard guard(&wnd);
        // The window starts 50 wide and 30 high at (10, 10). The move keeps that size and shifts
        // it 20 to the right, so position alone counts as moved.
        if (c.move)
            wnd.MoveWindow(30, 10, 50, 30);
        guard.HideIfMoved();
        // A window created hidden stays invisible although the guard did not hide it, hence the
        // second operand: the three cases expect invisible, visible, invisible.
        EXPECT_EQ(wnd.IsWindowVisible() ? false : true, c.hiddenAfter || !c.visible);
        wnd.DestroyWindow();
    }
    // A guard without a window is allowed, and its call does nothing.
    CWndPosGuard none(nullptr);
    none.HideIfMoved();
}

} // namespace

namespace {

TEST_F(FrameServices, ScreenFontsAreSortedOnceEachAndGiveTheUnitFont)
{
    ASSERT_TRUE(m_app->InitInstance());
    const auto& fonts = m_app->m_screenFonts;
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.size(), m_app->m_screenFontTypes.size());
    // Strictly less, so one comparison of neighbours proves both the byte order and that no face
    // name occurs twice.
    for (size_t i = 1; i < fonts.size(); ++i)
        EXPECT_LT(std::strcmp(fonts[i - 1].elfLogFont.lfFaceName, fonts[i].elfLogFont.lfFaceName), 0) << i;
    LOGFONTA lf;
    ASSERT_GT(m_app->m_fontUnit.GetObject(sizeof lf, &lf), 0);
    EXPECT_EQ(CString(lf.lfFaceName), CString::FromUtf8("宋体"));
    // 9 * 96 / 72 = 12.
    EXPECT_EQ(lf.lfHeight, 12) << "9 points at 96 pixels per inch";
    EXPECT_EQ(lf.lfWidth, 0);
}

} // namespace
