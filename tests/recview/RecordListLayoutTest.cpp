// The saved layouts of record lists: the image of a list's columns, kept in
// the project's .rcl file and in the query history, and loaded back onto the
// same records.
#include "calc/MsgBatch.h"
#include "dialogs/DlgNameQuery.h"
#include "project/RecordListFile.h"
#include "project/ViewRequest.h"
#include "platform/core/Archive.h"
#include "platform/core/LogFont.h"
#include "platform/core/MemFile.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/KeyboardLayout.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Reaches the columns the commands of the list would change.
class LayoutProbe : public CRecordsetView {
public:
    // Writes the column array directly and raises the changed flag itself, because
    // SaveRecordListIfModified saves nothing while the flag is down.
    void SetWidth(int column, UINT width)
    {
        m_arrWidths[column] = width;
        m_bLayoutChanged = 1;
    }
    void SetTitle(int column, const char* title)
    {
        m_arrTitles[column] = G(title);
        m_bLayoutChanged = 1;
    }
    // Leaves the changed flag alone, as SetKeyboards does: these two serve tests that take the
    // image directly and do not go through saving.
    void SetFont(int column, const LOGFONTA& font) { m_arrFonts[size_t(column)] = font; }
    void SetKeyboards(std::initializer_list<DWORD> layouts)
    {
        // The whole list is replaced, so callers give one layout for each column, in column order.
        m_arrKeyboards.RemoveAll();
        for (DWORD layout : layouts)
            m_arrKeyboards.Add(layout);
    }
    void SetName(const char* name)
    {
        m_strListName = G(name);
        m_bLayoutChanged = 1;
    }
    DWORD Keyboard(int i) const { return m_arrKeyboards[i]; }
    BOOL Visible(int column) const { return m_arrVisible[column]; }
    const LOGFONTA& Font(int column) const { return m_arrFonts[size_t(column)]; }
    int FontCount() const { return int(m_arrFonts.size()); }
};

// LayoutToMemory hands over a block that the caller must release with free, hence the deleter; its
// length comes back through `size`. A null block becomes an empty vector, which the tests can
// check for.
Bytes TakeImage(CRecordsetView& view)
{
    int size = 0;
    std::unique_ptr<BYTE, decltype(&std::free)> image(view.LayoutToMemory(size), &std::free);
    return image ? Bytes(image.get(), image.get() + size) : Bytes();
}

// Two lists on one document let a test save from `view` and load into `other`, so nothing left in
// the saving list can make a load look right.
class RecordListLayoutTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "货", {{"代码", dbText}, {"数量", dbLong}, {"单价", dbDouble}});
            Exec(db, "INSERT INTO 货 VALUES ('甲', 3, 1.5)");
            Exec(db, "INSERT INTO 货 VALUES ('乙', 5, 2.5)");
            MakeTable(db, "客", {{"名", dbText}});
            // The doubled quote is SQL's escape for one, so the stored name is O'Neil.
            Exec(db, "INSERT INTO 客 VALUES ('O''Neil')");
        });
        // The path of the .rcl file is derived from the project path, so this must be set before
        // any test saves or reads a layout.
        doc.SetProjectPath(PathOf("project.ddp"));
        doc.AddView(&view);
        doc.AddView(&other);
    }
    // The batch texts are reached through static calls and so outlive a test; clearing them keeps
    // one test's messages out of the next one's checks.
    void TearDown() override { CMsgBatch::Clear(); }

    // Entries without a name are found by their request, so opening, loading and removing all
    // build it here and get the same one.
    static void TableRequest(CViewRequest& request, const char* table)
    {
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G(table);
        request.m_strTitle = G(table);
    }

    BOOL OpenTable(CRecordsetView& list, const char* table)
    {
        CViewRequest request;
        TableRequest(request, table);
        return list.OpenRequest(request, TRUE, TRUE);
    }

    Bytes FileBytes() const
    {
        QFile file(QString::fromUtf8(U(RecordListFilePath(doc.GetProjectPath())).c_str()));
        // A missing file and an empty one both give no bytes; a test that must tell them apart
        // checks for the file's existence as well.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return Bytes(all.begin(), all.end());
    }

    CStringArray Names() const
    {
        CStringArray names;
        ReadRecordListNames(doc.GetProjectPath(), names, nullptr, nullptr, nullptr, FALSE);
        return names;
    }

    static std::string Texts()
    {
        std::string all;
        // Each text is followed by a line break, so a comparison with a single message has to end
        // in "\n".
        for (int i = 0; i < CMsgBatch::GetTexts().GetSize(); ++i)
            all += U(CMsgBatch::GetTexts()[i]) + "\n";
        return all;
    }

    MessageRecorder messages;
    LayoutProbe view;
    LayoutProbe other;
};

} // namespace

