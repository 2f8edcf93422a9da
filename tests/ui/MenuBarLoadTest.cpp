// A menu bar loaded with its pop-ups' items made on first reach reads, opens
// and answers the program exactly as one made whole at once.
#include "UiTestSupport.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

namespace menu_bar_load {

// Loads one menu resource either whole or with its pop-ups' items made later, and checks that a
// person and the program cannot tell the two apart. The reading helpers click through the bar and
// write down each pop-up's place and items as strings, so two loads compare as plain vectors. A
// menu is attached to the frame before it is opened and taken off again before it goes out of
// scope. Events are processed after clicks and attachments, since layout and opening depend on
// them.
constexpr UINT kFirst = 33100;
constexpr UINT IDR_BAR = 710;

// The first number is the depth: an entry belongs to the last pop-up above it that is one level
// higher, so 甲 and 乙 sit under 最近. The last title is a plain command without a pop-up, which
// leaves two pop-ups to open.
const MenuItemTemplate kBar[] = {
    {0, 0, "文件(&F)", MF_POPUP},
    {1, kFirst, "新建(&N)\tCtrl+N"},
    {1, 0, nullptr, MF_SEPARATOR},
    {1, 0, "最近(&R)", MF_POPUP},
    {2, kFirst + 1, "甲"},
    {2, kFirst + 2, "乙", MF_CHECKED},
    {1, kFirst + 3, "退出(&X)"},
    {0, 0, "编辑(&E)", MF_POPUP},
    {1, kFirst + 4, "复制(&C)"},
    {1, kFirst + 5, "一个相当长的条目，把菜单撑宽(&W)"},
    {0, kFirst + 6, "帮助(&H)"},
};

// What a person sees of an open pop-up: where it is, then each item (a
// sub-menu's items follow its entry) with its state.
using SeenMenu = std::vector<std::string>;

std::string Where(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The menu must already be open, because entries are clicked at their place on screen. It calls
// itself for a sub-menu, whose place and items therefore stand right after the entry that opens
// it.
void ReadItems(QMenu* menu, SeenMenu* out)
{
    for (QAction* a : menu->actions()) {
        // A greyed copy command reads "复制(&C) 33104 greyed"; the tests compare with this exact
        // form.
        out->push_back(a->text().toStdString() + " " + std::to_string(a->data().toUInt()) +
                       (a->isEnabled() ? "" : " greyed") + (a->isChecked() ? " checked" : ""));
        if (!a->menu())
            continue;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        QApplication::processEvents();
        // Where the click did not open the sub-menu, the Right key is tried before the check below
        // decides.
        if (!a->menu()->isVisible()) {
            QTest::keyClick(menu, Qt::Key_Right);
            QApplication::processEvents();
        }
        EXPECT_TRUE(a->menu()->isVisible()) << "the sub-menu " << a->text().toStdString() << " opened";
        out->push_back("at " + Where(a->menu()->geometry()));
        ReadItems(a->menu(), out);
        // Closes the sub-menu so that it does not cover the entries still to be clicked.
        a->menu()->hide();
    }
}

class MenuBarLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterMenuResource(IDR_BAR, kBar);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 360, 200)));
        app.m_pMainWnd = frame;
        frame->m_bAutoMenuEnable = FALSE; // items keep the states the program gives them
        ASSERT_TRUE(ShowFocused(*frame));
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    // QMainWindow::menuBar() makes an empty bar if there is none, so the result can be used even
    // with no menu set.
    QMenuBar* Bar() const { return static_cast<QMainWindow*>(frame->GetWidget())->menuBar(); }
    // Each pop-up of the bar opened by a click on its title, as a person opens it.
    std::vector<SeenMenu> OpenEach()
    {
        std::vector<SeenMenu> seen;
        for (QAction* top : Bar()->actions()) {
            if (!top->menu())
                continue;
            QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, Bar()->actionGeometry(top).center());
            QApplication::processEvents();
            EXPECT_TRUE(top->menu()->isVisible()) << top->text().toStdString() << " opened";
            SeenMenu menu{"at " + Where(top->menu()->geometry())};
            ReadItems(top->menu(), &menu);
            seen.push_back(menu);
            // Closing one pop-up can leave another active, so this goes on until none is left and
            // the next title can be clicked.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            QApplication::processEvents();
        }
        return seen;
    }
    std::vector<SeenMenu> Seen(bool deferred)
    {
        CMenu menu;
        EXPECT_TRUE(deferred ? menu.LoadMenuBar(IDR_BAR) : menu.LoadMenu(IDR_BAR));
        frame->SetMenu(&menu);
        SpinEvents(); // the bar lays its titles out
        std::vector<SeenMenu> seen = OpenEach();
        // The menu is a local object, so the frame lets go of it before it is destroyed.
        frame->SetMenu(nullptr);
        return seen;
    }

    CWinApp app;
    CFrameWnd* frame = nullptr;
};

