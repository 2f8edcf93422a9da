// The database tab strip under the navigator, in a real project window.
#include "explorer/DbTabStrip.h"
#include "explorer/ZarnDockWnd.h"
#include "tests/calc/MessageRecorder.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Stands in for whatever opens projects. It registers itself for as long as it lives and clears
// the registration at its end, so no pointer to a dead object remains. A second one alive at the
// same time would take over the registration.
class RecordingSetOpener : public IProjectSetOpener {
public:
    RecordingSetOpener() { SetProjectSetOpener(this); }
    ~RecordingSetOpener() override { SetProjectSetOpener(nullptr); }
    std::vector<std::string> opened;
    // Notes the path and answers 1 without opening anything. After this answer the strip moves to
    // the clicked tab.
    int OpenProjectOfSet(CZarnDoc*, const CString&, const CString& projectPath) override
    {
        opened.push_back(U(projectPath));
        return 1;
    }
};

// The frame is declared before the dock, so the dock, its child, is destroyed first. The
// constructor uses EXPECT because ASSERT returns from the function, which a constructor does not
// allow.
struct StripFixture {
    CWnd frame;
    CZarnDockWnd dock;
    StripFixture()
    {
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 640), nullptr, 0));
        EXPECT_TRUE(dock.Create(&frame));
        dock.MoveWindow(0, 0, 260, 600);
        dock.SetBrowseMode(TRUE);
    }
    CDbTabStrip& Strip() { return dock.GetDbTabStrip(); }
    // Makes paths ending in A, B, C and so on. A negative current passes a path that is not in the
    // list. A repeated call with the default set path is the same set to the strip and is ignored.
    void Show(int count, int current, const char* setPath = "/sets/a.ddg")
    {
        CStringArray paths;
        for (int i = 0; i < count; ++i)
            paths.Add(G((std::string("/db/项目") + char('A' + i) + ".ddp").c_str()));
        Strip().SetDatabaseList(G(setPath), paths, current >= 0 ? paths[current] : G("/elsewhere.ddp"), FALSE);
        Strip().UpdateWindow();
    }
    // Collects the tabs whose top equals that of the current tab, which is the current tab's row.
    // The loop has no fixed count: the first index without a tab gives an empty rectangle and ends
    // it.
    std::vector<int> TopRow()
    {
        std::vector<int> out;
        for (int i = 0;; ++i) {
            const CRect rc = Strip().GetTabRect(i);
            if (rc.IsRectEmpty())
                break;
            if (rc.top == Strip().GetTabRect(Strip().GetCurrentTab()).top)
                out.push_back(i);
        }
        return out;
    }
};

// Goes through screen coordinates to express one window's rectangle in the client area of another.
CRect Rect(CWnd& wnd, CWnd& in)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    in.ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST(DbTabStrip, RowsFollowTheNumberOfProjectsWithTheCurrentRowOnTop)
{
    StripFixture f;
    f.Show(3, 0);
    EXPECT_EQ(f.Strip().GetRowCount(), 1);
    ASSERT_TRUE(f.Strip().IsWindowVisible());
    CRect client;
    f.Strip().GetClientRect(&client);
    EXPECT_EQ(client.Height(), 20 + 6);
    // The tabs share the client width less 8, and each rectangle is one pixel narrower than its
    // share. For a client 260 wide a share would be 252 / 3 = 84 and a rectangle 83.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.Strip().GetTabRect(i).Width() + 1, (client.Width() - 8) / 3) << i;
    CRect dockClient;
    f.dock.GetClientRect(&dockClient);
    // The tree ends above the strip: 8 + 20 + 8 = 36 pixels are kept free below it.
    EXPECT_EQ(Rect(f.dock.GetNavTree(), f.dock).bottom, dockClient.bottom - 8 - 20 - 8);

    StripFixture five;
    five.Show(5, 1, "/sets/b.ddg");
    EXPECT_EQ(five.Strip().GetRowCount(), 2);
    // Five tabs split into rows of two and three. With tab 1 current the row of 0 and 1 is on top;
    // selecting tab 3 brings the other row up, one tab height and 2 pixels above it.
    EXPECT_EQ(five.TopRow(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(five.Strip().AreRowsSwapped());
    five.Strip().SelectTab(3, FALSE);
    EXPECT_EQ(five.TopRow(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(five.Strip().GetTabRect(2).top, five.Strip().GetTabRect(0).top - five.Strip().GetTabRect(0).Height() - 2);
}

TEST(DbTabStrip, ASetShowsOnceAndAClickOpensAnotherProject)
{
    StripFixture f;
    RecordingSetOpener opener;
    f.Show(3, -1);
    EXPECT_EQ(f.Strip().GetCurrentTab(), 0) << "a current path outside the set takes the first tab";
    // This asks for two tabs with the second one current. It is ignored, so the third tab that is
    // clicked below still exists.
    f.Show(2, 1);
    EXPECT_EQ(f.Strip().GetCurrentTab(), 0) << "the same set path changes nothing";
    EXPECT_EQ(U(CDbTabStrip::FileTitle(G("D:\\数据\\销售.ddp"))), "销售");

    const CPoint onCurrent = f.Strip().GetTabRect(0).CenterPoint();
    f.Strip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(onCurrent.x), WORD(onCurrent.y)));
    EXPECT_TRUE(opener.opened.empty()) << "the current tab opens nothing";
    const CPoint onThird = f.Strip().GetTabRect(2).CenterPoint();
    f.Strip().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(onThird.x), WORD(onThird.y)));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"/db/项目C.ddp"}));
    EXPECT_EQ(f.Strip().GetCurrentTab(), 2);
    // With FALSE the selection moves without asking the opener, which is why the count of opened
    // projects stays at one.
    f.Strip().SelectTabByPath(G("/db/项目B.ddp"), FALSE);
    EXPECT_EQ(f.Strip().GetCurrentTab(), 1);
    EXPECT_EQ(opener.opened.size(), 1u);
}
