// The project window and its design tree as real windows offscreen, over
// real project documents.
#include "project/ZarnDoc.h"
#include "explorer/DesignItemOpener.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "grid/InputListOwner.h"
#include "units/UnitField.h"
#include "platform/core/StringTable.h"
#include "platform/ui/View.h"
#include "res/ResourceIds.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Puts a project window into a visible frame at a known size and gives the tests positions in the
// window's own client coordinates. The frame is declared first and so outlives the window inside
// it. Tests move and click by sending messages to the window, then read back the row count, ratio
// and rectangles that its layout arrived at.
struct DockFixture {
    CWnd frame;
    CZarnDockWnd dock;
    explicit DockFixture(int height = 600, BOOL browse = FALSE, int width = CZarnDockWnd::kDefaultWidth)
    {
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, height + 40), nullptr, 0));
        // Set before creation, because the mode decides which panes the window makes at once and
        // which it leaves until they are needed.
        dock.SetBrowseMode(browse);
        EXPECT_TRUE(dock.Create(&frame, width));
        dock.MoveWindow(0, 0, width, height);
    }
    // Gives a pane's place relative to the project window, so that the layouts of two fixtures can
    // be compared directly.
    CRect Rect(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        dock.ScreenToClient(&rc);
        return rc;
    }
    CWnd& Grid() { return *dock.GetPropertyPane()->PaneWindow(); }
    int RowHeight() { return dock.GetPropertyPane()->GetRowHeight(); }
    // The WORD casts keep the low 16 bits of each coordinate, so a negative one is packed without
    // spilling into the other half.
    LPARAM At(CPoint p) { return MAKELPARAM(WORD(p.x), WORD(p.y)); }
    // Ask for this again after each drag, since the separator moves with the grid.
    CPoint OnSeparator() { return Rect(dock.GetSeparator()).CenterPoint(); }
    // Plays a whole mouse drag: a move without the button to the grip, the press, a move with the
    // button held, and the release. Both points are in client coordinates of the project window.
    void Drag(CPoint from, CPoint to)
    {
        dock.SendMessage(WM_MOUSEMOVE, 0, At(from));
        dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(from));
        dock.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(to));
        dock.SendMessage(WM_LBUTTONUP, 0, At(to));
    }
};

// Page area top and bottom as the layout computes them.
std::pair<int, int> PageSpan(DockFixture& f)
{
    CRect client;
    f.dock.GetTabCtrl().GetClientRect(&client);
    // The tab control's rectangle is moved into the coordinates of the project window, which Rect
    // also uses.
    f.dock.GetTabCtrl().MapWindowPoints(&f.dock, &client);
    CRect tab0;
    f.dock.GetTabCtrl().GetItemRect(0, &tab0);
    // The page starts 6 pixels below the tab row and ends 4 above the control's bottom edge. These
    // margins must stay equal to those of the layout, as the row counts below are worked out from
    // them.
    return {client.top + tab0.Height() + 6, client.bottom - 4};
}

// Collects what the design tree asks to have opened or built, and reports success each time. It
// does not install itself: a test passes it to SetDesignItemOpener and must clear that again
// before the object goes out of scope.
class RecordingOpener : public IDesignItemOpener {
public:
    std::vector<std::pair<CString, DWORD>> opened;
    BOOL OpenDesignItem(CZarnDoc*, const CString& name, DWORD kind) override
    {
        opened.emplace_back(name, kind);
        return TRUE;
    }
    BOOL OpenDefinitionList(CZarnDoc*, int listKind, const CString& text) override
    {
        // Definition lists share the vector with design items, the list kind standing where an
        // item's kind would. An empty vector therefore means that neither was opened.
        opened.emplace_back(text, DWORD(listKind));
        return TRUE;
    }
    // One entry for each request to generate forms, with the item's kind and the additions copied
    // out as text.
    std::vector<std::pair<DWORD, std::vector<std::string>>> built;
    BOOL BuildNewItemForms(CZarnDoc*, DWORD kind, const CStringArray& additions) override
    {
        std::vector<std::string> texts;
        for (int i = 0; i < additions.GetSize(); ++i)
            texts.push_back(U(additions[i]));
        built.emplace_back(kind, texts);
        return TRUE;
    }
    std::vector<NewFormSettings> firstForms;
    BOOL InsertFirstForm(CZarnDoc*, const NewFormSettings& settings) override
    {
        firstForms.push_back(settings);
        return TRUE;
    }
};

// The least that makes a usable view: OnDraw is pure virtual in CView and has to be defined. The
// tests need a view only to tie a document to the project window.
class PlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// Adds an entry without folder or tip. The icon code matters, as the tree keeps it in the high
// word of the item data.
void AddItem(CDesignCategory& category, const char* name, DWORD kind, WORD icon)
{
    category.Add(G(name), nullptr, 0, kind, CString(), CString(), icon);
}

} // namespace

TEST(ProjectWindow, FirstLayoutUsesTheRatioAndAResizeKeepsIt)
{
    DockFixture f;
    const auto [top, bottom] = PageSpan(f);
    const int g = f.RowHeight();
    // The ratio is the page height divided by the height of the grid.
    EXPECT_DOUBLE_EQ(f.dock.GetGridRatio(), 2.3);
    // For a page of 460 pixels and rows of 20 the grid gets 460 / 2.3 = 200 pixels, which is 10
    // rows. The small addition keeps a quotient such as 9.9999 from being cut to 9.
    const int rows = int(double(bottom - top) / 2.3 / g + 0.001);
    EXPECT_EQ(f.dock.GetGridRowCount(), rows);
    EXPECT_EQ(f.Rect(f.Grid()).Height(), rows * g + 1) << "whole rows, plus the two lines below";
    // The tree takes the rest of the page down to its bottom edge.
    EXPECT_EQ(f.Rect(f.dock.GetDesignTree()).bottom, bottom);

    // The ratio stays while the row count is worked out anew from the taller page.
    f.dock.MoveWindow(0, 0, CZarnDockWnd::kDefaultWidth, 900);
    const auto [top2, bottom2] = PageSpan(f);
    EXPECT_DOUBLE_EQ(f.dock.GetGridRatio(), 2.3);
    EXPECT_EQ(f.dock.GetGridRowCount(), int(double(bottom2 - top2) / 2.3 / g + 0.001));
}

