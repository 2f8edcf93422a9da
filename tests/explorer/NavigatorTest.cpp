// The navigator tree on real project databases: what it lists, where, and
// for whom; its folder paths, kept expansion and tips.
#include "db/UserInfo.h"
#include "explorer/ItemDialogHooks.h"
#include "explorer/NavTree.h"
#include "explorer/NavigatorRequest.h"
#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/core/Archive.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"
#include "res/ResourceIds.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/KeptPointer.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace {

// Collects the open requests that the tree sends while a test drives it. The object installs
// itself as the navigator host when constructed and leaves no host installed when destroyed, so it
// must exist before the first command and only one may live at a time. Tests read the requests in
// sending order and often clear the vector so that index 0 belongs to the command just sent.
class RecordingHost : public INavigatorHost {
public:
    RecordingHost() { SetNavigatorHost(this); }
    ~RecordingHost() override { SetNavigatorHost(nullptr); }
    std::vector<NavigatorRequest> requests;
    int OpenRequest(CZarnDoc*, const NavigatorRequest& request) override
    {
        // The request arrives by const reference, so a copy is kept for the checks that run after
        // the tree's call has returned.
        requests.push_back(request);
        return 1;
    }
};

// Gives each test a real tree window inside a popup parent, together with the document that the
// helpers fill. The usual order is to open the database, add table entries, set rights and then
// call FillFromDocument. A later change to the document shows in the tree only after another fill,
// which also replaces the item handles.
class NavigatorTest : public ProjectDatabaseTest {
protected:
    // The parent must exist before the tree, which is created as its child. A failed assertion
    // here makes the test framework skip the test body, so the bodies may rely on both windows.
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "nav", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 700), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 400, 600), &parent, 425));
    }
    // The tree window goes while its parent and the document are still alive.
    void TearDown() override { tree.DestroyWindow(); }

    // Makes the tables in the database file only. The document's own table list stays empty until
    // AddTable fills it, and that list is what the tree shows: 库存 below is listed although no such
    // table is made here.
    void OpenWithTables()
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "客户", {{"名称", dbText}});
            MakeTable(db, "订单", {{"号", dbLong}});
        });
    }
    // Adds an entry to the document's table list. The folder is a path separated by backslashes;
    // an empty one puts the table under 基础数据. The kind 0x0000 must match the one given to DenyTo
    // for a right to apply to the entry.
    void AddTable(const char* name, const char* folder, const char* tip = "")
    {
        doc.GetTables().Add(G(name), nullptr, 0, 0x0000, G(folder), G(tip), 0);
    }
    // Logs the user in and gives that user no access to one object. The four object arrays run in
    // parallel, so each must get exactly one entry for index 0 to describe the same object in all
    // of them. Call it before filling the tree, because the fill is where a denied table is left
    // out.
    void DenyTo(const char* user, const char* object, DWORD kind)
    {
        doc.SetLoginUser(G(user), TRUE);
        auto* info = new CUserInfo;
        info->m_strUserName = G(user);
        info->m_objectNames.Add(G(object));
        info->m_objectKinds.Add(kind);
        info->m_objectKeys.Add(0);
        info->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
        doc.AddUser(info);
    }
    // Lists the captions of the direct children in display order, folders and objects alike, so a
    // comparison with the result checks the sorting too.
    std::vector<std::string> Children(HTREEITEM parentItem)
    {
        std::vector<std::string> out;
        for (HTREEITEM i = tree.GetChildItem(parentItem); i; i = tree.GetNextSiblingItem(i))
            out.push_back(U(tree.GetItemText(i)));
        return out;
    }
    // Child looks for an object and Folder for a folder, told apart by the third argument. Both
    // give null when nothing matches, which the tests use to show that an item is absent.
    HTREEITEM Child(HTREEITEM parentItem, const char* text) { return tree.FindChildItem(parentItem, G(text), FALSE, -1); }
    HTREEITEM Folder(HTREEITEM parentItem, const char* text) { return tree.FindChildItem(parentItem, G(text), TRUE, -1); }

    // Declared before the tree, so it is destroyed after it.
    CWnd parent;
    CNavTree tree;
};

} // namespace

