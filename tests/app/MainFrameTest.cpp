// The main frame after start-up: menu bar, browse tool bar, status bar,
// commands still to come, the 400 ms timer and the saved placement.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/TabCtrl.h"
#include "forms/TipWnd.h"
#include "platform/core/Profile.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each test runs a whole program through Start and ends it through Close. Within a test the
// settings file is the only thing carried from one run to the next, so tests of saved state write
// or change a setting, close, and start again.
class MainFrame : public ::testing::Test {
protected:
    // The pointer the bars' tests move goes back where it stood.
    const KeptPointer m_pointer;
    // Runs before any Start, so a placement or hidden tool bar saved by one test cannot reach the
    // next. A test that needs a stored value writes it after this and before its own Start.
    void SetUp() override { AppTest::FreshSettings(); }
    void TearDown() override
    {
        // Closing must come before the file is removed: the frame saves its settings as it closes
        // and would otherwise write the file anew.
        Close();
        QFile::remove(AppTest::SettingsFile());
    }

    // Gives nullptr when InitInstance fails, hence the ASSERT_NE after each call. The frame lives
    // only as long as the application in m_app, so the pointer is dead after Close. For a second
    // run call Close first: the assignment below builds the new application before it destroys the
    // old one.
    CMainFrame* Start(const CProgramVariant& variant = CProgramVariant::Runtime())
    {
        m_app = std::make_unique<CZarnApp>(variant);
        if (!m_app->InitInstance())
            return nullptr;
        return m_app->MainFrame();
    }

    // Ends the run as a user would, with WM_CLOSE, which is what makes the frame save its
    // settings; resetting m_app alone would skip that message. May be called twice: after a test's
    // own Close, the one in TearDown finds m_app null and sends nothing.
    void Close()
    {
        if (m_app && m_app->m_pMainWnd)
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        // Events still queued by the closing run here, while the application object exists.
        QApplication::processEvents();
        m_app.reset();
    }

    // Looks the entry up by position, since an entry that opens a submenu has no command number to
    // ask for. The text comes back raw, with its & mark and, after a tab, its shortcut.
    CString MenuText(CMenu* menu, int pos)
    {
        CString text;
        menu->GetMenuString(pos, text, MF_BYPOSITION);
        return text;
    }

    // Null before Start and after Close.
    std::unique_ptr<CZarnApp> m_app;
};

TEST_F(MainFrame, MenuBarHasTheRuntimeMenusWithTheirItems)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    // The item counts include separators. firstId is the command at position 0, which catches a
    // menu whose count is right but whose items have shifted.
    struct Top {
        const char* text;
        int items;
        UINT firstId;
    } const tops[] = {
        {"文件(&F)", 14, 32989}, {"编辑(&E)", 7, 57643}, {"视图(&V)", 3, 32981}, {"浏览(&N)", 9, 32951},
        {"数据(&D)", 20, 32955}, {"工具(&T)", 22, 33051}, {"帮助(&H)", 6, 57667},
    };
    ASSERT_EQ(bar->GetMenuItemCount(), int(std::size(tops)));
    for (int i = 0; i < int(std::size(tops)); ++i) {
        EXPECT_EQ(MenuText(bar, i), CString::FromUtf8(tops[i].text));
        CMenu* sub = bar->GetSubMenu(i);
        // An assertion rather than an expectation, because the lines after it use the submenu.
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetMenuItemCount(), tops[i].items) << tops[i].text;
        EXPECT_EQ(sub->GetMenuItemID(0), tops[i].firstId) << tops[i].text;
    }
    CMenu* file = bar->GetSubMenu(0);
    EXPECT_EQ(MenuText(file, 4), CString::FromUtf8("打印(&P)...\tCtrl+P"));
    // Positions count from 0: 13 is the last of the file menu's 14 entries, as 5 is the last of
    // the help menu's six below.
    EXPECT_EQ(file->GetMenuItemID(13), Cmd::kAppExit);
    EXPECT_EQ(MenuText(bar->GetSubMenu(6), 5), CString::FromUtf8("关于Vantu信息系统(&A)..."));
    EXPECT_NE(frame->m_hAccelTable, nullptr);
}

