// The appearance settings applied to the main frame: title, menu states and
// the browse tool bar's slot states.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Presets the application's title, menu state and tool bar state members, starts the program, and
// reads the window text, menus and buttons back. The tests fill the m_app members first and call
// Start() after, because the checks look at the frame that InitInstance() leaves behind. KeepAll()
// gives seven records that change nothing, so a test overwrites just the menus it is about.
class Appearance : public AppTest::ProgramTest {
protected:
    CMainFrame* Start()
    {
        return m_app->InitInstance() ? m_app->MainFrame() : nullptr;
    }
    // One state record per top-level menu: keep all.
    static std::vector<std::vector<WORD>> KeepAll() { return std::vector<std::vector<WORD>>(7, {1}); }
};

TEST_F(Appearance, MainTitleNamesTheWindowAndTheAboutEntry)
{
    m_app->m_strMainTitle = CString::FromUtf8("仓库管理");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CString text;
    frame->GetWindowText(text);
    EXPECT_EQ(text, CString::FromUtf8("仓库管理"));
    CMenu* help = frame->GetMenu()->GetSubMenu(6);
    help->GetMenuString(Cmd::kAppAbout, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString::FromUtf8("关于仓库管理(&A)..."));
}

TEST_F(Appearance, MenuStatesDeleteMenusAndItems)
{
    auto states = KeepAll();
    states[1] = {0};                         // 编辑 goes
    // The leading word picks the treatment: 0 drops the menu, 1 keeps it whole, 2 is followed by
    // one state per item. Here 1, 0, 1 keeps the first and third of three items.
    states[2] = {2, 1, 0, 1};                // 视图 loses its second item
    states[3] = {2, 0, 0};                   // wrong length for 浏览: kept whole
    m_app->m_menuStates = states;
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CMenu* bar = frame->GetMenu();
    ASSERT_EQ(bar->GetMenuItemCount(), 6);
    CString text;
    bar->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString::FromUtf8("视图(&V)"));
    CMenu* view = bar->GetSubMenu(1);
    ASSERT_EQ(view->GetMenuItemCount(), 2);
    EXPECT_EQ(view->GetMenuItemID(0), Cmd::kToolBar);
    EXPECT_EQ(view->GetMenuItemID(1), Cmd::kRulers);
    // With 编辑 gone 浏览 moves from position 3 to 2. Its record held two item states for nine items,
    // so all nine stay.
    EXPECT_EQ(bar->GetSubMenu(2)->GetMenuItemCount(), 9);
}

TEST_F(Appearance, MenuStatesOfAnotherCountLeaveTheMenusAlone)
{
    // Applied, these records would each delete a menu, so a full bar of seven shows that the whole
    // table was ignored.
    m_app->m_menuStates = std::vector<std::vector<WORD>>(6, {0});
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetMenu()->GetMenuItemCount(), 7);
}

TEST_F(Appearance, ToolBarSlotStatesChooseTheButtons)
{
    // The second case sets slots 0, 10 and 15, and its ids are the ones at those positions in the
    // full list of the third case.
    struct Case {
        std::vector<WORD> states;
        std::vector<UINT> ids;
    } const cases[] = {
        {std::vector<WORD>(16, 0), {}},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {32979, 32949, 32988}},
        {std::vector<WORD>(15, 0), {32979, 32980, 32970, 32956, 0, 32953, 32952, 32951, 32954, 0, 32949, 57608,
                                    57609, 32993, 0, 32988}}, // not sixteen states: all slots
    };
    for (const Case& c : cases) {
        m_app->m_toolbarStates = c.states;
        CMainFrame* frame = Start();
        ASSERT_NE(frame, nullptr);
        CToolBar& bar = frame->BrowseToolBar();
        ASSERT_EQ(bar.GetButtonCount(), int(c.ids.size()));
        for (int i = 0; i < int(c.ids.size()); ++i)
            EXPECT_EQ(bar.GetItemID(i), c.ids[size_t(i)]);
        // The frame is closed and pending events run before the next round starts the program
        // again with other states.
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
}

} // namespace