TEST_F(NavigatorTest, WithoutAnOpenDatabaseOnlyTheRootsShow)
{
    AddTable("客户", "");
    tree.FillFromDocument(&doc, FALSE);
    // The second fill must replace the first: the root still has five folders below, not ten.
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(U(tree.GetItemText(root)), "数据库[空]");
    // The table added above is not listed, and these folders keep a fixed order instead of being
    // sorted.
    EXPECT_EQ(Children(root), (std::vector<std::string>{"基础数据", "基本视图", "查询", "统计", "事件"}));
    EXPECT_EQ(tree.GetItemData(root), CNavTree::kRoot);
}

TEST_F(NavigatorTest, TablesGoIntoTheirFoldersAndRightEightHidesOne)
{
    OpenWithTables();
    // The root caption is taken from this file name, without its extension.
    doc.SetProjectPath(PathOf("进销存.ddp"));
    AddTable("客户", "");
    // The trailing separator here and the leading one in the next entry must not make nameless
    // folders. Both tables end up below the same folder a, 订单 one level deeper.
    AddTable("订单", "a\\b\\");
    AddTable("库存", "\\a");
    AddTable("机密", "");
    DenyTo("王", "机密", 0x0000);
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(U(tree.GetItemText(root)), "进销存");
    EXPECT_EQ(Children(root), (std::vector<std::string>{"a", "基础数据"})) << "sorted, fixed folders made again only by use";
    HTREEITEM a = Folder(root, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Children(a), (std::vector<std::string>{"b", "库存"}));
    HTREEITEM b = Folder(a, "b");
    ASSERT_NE(Child(b, "订单"), nullptr);
    EXPECT_EQ(tree.GetItemCategory(Child(b, "订单")), 0);
    // The item data holds the category in its high word and the object mark in its low word;
    // multiplying by 65536 is the shift by 16 bits.
    EXPECT_EQ(tree.GetItemData(Child(b, "订单")), DWORD(CNavTree::kTable) * 65536 + CNavTree::kObject);
    // The path starts below the root and ends with the item's own caption.
    EXPECT_EQ(U(tree.GetItemPath(Child(b, "订单"))), "a\\b\\订单");
    EXPECT_EQ(Children(Folder(root, "基础数据")), (std::vector<std::string>{"客户"})) << "机密 is hidden";
}

TEST_F(NavigatorTest, DesignQueryImagesAndTheTablesAndViewsOnlyFill)
{
    OpenWithTables();
    doc.GetImageList().Create(16, 16, ILC_COLOR32, 4, 0);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    doc.GetImageList().Add(picture);
    // The seventh cell is the image index as text. The document's image list holds one picture, so
    // only index 0 exists: "x" reads as 0 and keeps it, while "-3" lies before the list and "1"
    // just past its end, and both fall back to image 18.
    const char* rows[][8] = {{"甲", "", "", "", "", "", "x", ""}, {"乙", "", "", "", "", "", "-3", ""},
                             {"丙", "", "", "", "", "", "1", ""}, {"丁", "", "", "", "", "", "0", ""}};
    for (const auto& row : rows)
        design_model::AddQueryRow(doc, row);
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM queries = Folder(tree.GetRootItem(), "查询");
    ASSERT_NE(queries, nullptr);
    const std::pair<const char*, int> images[] = {{"甲", 0}, {"乙", 18}, {"丙", 18}, {"丁", 0}};
    for (const auto& [name, expected] : images) {
        int image = -1, selected = -1;
        ASSERT_TRUE(tree.GetItemImage(Child(queries, name), image, selected)) << name;
        EXPECT_EQ(image, expected) << name;
    }
    // The query rows are still in the document; the second argument alone keeps them out of the
    // tree.
    tree.FillFromDocument(&doc, TRUE);
    EXPECT_EQ(Folder(tree.GetRootItem(), "查询"), nullptr) << "tables and views only";
}