TEST_F(MainFrame, StatusBarHasItsSixPanes)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CStatusBar& bar = frame->StatusBar();
    // The order matters, since the frame and these tests address panes by index: prompts go to
    // pane 0, and ResetStatusBar clears pane 2.
    const UINT ids[] = {ID_SEPARATOR, 310, 485, 59137, 59138, 59139};
    ASSERT_EQ(bar.GetPaneCount(), int(std::size(ids)));
    for (int i = 0; i < int(std::size(ids)); ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]);
    EXPECT_STREQ(bar.GetPaneText(2), "    ");
    EXPECT_TRUE(bar.GetWidget()->isVisible());

    // A mark that a reset would wipe out. Mode 3 must leave it standing; mode 1 must put back the
    // four spaces the pane had at the start.
    bar.SetPaneText(2, "x");
    frame->ResetStatusBar(3);
    EXPECT_STREQ(bar.GetPaneText(2), "x") << "modes outside 0 to 2 do nothing";
    frame->ResetStatusBar(1);
    EXPECT_STREQ(bar.GetPaneText(2), "    ");
}

TEST_F(MainFrame, TheFrameGivesTheFormsItsTipWindowWhileItLives)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    IUnitTipWindow* tip = GetUnitTipWindow();
    ASSERT_NE(tip, nullptr);
    // Parks the pointer away from the tip shown near 100, 100, so that IsTipHeld is false until
    // the pointer is moved onto the tip further down.
    SetCursorPos(5, 5);
    auto* wnd = dynamic_cast<CTipWnd*>(tip);
    ASSERT_NE(wnd, nullptr);
    // The window's rectangle with one line of text and then with two. The second line has three
    // characters against two in the first, so the window must grow in width as well as in height.
    CRect one, two;
    tip->ShowTip(CString::FromUtf8("第一"), POINT{100, 100});
    wnd->GetWindowRect(&one);
    tip->ShowTip(CString::FromUtf8("第一\r\n第二行"), POINT{100, 100});
    ASSERT_TRUE(tip->IsTipShown());
    EXPECT_EQ(wnd->GetTipText(), CString::FromUtf8("第一\r\n第二行"));
    wnd->GetWindowRect(&two);
    EXPECT_GT(two.Height(), one.Height());
    EXPECT_GT(two.Width(), one.Width());
    EXPECT_GT(two.top, 100) << "below the pointer";
    CRect& rect = two;
    EXPECT_FALSE(tip->IsTipHeld());
    // Two pixels inside the corner of the rectangle just measured is enough to count as resting on
    // the tip.
    SetCursorPos(rect.left + 2, rect.top + 2);
    EXPECT_TRUE(tip->IsTipHeld()) << "the pointer rests on the tip";
    tip->HideTip();
    EXPECT_FALSE(tip->IsTipShown());
    // The frame has to withdraw its tip window on closing; otherwise the forms would still reach a
    // destroyed window through GetUnitTipWindow.
    Close();
    EXPECT_EQ(GetUnitTipWindow(), nullptr);
}

