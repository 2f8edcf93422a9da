// Work that changes menus waits until no menu is busy: it runs after the
// event being handled, and while a menu is open, once that menu has closed;
// it is dropped when its window went first.
#include "UiTestSupport.h"

#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <memory>

namespace menus_closed_run {

class MenusClosedRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<CWnd>();
        ASSERT_TRUE(owner->CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 320, 240), nullptr, 0));
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 700, "Item");
    }
    void Ask() { CMenu::RunWhenMenusClosed(owner.get(), [this] { ++runs; }); }

    std::unique_ptr<CWnd> owner;
    CMenu menu;
    int runs = 0;
};

TEST_F(MenusClosedRun, RunsAfterTheEventBeingHandled)
{
    Ask();
    EXPECT_EQ(runs, 0) << "not inside the caller";
    SpinEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(MenusClosedRun, WaitsForAnOpenMenuToClose)
{
    QMenu* open = menu.GetQMenu();
    open->popup(QPoint(10, 10));
    SpinEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), open);
    Ask();
    SpinEvents();
    EXPECT_EQ(runs, 0) << "the menu is still open";
    open->hide();
    SpinEvents();
    EXPECT_EQ(runs, 1);
    SpinEvents();
    EXPECT_EQ(runs, 1) << "once";
}

TEST_F(MenusClosedRun, IsDroppedWhenItsWindowWentFirst)
{
    Ask();
    owner->DestroyWindow();
    owner.reset();
    SpinEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace menus_closed_run