TEST_F(NavigatorTest, PathsAddFindAndRemoveWholeFolderChains)
{
    // Makes the root without a document, so the tree holds only what the path calls below add.
    tree.RebuildRoots();
    HTREEITEM root = tree.GetRootItem();
    EXPECT_TRUE(tree.AddItemByPath(G("a"), CNavTree::kTrendChart, 24, G("走势图")));
    // The path holds a doubled separator and a trailing one. Empty parts are skipped, which leaves
    // the two folders 销售 and 季度, as the lookup further down confirms.
    EXPECT_TRUE(tree.AddItemByPath(G("月报"), CNavTree::kTrendChart, 24, G("销售\\\\季度\\")));
    // Goes into the 销售 folder made by the line above, and is what keeps that folder alive when 季度
    // is removed.
    EXPECT_TRUE(tree.AddItemByPath(G("年报"), CNavTree::kTrendChart, 24, G("销售")));
    // A lookup ignores outer separators as well, but the category number must match.
    EXPECT_TRUE(tree.HasItemAtPath(G("\\走势图\\a\\"), 5));
    EXPECT_FALSE(tree.HasItemAtPath(G("走势图\\a"), 6)) << "another category";
    EXPECT_TRUE(tree.HasItemAtPath(G("销售\\季度\\月报"), 5));

    // Removal climbs from the item towards the root and deletes each folder it has emptied. 季度
    // held only 月报 and goes; 销售 still holds 年报, so the climb stops there.
    EXPECT_TRUE(tree.RemoveItemByPath(G("销售\\季度"), G("月报"), 5));
    EXPECT_EQ(Folder(Folder(root, "销售"), "季度"), nullptr) << "the emptied folder goes";
    EXPECT_NE(Folder(root, "销售"), nullptr) << "a folder that still has children stays";
    EXPECT_TRUE(tree.RemoveItemByPath(G("走势图"), G("a"), 5));
    EXPECT_EQ(Folder(root, "走势图"), nullptr);
    // The item and its folder are already gone, so a second removal reports failure.
    EXPECT_FALSE(tree.RemoveItemByPath(G("走势图"), G("a"), 5));

    // Deleting an item takes its whole subtree along, so the first child is fetched anew each time
    // until none is left.
    while (HTREEITEM child = tree.GetChildItem(root))
        tree.DeleteItem(child);
    // With every other item gone, removing this one leaves the root itself as the emptied parent,
    // which is the case the climb must stop at.
    EXPECT_TRUE(tree.AddItemByPath(G("唯一"), CNavTree::kSavedQuery, 38, CString()));
    EXPECT_TRUE(tree.RemoveItemByPath(CString(), G("唯一"), 7));
    EXPECT_EQ(tree.GetRootItem(), root) << "the root is never removed";
    EXPECT_TRUE(tree.SetItemImageByPath(G("销售"), G("年报"), 5, 0x10021) == FALSE) << "gone with its chain";
}