TEST_F(MainFrame, BrowseToolBarHasItsSixteenSlots)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CToolBar& bar = frame->BrowseToolBar();
    // Thirteen buttons and three separators; a separator is written as id 0 without a text, and
    // its text is not compared.
    struct Slot {
        UINT id;
        const char* text;
    } const kSlots[] = {
        {32979, "后退"}, {32980, "前进"},   {32970, "刷新"}, {32956, "删除"}, {0, nullptr},     {32953, "至首部"},
        {32952, "前一个"}, {32951, "后一个"}, {32954, "至尾部"}, {0, nullptr}, {32949, "查询"}, {57608, "打印"},
        {57609, "预览"}, {32993, "浏览"},   {0, nullptr},    {32988, "向导"},
    };
    ASSERT_EQ(bar.GetButtonCount(), int(std::size(kSlots)));
    for (int i = 0; i < int(std::size(kSlots)); ++i) {
        EXPECT_EQ(bar.GetItemID(i), kSlots[i].id) << i;
        if (kSlots[i].text) {
            EXPECT_EQ(bar.GetButtonText(i), CString::FromUtf8(kSlots[i].text)) << i;
        }
    }
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DROPDOWN);
    EXPECT_TRUE(bar.GetWidget()->isVisible());
    // Only the width is looked at: a history command yields its button's rectangle, another
    // command such as refresh an empty one.
    const RECT back = frame->GetHistoryButtonRect(Cmd::kHistoryBack);
    EXPECT_GT(back.right - back.left, 0);
    const RECT none = frame->GetHistoryButtonRect(Cmd::kRefresh);
    EXPECT_EQ(none.right - none.left, 0);

    // The same command hides the bar and, sent again, shows it. In between, the update must report
    // the menu entry as unchecked, so that mark and bar agree.
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    EXPECT_FALSE(bar.GetWidget()->isVisible());
    CTestCmdUI ui;
    ui.m_nID = Cmd::kToolBar;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_nCheck, 0);
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    EXPECT_TRUE(bar.GetWidget()->isVisible());
}

// Each design button shows a picture (not a character on a plain ground) and,
// under the mouse, the string table's tool tip and its status-bar prompt.
TEST_F(MainFrame, DesignButtonsShowPicturesTipsAndPrompts)
{
    // The design bars are tested in the designer variant; Start without an argument would run the
    // runtime.
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    int buttons = 0;
    for (CToolBar* bar : {&frame->MainToolBar(), &frame->TableToolBar()}) {
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            const UINT id = bar->GetItemID(i);
            QAction* button = bar->ButtonAction(i);
            if (id == ID_SEPARATOR || !button || (bar->GetButtonStyle(i) & TBBS_SEPARATOR))
                continue; // separators and the font boxes' places
            ++buttons;
            // A fixed size and a format with alpha, so that the pixels can be compared whatever
            // form the icon is kept in.
            const QImage picture = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            // Distinct colours among the pixels that are more than half opaque. Nearly transparent
            // edge pixels are left out, since each could add a colour of its own. A one-coloured
            // sign on a plain ground gives about two entries; at least four are asked for.
            std::set<QRgb> colours;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qAlpha(picture.pixel(x, y)) > 128)
                        colours.insert(picture.pixel(x, y));
            EXPECT_GT(colours.size(), 3u) << "a picture of several colours for " << id;
            const CString text = LoadStringById(id);
            // A string table entry reads prompt, line feed, tip. For an entry like "ab\ncd" nl is
            // 2, Left(2) gives the prompt "ab" and Mid(3) the tip "cd". Asking for nl above 0
            // refuses both a missing line feed (-1) and an empty prompt (0).
            const int nl = text.Find('\n');
            ASSERT_GT(nl, 0) << "prompt and tip of " << id;
            EXPECT_EQ(button->toolTip(), text.Mid(nl + 1).ToQString()) << id;
            // Stands in for the mouse: the frame writes the prompt in answer to this signal.
            emit button->hovered();
            EXPECT_EQ(frame->StatusBar().GetPaneText(0), text.Left(nl)) << id;
        }
        // Still the prompt of the bar's last button, because nothing has left the bar yet.
        const CString hovered = frame->StatusBar().GetPaneText(0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar->GetWidget(), &leave);
        EXPECT_NE(frame->StatusBar().GetPaneText(0), hovered) << "leaving the bar ends its prompt";
    }
    // The sum over both bars. A button without an action is skipped silently in the loop, so this
    // count is where its loss would show.
    EXPECT_EQ(buttons, 28 + 32);
}