TEST_F(RecordListLayoutTest, AnImageLoadsOntoTheSameRecordsAndStoresTheSameBytes)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    // Zeroed first, so that the comparison of whole structures further down does not read
    // indeterminate bytes.
    LOGFONTA font{};
    font.lfHeight = -15;
    font.lfWeight = 700;
    SetLogFontFaceName(font, G("黑体").GetString());
    // The face name takes four bytes and its terminator the fifth, so index 20 lies in the unused
    // rest of the array. Copying the name as a string would lose this byte.
    font.lfFaceName[20] = 'x'; // after the terminator: kept as stored
    view.SetFont(1, font);
    view.SetTitle(0, "品名");
    view.SetWidth(1, 133);
    // Column 0 is current after opening, so this is the column whose visibility is checked after
    // loading.
    view.HideColumns(); // the current column, 代码
    view.SetKeyboards({0x08040804, 0x04090409, 0xE0200804});
    const Bytes image = TakeImage(view);
    ASSERT_FALSE(image.empty());

    CViewRequest request;
    TableRequest(request, "货");
    ASSERT_TRUE(other.OpenRequestLayout(request, image.data(), int(image.size()), TRUE)) << Texts();
    EXPECT_EQ(U(other.GetColumnTitle(0)), "品名");
    EXPECT_FALSE(other.Visible(0));
    EXPECT_EQ(other.GetColumnWidth(1), 133);
    // 60 bytes are five 4-byte numbers, eight single bytes and 32 for the face name.
    EXPECT_EQ(std::memcmp(&other.Font(1), &font, sizeof font), 0) << "the 60 bytes as stored";
    // The current field's slot takes the layout in use when the image is taken, so a column away
    // from it is compared. The value has its top bit set, hence the unsigned literal.
    EXPECT_EQ(other.Keyboard(2), 0xE0200804u);
    EXPECT_EQ(other.GetRecordCount(), 2);
    // Storing the loaded list again must give identical bytes, which also covers whatever the
    // single checks above leave out.
    EXPECT_EQ(TakeImage(other), image);
}

// The layout in use when the list is saved is the current field's: loaded,
// the list switches to it as that field is entered.
TEST_F(RecordListLayoutTest, TheImageKeepsTheLayoutTheCurrentFieldTypesIn)
{
    constexpr DWORD kWestern = 0x04090409, kChinese = 0x08040804;
    // Active before the list opens, so that the columns start out with this layout and column 1
    // differs from it later on.
    ActivateKeyboardLayout(kChinese, 0);
    ASSERT_TRUE(OpenTable(view, "货"));
    view.SetCurrentCell(0, 1);
    // Switched while column 1 is current, with no cell change before the image is taken: the image
    // has to pick up the layout in use by itself.
    ActivateKeyboardLayout(kWestern, 0);
    const Bytes image = TakeImage(view);

    // Set back before loading, so the switch to the western layout seen below can come only from
    // entering column 1.
    ActivateKeyboardLayout(kChinese, 0);
    CViewRequest request;
    TableRequest(request, "货");
    ASSERT_TRUE(other.OpenRequestLayout(request, image.data(), int(image.size()), TRUE)) << Texts();
    EXPECT_EQ(other.Keyboard(0), kChinese);
    EXPECT_EQ(other.Keyboard(1), kWestern);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese) << "the first field is current";
    other.SetCurrentCell(0, 1);
    EXPECT_EQ(GetKeyboardLayout(0), kWestern);
    // The active layout does not belong to the fixture, so it is put back for the tests that
    // follow.
    ActivateKeyboardLayout(kChinese, 0);
}