TEST(ProjectWindow, RowDragMovesTheGridByWholeRows)
{
    DockFixture f;
    const int g = f.RowHeight();
    const int rows = f.dock.GetGridRowCount();
    const CPoint grip = f.OnSeparator();
    // One pixel short of a full row. The distance is cut to whole rows, so nothing moves.
    f.Drag(grip, CPoint(grip.x, grip.y + g - 1));
    EXPECT_EQ(f.dock.GetGridRowCount(), rows) << "shorter than a row";
    EXPECT_FALSE(f.dock.GetDragLine().IsShown());

    const CPoint grip2 = f.OnSeparator();
    // Two and a half rows down count as two.
    f.Drag(grip2, CPoint(grip2.x, grip2.y + 2 * g + g / 2));
    EXPECT_EQ(f.dock.GetGridRowCount(), rows + 2);
    const auto [top, bottom] = PageSpan(f);
    // Once dragged, the ratio is computed back from the whole rows, so a later resize starts from
    // what the person chose and not from 2.3.
    EXPECT_DOUBLE_EQ(f.dock.GetGridRatio(), double(bottom - top) / ((rows + 2) * g)) << "the ratio follows the rows";
}

TEST(ProjectWindow, WidthDragNeverGoesBelowOneHundred)
{
    DockFixture f;
    CRect client;
    f.dock.GetClientRect(&client);
    // Two pixels inside the right edge lies on the strip that changes the width.
    const CPoint strip(client.right - 2, client.Height() / 2);
    f.dock.SendMessage(WM_MOUSEMOVE, 0, f.At(strip));
    f.dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(strip));
    EXPECT_TRUE(f.dock.GetDragLine().IsShown());
    // No move with the button held is sent here, so the width must follow from the release
    // position alone.
    f.dock.SendMessage(WM_LBUTTONUP, 0, f.At(CPoint(strip.x + 60, strip.y)));
    EXPECT_EQ(f.dock.GetWidth(), client.Width() + 60);

    f.dock.GetClientRect(&client);
    const CPoint strip2(client.right - 2, client.Height() / 2);
    f.dock.SendMessage(WM_MOUSEMOVE, 0, f.At(strip2));
    f.dock.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(strip2));
    // Going 400 pixels to the left would leave less than the smallest width, so the window stops
    // at that limit.
    f.dock.SendMessage(WM_LBUTTONUP, 0, f.At(CPoint(strip2.x - 400, strip2.y)));
    EXPECT_EQ(f.dock.GetWidth(), CZarnDockWnd::kMinWidth);
}

TEST(ProjectWindow, PageKindsSetTheTabs)
{
    DockFixture f;
    CTabCtrl& tabs = f.dock.GetTabCtrl();
    EXPECT_EQ(tabs.GetItemText(0), G("属性数据[空]"));
    f.dock.SelectPage(CZarnDockWnd::kPageTable);
    ASSERT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetItemText(0), G("数据表属性"));
    EXPECT_EQ(tabs.GetItemText(1), G("输入列表"));
    EXPECT_EQ(tabs.GetItemImage(1), 2);

    tabs.SetCurSel(1);
    // SetCurSel only marks the tab as current; this call brings up the pane that belongs to it.
    f.dock.ShowSelectedPage(TRUE);
    EXPECT_TRUE(f.dock.GetEditBox().IsWindowVisible());
    // Hiding the box by hand leaves a trace: if the next call laid the page out again, the box
    // would reappear.
    f.dock.GetEditBox().ShowWindow(SW_HIDE); // selecting the same kind again must not touch the page
    f.dock.SelectPage(CZarnDockWnd::kPageTable);
    EXPECT_FALSE(f.dock.GetEditBox().IsWindowVisible());
    EXPECT_EQ(tabs.GetCurSel(), 1);
    f.dock.GetEditBox().ShowWindow(SW_SHOW);

    // This page has a single tab, so the current second tab disappears and the selection has to
    // return to the first.
    f.dock.SelectPage(CZarnDockWnd::kPageRelation);
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(f.Grid().IsWindowVisible()) << "the grid shows before the list's tab goes";
    EXPECT_FALSE(f.dock.GetEditBox().IsWindowVisible());
    EXPECT_EQ(tabs.GetItemText(0), G("关系属性"));
    EXPECT_EQ(tabs.GetItemImage(0), 4);
}

namespace {

// What the empty page's tabs show, tab by tab, and which is current.
struct TabsState {
    // Caption, image and rectangle of each tab. Comparing the vectors thus also catches a tab that
    // has moved or changed its width.
    std::vector<std::tuple<std::string, int, CRect>> tabs;
    int current = -1;
};

// The rectangle is zeroed before each query, so a tab without one compares as empty and not as
// leftover data.
TabsState StateOf(CTabCtrl& tabs)
{
    TabsState state;
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
        CRect rc(0, 0, 0, 0);
        tabs.GetItemRect(i, &rc);
        state.tabs.emplace_back(U(tabs.GetItemText(i)), tabs.GetItemImage(i), rc);
    }
    state.current = tabs.GetCurSel();
    return state;
}

