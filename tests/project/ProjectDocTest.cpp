// Saving and opening projects through the document: the design model, the
// icons, the users and their passwords, and the refusal of damaged files.
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "project/ProjectDefs.h"
#include "project/ZarnDoc.h"
#include "tests/calc/MessageRecorder.h"

#include "platform/core/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Builds a known design model in a CZarnDoc, saves it to a temporary folder and checks what comes
// back through a second document, the trailer record or the raw bytes. SavedProjectWithUsers
// supplies most tests with a file: it saves a filled document, edits the trailer in the file to
// add two users, then saves again. Damage is made by copying those good bytes, changing or cutting
// the copy and loading it. The fixture's recorder gathers message boxes over a whole test, so a
// test that counts them clears it first if earlier steps may have shown some.
constexpr int RECORD = CProjectTailRecord::RECORD_SIZE;

// A file that can't be opened reads as empty bytes, just like an empty file, so the tests pair
// this with a check on size or content.
QByteArray ReadAll(const CString& path)
{
    QFile f(path.ToQString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const CString& path, const QByteArray& bytes)
{
    QFile f(path.ToQString());
    // A fatal gtest assertion leaves just the function it stands in, and that function must return
    // void. A failed open therefore ends this helper, while the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A design model with an item in every category and every kind of definition.
// The definition blob of `key`: a copy of the bytes, as a project file brings it.
void PutDefinition(CZarnDoc& doc, DWORD key, const char* bytes, DWORD size)
{
    // The block comes from malloc and isn't freed here: it is handed to the document. `size`
    // counts the characters without the closing zero, so "relation" goes in as 8 bytes.
    void* block = std::malloc(size);
    std::memcpy(block, bytes, size);
    doc.SetDefinitionBlob(block, size, key);
}

// Expects a fresh document, because the icon has to land at index 0. Other tests rely on the
// resulting counts: 2 tables, 1 view, 1 statistic, 1 event, 3 definitions, 1 icon and 1 user.
// Adding an item here means changing those numbers too.
void FillDesign(CZarnDoc& doc)
{
    doc.GetTables().Add(G("客户"), "form-1", 6, 0x0001, G("1"), G("客户资料"), 2);
    // An item without a blob: null pointer and size 0. ExpectSameCategory checks that the null
    // survives saving and loading.
    doc.GetTables().Add(G("空表"), nullptr, 0, 0x0002, CString(), CString(), 0);
    doc.GetViews().Add(G("客户一览"), "view", 4, 0x1001, G("2"), CString(), 1);
    doc.GetStatistics().Add(G("月统计"), "stat", 4, 0x2110, G("3"), CString(), 3);
    doc.GetEvents().Add(G("月结"), "event", 5, 0x3001, G("4"), G("提示"), 4);
    PutDefinition(doc, 0x4001, "relation", 8);
    PutDefinition(doc, 0x5001, "query", 5);
    PutDefinition(doc, 0x6000, "trigger", 7);
    ASSERT_TRUE(doc.GetImageList().Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    // One solid colour fills the whole icon, so a single pixel is enough to recognise it after
    // loading.
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(200, 30, 40));
    ASSERT_EQ(doc.GetImageList().Add(icon), 0);
    // The user is allocated here and never deleted here; AddUser receives the pointer. The four
    // object arrays run in parallel: index 0 of each together says that table "客户", kind 0x0001,
    // key 1, may only be read.
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_objectNames.Add(G("客户"));
    user->m_objectKinds.Add(0x0001);
    user->m_objectKeys.Add(1);
    user->m_objectRights.Add(CUserInfo::RIGHT_READ_ONLY);
    doc.AddUser(user);
    doc.SetDatabaseLocation(G("D:\\数据\\进销存.mdb"), "dbpass");
    doc.SetTailWord(0x1234);
}

void ExpectSameCategory(const CDesignCategory& a, const CDesignCategory& b)
{
    // The counts have to agree before the loop indexes both sides, so this check is fatal. The
    // size check inside the loop is fatal for the same reason: memcmp reads that many bytes from
    // both blobs. The other checks let the loop run on and report each difference.
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (int i = 0; i < a.GetCount(); ++i) {
        EXPECT_EQ(U(a.m_names[i]), U(b.m_names[i]));
        ASSERT_EQ(a.m_sizes[i], b.m_sizes[i]);
        EXPECT_EQ(a.m_blobs[i] == nullptr, b.m_blobs[i] == nullptr);
        // memcmp may not be given null pointers even for a length of 0, so the item without a blob
        // is skipped here; its null was compared just above.
        if (a.m_sizes[i] > 0) {
            EXPECT_EQ(std::memcmp(a.m_blobs[i], b.m_blobs[i], a.m_sizes[i]), 0);
        }
        EXPECT_EQ(a.m_kinds[i], b.m_kinds[i]);
        EXPECT_EQ(U(a.m_positions[i]), U(b.m_positions[i]));
        EXPECT_EQ(U(a.m_tips[i]), U(b.m_tips[i]));
        EXPECT_EQ(a.m_icons[i], b.m_icons[i]);
    }
}

// gtest makes a new fixture for each test, so every test starts with its own empty folder and an
// empty list of boxes.
class ProjectDocTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A saved project whose trailer has the system user "管理员"/"sys" and
    // the ordinary user "张三"/"123" with rights 5, as user management leaves it.
    CString SavedProjectWithUsers(const char* name = "p.ddp")
    {
        const CString path = PathOf(name);
        CZarnDoc doc;
        FillDesign(doc);
        // The checks in this helper are EXPECT, since a function that returns a value can't use
        // gtest's ASSERT. TRUE writes the project as a new file.
        EXPECT_TRUE(doc.WriteProjectFile(path, TRUE));
        CProjectTailRecord tail;
        // The trailer is read from the file before it is edited, so the fields not set below go
        // back with the values the save gave them.
        EXPECT_TRUE(ReadProjectTail(path, tail));
        tail.SetSystemName(G("管理员"));
        tail.SetSystemPassword("sys");
        // The count includes the system user, which is why the one ordinary user sits at index 1
        // and not 0.
        tail.SetUserCount(2);
        tail.SetUserName(1, G("张三"));
        tail.SetUserPassword(1, "123");
        tail.SetUserRights(1, 5);
        EXPECT_TRUE(WriteProjectTail(path, tail));
        // A later save over the file keeps its users.
        doc.SetModifiedFlag();
        // Saved without TRUE, unlike the first time. This form takes over the users found in the
        // file, whereas a save with TRUE writes a trailer without logins.
        EXPECT_TRUE(doc.WriteProjectFile(path));
        return path;
    }

    size_t CountBoxes(UINT id) const
    {
        // Boxes are matched by their full text against the string table, so a box with other text
        // isn't counted. The count covers all boxes since the last clear.
        const CString text = LoadStringById(id);
        size_t n = 0;
        for (const auto& box : recorder.boxes)
            n += box.text == text ? 1 : 0;
        return n;
    }

    static void ExpectEmpty(const CZarnDoc& doc)
    {
        // Counts can't be negative, so a sum of 0 means that each of the five collections is
        // empty.
        EXPECT_EQ(doc.GetTables().GetCount() + doc.GetViews().GetCount() + doc.GetStatistics().GetCount()
                      + doc.GetEvents().GetCount() + doc.GetDefinitions().GetCount(),
                  0);
        EXPECT_EQ(doc.GetUsers().GetSize(), 0);
        EXPECT_TRUE(doc.GetProjectPath().IsEmpty());
        EXPECT_TRUE(doc.GetLogin().userName.IsEmpty());
    }

    // QTemporaryDir deletes the folder and its content when the fixture is destroyed.
    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

TEST_F(ProjectDocTest, SavedProjectReopensTheSameAndSavesTheSameBytes)
{
    const CString path = SavedProjectWithUsers();
    const QByteArray first = ReadAll(path);

    CZarnDoc saved;
    // A second document filled the same way serves as the reference, because the one that wrote
    // the file no longer exists.
    FillDesign(saved);
    CZarnDoc doc;
    // Starts at -1, so the 0 expected below must have been written by the load.
    int queriesCurrent = -1;
    ASSERT_TRUE(doc.LoadProjectFile(path, &queriesCurrent, G("管理员"), "sys"));
    EXPECT_EQ(queriesCurrent, 0); // written from a modified document
    ExpectSameCategory(saved.GetTables(), doc.GetTables());
    ExpectSameCategory(saved.GetViews(), doc.GetViews());
    ExpectSameCategory(saved.GetStatistics(), doc.GetStatistics());
    ExpectSameCategory(saved.GetEvents(), doc.GetEvents());
    ASSERT_EQ(doc.GetDefinitions().GetCount(), 3);
    DWORD size = 0;
    const void* relation = doc.GetDefinitions().Find(0x4001, &size);
    ASSERT_TRUE(relation);
    // The size reported by Find bounds the comparison, as the blob has no closing zero. Both a
    // wrong size and wrong bytes fail here.
    EXPECT_EQ(QByteArray(static_cast<const char*>(relation), int(size)), QByteArray("relation"));
    ASSERT_EQ(doc.GetImageList().GetImageCount(), 1);
    EXPECT_EQ(doc.GetImageList().GetImage(0).pixel(3, 3), qRgb(200, 30, 40));
    ASSERT_EQ(doc.GetUsers().GetSize(), 1);
    const auto* user = static_cast<const CUserInfo*>(doc.GetUsers()[0]);
    EXPECT_EQ(user->FindRight(G("客户"), 0x0001, 1), CUserInfo::RIGHT_READ_ONLY);
    EXPECT_EQ(U(doc.GetDatabaseConnect()), U(saved.GetDatabaseConnect()));
    EXPECT_EQ(U(doc.GetConnectSecondText()), "dbpass");
    EXPECT_EQ(doc.GetTailWord(), 0x1234);
    EXPECT_EQ(U(doc.GetCategoryName(1)), U(LoadStringById(474)));
    EXPECT_TRUE(doc.GetLogin().systemUser);
    EXPECT_EQ(U(doc.GetProjectPath()), U(path));
    EXPECT_FALSE(doc.IsModified());

    // Opening the open project again is a no-op; saving it unchanged rewrites
    // the very same bytes.
    EXPECT_TRUE(doc.LoadProjectFile(path));
    ASSERT_TRUE(doc.WriteProjectFile(path));
    // Equal bytes mean that nothing in the format depends on the moment of saving, and that
    // loading loses nothing the writer needs.
    EXPECT_EQ(ReadAll(path), first);
    // The recorder has not been cleared in this test, so this also covers the three saves and the
    // two loads before it, those of the helper included.
    EXPECT_TRUE(recorder.boxes.empty());
    // Neither the group nor other users may read the saved project.
    EXPECT_EQ(QFileInfo(path.ToQString()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ProjectDocTest, FileStartsWithTitleAndVersionAndEndsWithTheScrambledTrailer)
{
    const CString path = SavedProjectWithUsers();
    const QByteArray bytes = ReadAll(path);
    // 58 is the length of the start checked below: 48 bytes of title, 1 length byte and 9 bytes of
    // version text.
    ASSERT_GT(bytes.size(), RECORD + 58);
    EXPECT_EQ(bytes.left(48), QByteArray("----------Database Design Project File----------"));
    // An archived string starts with its length in one byte: 9 for "0001.1000", whose characters
    // fill offsets 49 to 57.
    EXPECT_EQ(bytes.at(48), char(9));
    EXPECT_EQ(bytes.mid(49, 9), QByteArray("0001.1000"));

    const QByteArray tail = bytes.right(RECORD);
    // Copies the four bytes out instead of casting the pointer, since an offset in a byte array
    // need not be aligned for an int. It undoes no XOR, so it suits just the two fields that are
    // stored plainly.
    auto intAt = [&](int offset) {
        int v = 0;
        std::memcpy(&v, tail.constData() + offset, 4);
        return v;
    };
    EXPECT_EQ(intAt(CProjectTailRecord::OFS_SCRAMBLED), 1);
    const int blobSize = intAt(CProjectTailRecord::OFS_BLOB_SIZE);
    EXPECT_GT(blobSize, 0);
    int storedSize = 0;
    // The blob ends where the trailer starts, and its length is stored once more in the 4 bytes
    // before it. With a blob of 100 bytes that length begins 104 bytes ahead of the trailer. The
    // two stored sizes must agree.
    std::memcpy(&storedSize, bytes.constData() + bytes.size() - RECORD - blobSize - 4, 4);
    EXPECT_EQ(storedSize, blobSize);
    // Everything else is XOR 0xA6: the marker, the system password and the zeros.
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(BYTE(tail[i]), BYTE("TAIL OF DBP"[i] ^ 0xA6));
    // 's' is 0x73, and 0x73 ^ 0xA6 gives 0xD5, the byte found in the file.
    EXPECT_EQ(BYTE(tail[CProjectTailRecord::OFS_SYSTEM_PASSWORD]), BYTE('s' ^ 0xA6));
    // A zero byte XOR 0xA6 is 0xA6 itself, so unused room in the trailer shows up as that value.
    EXPECT_EQ(BYTE(tail[6148]), 0xA6);
    EXPECT_EQ(tail.indexOf("sys"), -1);
    // Searched in the whole file, as the database password is kept outside the trailer's password
    // fields. It must not be readable there as plain text.
    EXPECT_EQ(bytes.indexOf("dbpass"), -1);
}

TEST_F(ProjectDocTest, NotAProjectFileIsRefusedAndNothingOpens)
{
    const CString path = SavedProjectWithUsers();
    const QByteArray good = ReadAll(path);
    QByteArray wrongHeader = good;
    // Offset 20 lies inside the 48-byte title, on the first "e" of "Design".
    wrongHeader[20] = 'x';
    QByteArray damagedMarker = good;
    // Flips the lowest bit of the marker's third letter. XOR can be applied in any order, so after
    // unscrambling the "I" reads as "H".
    damagedMarker[good.size() - RECORD + 2] ^= 0x01;
    QByteArray hugeBlob = good;
    // Still positive as an int, but adding 16 or more passes the largest int. The case therefore
    // also covers size sums that would overflow, besides a blob that is merely too long.
    const int huge = 0x7FFFFFF0;
    std::memcpy(hugeBlob.data() + good.size() - RECORD + CProjectTailRecord::OFS_BLOB_SIZE, &huge, 4);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"too short", good.left(10)},
        {"the trailer alone", good.right(RECORD)},
        {"wrong header", wrongHeader},
        {"damaged marker", damagedMarker},
        {"blob larger than the file", hugeBlob},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString bad = PathOf("bad.ddp");
        WriteAll(bad, c.bytes);
        // Cleared for each case, so that the single box expected below belongs to this file and
        // not to an earlier one.
        recorder.boxes.clear();
        CZarnDoc doc;
        EXPECT_FALSE(doc.LoadProjectFile(bad, nullptr, G("管理员"), "sys"));
        EXPECT_EQ(CountBoxes(691), 1u);
        ExpectEmpty(doc);
    }

    // Another version text is still a project file.
    QByteArray otherVersion = good;
    // Offset 57 is the last character of the version text, which becomes "0001.1009".
    otherVersion[57] = '9';
    WriteAll(PathOf("v.ddp"), otherVersion);
    CZarnDoc doc;
    EXPECT_TRUE(doc.LoadProjectFile(PathOf("v.ddp"), nullptr, G("管理员"), "sys"));
}

TEST_F(ProjectDocTest, TruncatedAndBitFlippedFilesNeverCrash)
{
    const CString path = SavedProjectWithUsers();
    const QByteArray good = ReadAll(path);
    const CString bad = PathOf("bad.ddp");
    // Either outcome is accepted, since some changed bytes still make a loadable project. What
    // must hold is that the load returns, and that a refused load leaves the document empty.
    auto tryOpen = [&](const QByteArray& bytes) {
        WriteAll(bad, bytes);
        CZarnDoc doc;
        if (!doc.LoadProjectFile(bad, nullptr, G("管理员"), "sys"))
            ExpectEmpty(doc);
    };
    // Starts at 0, so the empty file is tried as well. The step keeps the number of loads small
    // while the cuts fall at varied places within the fields.
    for (int cut = 0; cut < good.size(); cut += 97)
        tryOpen(good.left(cut));
    // Each flip lands in the body, where a count, size or string length may
    // go wild; the trailer's own flips are refused by its marker or blob size.
    for (int pos = 0; pos < good.size() - RECORD; pos += 7) {
        // The lowest bit shifts a value by one, the top bit makes a small one large or negative. A
        // length byte of 9 becomes 8 or 137.
        for (BYTE bit : {0x01, 0x80}) {
            QByteArray flipped = good;
            flipped[pos] = char(BYTE(flipped[pos]) ^ bit);
            tryOpen(flipped);
        }
    }
    // The body cut short while the trailer stays whole.
    for (int cut = 58; cut < good.size() - RECORD; cut += 13)
        tryOpen(good.left(cut) + good.right(RECORD));
}

TEST_F(ProjectDocTest, LoggingInThroughTheDocument)
{
    const CString path = SavedProjectWithUsers();

    // An ordinary user with the right password gets that user's rights.
    CZarnDoc doc;
    ASSERT_TRUE(doc.LoadProjectFile(path, nullptr, G("张三"), "123"));
    EXPECT_FALSE(doc.GetLogin().systemUser);
    EXPECT_EQ(doc.GetLogin().rights, 5);
    // An ordinary user gets the full list of tables; the rights don't thin out the loaded design.
    EXPECT_EQ(doc.GetTables().GetCount(), 2);

    // A wrong supplied password goes to the prompt; three wrong answers give
    // string 462 three times and nothing opens.
    int asked = 0;
    CZarnDoc refused;
    EXPECT_FALSE(refused.LoadProjectFile(path, nullptr, G("张三"), "999", [&](CString& name, CString& password) {
        ++asked;
        name = G("张三");
        password = "000";
        // TRUE means that the prompt was answered, even if wrongly; FALSE would stand for Cancel.
        return TRUE;
    }));
    // The supplied password "999" doesn't use up an attempt: the prompt is still asked the full
    // number of times, and the boxes match the answers to it.
    EXPECT_EQ(asked, CProjectLoginCheck::MAX_ATTEMPTS);
    EXPECT_EQ(CountBoxes(462), 3u);
    ExpectEmpty(refused);

    // The prompt's right answer opens as the system user.
    CZarnDoc prompted;
    EXPECT_TRUE(prompted.LoadProjectFile(path, nullptr, CString(), CString(), [](CString& name, CString& password) {
        name = G("管理员");
        password = "sys";
        return TRUE;
    }));
    EXPECT_TRUE(prompted.GetLogin().systemUser);

    // Cancel opens nothing and says nothing more; without a prompt (nothing
    // installed one) a login can only be supplied, and a missing one says why.
    recorder.boxes.clear();
    CZarnDoc cancelled;
    EXPECT_FALSE(cancelled.LoadProjectFile(path, nullptr, CString(), CString(),
                                           [](CString&, CString&) { return FALSE; }));
    ExpectEmpty(cancelled);
    EXPECT_EQ(CountBoxes(462), 0u);
    CZarnDoc unprompted;
    EXPECT_FALSE(unprompted.LoadProjectFile(path));
    ExpectEmpty(unprompted);
    EXPECT_EQ(CountBoxes(462), 1u);
}

TEST_F(ProjectDocTest, ProjectWithoutPasswordOpensWithEveryRight)
{
    const CString path = PathOf("open.ddp");
    CZarnDoc doc;
    FillDesign(doc);
    ASSERT_TRUE(doc.WriteProjectFile(path, TRUE));
    CZarnDoc opened;
    ASSERT_TRUE(opened.LoadProjectFile(path));
    // No login was needed, yet the document counts as opened by the system user, which is what
    // gives it every right.
    EXPECT_FALSE(opened.GetLogin().loginNeeded);
    EXPECT_TRUE(opened.GetLogin().systemUser);
    EXPECT_EQ(opened.GetTables().GetCount(), 2);
}

TEST_F(ProjectDocTest, SaveAsWritesACopyWithoutLoginsAndSaysSo)
{
    const CString path = SavedProjectWithUsers();
    CZarnDoc doc;
    ASSERT_TRUE(doc.LoadProjectFile(path, nullptr, G("管理员"), "sys"));
    const CString copy = PathOf("copy.ddp");
    recorder.boxes.clear();
    ASSERT_TRUE(doc.WriteProjectFile(copy, TRUE));
    // Counts boxes of any text: the notice about the missing logins must be the only one.
    EXPECT_EQ(recorder.boxes.size(), 1u);
    // After saving as, the document belongs to the copy, so a later plain save would go there.
    EXPECT_EQ(U(doc.GetProjectPath()), U(copy));

    CProjectTailRecord tail;
    ASSERT_TRUE(ReadProjectTail(copy, tail));
    EXPECT_TRUE(tail.GetSystemPassword().IsEmpty());
    // The count drops to 0, not 1: without a system password not even the system user is listed.
    EXPECT_EQ(tail.GetUserCount(), 0);
    CZarnDoc reopened;
    EXPECT_TRUE(reopened.LoadProjectFile(copy));
    EXPECT_EQ(reopened.GetViews().GetCount(), 1);
    // The original keeps its users.
    ASSERT_TRUE(ReadProjectTail(path, tail));
    EXPECT_EQ(U(tail.GetSystemPassword()), "sys");
}

TEST_F(ProjectDocTest, FailedSaveKeepsTheOldFileAndTheModifiedState)
{
    const CString path = SavedProjectWithUsers();
    const QByteArray before = ReadAll(path);
    CZarnDoc doc;
    ASSERT_TRUE(doc.LoadProjectFile(path, nullptr, G("管理员"), "sys"));
    doc.GetTables().Add(G("新表"), "x", 1, 0x0003, CString(), CString(), 0);
    doc.SetModifiedFlag();

    // A folder in the way of the file: the save fails, says so, and changes nothing.
    const CString blocked = PathOf("blocked.ddp");
    // The folder has a subfolder in it, so it can't be removed like an empty one to make way for
    // the file.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(blocked.ToQString() + "/inner"));
    recorder.boxes.clear();
    EXPECT_FALSE(doc.WriteProjectFile(blocked, TRUE));
    EXPECT_EQ(recorder.boxes.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(U(doc.GetProjectPath()), U(path));
    EXPECT_EQ(ReadAll(path), before);
    // Only files are counted, so the folder "blocked.ddp" is left out and "p.ddp" alone remains.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1); // no temporary left

    // A folder that does not exist.
    EXPECT_FALSE(doc.WriteProjectFile(PathOf("missing/p.ddp"), TRUE));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ProjectDocTest, ProjectDefsAreReadWithoutOpeningTheProject)
{
    const CString path = SavedProjectWithUsers();
    auto answer = [](const char* name, const char* password) {
        // The returned lambda outlives the call that made it, so it copies both pointers. They
        // point to string literals, which last for the whole run.
        return [=](CString& n, CString& p) {
            n = G(name);
            p = password;
            return TRUE;
        };
    };

    CProjectDefs defs;
    // Without an out parameter for the password no login is asked for, although this project has
    // users.
    ASSERT_TRUE(ReadProjectDefs(path, defs));
    EXPECT_EQ(defs.m_tables.GetCount(), 2);
    EXPECT_EQ(defs.m_views.GetCount(), 1);
    EXPECT_EQ(defs.m_statistics.GetCount(), 1);
    EXPECT_EQ(defs.m_definitions.GetCount(), 3);
    EXPECT_EQ(U(defs.m_strConnect), U(G("D:\\数据\\进销存.mdb")));

    // The system user's pair gives the database's access text; any other
    // pair, an ordinary user's too, is refused with string 249.
    const struct {
        const char* name;
        const char* password;
        BOOL ok;
        const char* result;
    } cases[] = {
        {"管理员", "sys", TRUE, "dbpass"},
        {"管理员", "sis", FALSE, ""},
        {"张三", "123", FALSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.boxes.clear();
        CProjectDefs checked;
        CString password;
        EXPECT_EQ(ReadProjectDefs(path, checked, &password, answer(c.name, c.password)), c.ok);
        EXPECT_EQ(U(password), c.result);
        EXPECT_EQ(CountBoxes(249), c.ok ? 0u : 1u);
        // A refused pair leaves the definitions empty too, not just the password.
        EXPECT_EQ(checked.m_tables.GetCount(), c.ok ? 2 : 0);
    }

    // An external source keeps the system password as the out value.
    CZarnDoc doc;
    ASSERT_TRUE(doc.LoadProjectFile(path, nullptr, G("管理员"), "sys"));
    // Only the location changes; the second text stays "dbpass". That makes the two possible out
    // values different, so the "sys" expected below can't be the database's password.
    doc.SetDatabaseLocation("ODBC;DSN=sales", doc.GetConnectSecondText());
    ASSERT_TRUE(doc.WriteProjectFile(path));
    CProjectDefs odbc;
    CString password;
    ASSERT_TRUE(ReadProjectDefs(path, odbc, &password, answer("管理员", "sys")));
    EXPECT_EQ(U(password), "sys");

    WriteAll(PathOf("bad.ddp"), "not a project");
    recorder.boxes.clear();
    CProjectDefs bad;
    EXPECT_FALSE(ReadProjectDefs(PathOf("bad.ddp"), bad));
    EXPECT_EQ(CountBoxes(691), 1u);
}

TEST_F(ProjectDocTest, DesignItemsAreFoundAndDeletedByCategory)
{
    CZarnDoc doc;
    EXPECT_TRUE(doc.IsDesignEmpty());
    EXPECT_EQ(doc.GetItemKindFlags(), CZarnDoc::KIND_NONE);
    EXPECT_EQ(doc.GetFormList().GetDocument(), &doc);
    FillDesign(doc);
    EXPECT_FALSE(doc.IsDesignEmpty());

    // The name is looked up in the category of the kind's high nibble only.
    const struct {
        const char* name;
        // The high nibble picks the category: 0 tables, 1 views, 2 statistics, 3 events. So 0x0005
        // finds "空表" though it was stored with 0x0002, while "客户一览" is missed under 0x0001 because
        // that searches the tables. Index -1 means not found.
        DWORD kind;
        int index;
    } finds[] = {
        {"空表", 0x0005, 1}, {"客户一览", 0x1000, 0}, {"客户一览", 0x0001, -1},
        {"月统计", 0x2210, 0}, {"月结", 0x3001, 0},  {"客户", 0x4000, -1},
    };
    for (const auto& f : finds)
        EXPECT_EQ(doc.FindItemIndex(G(f.name), f.kind), f.index) << f.name;

    EXPECT_TRUE(doc.DeleteDesignItem(G("客户"), 0x0001));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(doc.GetTables().GetCount(), 1);
    EXPECT_EQ(U(doc.GetTables().m_names[0]), "空表");
    EXPECT_EQ(doc.GetTables().m_kinds[0], 0x0002u);
    // Names, kinds and icons are parallel arrays, so a deletion must take the same index out of
    // each. The second table has moved to index 0.
    EXPECT_EQ(doc.GetTables().m_icons.GetSize(), 1);
    // An unknown name also gives TRUE, so the result doesn't tell whether an item was removed; the
    // count does.
    EXPECT_TRUE(doc.DeleteDesignItem(G("没有"), 0x0001));
    EXPECT_EQ(doc.GetTables().GetCount(), 1);

    // One entry per key: a second blob replaces the first.
    auto block = [](const char* text) {
        void* p = std::malloc(std::strlen(text));
        std::memcpy(p, text, std::strlen(text));
        return p;
    };
    doc.SetDefinitionBlob(block("rows-2"), 6, 0x4001);
    doc.SetDefinitionBlob(block("second"), 6, 0x7000);
    // The filled design has 3 definitions. Key 0x4001 is among them and is replaced, key 0x7000 is
    // new, which makes 4.
    EXPECT_EQ(doc.GetDefinitions().GetCount(), 4);
    DWORD size = 99;
    const void* rows = doc.FindDefinitionBlob(0x4001, &size);
    ASSERT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(rows, "rows-2", 6), 0);
    EXPECT_EQ(doc.FindDefinitionBlob(0x5002, &size), nullptr);
    // A missing key sets the size to 0 and does not leave the 6 from the lookup before.
    EXPECT_EQ(size, 0u);

    // Only a location that begins with ODBC names an external source.
    EXPECT_FALSE(doc.IsOdbcDatabase());
    doc.SetDatabaseLocation("ODBC;DSN=x", doc.GetConnectSecondText());
    EXPECT_TRUE(doc.IsOdbcDatabase());
    // The prefix is compared with its case, so "odbc" counts as an ordinary location.
    doc.SetDatabaseLocation("odbc;DSN=x", doc.GetConnectSecondText());
    EXPECT_FALSE(doc.IsOdbcDatabase());
    doc.SetDatabaseLocation(CString(), doc.GetConnectSecondText());
    EXPECT_TRUE(doc.HasNoDatabase());
    doc.ClearDesignData();
    EXPECT_TRUE(doc.IsDesignEmpty());
}

TEST_F(ProjectDocTest, TitleShowsTheItemAndTheModifiedMark)
{
    CZarnDoc doc;
    doc.MarkModified(TRUE); // no title yet: nothing to mark
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(U(doc.GetTitle()), "");
    doc.MarkModified(FALSE);

    // The text after the first arrow is replaced, and the star is added again if the document is
    // modified. "进销存-->客户*" is cut to "进销存", then gets the arrow, "订单" and "*". A title without an
    // arrow gets one, and an empty item leaves the arrow at the end.
    const struct {
        const char* title;
        BOOL modified;
        const char* item;
        const char* expected;
    } cases[] = {
        {"进销存", FALSE, "客户", "进销存-->客户"},
        {"进销存-->客户", FALSE, "订单", "进销存-->订单"},
        {"进销存-->客户-->x", FALSE, "", "进销存-->"},
        {"进销存-->客户*", TRUE, "订单", "进销存-->订单*"},
    };
    for (const auto& c : cases) {
        doc.SetTitle(G(c.title));
        doc.SetModifiedFlag(c.modified);
        doc.UpdateItemTitle(G(c.item));
        EXPECT_EQ(U(doc.GetTitle()), c.expected) << c.title;
    }

    doc.SetTitle(G("进销存-->客户"));
    doc.SetModifiedFlag(FALSE);
    doc.MarkModified(TRUE);
    // The second call must not add a second star.
    doc.MarkModified(TRUE);
    EXPECT_EQ(U(doc.GetTitle()), "进销存-->客户*");
    doc.MarkModified(FALSE);
    EXPECT_EQ(U(doc.GetTitle()), "进销存-->客户");
    EXPECT_FALSE(doc.IsModified());

    // Saving clears the mark.
    FillDesign(doc);
    doc.MarkModified(TRUE);
    ASSERT_TRUE(doc.WriteProjectFile(PathOf("t.ddp"), TRUE));
    // The save removes just the star; the item part stays, and the file name "t.ddp" does not take
    // the title's place.
    EXPECT_EQ(U(doc.GetTitle()), "进销存-->客户");
}

} // namespace