// The designer's two design bars stand in the top area, the main tools first.
TEST_F(MainFrame, DesignBarsStandAtTheTopMainToolsFirst)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    auto* window = qobject_cast<QMainWindow*>(frame->GetWidget());
    auto* tools = qobject_cast<QToolBar*>(frame->MainToolBar().GetWidget());
    auto* table = qobject_cast<QToolBar*>(frame->TableToolBar().GetWidget());
    ASSERT_TRUE(window && tools && table);
    EXPECT_EQ(window->toolBarArea(tools), Qt::TopToolBarArea);
    EXPECT_EQ(window->toolBarArea(table), Qt::TopToolBarArea);
    // Qt posts layout requests instead of carrying them out at once. Delivering them now makes the
    // geometries read below those of the finished layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect first = tools->geometry();
    const QRect second = table->geometry();
    // Either the table tools stand in a row beneath, or to the right in the same row. QRect's
    // bottom and right are the last pixels inside, so bars that touch still pass: a bar at 0 with
    // height 30 has bottom 29, below the next one's top of 30.
    EXPECT_TRUE(first.bottom() < second.top() || (first.top() == second.top() && first.right() < second.left()))
        << "main tools at " << first.x() << "," << first.y() << ", table tools at " << second.x() << ","
        << second.y();
}

TEST_F(MainFrame, CommandsStillToComeAreGreyedAndPrintSetupWaitsForAPrinter)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Expected states on fresh settings, where the recent-file entry at kFileMru1 + 3 has nothing
    // to open.
    struct Case {
        UINT id;
        BOOL enabled;
    } const cases[] = {
        {Cmd::kOptions, TRUE},        {Cmd::kAppAbout, TRUE},  {Cmd::kProjectWindow, TRUE},
        {Cmd::kFilePrintSetup, FALSE}, {Cmd::kFileMru1 + 3, FALSE}, {Cmd::kFileNew, TRUE},
        {Cmd::kAppExit, TRUE},        {Cmd::kToolBar, TRUE},
    };
    m_app->m_bPrinterReady = 0; // whatever printer this machine has
    for (const Case& c : cases) {
        CTestCmdUI ui;
        ui.m_nID = c.id;
        // As in MFC, TRUE greys a command that no handler takes, so an enabled result also shows
        // that the command is handled.
        ui.DoUpdate(frame, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id;
    }
    // Only the flag changes, on the same running frame: the state is worked out at each update and
    // not fixed at the start.
    m_app->m_bPrinterReady = 1;
    CTestCmdUI ui;
    ui.m_nID = Cmd::kFilePrintSetup;
    ui.DoUpdate(frame, TRUE);
    EXPECT_TRUE(ui.m_bEnabled);
}

TEST_F(MainFrame, BrowseViewEntryLeavesEveryMenuWithItsSeparator)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Two ordinary commands to stand around the browse entry. Zero marks a separator both when the
    // menu is built and when its ids are read back.
    const UINT kA = Cmd::kFileNew, kB = Cmd::kAppExit, kSep = 0, kBrowse = Cmd::kBrowseView;
    // A neighbouring separator goes along with the entry when it would be left at the menu's end
    // or next to a second separator. In the third case A, sep, browse, sep, B becomes A, sep, B,
    // not two separators in a row.
    struct Case {
        std::vector<UINT> before;
        std::vector<UINT> after;
    } const cases[] = {
        {{kA, kSep, kBrowse}, {kA}},                   // last: the separator before it goes
        {{kBrowse, kSep, kB}, {kB}},                   // first: the one after it
        {{kA, kSep, kBrowse, kSep, kB}, {kA, kSep, kB}},
        {{kA, kBrowse, kB}, {kA, kB}},
        {{kSep, kBrowse, kA}, {kSep, kA}},             // separators on one side only stay
        {{kBrowse}, {}},
    };
    for (const Case& c : cases) {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        for (UINT id : c.before)
            menu.AppendMenu(id ? MF_STRING : MF_SEPARATOR, id, id ? "item" : nullptr);
        // Called directly with a menu built by hand, as the frame would be told of a popup about
        // to open, so each arrangement can be tried without a menu resource.
        frame->OnInitMenuPopup(&menu, 0, FALSE);
        std::vector<UINT> left;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            left.push_back(menu.GetMenuItemID(i));
        EXPECT_EQ(left, c.after) << c.before.size();
    }
}