TEST_F(RecordListLayoutTest, DamagedImagesAreRefusedWithTheArchiveErrorAndEmptyTheView)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    const Bytes image = TakeImage(view);
    // The head: rights, three strings, two ints, the icon; then the heights
    // and the column count.
    const size_t heights = 4 + 1 + 1 + (1 + 2) + 4 + 4 + 2; // no name or tip; "货" is two bytes
    // The sum is 19, so the row height sits at 19, the title height at 23 and the column count at
    // 27. Checking the low byte here makes a change of the head fail at once instead of letting
    // the cases damage some other value.
    ASSERT_EQ(image[heights], 20) << "the row height's place";
    struct Case {
        const char* what;
        size_t at;
        int value;
    };
    const Case cases[] = {
        {"row height 0 would divide by zero", heights, 0},
        {"row height beyond the dialog's range", heights, 101},
        {"title height 9", heights + 4, 9},
        {"more columns than bytes left", heights + 8, 0x7FFFFFFF},
        {"a negative column count", heights + 8, -1},
    };
    for (const Case& c : cases) {
        Bytes damaged = image;
        // The offsets are not multiples of four, so the value is copied in bytewise and not
        // written through an int pointer.
        std::memcpy(damaged.data() + c.at, &c.value, 4);
        CMsgBatch batch;
        // The list is filled with other records before each case, so the checks for no columns and
        // no recordset prove that the failed load emptied it.
        ASSERT_TRUE(OpenTable(other, "客"));
        EXPECT_EQ(other.LayoutFromMemory(damaged.data(), int(damaged.size()), nullptr, nullptr), 0) << c.what;
        EXPECT_EQ(other.GetColumnCount(), 0) << c.what;
        EXPECT_EQ(other.GetRecordset(), nullptr) << c.what;
        EXPECT_FALSE(CMsgBatch::IsEmpty()) << c.what;
        // Done while the batch is still open, so the expected error is dropped before the scope
        // ends.
        CMsgBatch::Clear();
    }
    // Cut anywhere, an image never loads half.
    for (size_t cut = 0; cut < image.size(); cut += 7) {
        CMsgBatch batch;
        EXPECT_EQ(other.LayoutFromMemory(image.data(), int(cut), nullptr, nullptr), 0) << cut;
        EXPECT_EQ(other.GetColumnCount(), 0) << cut;
        CMsgBatch::Clear();
    }
}

