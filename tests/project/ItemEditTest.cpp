// Design items renamed, added and looked up, with their entries on the
// design-tree undo stack.
#include "db/UserInfo.h"
#include "project/DesignTreeMarks.h"
#include "tests/project/DesignModelSupport.h"
#include "units/UndoReplaying.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace design_model;

namespace {

// Drives the design document through renaming, adding, redoing and pasting items, and through
// lookups of blobs, tips, positions, fields and rights. Each test builds its own document, calls
// it directly and reads the outcome from the item lists, the design undo stack or the parked undo
// logs. Redo and paste also go through the design tree, so those tests attach a recording tree and
// detach it before it is destroyed. The replay flag is global, so the test that sets it also has
// to put it back.
constexpr DWORD kTable = 0x0000, kView = 0x1100, kStatistics = 0x2100;

// Takes the tree's place: logs each reinsertion as a line of text, answers with whatever the test
// put in accept, and knows an image for a single name.
class RecordingTree : public CDesignTreeMarks {
public:
    using CDesignTreeMarks::CDesignTreeMarks;
    BOOL ReinsertItem(const CString& name, DWORD kind, WORD icon, UINT mark) override
    {
        // The kind is written in hexadecimal, the icon and the mark in decimal, so a table with
        // kind 0, icon 65535 and mark 0 gives "新表 0 65535 0".
        inserted.push_back(U(name) + FormatString(" %x %u %u", UINT(kind), UINT(icon), mark).GetString());
        return accept;
    }
    int GetItemImage(const CString& name, DWORD) const override { return name == G("贴入") ? 7 : -1; }
    std::vector<std::string> inserted;
    BOOL accept = TRUE;
};

// Leaves out the terminating zero, so the size to pass along is the string length: "stat" makes a
// block of 4 bytes. The paste test hands the block over and keeps no pointer to it.
void* Copy(const char* bytes)
{
    void* block = std::malloc(std::strlen(bytes));
    std::memcpy(block, bytes, std::strlen(bytes));
    return block;
}

} // namespace

TEST(ItemEdit, RenameToATakenNameShows414AndChangesNothing)
{
    MessageRecorder boxes;
    CZarnDoc doc;
    doc.GetViews().Add(G("甲"), "a", 1, kView, G("位置一"), CString(), 3);
    doc.GetViews().Add(G("乙"), "b", 1, kView, CString(), CString(), 4);
    EXPECT_FALSE(doc.ChangeDesignItemName(G("甲"), G("乙"), G("新位置"), kView, 9));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(U(boxes.boxes[0].text), "已经存在一个与此同名的项。");
    EXPECT_EQ(U(doc.GetViews().m_names[0]), "甲");
    // The refusal must come before anything is recorded or marked; otherwise an undo would take
    // back a rename that never happened.
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST(ItemEdit, RenameRecordsOldAndNewAndFollowsTheCurrentItem)
{
    MessageRecorder boxes;
    CZarnDoc doc;
    doc.SetTitle(G("项目-->甲"));
    doc.GetViews().Add(G("甲"), nullptr, 0, kView, G("位置一"), CString(), 3);
    // Opening the view makes it the current item, which the later checks of the current name and
    // the title depend on.
    ASSERT_EQ(doc.OpenItemByName(G("甲"), kView), 1);
    ASSERT_TRUE(doc.ChangeDesignItemName(G("甲"), G("丙"), G("位置二"), kView, 5));
    EXPECT_EQ(U(doc.GetViews().m_names[0]), "丙");
    EXPECT_EQ(U(doc.GetViews().m_positions[0]), "位置二");
    EXPECT_EQ(doc.GetViews().m_icons[0], 5);
    EXPECT_EQ(U(doc.GetCurrentItemName()), "丙");
    // Only the part after the arrow follows the new name; the project's part stays, and a star now
    // ends the title.
    EXPECT_EQ(U(doc.GetTitle()), "项目-->丙*");
    ASSERT_EQ(doc.GetDesignUndo().GetCount(), 1);
    const DesignUndoEntry& e = doc.GetDesignUndo().GetAt(0);
    EXPECT_EQ(e.operation, UINT(DesignUndoEntry::RENAMED));
    // For a rename the size is the byte length of the old name. The entry's text runs both names
    // together, so 甲丙 can only be split by it: the first 2 bytes are 甲, the rest is 丙.
    EXPECT_EQ(e.blobSize, 2u);
    EXPECT_EQ(U(e.text), "甲丙\n位置一\n位置二\n3,5");

    // An item missing from its list still records, with no old position or icon.
    ASSERT_TRUE(doc.ChangeDesignItemName(G("无此项"), G("无此项"), G("某处"), kView, 1));
    // The old position is the empty second line. The missing old icon is -1 kept in sixteen bits,
    // which reads back as 65535.
    EXPECT_EQ(U(doc.GetDesignUndo().GetAt(1).text), "无此项无此项\n\n某处\n65535,1");
    EXPECT_TRUE(boxes.boxes.empty());

    // Nothing is recorded while an undo replays.
    g_bUndoReplaying = 1;
    doc.ChangeDesignItemName(G("丙"), G("丁"), CString(), kView, 1);
    // Must be reset, since the flag outlives this document and later tests expect their edits to
    // be recorded.
    g_bUndoReplaying = 0;
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 2);
}