// Needs no running program, since RespondButtonHelp is static and works from the button's text
// alone.
TEST(MainFrameHelp, RespondButtonTextsGiveTheirPromptsAndToolTips)
{
    // The text is matched exactly, spaces included: 提交 with a space on either side is another
    // button than 提交 without, and has help of its own.
    struct Case {
        const char* text;
        BOOL known;
        const char* prompt;
        const char* toolTip;
    } const cases[] = {
        {"提交", TRUE, "提交添加记录", "提交添加"},
        {" 提交 ", TRUE, "提交对记录的更改(即保存对当前记录的更改到数据库)", "提交更改"},
        {"删除", TRUE, "删除记录", "删除记录"}, // two texts read 删除: the first one's help wins
        {"浏览", TRUE, "数据浏览", "数据浏览"},
        {"更新", TRUE, "更改满足条件的记录", "更改满足条件的记录"},
        {"打开", FALSE, "", ""},
    };
    for (const Case& c : cases) {
        // New and empty for each case, so the empty strings expected for an unknown text show that
        // nothing was put into them.
        CString prompt, tip;
        EXPECT_EQ(CMainFrame::RespondButtonHelp(CString::FromUtf8(c.text), FALSE, &prompt), c.known) << c.text;
        EXPECT_EQ(CMainFrame::RespondButtonHelp(CString::FromUtf8(c.text), TRUE, &tip), c.known) << c.text;
        EXPECT_EQ(prompt, CString::FromUtf8(c.prompt)) << c.text;
        EXPECT_EQ(tip, CString::FromUtf8(c.toolTip)) << c.text;
    }
}

TEST_F(MainFrame, ProgramsShowTheirOwnTitles)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, CString::FromUtf8("Vantu设计系统"));
    // The document window shows its document's title, and no toolkit logo.
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CString document;
    child->GetWindowText(document);
    // Compared with the document rather than with a fixed text, so the test holds whatever a new
    // document is called; the next check rules out that both are merely empty.
    EXPECT_EQ(document, child->GetActiveDocument()->GetTitle());
    EXPECT_FALSE(document.IsEmpty());
    EXPECT_FALSE(child->GetWidget()->windowIcon().isNull());
    EXPECT_TRUE(frame->GetWidget()->isMaximized());
}

// The toolkit complains on the terminal when a window is given a size it
// cannot take (a dock area's minimum height of -1 did at every start).
TEST_F(MainFrame, BothProgramsStartWithoutGeometryComplaints)
{
    // Static because a message handler is a plain function pointer, and a lambda that captures
    // cannot become one. For the same reason the list outlives the test and is cleared first.
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.startsWith("QWidget::") || text.contains("Negative sizes"))
            complaints << text;
    });
    for (const CProgramVariant* variant : {&CProgramVariant::Runtime(), &CProgramVariant::Designer()}) {
        ASSERT_NE(Start(*variant), nullptr);
        // Lets the first layout and showing take place, as a size can also be refused then and not
        // only during Start.
        QApplication::processEvents();
        Close();
    }
    // The handler holds for the whole process; left in place, it would go on swallowing the
    // messages of later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
}

// Both programs share the settings; the placement is the runtime's alone.
TEST_F(MainFrame, DesignerStartsMaximisedAndLeavesTheRuntimePlacementAlone)
{
    // The four numbers before the last are left, top, right and bottom, not width and height:
    // 40:50:740:550 is a window at 40, 50 of 700 by 500, as the runtime's geometry shows further
    // down.
    const char kRuntimePlacement[] = "1:1:0:0:0:0:40:50:740:550:0";
    WriteProfileString("Settings", "WindowPos", kRuntimePlacement);
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetWidget()->isMaximized()) << "a saved placement is not the designer's";
    EXPECT_FALSE(frame->BrowseReBar().IsWindowVisible()) << "the designer starts in design mode";
    // Gives the designer a normal placement clearly different from the stored one. If it saved its
    // placement on closing, the text compared below would have changed.
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->MoveWindow(10, 10, 300, 200);
    Close();
    EXPECT_EQ(GetProfileString("Settings", "WindowPos"), kRuntimePlacement);

    // The runtime still finds its own placement after a designer run in between.
    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidget()->geometry(), QRect(40, 50, 700, 500));
    EXPECT_TRUE(frame->BrowseReBar().IsWindowVisible());
}