// Counts the show and hide events the widgets get.
class ShowHideCounter : public QObject {
public:
    explicit ShowHideCounter(std::initializer_list<QWidget*> widgets)
    {
        // The counter begins with the events that follow its construction, so it is made after the
        // window has been shown.
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            ++count;
        // Returning false lets the widget handle the event as usual; the counter only watches.
        return false;
    }
};

} // namespace

// The window widens to the widest page's tabs as that page shows them, and
// the person sees the empty page's tab as before: no flicker, no focus move.
TEST(ProjectWindow, FittingThePageTabsWidensToTheWidestPageAsShown)
{
    // Room that the window leaves to the right of the last tab.
    constexpr int kSpareBesideTabs = 16;
    DockFixture shown;
    CTabCtrl& shownTabs = shown.dock.GetTabCtrl();
    int widest = 0;
    // The page kinds are consecutive numbers from the empty page to the statistics page. Each is
    // really shown in a separate window, and the right edge of its last tab is measured there.
    for (int kind = CZarnDockWnd::kPageEmpty; kind <= CZarnDockWnd::kPageStatistics; ++kind) {
        shown.dock.SelectPage(kind);
        CRect last(0, 0, 0, 0);
        ASSERT_TRUE(shownTabs.GetItemRect(shownTabs.GetItemCount() - 1, &last)) << kind;
        widest = std::max(widest, int(last.right));
    }

    // Starts at the smallest width, so the fitting has to widen it.
    DockFixture f(600, FALSE, CZarnDockWnd::kMinWidth);
    CTabCtrl& tabs = f.dock.GetTabCtrl();
    const TabsState before = StateOf(tabs);
    CWnd* focus = CWnd::GetFocus();
    // The row's own scroll arrows come and go as it lays the pages out, unseen.
    auto* row = tabs.GetWidget()->findChild<QTabBar*>();
    ASSERT_NE(row, nullptr);
    ShowHideCounter shows{tabs.GetWidget(), row};
    f.dock.FitPageTabs();
    // If the widest page ends at 150, the expected width is 166. The smallest width still holds
    // when the tabs need less.
    EXPECT_EQ(f.dock.GetWidth(), std::max(int(CZarnDockWnd::kMinWidth), widest + kSpareBesideTabs));
    const TabsState after = StateOf(tabs);
    // The fitting may try the other pages' tabs, but the captions, images, places and selection
    // must afterwards be those of the empty page.
    EXPECT_EQ(after.tabs, before.tabs);
    EXPECT_EQ(after.current, before.current);
    EXPECT_EQ(CWnd::GetFocus(), focus);
    // Not even a brief hide and show of the tab control or its row is allowed.
    EXPECT_EQ(shows.count, 0);
}

TEST(ProjectWindow, BrowseModeWithoutDatabasesHidesTheTabStrip)
{
    DockFixture f;
    f.dock.SetBrowseMode(TRUE);
    EXPECT_FALSE(f.dock.GetDesignTree().IsWindowVisible());
    EXPECT_FALSE(f.dock.GetTabCtrl().IsWindowVisible());
    ASSERT_TRUE(f.dock.GetNavTree().IsWindowVisible());
    // Control 1278 is the strip of database tabs. It exists once browsing has begun but stays
    // hidden while there are no databases.
    CWnd* strip = f.dock.GetDlgItem(1278);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->IsWindowVisible());
    CRect client;
    f.dock.GetClientRect(&client);
    // With the strip hidden the navigator reaches almost to the bottom, ending 10 pixels above the
    // client edge.
    EXPECT_EQ(f.Rect(f.dock.GetNavTree()).bottom, client.bottom - 8 - 2);
    f.dock.SetBrowseMode(FALSE);
    EXPECT_TRUE(f.dock.GetDesignTree().IsWindowVisible());
    EXPECT_FALSE(f.dock.GetNavTree().IsWindowVisible());
}

// Opened in browse mode the window shows its navigator and makes the design
// panes only on leaving it; they then lay out as in a window opened for design.
TEST(ProjectWindow, DesignPanesOfABrowseWindowComeOnLeavingBrowseMode)
{
    // A window opened for design serves as the measure for the panes that the other one makes
    // late.
    DockFixture design;
    DockFixture f(600, TRUE);
    EXPECT_TRUE(f.dock.GetNavTree().IsWindowVisible());
    EXPECT_FALSE(f.dock.HasDesignPanes());
    // Committing must not make the design panes merely to find that they hold no edits.
    f.dock.CommitPendingEdits(); // nothing to commit, nothing made
    EXPECT_FALSE(f.dock.HasDesignPanes());
    {
        // Asking for the design tree makes the panes as a side effect, so this uses a window of
        // its own and leaves f without them.
        DockFixture asked(600, TRUE);
        EXPECT_FALSE(asked.dock.GetDesignTree().IsWindowVisible()) << "made while browsing, hidden";
        EXPECT_FALSE(asked.dock.GetTabCtrl().IsWindowVisible());
        EXPECT_TRUE(asked.dock.GetNavTree().IsWindowVisible());
    }

    f.dock.SetBrowseMode(FALSE);
    ASSERT_TRUE(f.dock.HasDesignPanes());
    EXPECT_FALSE(f.dock.GetNavTree().IsWindowVisible());
    // The casts give all the panes one type, which the list in a range loop needs.
    for (CWnd* pane : {static_cast<CWnd*>(&f.dock.GetDesignTree()), static_cast<CWnd*>(&f.dock.GetTabCtrl()),
                       static_cast<CWnd*>(&f.dock.GetSeparator()), &f.Grid()})
        EXPECT_TRUE(pane->IsWindowVisible()) << pane->GetDlgCtrlID();
    EXPECT_FALSE(f.dock.GetEditBox().IsWindowVisible());
    // Panes made late must get the same row count and the same places as those made at the start.
    EXPECT_EQ(f.dock.GetGridRowCount(), design.dock.GetGridRowCount());
    EXPECT_EQ(f.Rect(f.dock.GetDesignTree()), design.Rect(design.dock.GetDesignTree()));
    EXPECT_EQ(f.Rect(f.Grid()), design.Rect(design.Grid()));
    EXPECT_EQ(f.dock.GetTabCtrl().GetItemText(0), G("属性数据[空]"));
    HTREEITEM root = f.dock.GetDesignTree().GetRootItem();
    EXPECT_NE(root, nullptr) << "the tree has its categories";
    // The late tabs must also react to a page change, not only show the right first caption.
    f.dock.SelectPage(CZarnDockWnd::kPageTable);
    EXPECT_EQ(f.dock.GetTabCtrl().GetItemText(0), G("数据表属性"));
}