// At the screen's top left, against its right edge, and so low that the
// pop-ups open upwards: the bar places a pop-up by the size it measures
// before opening it.
TEST_F(MenuBarLoad, PopUpsOpenWhereAndAsTheWholeMenuWould)
{
    const QRect screen = QApplication::primaryScreen()->geometry();
    // The 360 is the frame's width, which puts its right side at the screen's edge. The 60 leaves
    // too little room for a pop-up below the bar.
    for (const QPoint at : {QPoint(0, 40), QPoint(screen.right() - 360, 40), QPoint(0, screen.bottom() - 60)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        frame->MoveWindow(at.x(), at.y(), 360, 200);
        QApplication::processEvents();
        const std::vector<SeenMenu> whole = Seen(false);
        ASSERT_EQ(whole.size(), 2u);
        // Eight strings: the pop-up's place, 新建, the separator, 最近, the sub-menu's place, 甲, 乙 and
        // 退出.
        EXPECT_EQ(whole[0].size(), 8u) << "the file menu: its place, five entries, two in its sub-menu's place";
        EXPECT_EQ(Seen(true), whole);
    }
}

TEST_F(MenuBarLoad, ProgramReachesItemsBeforeAPersonOpensTheMenu)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuBar(IDR_BAR));
    frame->SetMenu(&menu);
    // For a pop-up the item count is in the high byte. The four are 新建, the separator, 最近 and 退出;
    // items inside 最近 are not counted.
    EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION) >> 8, 4u) << "the file menu counts its items";
    // The call returns the state before the change, so it reports enabled while it greys the item.
    EXPECT_EQ(menu.EnableMenuItem(kFirst + 4, MF_GRAYED), UINT(MF_ENABLED));
    // This item is two levels down, so the search by command has to reach into a sub-menu nobody
    // has opened.
    EXPECT_EQ(menu.GetMenuState(kFirst + 2, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemCount(), 2);
    SpinEvents();
    ASSERT_TRUE(menu.ModifyMenu(kFirst + 5, MF_BYCOMMAND | MF_STRING, kFirst + 5, "Paste"));
    const std::vector<SeenMenu> seen = OpenEach();
    frame->SetMenu(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(seen[1].size(), 3u);
    EXPECT_EQ(seen[1][1], "复制(&C) " + std::to_string(kFirst + 4) + " greyed") << "greyed before it was ever shown";
    EXPECT_EQ(seen[1][2], "Paste " + std::to_string(kFirst + 5));
}

// Work waiting for a pop-up's items runs when a person first opens it, once;
// on a menu already made it runs at once, and it goes with a menu never reached.
TEST_F(MenuBarLoad, WorkWaitingForAPopUpRunsWhenItIsFirstOpened)
{
    int runs = 0;
    auto addItem = [&runs](CMenu& file) {
        ++runs;
        // Position 2 is 最近, as the separator counts as position 1.
        file.GetSubMenu(2)->AppendMenu(MF_STRING, kFirst + 7, CString::FromUtf8("丙"));
    };
    {
        CMenu unreached;
        ASSERT_TRUE(unreached.LoadMenuBar(IDR_BAR));
        // The enclosing block destroys the menu with the work still waiting; the counter must then
        // stay at 0.
        unreached.GetSubMenu(0)->WhenBuilt(addItem);
    }
    EXPECT_EQ(runs, 0) << "a menu destroyed before it was reached";

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuBar(IDR_BAR));
    frame->SetMenu(&menu);
    CMenu* file = menu.GetSubMenu(0);
    EXPECT_FALSE(file->IsBuilt());
    file->WhenBuilt(addItem);
    SpinEvents();
    EXPECT_EQ(runs, 0) << "nobody has reached the file menu";
    const std::vector<SeenMenu> seen = OpenEach();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(file->IsBuilt());
    ASSERT_FALSE(seen.empty());
    // One more than the eight strings of the untouched file menu. The added 丙 follows 乙 at index
    // 7, and 退出 moves to 8.
    ASSERT_EQ(seen[0].size(), 9u);
    EXPECT_EQ(seen[0][7], "丙 " + std::to_string(kFirst + 7)) << "shown at its first opening";

    file->WhenBuilt(addItem);
    EXPECT_EQ(runs, 2) << "a made menu runs it at once";
    // 甲 and 乙 plus one 丙 from each of the two runs.
    EXPECT_EQ(file->GetSubMenu(2)->GetMenuItemCount(), 4);
    frame->SetMenu(nullptr);
}

TEST_F(MenuBarLoad, AMenuOpenedByItsKeyShowsItsItems)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuBar(IDR_BAR));
    frame->SetMenu(&menu);
    SpinEvents();
    // Alt+E matches the &E in the title. No click comes first, so the key alone has to get the
    // items made.
    QTest::keyClick(frame->GetWidget()->window(), Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr) << "Alt+E opened 编辑";
    QStringList texts;
    for (QAction* a : open->actions())
        texts << a->text();
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("复制(&C)"), QString::fromUtf8("一个相当长的条目，把菜单撑宽(&W)")}));
    open->close();
    frame->SetMenu(nullptr);
}

TEST_F(MenuBarLoad, AMenuTakenAwayTwiceLeavesNoBar)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_BAR));
    frame->SetMenu(&menu);
    frame->SetMenu(nullptr);
    // The second call finds no menu attached and must change nothing.
    frame->SetMenu(nullptr);
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->menuBar()->actions().isEmpty());
    EXPECT_FALSE(main->menuBar()->isVisible());
    frame->SetMenu(&menu);
    // Keeps the next comparison from passing with 0 on both sides. It also shows that the menu
    // kept its items while it was off the frame.
    EXPECT_GT(menu.GetMenuItemCount(), 0);
    EXPECT_EQ(main->menuBar()->actions().size(), menu.GetMenuItemCount()) << "the bar shows the menu again";
    frame->SetMenu(nullptr);
}

} // namespace menu_bar_load