TEST_F(RecordListLayoutTest, UnnamedLayoutsAreKeptOnePerRequest)
{
    EXPECT_TRUE(FileBytes().empty());
    ASSERT_TRUE(OpenTable(view, "货"));
    // While a batch is open the messages are gathered, and Texts() can read them instead of the
    // recorder's boxes.
    CMsgBatch batch;
    ASSERT_EQ(view.AppendRecordListEntry(view.GetViewRequest()), 1);
    const Bytes one = FileBytes();
    ASSERT_GT(one.size(), 4u);
    int length = 0;
    std::memcpy(&length, one.data(), 4);
    // The length word counts the bytes after itself, so a file with one entry is four bytes longer
    // than the number it starts with.
    EXPECT_EQ(size_t(length) + 4, one.size()) << "the length word at offset 0";

    // The same request without a name is already on file, so the second append returns 0, leaves a
    // message and does not touch the bytes.
    EXPECT_EQ(view.AppendRecordListEntry(view.GetViewRequest()), 0);
    EXPECT_EQ(Texts(), "名为\"\"的记录列表已经存在。\n") << "the empty name between the quotes";
    EXPECT_EQ(FileBytes(), one);
    CMsgBatch::Clear();

    ASSERT_TRUE(OpenTable(other, "客"));
    EXPECT_EQ(other.AppendRecordListEntry(other.GetViewRequest()), 1) << "another request";
    EXPECT_EQ(Names().GetSize(), 0) << "unnamed layouts are not listed";

    CViewRequest goods;
    TableRequest(goods, "货");
    // With an empty name the request decides which entry goes; 客 keeps its own until the next
    // removal.
    EXPECT_EQ(RemoveRecordListEntry(doc.GetProjectPath(), CString(), &goods), 1);
    CViewRequest customers;
    TableRequest(customers, "客");
    EXPECT_EQ(RemoveRecordListEntry(doc.GetProjectPath(), CString(), &customers), 1);
    EXPECT_TRUE(FileBytes().empty()) << "removing the only entry leaves an empty file";
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(U(RecordListFilePath(doc.GetProjectPath())).c_str())));
}

TEST_F(RecordListLayoutTest, AChangedLayoutIsSavedAndComesBackWithItsRequest)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    view.SetTitle(2, "价钱");
    view.SetWidth(2, 150);
    CMsgBatch batch;
    // 1 means that a layout was written, 0 that there was nothing to write. A successful save
    // lowers the changed flag, which the second call depends on.
    EXPECT_EQ(view.SaveRecordListIfModified(), 1);
    EXPECT_FALSE(view.IsLayoutChanged());
    EXPECT_EQ(view.SaveRecordListIfModified(), 0) << "nothing changed since";
    const CViewRequest* entry = doc.GetCurrentViewRequest();
    ASSERT_NE(entry, nullptr);
    EXPECT_GT(entry->m_nBlobSize, 0) << "the history entry keeps the layout";

    // Changed again: the entry of the request is replaced, not added.
    view.SetWidth(2, 160);
    EXPECT_EQ(view.SaveRecordListIfModified(), 1);
    int entries = 0;
    const Bytes bytes = FileBytes();
    // Walks the file entry by entry: four bytes of length, then that many bytes. With a single
    // entry of n bytes the position goes from 0 to n + 4, the file's end, and the count stops at
    // 1.
    for (size_t at = 0; at + 4 <= bytes.size(); ++entries) {
        int length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        at += 4 + size_t(length);
    }
    EXPECT_EQ(entries, 1);

    // Neither a name nor an image is passed; the request alone brings the layout back. The width
    // is 160 and not 150, so it is the later save that counts.
    ASSERT_TRUE(OpenTable(other, "货"));
    EXPECT_EQ(U(other.GetColumnTitle(2)), "价钱");
    EXPECT_EQ(other.GetColumnWidth(2), 160);
    EXPECT_EQ(other.GetRecordCount(), 2);
}

TEST_F(RecordListLayoutTest, ALayoutOfOtherFieldsGivesWayToDefaultColumns)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    view.SetTitle(0, "品名");
    CMsgBatch batch;
    ASSERT_EQ(view.SaveRecordListIfModified(), 1);
    // Both lists let go of their contents first, because DAO does not delete a table that an open
    // recordset is using.
    view.ResetContents();
    other.ResetContents();
    // 货 now has its fields in another order: the types no longer match.
    CDaoDatabase& db = doc.GetDatabase()->GetDaoDatabase();
    db.DeleteTableDef(G("货"));
    // The number now comes before the text, so the first two columns differ in type from those in
    // the saved layout while the count of three still agrees.
    MakeTable(db, "货", {{"数量", dbLong}, {"代码", dbText}, {"单价", dbDouble}});
    Exec(db, "INSERT INTO 货 VALUES (1, 'a', 2)");
    ASSERT_TRUE(OpenTable(other, "货"));
    // The field's own name and not the saved 品名: the layout is dropped as a whole, not applied to
    // the columns that would still fit.
    EXPECT_EQ(U(other.GetColumnTitle(0)), "数量") << "default columns";
    EXPECT_EQ(other.GetColumnCount(), 3);
    EXPECT_EQ(other.GetRecordCount(), 1) << "the records stay";
}

