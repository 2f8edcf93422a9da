// The record-hint popup: where it opens, how its grid finds what is typed,
// and the column layouts it keeps per hint in the database's .pmt file,
// which a damaged entry does not take down.
#include "calc/MsgBatch.h"
#include "db/UserInfo.h"
#include "project/RecordRunFile.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/dao/DaoRecordset.h"
#include "recview/HintLayoutFile.h"
#include "recview/RecSelCtrl.h"
#include "recview/RecViewForSelCtrl.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a small goods table and one popup that already has its window. The document and
// its database come from the base fixture and stay the same when a test replaces the popup.
class RecordHintPopupTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "商品", {{"商品号", dbLong}, {"名称", dbText}, {"单价", dbDouble}});
            Exec(db, "INSERT INTO 商品 VALUES (1, '钢笔', 12.5)");
            Exec(db, "INSERT INTO 商品 VALUES (2, '笔记本', 6)");
            Exec(db, "INSERT INTO 商品 VALUES (3, '墨水', 8.8)");
            // This name has a double quote inside it, so looking it up shows whether a quote in
            // the data or in the typed text upsets the search.
            Exec(db, "INSERT INTO 商品 VALUES (4, '墨\"盒', 9)");
        });
        MakePopup();
    }

    // Also called in the middle of a test to replace the popup. A failed ASSERT here leaves this
    // helper alone: during SetUp that keeps the test body from running, but a test that calls it
    // goes on.
    void MakePopup()
    {
        popup = std::make_unique<CRecSelCtrl>();
        ASSERT_TRUE(popup->CreatePopup());
    }

    // The popup for a record list, with the statement ordered by `field`.
    int ShowOn(const char* field, const COleVariant& value, const char* sql = "SELECT * FROM [商品] ORDER BY [名称]")
    {
        // `field` is the column the value is looked up in and need not be the one the statement
        // sorts by: 商品号 is searched in a list ordered by 名称.
        return popup->ShowForRecordList(&doc, G(sql), G(field), value, CRect(10, 10, 90, 30), nullptr);
    }

    std::string CurrentCell(int column) const
    {
        // Reads the row the popup has positioned itself on, so it has a meaning after a successful
        // ShowOn.
        CRecViewForSelCtrl* grid = popup->GetGrid();
        return U(grid->GetCellText(grid->GetCurrentRow(), column));
    }

    // Has to name the file the popup derives from the database path, since tests plant damaged
    // files here and read the saved ones back.
    CString PmtPath() const { return PathOf("project.pmt"); }

    // Declared before the popup and so destroyed after it: a message raised while the popup goes
    // away still finds its recorder.
    MessageRecorder messages;
    std::unique_ptr<CRecSelCtrl> popup;
};

// The bytes of a .pmt file of the given entries.
std::vector<BYTE> PmtBytes(const std::vector<HintLayoutEntry>& entries)
{
    CHintLayoutFile file;
    // The last member of an entry is not handed to Store, so its value in the tests' lists has no
    // effect on the bytes.
    for (const HintLayoutEntry& e : entries)
        file.Store(e.kind, e.source, e.sql, e.image.data(), int(e.image.size()));
    return file.WriteBytes();
}

} // namespace