// Opened for design the window makes its navigator only on entering browse
// mode (or when asked for it, hidden); it then lays out as in a window opened for browsing.
TEST(ProjectWindow, NavigatorOfADesignWindowComesOnEnteringBrowseMode)
{
    // The measure for the navigator that the other window makes late.
    DockFixture browsing(600, TRUE);
    DockFixture f;
    EXPECT_FALSE(f.dock.HasBrowsePanes());
    EXPECT_EQ(f.dock.GetDlgItem(1278), nullptr) << "no database tabs yet";
    {
        // Asking for the navigator makes it, so this too happens in a separate window.
        DockFixture asked;
        EXPECT_FALSE(asked.dock.GetNavTree().IsWindowVisible()) << "made while designing, hidden";
        EXPECT_TRUE(asked.dock.HasBrowsePanes());
        EXPECT_TRUE(asked.dock.GetDesignTree().IsWindowVisible());
    }

    f.dock.SetBrowseMode(TRUE);
    ASSERT_TRUE(f.dock.HasBrowsePanes());
    EXPECT_FALSE(f.dock.GetDesignTree().IsWindowVisible());
    ASSERT_TRUE(f.dock.GetNavTree().IsWindowVisible());
    // The place must not depend on whether the navigator was made at creation or on the change of
    // mode.
    EXPECT_EQ(f.Rect(f.dock.GetNavTree()), browsing.Rect(browsing.dock.GetNavTree()));
    CWnd* strip = f.dock.GetDlgItem(1278);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->IsWindowVisible()) << "no databases: no strip";
    f.dock.SetBrowseMode(FALSE);
    EXPECT_FALSE(f.dock.GetNavTree().IsWindowVisible());
    EXPECT_TRUE(f.dock.GetDesignTree().IsWindowVisible());
}

TEST(ProjectWindow, ASecondViewOfTheSameDocumentKeepsTheTree)
{
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "客户", 0x0000, 0);
    PlainView first;
    PlainView second;
    // Both views belong to one document, which is what lets the second attachment keep the filled
    // tree.
    doc.AddView(&first);
    doc.AddView(&second);
    f.dock.AttachView(&first);
    CZarnTree& tree = f.dock.GetDesignTree();
    HTREEITEM tables = tree.FindCategory(G("数据表"));
    HTREEITEM item = tree.GetChildItem(tables);
    ASSERT_NE(item, nullptr);
    // The changed image serves as a mark that tells a kept item from a refilled one.
    tree.SetItemImage(item, 33, 33); // a refill would take the document's icon again
    f.dock.DetachView();
    EXPECT_EQ(f.dock.AttachView(&second), nullptr);
    // The handle must be the same one, not a new item with the same caption.
    EXPECT_EQ(tree.GetChildItem(tables), item) << "not filled again";
    int image = 0, selected = 0;
    // The qualified name picks the tree control's own function, which reads the picture shown on
    // the item.
    tree.CTreeCtrl::GetItemImage(tree.GetChildItem(tables), image, selected);
    EXPECT_EQ(image, 33);
    EXPECT_EQ(f.dock.GetCurrentDocument(), &doc);
    // The views are taken off the document before these local objects are destroyed.
    doc.RemoveView(&first);
    doc.RemoveView(&second);
}

TEST(DesignTree, RootCaptionAndImagesFollowTheDocument)
{
    DockFixture f;
    CZarnTree& tree = f.dock.GetDesignTree();
    // The caption is the file name alone. Both kinds of slash end the folder part, and only the
    // final extension goes, so a.b.ddp becomes a.b.
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {
        {"sales", "数据库项目-[sales]"},
        {"/home/u/进销存.ddp", "数据库项目-[进销存]"},
        {"C:\\work\\a.b.ddp", "数据库项目-[a.b]"},
    };
    for (const Case& c : cases) {
        CZarnDoc doc;
        doc.SetProjectPath(G(c.path));
        tree.FillFromDocument(&doc);
        EXPECT_EQ(U(tree.GetItemText(tree.GetRootItem())), c.root);
        int image = 0, selected = 0;
        tree.CTreeCtrl::GetItemImage(tree.GetRootItem(), image, selected);
        EXPECT_EQ(image, CZarnTree::kImageRoot) << "no external database";
        // The document lives for one round of the loop, so the tree must let go of it before the
        // round ends. Clearing the items gives the next fill an empty tree.
        tree.LeaveDocument();
        tree.ClearItems();
    }
    // With the first argument false, the second chooses between images 39 and 40.
    tree.SetRootImage(FALSE, TRUE);
    int image = 0, selected = 0;
    tree.CTreeCtrl::GetItemImage(tree.GetRootItem(), image, selected);
    EXPECT_EQ(image, 39);
    tree.SetRootImage(FALSE, FALSE);
    tree.CTreeCtrl::GetItemImage(tree.GetRootItem(), image, selected);
    EXPECT_EQ(image, 40);
}