TEST_F(MainFrame, ClosingSavesSettingsAndPlacementForTheNextRun)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Position and size here, corners in the stored text: 40 + 700 gives 740 and 50 + 500 gives
    // 550.
    frame->MoveWindow(40, 50, 700, 500);
    m_app->m_bUnitTips = 0;
    Close();
    // Asked with 1 as the default, so a 0 can only come from what closing saved.
    EXPECT_EQ(GetProfileInt("ExplorerOption", "UnitTips", 1), 0u);
    // The last value: the rulers of browse mode were shown. A window never
    // minimised or maximised has no such positions: -1, -1 each.
    const char kPlacement[] = "1:1:-1:-1:-1:-1:40:50:740:550:1";
    EXPECT_EQ(GetProfileString("Settings", "WindowPos"), kPlacement);

    frame = Start();
    ASSERT_NE(frame, nullptr);
    // A new application object, so the value has come back through the settings.
    EXPECT_EQ(m_app->m_bUnitTips, 0);
    const QRect g = frame->GetWidget()->geometry();
    EXPECT_EQ(g, QRect(40, 50, 700, 500));
    // Closed without a move: loading and saving again must not alter a single number, or the
    // window would creep from run to run.
    Close();
    EXPECT_EQ(GetProfileString("Settings", "WindowPos"), kPlacement) << "the positions come back as stored";
}

TEST_F(MainFrame, HiddenToolBarStaysHiddenInTheNextRun)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Hides the bar, which is visible in a first run.
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    Close();

    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->BrowseReBar().IsWindowVisible());
    CTestCmdUI ui;
    ui.m_nID = Cmd::kToolBar;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_nCheck, 0);
    // Shown again and saved, for a third run: the visible state has to be stored too, not just the
    // hidden one.
    frame->SendMessage(WM_COMMAND, Cmd::kToolBar);
    Close();

    frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->BrowseReBar().IsWindowVisible());
}

// Both programs greet with the idle prompt, show a menu item's prompt from
// the string table while it is under the mouse, and the idle prompt again
// once the menu closes.
TEST_F(MainFrame, StatusBarShowsTheIdlePromptAndTheMenuItemsPrompts)
{
    for (const CProgramVariant* variant : {&CProgramVariant::Runtime(), &CProgramVariant::Designer()}) {
        SCOPED_TRACE(variant->Start().program);
        CMainFrame* frame = Start(*variant);
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
        const CString idle = LoadStringById(ResId::kStrHelpPrompt);
        ASSERT_FALSE(idle.IsEmpty());
        EXPECT_EQ(frame->StatusBar().GetPaneText(0), idle) << "at start";

        auto* bar = frame->GetWidget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* file = nullptr;
        // The first visible menu that opens a popup; hidden ones are passed over because a user
        // could not reach them.
        for (QAction* a : bar->actions())
            if (a->menu() && a->isVisible() && !file)
                file = a->menu();
        ASSERT_NE(file, nullptr);
        // Sent before the hover, in the order of a real menu, so that the frame has prepared the
        // items before one of them is picked.
        emit file->aboutToShow();
        QAction* item = nullptr;
        // An action carries its command number as data, and that number is also its key in the
        // string table. Submenus, separators and commands without a text have no prompt to
        // compare.
        for (QAction* a : file->actions())
            if (!item && !a->menu() && !a->isSeparator() && !LoadStringById(a->data().toUInt()).IsEmpty())
                item = a;
        ASSERT_NE(item, nullptr) << "a command with a prompt in the first menu";
        CString prompt = LoadStringById(item->data().toUInt());
        // An entry without a line feed is a prompt as a whole; otherwise the tool tip after it is
        // cut off.
        if (const int nl = prompt.Find('\n'); nl >= 0)
            prompt = prompt.Left(nl);
        emit file->hovered(item);
        EXPECT_EQ(frame->StatusBar().GetPaneText(0), prompt) << item->text().toStdString();
        emit file->aboutToHide();
        EXPECT_EQ(frame->StatusBar().GetPaneText(0), idle) << "after the menu closed";
        // Inside the loop, so that the first program is gone before the second is started.
        Close();
    }
}