TEST_F(NavigatorTest, ExpandedItemsComeBackAndUnknownOnesExpandOnlyTheRoot)
{
    OpenWithTables();
    AddTable("客户", "a\\b");
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM root = tree.GetRootItem();
    tree.Expand(root, TVE_EXPAND);
    tree.Expand(Folder(root, "a"), TVE_EXPAND);
    tree.Expand(Folder(Folder(root, "a"), "b"), TVE_EXPAND);
    CMemFile file;
    {
        // The inner block matters: the archive buffers its data and writes the rest to the file
        // when it is destroyed, so it must end before the file is rewound and read.
        CArchive ar(&file, CArchive::store);
        tree.SerializeExpandedItems(ar);
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        tree.SerializeExpandedItems(ar);
    }
    ASSERT_EQ(tree.GetExpandedItems().GetSize(), 3);
    // Each entry is the depth and the caption. The root has depth 0 and a has depth 1, so b is
    // stored as 2;b.
    EXPECT_EQ(U(tree.GetExpandedItems()[2]), "2;b");
    tree.FillFromDocument(&doc, FALSE);
    // The refill made new items, so the old root handle must not be used any more.
    root = tree.GetRootItem();
    tree.RestoreExpandedItems();
    EXPECT_TRUE(tree.IsItemExpanded(Folder(root, "a")));
    EXPECT_TRUE(tree.IsItemExpanded(Folder(Folder(root, "a"), "b")));
    int image = 0, selected = 0;
    // Restoring must also change the folder's picture, not only its expanded state.
    tree.GetItemImage(Folder(root, "a"), image, selected);
    EXPECT_EQ(image, CNavTree::kImageOpenFolder);

    // None of the saved folders exist after this. The saved a and b match nothing, c was not
    // saved, and only the root opens.
    doc.GetTables().Clear();
    AddTable("客户", "c");
    tree.FillFromDocument(&doc, FALSE);
    root = tree.GetRootItem();
    tree.RestoreExpandedItems();
    EXPECT_TRUE(tree.IsItemExpanded(root));
    EXPECT_FALSE(tree.IsItemExpanded(Folder(root, "c")));
}

TEST_F(NavigatorTest, TipShowsAfterASecondAndGoesAfterFive)
{
    const KeptPointer pointer;
    OpenWithTables();
    // The tip text holds a backslash followed by the letter n, not a line feed. The tip window
    // turns that pair into a line break, hence the two lines expected below.
    AddTable("客户", "", "客户资料\\n第二行");
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM root = tree.GetRootItem();
    // Both levels must be open, since an item inside a closed folder has no row rectangle to point
    // at.
    tree.Expand(root, TVE_EXPAND);
    tree.Expand(Folder(root, "基础数据"), TVE_EXPAND);
    HTREEITEM item = Child(Folder(root, "基础数据"), "客户");
    auto tip = std::make_unique<CTipWnd>();
    ASSERT_TRUE(tip->Create(CRect(0, 0, 10, 10), 270));
    // Only the plain pointer is passed on, so it is taken back at the end of the test, before the
    // unique_ptr destroys the window.
    SetProgramTips(tip.get(), nullptr);
    ULONGLONG now = 50000;
    // The tree reads the variable by reference, so adding to it moves the time without any
    // waiting.
    tree.SetClock([&now] { return now; });
    CRect row;
    ASSERT_TRUE(tree.GetItemRect(item, &row));
    CPoint on = row.CenterPoint();
    // SetCursorPos takes screen coordinates, while the row rectangle is in those of the tree.
    tree.ClientToScreen(&on);
    SetCursorPos(on.x, on.y);

    // The first update over the item only starts the timing, at 50000. At 51000 exactly 1000 ms
    // have passed and nothing shows; at 51001 the tip appears.
    tree.UpdateTreeTip();
    EXPECT_EQ(tree.GetTipPhase(), CNavTree::kTipTiming);
    now += 1000;
    tree.UpdateTreeTip();
    EXPECT_FALSE(tip->IsWindowVisible()) << "1000 ms is not more than 1000";
    now += 1;
    tree.UpdateTreeTip();
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tip->GetLines().GetSize(), 2);
    EXPECT_EQ(tip->GetTipOwner(), &tree);
    // Counted from its appearance at 51001, the tip is still there at 56001, after exactly 5000
    // ms, and goes at 56002.
    now += 5000;
    tree.UpdateTreeTip();
    EXPECT_TRUE(tip->IsWindowVisible());
    now += 1;
    tree.UpdateTreeTip();
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ(tree.GetTipPhase(), CNavTree::kTipSuppressed);
    now += 10000;
    tree.UpdateTreeTip();
    EXPECT_FALSE(tip->IsWindowVisible()) << "not again until the cursor leaves";

    // A click does not start a new timing while the tip is suppressed.
    tree.UpdateTreeTip(WM_LBUTTONDOWN);
    EXPECT_EQ(tree.GetTipPhase(), CNavTree::kTipSuppressed);
    SetProgramTips(nullptr, nullptr);
}