TEST(DesignTree, CategoriesFillWithIconCodesAndFolderImages)
{
    DockFixture f;
    CZarnDoc doc;
    // The four statistics entries have different kinds and icon codes, so a mix-up between them
    // would show.
    AddItem(doc.GetStatistics(), "月报", 0x2100, 25);
    AddItem(doc.GetStatistics(), "图表", 0x2110, 31);
    AddItem(doc.GetStatistics(), "分类", 0x2300, 27);
    AddItem(doc.GetStatistics(), "旧式", 0x2000, 2);
    AddItem(doc.GetViews(), "主从", 0x1200, 36);
    CZarnTree& tree = f.dock.GetDesignTree();
    tree.FillFromDocument(&doc);
    const std::pair<const char*, int> codes[] = {{"月报", 25}, {"图表", 31}, {"分类", 27}, {"旧式", 2}};
    HTREEITEM stats = tree.FindCategory(G("统计"));
    // The icon code is in the high word of the item data, hence the shift by 16.
    for (const auto& [name, code] : codes)
        EXPECT_EQ(int(tree.GetItemData(tree.FindChild(stats, G(name))) >> 16), code) << name;
    EXPECT_EQ(tree.GetStatKindByName(G("图表")), 0x2110);
    // An unknown name gives -1, which cannot be mistaken for a kind.
    EXPECT_EQ(tree.GetStatKindByName(G("无此项")), -1);
    EXPECT_EQ(tree.GetViewKindByName(G("主从")), 0x1200);
    // The lookup takes the category's kind 0x2000, although the item itself has the variant
    // 0x2300.
    EXPECT_EQ(tree.GetItemImageByName(0x2000, G("分类")), 27);

    int image = 0, selected = 0;
    tree.CTreeCtrl::GetItemImage(stats, image, selected);
    // A category with entries is opened by the fill and shows the open folder; the empty one below
    // stays closed in both respects.
    EXPECT_EQ(image, CZarnTree::kImageOpenFolder);
    EXPECT_TRUE(tree.GetItemState(stats, TVIS_EXPANDED));
    HTREEITEM events = tree.FindCategory(G("事件"));
    tree.CTreeCtrl::GetItemImage(events, image, selected);
    EXPECT_EQ(image, CZarnTree::kImageClosedFolder) << "an empty category";
    EXPECT_FALSE(tree.GetItemState(events, TVIS_EXPANDED));
    tree.LeaveDocument();
}

TEST(DesignTree, AddItemComparesNamesExactly)
{
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "Orders", 0x0000, 0);
    CZarnTree& tree = f.dock.GetDesignTree();
    tree.FillFromDocument(&doc);
    MessageRecorder recorder;
    EXPECT_NE(tree.AddItem(G("数据表"), "orders", 0, 0), nullptr) << "another letter case is another name";
    EXPECT_TRUE(recorder.boxes.empty());
    // The same spelling is refused with message 414 and a null handle.
    EXPECT_EQ(tree.AddItem(G("数据表"), "Orders", 0, 0), nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(414));
    BOOL exists = FALSE;
    // Given a place for the answer, the tree reports the clash there and shows no message, so the
    // recorder still holds one box.
    EXPECT_EQ(tree.AddItem(G("数据表"), "Orders", 0, 0, &exists), nullptr);
    EXPECT_TRUE(exists);
    EXPECT_EQ(recorder.boxes.size(), 1u) << "asked, it only reports";
    // Only the original and the lower-case name were added; the two refused calls left nothing
    // behind.
    int count = 0;
    for (HTREEITEM i = tree.GetChildItem(tree.FindCategory(G("数据表"))); i; i = tree.GetNextSiblingItem(i))
        ++count;
    EXPECT_EQ(count, 2);
    tree.LeaveDocument();
}

// A view added by name with its icon code stays a design item: it opens,
// deletes and copies like one, and its kind is read back from the code.
TEST(DesignTree, AnItemAddedWithAnIconCodeIsStillADesignItem)
{
    DockFixture f;
    CZarnDoc doc;
    CZarnTree& tree = f.dock.GetDesignTree();
    tree.FillFromDocument(&doc);
    // Only an icon code is passed here, no kind. The tree has to work out from code 36 that this
    // is a view of kind 0x1200.
    HTREEITEM view = tree.AddItem(G("视图"), G("主从"), 36, 36);
    ASSERT_NE(view, nullptr);
    // The low word must keep the design item mark beside the icon code in the high word.
    EXPECT_TRUE(tree.GetItemData(view) & CZarnTree::kDesignItem);
    EXPECT_EQ(tree.GetItemData(view) >> 16, 36u);
    EXPECT_EQ(tree.GetViewKindByName(G("主从")), 0x1200);
    tree.LeaveDocument();
}