// The prompts of the move-line commands and of the design lists' own
// commands, as the status bar shows them while their items are under the
// mouse.
TEST_F(MainFrame, LineMovesAndListCommandsHaveTheirPrompts)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    const struct {
        UINT id;
        const char* prompt;
    } cases[] = {
        {32870, "移动当前单元某一线段"},
        {32907, "向左移动垂直标记线一像素单位"},
        {32908, "向右移动垂直标记线一像素单位"},
        {32909, "向上移动水平标记线一像素单位"},
        {32910, "向下移动水平标记线一像素单位"},
        {32964, "打开会话框，插入新条目"},
        {32965, "删除当前条目"},
        {33164, "将连接的Access数据库中定义的所有关系导入到当前列表中"},
    };
    // Asks the frame for the message directly, without a menu. The expected texts hold the prompt
    // alone, so a tool tip left at the end would fail the comparison.
    for (const auto& c : cases) {
        CString prompt;
        frame->GetMessageString(c.id, prompt);
        EXPECT_EQ(prompt.ToUtf8(), std::string(c.prompt)) << c.id;
    }
    Close();
}

// At the designer's first start the project window is wide enough for every
// property page's tabs side by side: none hides behind the scroll arrows.
TEST_F(MainFrame, TheDesignersPropertyTabsFitThePaneAtItsFirstWidth)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    CZarnDockWnd* dock = frame->GetProjectWindow();
    ASSERT_NE(dock, nullptr);
    // Walks the page numbers from the first constant to the last, each of which must name a page
    // that SelectPage can show.
    for (int kind = CZarnDockWnd::kPageTable; kind <= CZarnDockWnd::kPageStatistics; ++kind) {
        SCOPED_TRACE(kind);
        dock->SelectPage(kind);
        QApplication::processEvents();
        CTabCtrl& tabs = dock->GetTabCtrl();
        CRect strip, last;
        tabs.GetClientRect(&strip);
        // Tabs stand side by side from the left, so if the last one ends within the strip, those
        // before it do too.
        ASSERT_TRUE(tabs.GetItemRect(tabs.GetItemCount() - 1, &last));
        EXPECT_LE(last.right, strip.right) << tabs.GetItemText(tabs.GetItemCount() - 1).ToUtf8();
    }
}

TEST_F(MainFrame, MouseOverTheMenuBarShowsTheHelpPrompt)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Overwrites the prompt shown since the start; without this the check below would pass even if
    // the mouse move did nothing.
    frame->StatusBar().SetPaneText(0, "x");
    auto* bar = frame->GetWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Near the right end of the bar, so that the move falls on the bar itself and not on a menu
    // title, as long as the titles leave room there.
    const QPoint at(bar->width() - 5, bar->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(frame->StatusBar().GetPaneText(0), LoadStringById(113));
}

TEST_F(MainFrame, IncompleteWindowPosIsNotApplied)
{
    // A complete text has eleven numbers. The cases leave out the last, put a letter in eighth
    // place, and give no text at all.
    struct Case {
        const char* text;
        BOOL complete;
    } const cases[] = {
        {"2:3:0:0:-1:-1:10:20:810:620:1", TRUE},
        {"2:3:0:0:-1:-1:10:20:810:620", FALSE},
        {"2:3:0:0:-1:-1:10:x:810:620:1", FALSE},
        {"", FALSE},
    };
    // Started before the texts are written, so that each is read by the explicit load below and
    // not by the start.
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    for (const Case& c : cases) {
        WriteProfileString("Settings", "WindowPos", c.text);
        FramePlacement wp;
        EXPECT_EQ(frame->LoadWindowPlacement(&wp), c.complete) << c.text;
        // The left edge is the seventh number. With 10:x the reading stops at the eighth, after
        // left has been taken as 10. An empty text gives no number, so there is nothing to
        // compare.
        if (*c.text) {
            EXPECT_EQ(wp.rcNormalPosition.left, 10) << "values before the failure are kept";
        }
    }
    // The failed loads have not switched the rulers off; the one complete text ends in 1 as well.
    EXPECT_EQ(frame->RulersShown(), 1);
}

} // namespace