TEST_F(NavigatorTest, OpeningATableAsksForItsBrowseForm)
{
    OpenWithTables();
    AddTable("客户", "");
    AddTable("a]b", "");
    DenyTo("王", "a]b", 0x0000);
    // DenyTo leaves the no-access right, which would hide the table. It is replaced before the
    // fill so that the entry is listed but cannot be opened for writing. Index 0 is right because
    // this user and this object are the first ones added.
    static_cast<CUserInfo*>(doc.GetUsers()[0])->m_objectRights[0] = CUserInfo::RIGHT_READ_ONLY; // read, not write
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM tables = Folder(tree.GetRootItem(), "基础数据");
    RecordingHost host;
    // The same tree seen as its base class, through which the double click is delivered.
    CTreeCtrl& control = tree;

    // The commands below act on the selected item, so the selection comes first.
    tree.SelectItem(Child(tables, "客户"));
    control.OnTreeDoubleClick(Child(tables, "客户"));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(U(host.requests[0].sql), "SELECT * FROM [客户]");
    EXPECT_EQ(host.requests[0].append, 1) << "ready for a new record";
    EXPECT_EQ(host.requests[0].view, NavigatorRequest::kBrowseForm);
    EXPECT_EQ(host.requests[0].openOptions, 0);

    // Each command differs from the others only in the open options and in whether a new record is
    // started. Option 4 also appears below for a query answer marked read-only.
    struct Case {
        UINT command;
        int options;
        int append;
    } cases[] = {{33041, 4, 0}, {33049, 1, 0}, {33123, 0, 1}, {33087, 0, 0}};
    for (const Case& c : cases) {
        host.requests.clear();
        tree.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr);
        ASSERT_EQ(host.requests.size(), 1u) << c.command;
        EXPECT_EQ(host.requests[0].openOptions, c.options) << c.command;
        EXPECT_EQ(host.requests[0].append, c.append) << c.command;
    }

    host.requests.clear();
    tree.SelectItem(Child(tables, "a]b"));
    tree.OnCmdMsg(33041, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(host.requests.size(), 1u);
    // Inside a bracketed name a closing bracket is doubled. Without that the name would end after
    // the letter a.
    EXPECT_EQ(U(host.requests[0].sql), "SELECT * FROM [a]]b]") << "the bracket stays inside the one name";
    EXPECT_FALSE(tree.CanOpenForUpdate()) << "read-only right";
    tree.OnCmdMsg(33099, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(host.requests.size(), 1u) << "打开(栅格) does nothing without the full right";
}

// The query command asks through the installed dialog, with the item's name
// and kind, and browses the answer's condition or lists its statement.
TEST_F(NavigatorTest, TheQueryCommandOpensTheAnswerOfTheQueryDialog)
{
    OpenWithTables();
    AddTable("客户", "");
    tree.FillFromDocument(&doc, FALSE);
    HTREEITEM tables = Folder(tree.GetRootItem(), "基础数据");
    RecordingHost host;
    tree.SelectItem(Child(tables, "客户"));
    // With no asker installed there is no answer to open, so the command sends nothing.
    tree.OnCmdMsg(33088, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(host.requests.empty()) << "no dialog installed";

    QueryAnswer given;
    CString askedName;
    BOOL askedTable = FALSE;
    BOOL askedChangeable = FALSE;
    // The lambda copies the test's answer on each call, so the test changes that answer between
    // commands to try another case. It holds references to local variables and is therefore
    // uninstalled at the end of the test.
    SetQueryAsker([&](CZarnDoc*, const CString& name, BOOL isTable, BOOL changeable, QueryAnswer& answer, CWnd*) {
        askedName = name;
        askedTable = isTable;
        askedChangeable = changeable;
        answer = given;
        return TRUE;
    });
    given.sql = G("SELECT [号] FROM [客户] WHERE ([号]>1)");
    given.condition = G("([号]>1)");
    given.readOnly = TRUE;
    tree.OnCmdMsg(33088, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(U(askedName), "客户");
    EXPECT_TRUE(askedTable);
    EXPECT_EQ(askedChangeable, tree.CanOpenForUpdate());
    // This refers into the host's vector, so it is read only before the next command adds a
    // request and may move the elements.
    const NavigatorRequest& browse = host.requests[0];
    EXPECT_EQ(browse.view, NavigatorRequest::kBrowseForm);
    EXPECT_EQ(U(browse.sql), U(given.sql));
    EXPECT_EQ(U(browse.condition), U(given.condition));
    EXPECT_EQ(browse.applyCondition, 1);
    EXPECT_EQ(browse.openOptions, 4);
    EXPECT_EQ(browse.sourceKind, NavigatorRequest::kSourceTable);

    // A record list carries its statement in listSql instead of sql, and without the read-only
    // mark the options fall back to 0.
    given.readOnly = FALSE;
    given.recordList = TRUE;
    tree.OnCmdMsg(33088, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].view, NavigatorRequest::kRecordGrid);
    EXPECT_EQ(U(host.requests[1].listSql), U(given.sql));
    EXPECT_EQ(host.requests[1].openOptions, 0);

    // A view with a condition of its own is browsed itself, the condition on it.
    given.recordList = FALSE;
    // The answer still holds its statement, yet the request must leave sql empty and carry only
    // the condition.
    given.viewOwnCondition = TRUE;
    tree.OnCmdMsg(33088, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_TRUE(host.requests[2].sql.IsEmpty());
    EXPECT_EQ(U(host.requests[2].condition), U(given.condition));
    EXPECT_EQ(host.requests[2].applyCondition, 1);
    SetQueryAsker(nullptr);
}

TEST_F(NavigatorTest, DesignQueriesBecomeStatements)
{
    OpenWithTables();
    // The first four cells are the name, the condition, the sort order and the source. A source is
    // a table or view name with its kind in brackets, or a whole statement; each form leads to a
    // different kind of request.
    const char* rows[][8] = {
        {"北京客户", "地区='北京'", "日期", "客户[表]", "", "", "0", ""},
        {"视图查询", "x=1", "", "客户视图[视图]", "", "", "0", ""},
        {"统计查询", "y=2", "", "select a from t where x=1 group by a order by a", "", "", "0", ""},
        {"无源", "", "", "", "", "", "0", ""},
    };
    for (const auto& row : rows)
        design_model::AddQueryRow(doc, row);
    tree.FillFromDocument(&doc, FALSE);
    RecordingHost host;
    MessageRecorder recorder;
    EXPECT_EQ(tree.OpenDesignQuery(G("北京客户"), 0, 0), 1);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(U(host.requests[0].sql), "SELECT * FROM [客户] WHERE 地区='北京' ORDER BY 日期");
    EXPECT_EQ(host.requests[0].designQuery, 1);
    EXPECT_EQ(U(host.requests[0].designQueryName), "北京客户");

    tree.OpenDesignQuery(G("视图查询"), 0, 0);
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_TRUE(host.requests[1].sql.IsEmpty());
    EXPECT_EQ(host.requests[1].applyCondition, 1);
    EXPECT_EQ(U(host.requests[1].condition), "x=1");
    EXPECT_EQ(U(host.requests[1].sourceName), "客户视图");

    // The query's own condition is put before the one in the statement, each in its own brackets
    // so that an OR in one cannot swallow the other. The comparison is exact, including the two
    // spaces after GROUP BY.
    tree.OpenDesignQuery(G("统计查询"), 0, 0);
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[2].view, NavigatorRequest::kRecordGrid);
    EXPECT_EQ(U(host.requests[2].listSql), "select a from t WHERE (y=2) AND (x=1) GROUP BY  a ORDER BY a")
        << "the statement keeps its case";

    // A long condition whose literals hold many GROUP BY pairs is read in one
    // pass (done once per pair, this took seconds).
    CString condition = "X = 1";
    // Each round adds 18 characters to the first 5, so the loop stops after 5462 rounds at 98321
    // characters.
    while (condition.GetLength() < 96 * 1024)
        condition += " OR B = 'GROUP BY'";
    CStringArray queries;
    queries.Copy(doc.GetQueryRows());
    for (const char* cell : {"长查询", "", "", "", "", "", "0", ""})
        queries.Add(G(cell));
    // A row has eight cells. With the new row last, the fifth cell from the end is its index 3,
    // the source.
    queries[queries.GetSize() - 5] = "select a from t where " + condition + " group by a";
    doc.SetQueryRows(queries);
    tree.FillFromDocument(&doc, FALSE);
    tree.OpenDesignQuery(G("长查询"), 0, 0);
    ASSERT_EQ(host.requests.size(), 4u);
    // The query has no condition of its own, so only the statement's is bracketed. Of all the
    // GROUP BY pairs only the last, outside the quotes, starts a clause.
    EXPECT_EQ(host.requests[3].listSql, "select a from t WHERE (" + condition + ") GROUP BY  a");

    // An empty source and an unknown name end alike: the result is 0, one message appears and no
    // request is sent.
    for (const char* name : {"无源", "没有这个查询"}) {
        recorder.boxes.clear();
        EXPECT_EQ(tree.OpenDesignQuery(G(name), 0, 0), 0) << name;
        EXPECT_EQ(host.requests.size(), 4u) << name;
        ASSERT_EQ(recorder.boxes.size(), 1u) << name;
        EXPECT_EQ(recorder.boxes[0].text, LoadStringById(407)) << name;
    }
}

TEST(NavigatorConditions, LinesOfAConditionStayApart)
{
    // Each line break becomes one space, and a carriage return with its line feed counts as one
    // break. Two breaks in a row therefore give two spaces, as in the next line.
    EXPECT_EQ(U(JoinConditionLines(G("金额>100\r\nAND x=1"))), "金额>100 AND x=1");
    EXPECT_EQ(U(JoinConditionLines(G("a\r\n\r\nb"))), "a  b");
    EXPECT_EQ(U(JoinConditionLines(G("single"))), "single");
    EXPECT_EQ(U(JoinConditionLines(G("a>1\nAND b<2"))), "a>1 AND b<2") << "a text box's line feed alone";
}

// A design query with a custom condition opens with what its dialogs gave:
// the typed condition before the query's own, and the parameter values,
// which go with the statement, never into it. 取消 opens nothing. A stored
// query comes with its parameters for the host to ask their values.
TEST_F(NavigatorTest, DesignQueriesOpenWithTheirTypedConditionAndParameterValues)
{
    OpenDatabase([](CDaoDatabase& db) {
        MakeTable(db, "客户", {{"名称", dbText}, {"地区", dbText}});
        CDaoQueryDef stored(&db);
        // The table has no column of this bracketed name, so the database engine treats it as a
        // parameter.
        stored.Create(G("按地区"), G("SELECT * FROM 客户 WHERE 地区 = [哪里]"));
        stored.Append();
    });
    // The fifth cell holds the custom condition, and an empty one means that nothing is asked. The
    // last row shares its name with the stored query made above, and the stored query is opened in
    // place of the row's own statement.
    const char* rows[][8] = {
        {"北京客户", "地区='北京'", "", "客户[表]", "名称", "", "0", ""},
        {"按名称", "地区='北京'", "", "select * from 客户 where 名称 = [谁]", "名称 TEXT:谁", "", "0", ""},
        {"按地区", "", "", "select * from 客户", "", "", "0", ""},
    };
    for (const auto& row : rows)
        design_model::AddQueryRow(doc, row);
    tree.FillFromDocument(&doc, FALSE);
    RecordingHost host;
    BOOL answer = TRUE;
    int asked = 0;
    SetDesignQueryAsker([&](CZarnDoc*, const CString& name, DesignQueryAnswer& given, CWnd*) {
        ++asked;
        EXPECT_NE(U(name), "按地区") << "no custom condition, nothing asked";
        given.condition = G("名称 LIKE 'O''N*'");
        given.paramNames = {G("谁")};
        // A plain apostrophe, unlike the doubled one in the condition: the value travels beside
        // the statement and is not SQL text.
        given.paramValues = {G("O'Neil")};
        return answer;
    });
    ASSERT_EQ(tree.OpenDesignQuery(G("北京客户"), 0, 0), 1);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(U(host.requests[0].sql), "SELECT * FROM [客户] WHERE (名称 LIKE 'O''N*') AND (地区='北京')");

    ASSERT_EQ(tree.OpenDesignQuery(G("按名称"), 0, 0), 1);
    ASSERT_EQ(host.requests.size(), 2u);
    // Three conditions are joined in a fixed order: the typed one, the query's own, and the one
    // from the statement, with the parameter name left in place.
    EXPECT_EQ(U(host.requests[1].listSql),
              "select * from 客户 WHERE (名称 LIKE 'O''N*') AND (地区='北京') AND (名称 = [谁])");
    EXPECT_EQ(host.requests[1].paramNames, std::vector<CString>{G("谁")});
    EXPECT_EQ(host.requests[1].paramValues, std::vector<CString>{G("O'Neil")});

    ASSERT_EQ(tree.OpenDesignQuery(G("按地区"), 0, 0), 1);
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(U(host.requests[2].storedQueryName), "按地区");
    EXPECT_EQ(host.requests[2].paramNames, std::vector<CString>{G("哪里")});
    EXPECT_EQ(host.requests[2].paramTypes.size(), 1u);
    EXPECT_TRUE(host.requests[2].paramValues.empty()) << "the host asks them";
    // Two of the three queries have a custom condition, so the asker ran twice.
    EXPECT_EQ(asked, 2);

    // From here the asker reports a cancelled dialog, although it still fills in the answer.
    answer = FALSE;
    EXPECT_EQ(tree.OpenDesignQuery(G("北京客户"), 0, 0), 0);
    EXPECT_EQ(tree.OpenDesignQuery(G("按名称"), 0, 0), 0);
    EXPECT_EQ(host.requests.size(), 3u) << "cancelled";
    SetDesignQueryAsker(nullptr);
}

TEST_F(NavigatorTest, ATablesMenuLosesTheExclusiveOpenOverAConnectString)
{
    // The menu and its texts come from the registered resources, so this precedes the first menu.
    RegisterShellResources();
    OpenWithTables();
    AddTable("客户", "");
    tree.FillFromDocument(&doc, FALSE);
    tree.SelectItem(Child(Folder(tree.GetRootItem(), "基础数据"), "客户"));
    for (const char* connect : {"", "ODBC;DSN=sales"}) {
        doc.SetDatabaseLocation(G(connect));
        std::vector<std::string> texts;
        // Queued before the menu opens. The context menu call waits in its own event loop, where
        // this runs, reads the captions and closes the menu so that the call can return.
        QTimer::singleShot(0, [&texts] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        texts.push_back(a->text().toStdString());
                menu->close();
            }
        });
        static_cast<CTreeCtrl&>(tree).OnTreeContextMenu(CPoint(10, 10), FALSE);
        const bool exclusive = std::find(texts.begin(), texts.end(), "打开(更新、排他)") != texts.end();
        // The exclusive open is expected only when the connect string is empty, that is, when its
        // first character is the terminator.
        EXPECT_EQ(exclusive, *connect == '\0') << connect;
        EXPECT_EQ(texts.front(), "打开(添加)") << connect;
    }
}