TEST(DesignTree, MarksAreCollectedAndAppliedPerCategory)
{
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "甲表", 0x0000, 0);
    AddItem(doc.GetTables(), "乙表", 0x0000, 0);
    AddItem(doc.GetEvents(), "入库", 0x3000, 3);
    CZarnTree& tree = f.dock.GetDesignTree();
    tree.FillFromDocument(&doc);
    // Marks in two different categories show that each name is collected under its own category.
    tree.SetItemMark(tree.FindChild(tree.FindCategory(G("数据表")), G("乙表")), TRUE);
    tree.SetItemMark(tree.FindChild(tree.FindCategory(G("事件")), G("入库")), TRUE);
    CStringArray marks;
    tree.CollectMarkedItems(marks);
    // There is one string for each of the six categories, in tree order, and an empty one where
    // nothing is marked. Tables come first and events fifth.
    const char* expected[] = {"乙表", "", "", "", "入库", ""};
    ASSERT_EQ(marks.GetSize(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(U(marks[i]), expected[i]) << i;
    EXPECT_EQ(doc.GetDesignTree()->GetItemMark(G("乙表"), 0x0000), 1u) << "the document asks the tree";

    // While the tree is attached the document gets the marks from it. On leaving, the marks are
    // handed over, so the same question has the same answer afterwards.
    tree.LeaveDocument();
    EXPECT_EQ(doc.GetDesignTree()->GetItemMark(G("乙表"), 0x0000), 1u) << "and keeps the marks when the tree goes";
    tree.ClearItems();
    // The new items get their marks back from the document by name and kind.
    tree.FillFromDocument(&doc);
    EXPECT_TRUE(tree.IsItemMarked(tree.FindChild(tree.FindCategory(G("数据表")), G("乙表"))));
    EXPECT_FALSE(tree.IsItemMarked(tree.FindChild(tree.FindCategory(G("数据表")), G("甲表"))));
    EXPECT_TRUE(tree.IsItemMarked(tree.FindChild(tree.FindCategory(G("事件")), G("入库"))));
    // The marks are what counts as a change here: once they are cleared, the tree reports no
    // changed items.
    tree.ClearAllMarks();
    EXPECT_FALSE(tree.HasChangedItems());
    tree.LeaveDocument();
}

TEST(DesignTree, DoubleClickOpensOnlyTheSelectedItem)
{
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "客户", 0x0000, 0);
    AddItem(doc.GetViews(), "客户视图", 0x1100, 35);
    PlainView view;
    doc.AddView(&view);
    f.dock.AttachView(&view);
    RecordingOpener opener;
    SetDesignItemOpener(&opener);
    CZarnTree& tree = f.dock.GetDesignTree();
    CTreeCtrl& control = tree;
    HTREEITEM table = tree.FindChild(tree.FindCategory(G("数据表")), G("客户"));
    HTREEITEM viewItem = tree.FindChild(tree.FindCategory(G("视图")), G("客户视图"));
    // The selection decides what a double click may open, so the click on the other item below
    // must do nothing.
    tree.SelectItem(table);
    control.OnTreeDoubleClick(viewItem);
    EXPECT_TRUE(opener.opened.empty()) << "not the selected item";
    control.OnTreeDoubleClick(table);
    // A double click on no item is ignored, so it adds nothing to the two opens counted below.
    control.OnTreeDoubleClick(nullptr);
    tree.SelectItem(viewItem);
    control.OnTreeDoubleClick(viewItem);
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(U(opener.opened[0].first), "客户");
    EXPECT_EQ(opener.opened[0].second, 0x0000u);
    EXPECT_EQ(opener.opened[1].second, 0x1100u) << "a view opens with its variant";
    // The document remembers the item opened last.
    EXPECT_EQ(doc.GetCurrentTreeItem(), viewItem);

    tree.SelectItem(tree.FindCategory(G("统计")));
    // The key is reported as handled even though nothing was opened.
    EXPECT_TRUE(control.OnTreeReturn());
    EXPECT_EQ(opener.opened.size(), 2u) << "Enter on a category only toggles it";
    // The opener and the view are local, so the tree, the window and the document must all let go
    // of them first.
    SetDesignItemOpener(nullptr);
    f.dock.DetachView();
    doc.RemoveView(&view);
}

namespace {

// Answers the next modal dialog: `fill` sets its controls, then 确定.
void AnswerNextDialog(std::function<void(QWidget*)> fill)
{
    // Call this before the command that opens the dialog. The command blocks until the dialog
    // closes, and the queued function runs inside the dialog's own event loop. The fill function
    // is captured by value because the call has returned by then.
    QTimer::singleShot(0, [fill] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        fill(dialog);
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->property("ctrlId").toInt() == IDOK)
                if (auto* ok = qobject_cast<QAbstractButton*>(w))
                    ok->click();
    });
}

// Writes the new item's name into edit control 1089 of the dialog. A dialog without that control
// is left as it is.
void TypeName(QWidget* dialog, const char* name)
{
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->property("ctrlId").toInt() == 1089)
            e->setText(QString::fromUtf8(name));
}

} // namespace