TEST(ItemEdit, AdditionsAreRecordedAndRedoneThroughTheTree)
{
    CZarnDoc doc;
    RecordingTree tree(&doc);
    doc.SetDesignTree(&tree);
    CStringArray texts;
    texts.Add(G("新表"));
    ASSERT_EQ(doc.RecordDesignAddition(texts, kTable, "BLOB", 4), 1);
    CStringArray names;
    names.Add(G("查询一"));
    names.Add(G("查询二"));
    doc.RecordDesignAddition(names, 0x5000, nullptr, 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.GetDesignUndo().GetCount(), 2);
    // With several names and no blob the size holds the number of names, here 2, and the text
    // holds each name ended by a newline.
    EXPECT_EQ(doc.GetDesignUndo().GetAt(1).blobSize, 2u);
    EXPECT_EQ(U(doc.GetDesignUndo().GetAt(1).text), "查询一\n查询二\n");

    ASSERT_EQ(doc.RedoDesignAddition(0), 1);
    EXPECT_EQ(tree.inserted, (std::vector<std::string>{"新表 0 65535 0"}));
    int size = 0;
    const void* blob = doc.GetItemBlob(G("新表"), kTable, &size);
    ASSERT_EQ(size, 4);
    EXPECT_EQ(std::memcmp(blob, "BLOB", 4), 0);

    tree.accept = FALSE;
    // When the tree refuses the item the redo returns 0 and drops entry 0 together with the one
    // after it, so the count falls from 2 to 0.
    EXPECT_EQ(doc.RedoDesignAddition(0), 0);
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 0);
    // The tree was declared after the document and is destroyed first; without this the document
    // would be left with a dangling pointer.
    doc.SetDesignTree(nullptr);
}

TEST(ItemEdit, ConnectionChangesKeepBothLocations)
{
    CZarnDoc doc;
    doc.RecordConnectionChange("a.mdb", "ODBC;DSN=b", "pw", "SQL SERVER");
    const DesignUndoEntry& e = doc.GetDesignUndo().GetAt(0);
    EXPECT_EQ(e.kind, 0x8000u);
    // The old location's length, as with renames: "a.mdb" has 5 bytes, and the rest of the text is
    // the new location.
    EXPECT_EQ(e.blobSize, 5u);
    EXPECT_EQ(U(e.text), "a.mdbODBC;DSN=b");
    EXPECT_EQ(U(e.textB), "SQL SERVER");
    doc.DropDesignRedo(0);
    EXPECT_EQ(doc.GetDesignUndo().GetCount(), 0);
    EXPECT_FALSE(doc.GetDesignUndo().CanUndo());
}