// The popup measures 400 by 200. In the first case it hangs from the unit's bottom, 120 to 320. In
// the second 900 + 400 passes 1000, so the left becomes 600. In the third 620 + 200 passes 700, so
// its bottom goes to the unit's top: 400 to 600. The last case applies both shifts independently.
TEST(RecordHintPlacement, BelowTheUnitInsideTheWorkArea)
{
    const CRect work(0, 0, 1000, 700);
    struct Case {
        const char* what;
        CRect anchor;
        CRect expected;
    } cases[] = {
        {"below, at the unit's left", CRect(100, 100, 180, 120), CRect(100, 120, 500, 320)},
        {"at the right edge the left is right - 400", CRect(900, 100, 980, 120), CRect(600, 120, 1000, 320)},
        {"near the bottom it opens above", CRect(100, 600, 180, 620), CRect(100, 400, 500, 600)},
        {"both at once", CRect(950, 650, 990, 670), CRect(600, 450, 1000, 650)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRecSelCtrl::PlaceRect(c.anchor, work), c.expected) << c.what;
}

TEST(RecordHintSettingsFile, SitsBesideTheDatabase)
{
    EXPECT_EQ(U(CHintLayoutFile::PathFor(G("/data/销售.mdb"))), "/data/销售.pmt");
    // The last dot is in a folder's name and the file has no extension, so .pmt is appended
    // instead of replacing everything after that dot.
    EXPECT_EQ(U(CHintLayoutFile::PathFor(G("/data.d/sales"))), "/data.d/sales.pmt") << "a dot of a folder";
    // An empty database path stays empty and does not become a bare ".pmt".
    EXPECT_EQ(U(CHintLayoutFile::PathFor(CString())), "");
}

// A file that breaks off keeps the entries before the break, says so once,
// and writes those back byte for byte.
TEST(RecordHintSettingsFile, ABrokenFileKeepsTheEntriesBeforeTheBreak)
{
    const std::vector<HintLayoutEntry> entries = {
        {0, G("订单明细.商品号"), G("SELECT * FROM [商品]"), {1, 2, 3}, false},
        {255, G("SELECT 1"), G("SELECT 1"), {4, 5}, false},
    };
    const std::vector<BYTE> whole = PmtBytes(entries);
    // Serves twice: as the expected rewrite of a broken file, and through its length as the place
    // near which the second entry starts.
    const std::vector<BYTE> first = PmtBytes({entries[0]});

    CHintLayoutFile read;
    ASSERT_TRUE(read.ReadBytes(whole.data(), whole.size()));
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(read.Entries()[1].image, (std::vector<BYTE>{4, 5}));
    EXPECT_EQ(read.WriteBytes(), whole);

    // The second image is two bytes long. The first cut takes its last byte, the second the whole
    // image and one byte before it, and the third leaves just the beginning of the second entry.
    for (size_t cut : {whole.size() - 1, whole.size() - 3, first.size() + 2}) {
        CHintLayoutFile broken;
        EXPECT_FALSE(broken.ReadBytes(whole.data(), cut)) << cut;
        ASSERT_EQ(broken.Entries().size(), 1u) << cut;
        std::vector<BYTE> kept = broken.WriteBytes();
        EXPECT_EQ(kept, first) << "the whole entry comes back as it was";
    }

    std::vector<BYTE> huge = whole;
    // Counted from the end come two image bytes and then the four of their size, so this is the
    // size's low byte: 2 becomes 127 with two bytes left to read.
    huge[huge.size() - 6] = 0x7F; // the second image's size far past the end
    CHintLayoutFile overlong;
    EXPECT_FALSE(overlong.ReadBytes(huge.data(), huge.size()));
    EXPECT_EQ(overlong.Entries().size(), 1u);
}

TEST_F(RecordHintPopupTest, ADamagedFileIsReportedOnceNamingIt)
{
    const std::vector<BYTE> whole = PmtBytes({{0, G("甲.乙"), G("SELECT 1"), {1, 2, 3}, false}});
    {
        // The inner scope closes and flushes the file before the popup reads it. Two bytes are
        // held back from the end, which breaks its single entry.
        QFile file(PmtPath().ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(whole.data()), qint64(whole.size() - 2));
    }
    {
        CMsgBatch batch;
        // The hint still opens; a damaged layout file costs the saved layouts and not the records.
        ASSERT_TRUE(ShowOn("名称", COleVariant(G("墨"))));
    }
    // Counted after the batch's scope has ended, so that messages gathered in it have been
    // delivered.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(U(messages.boxes[0].text).find(U(PmtPath())), std::string::npos);
    {
        CMsgBatch batch;
        // Hiding first makes the next call a real opening; while shown, the same statement would
        // merely move the current row.
        popup->HidePopup();
        ShowOn("名称", COleVariant(G("墨")));
    }
    EXPECT_EQ(messages.boxes.size(), 1u) << "the file is read once per database";
}

// A text finds the first record it begins; one that begins none the first
// record at or after it; past them all the last record. Quotes inside the
// typed text stay text.
TEST_F(RecordHintPopupTest, TypedValuesPositionTheGrid)
{
    // The expected names agree with the order 笔记本, 钢笔, 墨"盒, 墨水. 墨z begins no name and falls
    // between the last two, so 墨水 is found; 龟 falls after 钢笔 and gives 墨"盒; 齐 lies past them all
    // and gives the last row. 商品号 99 exceeds the highest number, 4, and ends on the last row of
    // the same order.
    struct Case {
        const char* field;
        COleVariant value;
        const char* name;
    } cases[] = {
        {"名称", COleVariant(G("墨")), "墨\"盒"},
        {"名称", COleVariant(G("墨水 ")), "墨水"},
        {"名称", COleVariant(G("墨\"")), "墨\"盒"},
        {"名称", COleVariant(G("笔")), "笔记本"},
        {"名称", COleVariant(G("墨z")), "墨水"},
        {"名称", COleVariant(G("龟")), "墨\"盒"},
        {"名称", COleVariant(G("齐")), "墨水"},
        {"商品号", COleVariant(LONG(2)), "笔记本"},
        {"商品号", COleVariant(LONG(99)), "墨水"},
    };
    for (const Case& c : cases) {
        // Nothing hides the popup between cases, so the first case opens it and the later ones
        // reposition the grid on the same records. Each result must therefore not depend on the
        // row the previous case left.
        ASSERT_TRUE(ShowOn(c.field, c.value)) << c.name;
        EXPECT_EQ(CurrentCell(1), c.name) << c.field;
    }
}

TEST_F(RecordHintPopupTest, TheSameStatementWhileShownOnlyRepositions)
{
    ASSERT_TRUE(ShowOn("名称", COleVariant(G("笔"))));
    EXPECT_TRUE(popup->IsVisible());
    // Kept for comparing identity alone: the same pointer after the second call means the query
    // was not run again. HidePopup below drops the recordset, so this pointer must not be used
    // after it.
    CDaoRecordset* shown = popup->GetGrid()->GetRecordset();
    ASSERT_TRUE(ShowOn("名称", COleVariant(G("钢"))));
    EXPECT_EQ(popup->GetGrid()->GetRecordset(), shown) << "no new query";
    EXPECT_EQ(CurrentCell(1), "钢笔");
    popup->HidePopup();
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(popup->GetGrid()->GetRecordset(), nullptr) << "hidden, it holds no records";
}

TEST_F(RecordHintPopupTest, NoRecordsShowNothing)
{
    // The highest 商品号 is 4, so the statement is valid but yields no rows; the call then reports
    // failure and leaves no empty window behind.
    EXPECT_FALSE(ShowOn("名称", COleVariant(G("墨")), "SELECT * FROM [商品] WHERE [商品号] > 100"));
    EXPECT_FALSE(popup->IsVisible());
}

// A hidden column comes back hidden for the same hint, also in a new
// program run; a changed statement starts with plain columns.
TEST_F(RecordHintPopupTest, AHiddenColumnStaysHiddenAcrossRuns)
{
    ASSERT_TRUE(ShowOn("名称", COleVariant(G("墨"))));
    CRecViewForSelCtrl* grid = popup->GetGrid();
    // HideColumns works on the current column, so the cell is moved to 单价 first while the row
    // stays.
    grid->SetCurrentCell(grid->GetCurrentRow(), 2);
    grid->HideColumns();
    ASSERT_FALSE(grid->IsColumnShown(2));
    popup->HidePopup();
    // The file is looked for after both hiding and destroying, the sequence that ends a popup's
    // life. The second popup created below then starts without any grid state of the first.
    popup->Destroy();
    ASSERT_TRUE(QFile::exists(PmtPath().ToQString()));

    MakePopup();
    ASSERT_TRUE(ShowOn("名称", COleVariant(G("墨"))));
    EXPECT_FALSE(popup->GetGrid()->IsColumnShown(2));
    EXPECT_TRUE(popup->GetGrid()->IsColumnShown(1));
    EXPECT_EQ(CurrentCell(1), "墨\"盒");

    popup->HidePopup();
    // Differs from the first statement by DESC alone, which is enough to make it another hint with
    // its own layout.
    ASSERT_TRUE(ShowOn("名称", COleVariant(G("墨")), "SELECT * FROM [商品] ORDER BY [名称] DESC"));
    EXPECT_TRUE(popup->GetGrid()->IsColumnShown(2)) << "the layout belongs to its statement";
}

// An entry whose image does not load is passed over once, and written
// back as it was while another entry changes.
TEST_F(RecordHintPopupTest, ADamagedEntryIsPassedOverAndKept)
{
    // Must match the default statement of ShowOn character for character; otherwise the planted
    // entry would not be looked up and no message would come.
    const CString sql = G("SELECT * FROM [商品] ORDER BY [名称]");
    // Kind 255 with the statement as both source and text is the key under which ShowOn's hint is
    // filed. The new layout replaces this entry below instead of adding a third.
    const HintLayoutEntry bad{255, sql, sql, {9, 9, 9, 9}, false};
    const HintLayoutEntry other{0, G("订单.客户"), G("SELECT 1"), {7}, false};
    const std::vector<BYTE> bytes = PmtBytes({bad, other});
    ASSERT_TRUE(ReplaceRecordRunFile(PmtPath(), bytes));
    {
        CMsgBatch batch;
        ASSERT_TRUE(ShowOn("名称", COleVariant(G("墨"))));
        // The hint is hidden and opened anew so that the damaged entry gets a second chance to be
        // reported; the single box shows that it is not.
        popup->HidePopup();
        ASSERT_TRUE(ShowOn("名称", COleVariant(G("笔"))));
    }
    ASSERT_EQ(messages.boxes.size(), 1u) << "said once";
    EXPECT_EQ(CurrentCell(1), "笔记本") << "the hint opens with plain columns";
    EXPECT_EQ(popup->GetGrid()->GetColumnCount(), 3);

    CRecViewForSelCtrl* grid = popup->GetGrid();
    // Hiding a column changes the layout, which gives the popup something to save in place of the
    // damaged image.
    grid->SetCurrentCell(grid->GetCurrentRow(), 0);
    grid->HideColumns();
    popup->HidePopup();
    popup->Destroy();
    std::vector<BYTE> written;
    CFileException error;
    ASSERT_TRUE(ReadRecordRunFile(PmtPath(), written, &error));
    CHintLayoutFile file;
    ASSERT_TRUE(file.ReadBytes(written.data(), written.size()));
    // Two entries in the original order: the replaced one keeps its place and the foreign one
    // survives the rewriting of the file.
    ASSERT_EQ(file.Entries().size(), 2u);
    EXPECT_NE(file.Entries()[0].image, bad.image) << "the hint's new layout replaced the bad one";
    EXPECT_EQ(file.Entries()[1].image, other.image) << "the other entry unchanged";
    EXPECT_EQ(U(file.Entries()[1].source), "订单.客户");
}

TEST_F(RecordHintPopupTest, AHintTableTheUserMayNotSeeIsRefused)
{
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    // The four arrays run in step: one Add to each describes one object, so a missing Add would
    // shift the rights of the objects after it.
    user->m_objectNames.Add(G("商品"));
    user->m_objectKinds.Add(0);
    user->m_objectKeys.Add(0);
    user->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
    // The document is given the pointer and the test does not delete it.
    doc.AddUser(user);
    doc.SetLoginUser(G("张三"), TRUE);
    CMsgBatch batch;
    // The table has matching records and the same call succeeds in other tests, so the refusal
    // comes from the user's rights.
    EXPECT_FALSE(ShowOn("名称", COleVariant(G("墨"))));
    EXPECT_FALSE(popup->IsVisible());
}