TEST(DesignTreeCommands, NewDeleteAndRenameGoThroughTheDocument)
{
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "客户", 0x0000, 0);
    PlainView view;
    doc.AddView(&view);
    f.dock.AttachView(&view);
    RecordingOpener opener;
    SetDesignItemOpener(&opener);
    CZarnTree& tree = f.dock.GetDesignTree();
    MessageRecorder recorder;

    // The selected category decides what the command for a new item makes.
    tree.SelectItem(tree.FindCategory(G("视图")));
    AnswerNextDialog([](QWidget* d) { TypeName(d, "新视图"); });
    tree.OnCmdMsg(32960, CN_COMMAND, nullptr, nullptr);
    HTREEITEM added = tree.FindChild(tree.FindCategory(G("视图")), G("新视图"));
    ASSERT_NE(added, nullptr) << "without relations 新建 asks with dialog 231";
    // Icon code 35 stands for the plain view kind 0x1100, which the next line reads back from it.
    EXPECT_EQ(tree.GetItemData(added) >> 16, 35u);
    EXPECT_EQ(tree.GetViewKindByName(G("新视图")), 0x1100);
    EXPECT_EQ(doc.GetCurrentTreeItem(), added);
    EXPECT_TRUE(doc.CanUndoDesign()) << "the addition is recorded";

    EXPECT_TRUE(opener.built.empty()) << "a plain view's forms are not generated";

    // A classified statistics item with a header starts with its generated forms.
    tree.SelectItem(tree.FindCategory(G("统计")));
    // Besides typing the name, this clicks the two options that turn the item into a classified
    // one with a header. The kind 0x2300 expected below depends on them.
    AnswerNextDialog([](QWidget* d) {
        TypeName(d, "分类");
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->property("ctrlId").toInt() == 1405 || b->property("ctrlId").toInt() == 1406)
                b->click();
    });
    tree.OnCmdMsg(32960, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(opener.built.size(), 1u);
    EXPECT_EQ(opener.built[0].first, 0x2300u);
    EXPECT_EQ(opener.built[0].second, (std::vector<std::string>{"分类", ""}));
    EXPECT_TRUE(opener.firstForms.empty()) << "its forms are generated, not asked for";

    tree.SelectItem(tree.FindCategory(G("数据表")));
    // The name already exists among the tables, so even a confirmed dialog ends with message 414
    // and no new item.
    AnswerNextDialog([](QWidget* d) { TypeName(d, "客户"); });
    tree.OnCmdMsg(32960, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1u) << "a taken name";
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(414));

    HTREEITEM customer = tree.FindChild(tree.FindCategory(G("数据表")), G("客户"));
    // Name, position and icon change in one step, and the tree and the document must agree
    // afterwards. The entry keeps index 0, since it is renamed in place and not removed and added
    // again.
    EXPECT_TRUE(tree.RenameDesignItemTo(customer, G("顾客"), G("基础\\客户"), 9));
    EXPECT_EQ(U(tree.GetItemText(customer)), "顾客");
    EXPECT_EQ(doc.FindItemIndex(G("顾客"), 0x0000), 0);
    EXPECT_EQ(U(doc.GetItemPosition(G("顾客"), 0x0000)), "基础\\客户");
    EXPECT_EQ(tree.GetItemImageByName(0x0000, G("顾客")), 9);
    // When all three values equal the present ones, the call reports that it did nothing.
    EXPECT_FALSE(tree.RenameDesignItemTo(customer, G("顾客"), G("基础\\客户"), 9)) << "nothing changed";

    tree.SelectItem(customer);
    // Deletes the selected item from the tree and from the document, whose lookup then gives -1.
    tree.OnCmdMsg(32959, CN_COMMAND, nullptr, nullptr);
    HTREEITEM tables = tree.FindCategory(G("数据表"));
    EXPECT_EQ(tree.GetChildItem(tables), nullptr);
    EXPECT_EQ(doc.FindItemIndex(G("顾客"), 0x0000), -1);
    int image = 0, selected = 0;
    tree.CTreeCtrl::GetItemImage(tables, image, selected);
    // The category lost its only entry, so it must look like one that was empty from the start.
    EXPECT_EQ(image, CZarnTree::kImageClosedFolder) << "the emptied category closes";
    EXPECT_FALSE(tree.GetItemState(tables, TVIS_EXPANDED));

    SetDesignItemOpener(nullptr);
    f.dock.DetachView();
    doc.RemoveView(&view);
}

TEST(DesignTreeCommands, ANewItemsFirstFormIsAskedForOnlyWhereFormsCanBeEdited)
{
    DockFixture f;
    CZarnDoc doc;
    RecordingOpener opener;
    SetDesignItemOpener(&opener);
    std::vector<int> placements;
    // The asker notes which placement it was offered and fills in a row count that can be
    // recognised later in the opener's record. It refers to local variables, so it is removed
    // before the test ends.
    SetNewFormAsker([&](int placement, int, NewFormSettings& settings, CWnd*) {
        placements.push_back(placement);
        settings.rows = 7;
        return TRUE;
    });
    CZarnTree& tree = f.dock.GetDesignTree();
    tree.InitNewForm(&doc);
    EXPECT_TRUE(placements.empty()) << "no current item: nothing to edit";
    // The same call as before now asks, because a document standing alone can have its forms
    // edited without a current item.
    doc.BecomeStandAlone();
    tree.InitNewForm(&doc);
    EXPECT_EQ(placements, std::vector<int>{-1}) << "without a current form there is nothing to place against";
    ASSERT_EQ(opener.firstForms.size(), 1u);
    // The settings typed in the dialog must reach the opener unchanged.
    EXPECT_EQ(opener.firstForms[0].rows, 7);
    SetNewFormAsker(nullptr);
    SetDesignItemOpener(nullptr);
}

namespace {

// Counts how often the edit box asks its owner to save. The page keeps only a pointer to the
// owner, given when a list is loaded.
class RecordingOwner : public IInputListOwner {
public:
    int saves = 0;
    BOOL SaveUnitInputList() override
    {
        ++saves;
        return TRUE;
    }
};

// Appends text as if it had been typed at the end. The insertion goes through the widget's own
// editing, so the box counts as changed, and that is what SaveInputList looks for. Line feeds in
// the text start new lines.
void Type(CZarnEdit& edit, const char* utf8)
{
    auto* box = qobject_cast<QPlainTextEdit*>(edit.GetWidget());
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(QString::fromUtf8(utf8));
}

} // namespace