TEST(ItemEdit, PastedItemsTakeTheirBlobAndTheTreesImage)
{
    CZarnDoc doc;
    RecordingTree tree(&doc);
    doc.SetDesignTree(&tree);
    EXPECT_EQ(doc.InsertDesignItem(G("贴入"), kStatistics, Copy("stat"), 4), 1);
    // No list takes kind 0x9000, so the insertion reports 0.
    EXPECT_EQ(doc.InsertDesignItem(G("别处"), 0x9000, Copy("none"), 4), 0);
    const int at = doc.GetStatistics().Find(G("贴入"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(doc.GetStatistics().m_icons[at], 7);
    EXPECT_EQ(doc.GetStatistics().m_sizes[at], 4u);
    // A low kind word selects the tables.
    int size = -1;
    // The size starts at -1 to show that a failed lookup writes it too, as 0.
    EXPECT_EQ(doc.GetItemBlob(G("贴入"), 0x0100, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(doc.GetItemBlob(G("贴入"), kStatistics, &size), nullptr);
    doc.SetDesignTree(nullptr);
}

TEST(ItemEdit, TipsPositionsAndTableFields)
{
    CZarnDoc doc;
    doc.GetEvents().Add(G("月结"), "e", 1, 0x3001, G("财务"), G("第一行\\n第二行"), 0);
    AddQueryRow(doc, {"查", "", "", "", "", "", "0", "查询\\n提示"});
    doc.AddTrendName(G("走势"), G("图\\n示"));
    // The number picks the list to search: 4 finds the event, 2 the query, 5 the trend. The stored
    // tips hold a backslash and an n, which come back as a real line break.
    EXPECT_EQ(U(doc.GetItemTip(G("月结"), 4)), "第一行\n第二行");
    EXPECT_EQ(U(doc.GetItemTip(G("查"), 2)), "查询\n提示");
    EXPECT_EQ(U(doc.GetItemTip(G("走势"), 5)), "图\n示");
    EXPECT_EQ(U(doc.GetItemTip(G("月结"), 0)), "");
    EXPECT_EQ(U(doc.GetItemPosition(G("月结"), 0x3000)), "财务");

    AddTable(doc, "订单", {{"编号"}, {"金额", kFieldCurrency}});
    CUIntArray types;
    CStringArray* fields = doc.GetTableFields(G("订单"), &types);
    ASSERT_NE(fields, nullptr);
    // The table's own name comes first, so the names are one longer than the types: types[1]
    // belongs to 金额, which is entry 2 here.
    EXPECT_EQ(Utf8(*fields), (std::vector<std::string>{"订单", "编号", "金额"}));
    ASSERT_EQ(types.GetSize(), 2);
    EXPECT_EQ(types[1], UINT(kFieldCurrency));
    // The same array comes back on a second call, so the caller doesn't own it and must not delete
    // it.
    EXPECT_EQ(doc.GetTableFields(G("订单")), fields);
    EXPECT_EQ(doc.GetTableFields(G("无此表")), nullptr);
    EXPECT_EQ(doc.GetTableFields(CString()), nullptr);
}

TEST(ItemEdit, ObjectRightsNeedLoginsAndTheCurrentUser)
{
    CZarnDoc doc;
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    // The four arrays run in parallel: entry 0 of each together describes one right.
    user->m_objectNames.Add(G("订单"));
    user->m_objectKinds.Add(0x2100);
    user->m_objectKeys.Add(0);
    user->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
    doc.AddUser(user);
    doc.SetLoginUser(G("张三"), doc.GetLogin().loginNeeded);
    // The right is stored, yet 0 comes back as long as the project needs no login.
    EXPECT_EQ(doc.GetObjectRight(G("订单"), 0x2500, 0), 0);
    doc.SetLoginUser(doc.GetLogin().userName, TRUE);
    // Asking with 0x2500 finds the right stored under 0x2100, while 0x1000 or another key finds
    // none.
    EXPECT_EQ(doc.GetObjectRight(G("订单"), 0x2500, 0), CUserInfo::RIGHT_NO_ACCESS);
    EXPECT_EQ(doc.GetObjectRight(G("订单"), 0x1000, 0), 0);
    EXPECT_EQ(doc.GetObjectRight(G("订单"), 0x2100, 1), 0);
    doc.SetLoginUser(G("李四"), doc.GetLogin().loginNeeded);
    EXPECT_EQ(doc.GetObjectRight(G("订单"), 0x2100, 0), 0);
}

TEST(ItemEdit, RenameTakesTheParkedUndoLogAlong)
{
    CZarnDoc doc;
    doc.GetViews().Add(G("甲"), nullptr, 0, kView, CString(), CString(), 0);
    doc.GetViews().Add(G("丙"), nullptr, 0, kView, CString(), CString(), 0);
    std::vector<BYTE> record(16, 0);
    record[0] = 0x10;
    ASSERT_NE(doc.AppendUndoRecord(record.data(), int(record.size())), 0);
    // TRUE parks the active log under the item's name, leaving nothing to undo; FALSE below brings
    // back the log parked under the given name.
    doc.ExchangeUndoLog(G("甲"), kView, TRUE, FALSE);
    ASSERT_EQ(doc.GetParkedLogCount(), 1);
    ASSERT_FALSE(doc.CanUndoLog());

    ASSERT_TRUE(doc.ChangeDesignItemName(G("甲"), G("乙"), CString(), kView, 0));
    doc.ExchangeUndoLog(G("甲"), kView, FALSE, FALSE);
    EXPECT_FALSE(doc.CanUndoLog()) << "nothing is parked under the old name";
    doc.ExchangeUndoLog(G("乙"), kView, FALSE, FALSE);
    EXPECT_TRUE(doc.CanUndoLog());
    doc.DeleteUndoLogFiles();
}