namespace {

TEST(DocumentMenu, HasItsEightMenusWithTheirItemCounts)
{
    // No application is started here, so the menu resources have to be registered before LoadMenu
    // can find them.
    RegisterShellResources();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(ResId::kDocumentMenu));
    const int counts[] = {16, 24, 9, 21, 21, 22, 3, 5};
    ASSERT_EQ(menu.GetMenuItemCount(), int(std::size(counts)));
    for (int i = 0; i < int(std::size(counts)); ++i)
        EXPECT_EQ(menu.GetSubMenu(i)->GetMenuItemCount(), counts[i]) << i;
    CString text;
    menu.GetSubMenu(3)->GetMenuString(12, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString::FromUtf8("插入表单(&I)..."));
    // Counted from 0: the fifth menu, the submenu at its fifteenth entry, and there the fourth
    // command. A shift at any level would give another number.
    EXPECT_EQ(menu.GetSubMenu(4)->GetSubMenu(14)->GetMenuItemID(3), 32869u);
}

} // namespace

namespace {

TEST(DroppedFiles, OnlyProjectFilesAndPathsWithoutExtensionAreTaken)
{
    // The extension is compared without regard to case, and a path with no dot is taken. For
    // /data.old/notes the last dot lies in the folder's name, so old/notes is compared with the
    // extension and refused.
    struct Case {
        const char* path;
        BOOL taken;
    } const cases[] = {
        {"/data/sales.ddp", TRUE},
        {"/data/SALES.DDP", TRUE},
        {"/data/notes", TRUE},
        {"/data/sales.mdb", FALSE},
        {"/data.old/notes", FALSE}, // the text after the path's last dot is compared
        {"/data/sales.ddp.bak", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::IsProjectFileDrop(c.path), c.taken) << c.path;
}

} // namespace

TEST_F(MainFrame, ProjectWindowTogglesAndTheRuntimeKeepsItsWidth)
{
    // Written before Start, because the runtime takes the width of its project window from here as
    // it starts.
    WriteProfileInt("Settings", "DockWndPos", 260);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CZarnDockWnd* dock = frame->GetProjectWindow();
    ASSERT_NE(dock, nullptr) << "the runtime shows its navigator at start";
    EXPECT_TRUE(dock->IsWindowVisible());
    EXPECT_EQ(dock->GetWidth(), 260);
    EXPECT_FALSE(dock->IsDesignMode()) << "the runtime works in browse mode";
    EXPECT_EQ(dock->GetCurrentView(), frame->GetBrowseView()) << "it follows the hosted view";
    // Sent twice: the first hides the window, the second shows it again. It is hidden, not
    // destroyed, so dock stays usable in between.
    frame->OnCmdMsg(Cmd::kProjectWindow, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(dock->IsWindowVisible());
    frame->OnCmdMsg(Cmd::kProjectWindow, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(dock->IsWindowVisible());
    // Wipes the stored width while the program runs, so the 260 found after closing must have been
    // written by the close itself.
    WriteProfileInt("Settings", "DockWndPos", 0);
    Close();
    EXPECT_EQ(GetProfileInt("Settings", "DockWndPos", 0), 260u);

    // The settings still hold 260 here, which makes the designer's different width a real sign
    // that it does not read the value.
    frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    dock = frame->GetProjectWindow();
    ASSERT_NE(dock, nullptr) << "the designer shows it at start-up";
    EXPECT_TRUE(dock->IsWindowVisible());
    EXPECT_TRUE(dock->IsDesignMode());
    // The designer does not read the width: it starts at its own, widened
    // only as far as its property tabs need.
    EXPECT_NE(dock->GetWidth(), 260) << "the designer does not read the width";
    // Together with the next line this bounds the width: at least the default, with some widening
    // for the tabs allowed, yet below the stored 260.
    EXPECT_GE(dock->GetWidth(), CZarnDockWnd::kDefaultWidth);
    EXPECT_LT(dock->GetWidth(), 260);
}