TEST(InputListPage, LoadsAndSavesTheListOfTheBinding)
{
    DockFixture f;
    CZarnEdit& edit = f.dock.GetEditBox();
    RecordingOwner owner;
    auto field = std::make_unique<CUnitField>(1, TRUE);
    field->InputList().AddTail(G("男"));
    field->InputList().AddTail(G("女"));
    // The calls take the address of this pointer, not the pointer alone, so that saving can fill
    // in a binding where there was none. The last part of the test relies on that.
    CUnitField* binding = field.get();
    edit.LoadInputList(&binding, 3, &owner);
    // Values are shown one to a line with a carriage return and line feed between them and none
    // after the last.
    EXPECT_EQ(U(edit.GetText()), "男\r\n女");
    EXPECT_FALSE(edit.SaveInputList(&binding)) << "nothing typed";
    // The box then holds 男, 女, an empty line, 未知 and another empty line. Saving keeps the three
    // lines that have text.
    Type(edit, "\n\n未知\n");
    EXPECT_TRUE(edit.SaveInputList(&binding));
    std::vector<std::string> values;
    for (POSITION pos = field->InputList().GetHeadPosition(); pos;)
        values.push_back(U(field->InputList().GetNext(pos)));
    EXPECT_EQ(values, (std::vector<std::string>{"男", "女", "未知"})) << "empty lines are dropped";
    // A successful save clears the changed state, so saving again without typing does nothing.
    EXPECT_FALSE(edit.SaveInputList(&binding)) << "saved once";
    EXPECT_TRUE(edit.SaveThroughOwner());
    EXPECT_EQ(owner.saves, 1);

    auto statistic = std::make_unique<CUnitField>(1, TRUE);
    // A source kind of 2 makes this a statistics column, which has no input list.
    statistic->Definition().sourceKind = 2;
    CUnitField* statBinding = statistic.get();
    edit.LoadInputList(&statBinding, 4, &owner);
    EXPECT_EQ(edit.GetOwner(), nullptr) << "a statistics column has no list";
    // The text stays as it was typed, with the empty lines that the saved list dropped.
    EXPECT_EQ(U(edit.GetText()), "男\r\n女\r\n\r\n未知\r\n") << "the page keeps its text";
    Type(edit, "x");
    // Even with new text typed, nothing is saved for a binding that has no list.
    EXPECT_FALSE(edit.SaveInputList(&statBinding));

    CUnitField* none = nullptr;
    // A null binding is allowed and, unlike the statistics column, empties the page.
    edit.LoadInputList(&none, 5, &owner);
    EXPECT_TRUE(edit.GetText().IsEmpty());
    Type(edit, "甲\n乙");
    // With text typed and no binding yet, saving makes a field and stores its address in the
    // pointer.
    ASSERT_TRUE(edit.SaveInputList(&none));
    ASSERT_NE(none, nullptr) << "typing makes the binding";
    EXPECT_TRUE(none->IsDefinition());
    EXPECT_EQ(none->InputList().GetCount(), 2);
    // The new field belongs to the caller, who has to delete it.
    delete none;
}

namespace {

// The two vectors run in parallel: the entry at one index describes the same menu item in both.
struct MenuSeen {
    std::vector<std::string> texts;
    std::vector<bool> enabled;
};

// Records the next popup menu's items and closes it.
void ReadNextMenu(MenuSeen& seen)
{
    // Queued before the menu opens and run by the menu's own event loop. The record is captured by
    // reference, so it must live until the context menu call has returned.
    QTimer::singleShot(0, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions()) {
            // Separators have no caption and would upset the comparison of texts.
            if (a->isSeparator())
                continue;
            seen.texts.push_back(a->text().toStdString());
            seen.enabled.push_back(a->isEnabled());
        }
        // Without closing the menu, the call that opened it would go on waiting.
        menu->close();
    });
}

} // namespace

TEST(DesignTreeCommands, ContextMenusNameTheItemAndTheCategory)
{
    // The menus are built from the registered resources, so this comes before the first of them.
    RegisterShellResources();
    DockFixture f;
    CZarnDoc doc;
    AddItem(doc.GetTables(), "客户", 0x0000, 0);
    PlainView view;
    doc.AddView(&view);
    f.dock.AttachView(&view);
    CZarnTree& tree = f.dock.GetDesignTree();
    CTreeCtrl& control = tree;
    const CPoint at(50, 50);

    MenuSeen root;
    // The point stays the same for all three menus; the selected item decides which one appears.
    tree.SelectItem(tree.GetRootItem());
    ReadNextMenu(root);
    control.OnTreeContextMenu(at, FALSE);
    EXPECT_EQ(root.texts, (std::vector<std::string>{"设置连接..."}));

    MenuSeen item;
    tree.SelectItem(tree.FindChild(tree.FindCategory(G("数据表")), G("客户")));
    ReadNextMenu(item);
    control.OnTreeContextMenu(at, FALSE);
    // The open and delete entries carry the item's name in quotes, and the entry for a new item
    // names the category.
    EXPECT_EQ(item.texts,
              (std::vector<std::string>{"打开\"客户\"", "删除\"客户\"", "新建数据表...", "属性..."}));

    MenuSeen list;
    tree.SelectItem(tree.FindCategory(G("关系")));
    ReadNextMenu(list);
    control.OnTreeContextMenu(at, TRUE);
    // A category without items under it still offers to open its list, and its captions name no
    // item.
    EXPECT_EQ(list.texts, (std::vector<std::string>{"打开", "新建关系...", "属性..."})) << "no 删除 for a list";

    // The window drops the view before the document does, and both do so before the local view is
    // destroyed.
    f.dock.DetachView();
    doc.RemoveView(&view);
}