TEST_F(RecordListLayoutTest, ANamedListOpensByNameWithItsColumns)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    // The backslash is a single character of the name, which reads 库存\货表.
    view.SetName("库存\\货表");
    view.SetTitle(1, "件数");
    CMsgBatch batch;
    ASSERT_EQ(view.SaveRecordListIfModified(), 1);
    ASSERT_EQ(Names().GetSize(), 1);
    EXPECT_EQ(U(Names()[0]), "库存\\货表") << "stored whole, backslash and all";
    EXPECT_EQ(view.RecordListNameExists(G("库存\\货表")), 1);
    // The part after the backslash is not a name of its own; the whole name is compared.
    EXPECT_EQ(view.RecordListNameExists(G("货表")), 0);

    ASSERT_TRUE(other.OpenRecordList(G("库存\\货表"), TRUE)) << Texts();
    EXPECT_EQ(U(other.GetListName()), "库存\\货表");
    EXPECT_EQ(U(other.GetColumnTitle(1)), "件数");
    EXPECT_EQ(other.GetRecordCount(), 2);
    const CViewRequest* entry = doc.GetCurrentViewRequest();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nKind, CViewRequest::KIND_RECORD_LIST);
    EXPECT_GT(entry->m_nBlobSize, 0);

    // The list showed records until this call. An unknown name makes it fail and also leaves the
    // list without a recordset.
    EXPECT_FALSE(other.OpenRecordList(G("无此表"), FALSE));
    EXPECT_EQ(other.GetRecordset(), nullptr);
}

// 保存... names the list; OK with nothing changed leaves the file as it is,
// and a name another list has is refused with its message.
TEST_F(RecordListLayoutTest, SaveAsNamesTheListAndRefusesANameTaken)
{
    ASSERT_TRUE(OpenTable(view, "货"));
    // Builds the reply to the name dialog. A null name presses OK on whatever the dialog offers.
    // The pointer is captured, not the text, so the argument must outlive the dialog, as a string
    // literal does.
    auto answer = [](const char* name) {
        return [name](QDialog* dialog) {
            if (name)
                ChildById<QLineEdit>(dialog, CDlgNameQuery::IDC_NAME)->setText(QString::fromUtf8(name));
            ChildById<QPushButton>(dialog, IDOK)->click();
        };
    };
    {
        // Must be in place before the save, which does not return until its dialog is answered.
        // The typed name loses its leading and trailing backslash, and the doubled one becomes
        // single.
        ModalAnswers answers(answer("\\库存\\\\货表\\"));
        view.SaveRecordListAs();
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(U(view.GetListName()), "库存\\货表") << "tidied by the dialog";
    const Bytes saved = FileBytes();
    ASSERT_EQ(Names().GetSize(), 1);
    {
        ModalAnswers answers(answer(nullptr));
        // The list already has its name and no changes, so pressing OK must not report that name
        // as taken by another list.
        view.SaveRecordListAs();
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(FileBytes(), saved) << "nothing changed";

    ASSERT_TRUE(OpenTable(other, "客"));
    {
        ModalAnswers answers(answer("库存\\货表"));
        other.SaveRecordListAs();
        EXPECT_EQ(answers.seen, 1);
    }
    // No batch is open in this test, so messages arrive as boxes. Exactly one also shows that the
    // two earlier saves raised none.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(U(messages.boxes[0].text), "名为\"库存\\货表\"的记录列表已经存在。");
    EXPECT_EQ(FileBytes(), saved);
    // The refused name is not kept, so a later save of this list does not start out with a name
    // that belongs to another.
    EXPECT_TRUE(other.GetListName().IsEmpty());
}
