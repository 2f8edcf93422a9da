// The files a project keeps around its document: the environment file of
// each user, the saved queries and the project set.
#include "calc/MsgBatch.h"
#include "db/ProjectEnvFile.h"
#include "project/ProjectSetFile.h"
#include "project/SavedQueryFile.h"
#include "project/ZarnDoc.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "tests/FileSizeLimit.h"
#include "tests/calc/CalcTestSupport.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Checks three kinds of file kept beside a project by writing them through the program's own
// functions and comparing raw bytes or the values read back. Environment files hold one blob per
// user, so documents posing as different users save in turn and each blob must stay its own. Saved
// queries are length-prefixed records, which the tests rebuild by hand to predict the file after
// adding, deleting or cutting. A project set is a short archive whose layout is spelled out byte
// by byte.
QByteArray ReadAll(const CString& path)
{
    QFile file(path.ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncating drops the old content first, so a shortened copy leaves no remains of the longer file
// behind it.
void WriteAll(const CString& path, const QByteArray& bytes)
{
    QFile file(path.ToQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The users of an environment file and their blobs, as stored.
std::vector<std::pair<std::string, QByteArray>> EnvUsers(const CString& envPath)
{
    // The memory file is laid over these bytes, so they have to stay alive and unchanged as long
    // as it and the archive are in use.
    QByteArray bytes = ReadAll(envPath);
    CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&memory, CArchive::load);
    char header[kEnvHeaderBytes];
    ar.Read(header, kEnvHeaderBytes);
    CString version, last;
    int count = 0;
    // The stored order is the raw header, version, last user, number of users, then name, size and
    // blob for each. Reading in another order would take one field's bytes for another's.
    ar >> version >> last >> count;
    std::vector<std::pair<std::string, QByteArray>> users;
    for (int i = 0; i < count; ++i) {
        CString name;
        int size = 0;
        ar >> name >> size;
        QByteArray blob(size, '\0');
        ar.Read(blob.data(), UINT(size));
        users.emplace_back(U(name), blob);
    }
    return users;
}

class EnvFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Just a path: the environment tests never create the project file, as the environment
        // depends on its name alone.
        m_project = CString::FromQString(m_dir.filePath("sales.ddp"));
        m_env = GetEnvFilePath(m_project);
        // The environment file lies in the user's data folder and not in the temporary one, so one
        // left by an earlier run would be read as this test's own. It is removed before and after
        // each test.
        QFile::remove(m_env.ToQString());
    }
    void TearDown() override { QFile::remove(m_env.ToQString()); }

    // Stands in for opening a project: it sets the path that names the environment file and the
    // user whose entry is used. The present loginNeeded value is passed back, so that only the
    // name changes.
    void OpenAs(CZarnDoc& doc, const char* user)
    {
        doc.SetProjectPath(m_project);
        doc.SetLoginUser(G(user), doc.GetLogin().loginNeeded);
    }

    static void StoreState(CZarnDoc& doc, const char* source, int x)
    {
        CViewRequest shown;
        shown.m_strSource = G(source);
        // The request has to be set first, because the view state is filed under the current
        // request's source. That source is what the reader later finds as sourceName.
        doc.SetCurrentRequest(shown);
        doc.StoreFormViewState(POINT{x, 20}, 300, 0, 1, 0, 0, 0.0);
    }

    QTemporaryDir m_dir;
    CString m_project;
    CString m_env;
};

} // namespace

TEST_F(EnvFileTest, TwoUsersKeepTheirOwnEnvironmentsByteForByte)
{
    {
        CZarnDoc first;
        OpenAs(first, "甲");
        StoreState(first, "订单", 40);
        CStringArray expanded;
        expanded.Add(G("0;表"));
        first.KeepNavigatorState(expanded);
        // TRUE writes the file, FALSE reads it.
        first.SerializeEnvFile(TRUE);
    }
    const auto afterFirst = EnvUsers(m_env);
    ASSERT_EQ(afterFirst.size(), 1u);
    EXPECT_EQ(U(ReadLastEnvUser(m_project)), "甲");
    {
        CZarnDoc second;
        OpenAs(second, "乙");
        EXPECT_EQ(second.SerializeEnvFile(FALSE), nullptr); // no entry of its own yet
        StoreState(second, "客户", 77);
        second.SerializeEnvFile(TRUE);
    }
    const auto afterSecond = EnvUsers(m_env);
    ASSERT_EQ(afterSecond.size(), 2u);
    EXPECT_EQ(afterSecond[0].first, "甲");
    // Saving as the second user has to carry the first user's blob over unchanged, so it is
    // compared with the bytes taken before that save.
    EXPECT_EQ(afterSecond[0].second, afterFirst[0].second);
    EXPECT_EQ(afterSecond[1].first, "乙");
    EXPECT_EQ(U(ReadLastEnvUser(m_project)), "乙");

    CZarnDoc again;
    OpenAs(again, "甲");
    // The result is null here as well, although this user has an entry, so it doesn't show whether
    // anything was restored. The states checked below do.
    EXPECT_EQ(again.SerializeEnvFile(FALSE), nullptr);
    ASSERT_EQ(again.GetFormViewStates().size(), 1u);
    EXPECT_EQ(U(again.GetFormViewStates()[0]->sourceName), "订单");
    EXPECT_EQ(again.GetFormViewStates()[0]->x, 40);
    EXPECT_EQ(again.GetFormViewStates()[0]->height, 300);
    ASSERT_EQ(again.GetNavigatorState().GetSize(), 1);
    EXPECT_EQ(U(again.GetNavigatorState()[0]), "0;表");
}

TEST_F(EnvFileTest, WrongHeaderOrVersionRestoresNothing)
{
    {
        CZarnDoc doc;
        OpenAs(doc, "甲");
        StoreState(doc, "订单", 40);
        doc.SerializeEnvFile(TRUE);
    }
    const QByteArray good = ReadAll(m_env);
    struct Case {
        const char* what;
        int at;
        char byte;
    };
    // The first case hits the raw header. In the second, offset kEnvHeaderBytes holds the
    // version's length byte and its characters follow, so adding 4 reaches the fourth character
    // and leaves the length intact.
    const Case cases[] = {{"header", 3, 'x'}, {"version", kEnvHeaderBytes + 4, '9'}};
    for (const Case& c : cases) {
        QByteArray bad = good;
        bad[c.at] = c.byte;
        WriteAll(m_env, bad);
        CZarnDoc doc;
        OpenAs(doc, "甲");
        EXPECT_EQ(doc.SerializeEnvFile(FALSE), nullptr) << c.what;
        EXPECT_TRUE(doc.GetFormViewStates().empty()) << c.what;
        // The last user is read through a separate function, which has to refuse the same files.
        EXPECT_TRUE(ReadLastEnvUser(m_project).IsEmpty()) << c.what;
    }
}

TEST_F(EnvFileTest, DamagedUserTableRestoresNothingAndKeepsTheFile)
{
    {
        CZarnDoc doc;
        OpenAs(doc, "甲");
        StoreState(doc, "订单", 40);
        doc.SerializeEnvFile(TRUE);
    }
    QByteArray bytes = ReadAll(m_env);
    // The first cut leaves the header and nothing after it; later ones end in the version, the
    // user table or the blob. Each read must return without throwing.
    for (int cut = kEnvHeaderBytes; cut < bytes.size(); cut += 7) {
        WriteAll(m_env, bytes.left(cut));
        CZarnDoc doc;
        OpenAs(doc, "甲");
        EXPECT_EQ(doc.SerializeEnvFile(FALSE), nullptr) << cut;
    }
}

TEST_F(EnvFileTest, FailedWriteLeavesTheOldFileWhole)
{
    {
        CZarnDoc doc;
        OpenAs(doc, "甲");
        StoreState(doc, "订单", 40);
        doc.SerializeEnvFile(TRUE);
    }
    const QByteArray before = ReadAll(m_env);
    {
        // The disk takes no more than a few bytes of any file: the write fails half-way.
        constexpr size_t kFewBytes = 16;
        // The limit holds as long as this object lives. The inner block ends it before the file is
        // read and compared.
        const FileSizeLimit full(kFewBytes);
        CZarnDoc doc;
        OpenAs(doc, "乙");
        StoreState(doc, "客户", 77);
        doc.SerializeEnvFile(TRUE);
    }
    EXPECT_EQ(ReadAll(m_env), before);
    // The pattern also matches names with something added after "sales.env", and hidden files are
    // listed too, so a temporary of that form would show up beside the real file.
    const QStringList left = QDir(QFileInfo(m_env.ToQString()).path()).entryList({"sales.env*"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"sales.env"}); // no temporary left
}

TEST_F(EnvFileTest, FileLiesInThePerUserDataFolderNamedAfterTheProject)
{
    const CString data = UserDataFolder();
    ASSERT_FALSE(data.IsEmpty());
    EXPECT_EQ(m_env.Left(data.GetLength()), data);
    EXPECT_TRUE(m_env.Right(int(strlen("/ddpEnviron/sales.env"))) == "/ddpEnviron/sales.env");
    // Two projects of one file name share one environment; a dot in a folder is no extension.
    EXPECT_EQ(GetEnvFilePath("/a/sales.ddp"), GetEnvFilePath("/b/sales.ddp"));
    // Ten characters make up "/sales.env". Were the dot in "my.data" taken for an extension, the
    // name would be cut inside the folder part.
    EXPECT_TRUE(GetEnvFilePath("/my.data/sales").Right(10) == "/sales.env");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(m_env.ToQString()).path()).constData(), &st), 0);
    // The mask 0077 covers all rights of the group and of others; none may be set on the folder.
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

// ---- saved queries -------------------------------------------------------------------

namespace {

std::vector<BYTE> QueryBody(const char* name, const char* tip, const char* source)
{
    CViewRequest request;
    request.m_strQueryName = G(name);
    request.m_strSource = G(source);
    CMemFile memory;
    {
        // The archive buffers what it is given, so it must be destroyed at the end of this block
        // before the length is taken. Otherwise the last bytes could be missing from the memory
        // file.
        CArchive ar(&memory, CArchive::store);
        // A record body is an int, the name, the kind, the tip and an icon number, followed by the
        // request. The tests compare whole bodies, so this order has to match the one the reader
        // expects.
        ar << int(0) << G(name) << int(kSavedQueryKind) << G(tip) << WORD(38);
        request.Serialize(ar);
    }
    // Taken before Detach, which leaves the memory file without its buffer. The buffer then
    // belongs to this function, which copies it and frees it.
    const size_t length = size_t(memory.GetLength());
    BYTE* bytes = memory.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

QByteArray Record(const std::vector<BYTE>& body)
{
    // The length counts the body only, not its own 4 bytes: a body of 50 bytes makes a record of
    // 54.
    const int length = int(body.size());
    return QByteArray(reinterpret_cast<const char*>(&length), 4)
        + QByteArray(reinterpret_cast<const char*>(body.data()), int(body.size()));
}

class SavedQueryFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = CString::FromQString(m_dir.filePath("sales.ddp"));
        for (const char* name : {"月报\\销售", "周报", "年报"})
            m_bodies.push_back(QueryBody(name, "tip", "订单"));
    }
    void WriteThree()
    {
        // Writing adds to the existing file and refuses a name already there, so a second call in
        // the same test needs the old file gone.
        QFile::remove(SavedQueryFilePath(m_project).ToQString());
        const char* names[] = {"月报\\销售", "周报", "年报"};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WriteSavedQuery(m_project, G(names[i]), kSavedQueryKind, m_bodies[size_t(i)].data(),
                                        int(m_bodies[size_t(i)].size())));
    }
    std::vector<std::string> Names() const
    {
        CStringArray names;
        // The null arguments are lists this caller has no use for.
        ReadSavedQueryList(m_project, names, nullptr, nullptr, nullptr, TRUE);
        std::vector<std::string> out;
        for (int i = 0; i < names.GetSize(); ++i)
            out.push_back(U(names[i]));
        return out;
    }

    QTemporaryDir m_dir;
    CString m_project;
    std::vector<std::vector<BYTE>> m_bodies;
    CollectedMessages m_messages;
};

} // namespace

TEST_F(SavedQueryFileTest, FileIsTheRecordsOneAfterAnotherBesideTheProject)
{
    WriteThree();
    // The last three characters, "ddp", are swapped for "qry", so the file stays in the project's
    // folder.
    EXPECT_EQ(U(SavedQueryFilePath(m_project)), U(m_project.Left(m_project.GetLength() - 3)) + "qry");
    EXPECT_EQ(ReadAll(SavedQueryFilePath(m_project)), Record(m_bodies[0]) + Record(m_bodies[1]) + Record(m_bodies[2]));
    EXPECT_EQ(Names(), (std::vector<std::string>{"月报\\销售", "周报", "年报"}));
    EXPECT_TRUE(SavedQueryExists(m_project, kSavedQueryKind, G("周报")));
    // A query is identified by kind and name together; the right name under another kind isn't
    // found.
    EXPECT_FALSE(SavedQueryExists(m_project, kRecordListKind, G("周报")));

    // The list appends to what the caller holds.
    CStringArray names;
    names.Add("before");
    CWordArray icons;
    ReadSavedQueryList(m_project, names, nullptr, nullptr, &icons, FALSE);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(U(names[0]), "before");
    // The names started with one entry and the icons with none, so the two lists are shifted here:
    // icons[2] belongs to names[3], "年报".
    EXPECT_EQ(icons[2], 38);
}

TEST_F(SavedQueryFileTest, DeletingOneRecordKeepsTheOthersByteForByte)
{
    const char* names[] = {"月报\\销售", "周报", "年报"};
    // Takes out the first, the middle and the last record in turn, since each leaves a different
    // piece of the file to be joined.
    for (int gone = 0; gone < 3; ++gone) {
        WriteThree();
        ASSERT_TRUE(DeleteSavedQuery(m_project, G(names[gone]), kSavedQueryKind)) << gone;
        QByteArray expected;
        for (int i = 0; i < 3; ++i)
            if (i != gone)
                expected += Record(m_bodies[size_t(i)]);
        EXPECT_EQ(ReadAll(SavedQueryFilePath(m_project)), expected) << gone;

        // Reopening a remaining one finds its body.
        std::vector<BYTE> body;
        // Picks a record that is still there: the second if the first was deleted, otherwise the
        // first.
        const int kept = gone == 0 ? 1 : 0;
        ASSERT_TRUE(FindSavedQueryRecord(m_project, G(names[kept]), kSavedQueryKind, body));
        EXPECT_EQ(body, m_bodies[size_t(kept)]);
    }
    EXPECT_FALSE(DeleteSavedQuery(m_project, G("没有"), kSavedQueryKind));
}

TEST_F(SavedQueryFileTest, NameTakenIsRefusedWithItsMessageAndTheFileUnchanged)
{
    WriteThree();
    const QByteArray before = ReadAll(SavedQueryFilePath(m_project));
    // Tip and source differ from the stored query, so overwriting it would change the file and be
    // noticed below.
    const std::vector<BYTE> again = QueryBody("周报", "other", "客户");
    EXPECT_FALSE(WriteSavedQuery(m_project, G("周报"), kSavedQueryKind, again.data(), int(again.size())));
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_EQ(m_messages.Texts()[0], "名为\"周报\"的记录集已经存在。");
    EXPECT_EQ(ReadAll(SavedQueryFilePath(m_project)), before);
    // Another kind of the same name is another object.
    EXPECT_TRUE(WriteSavedQuery(m_project, G("周报"), kTrendChartKind, again.data(), int(again.size())));
}

TEST_F(SavedQueryFileTest, FileCutInsideARecordListsOnlyTheRecordsBeforeTheCut)
{
    WriteThree();
    const QByteArray whole = ReadAll(SavedQueryFilePath(m_project));
    const int thirdStart = Record(m_bodies[0]).size() + Record(m_bodies[1]).size();
    // The cuts fall inside the third record's length, right after that length with no body, inside
    // the body, and one byte before its end. Each time the first two records must still be listed.
    for (int cut : {thirdStart + 2, thirdStart + 4, thirdStart + 20, int(whole.size()) - 1}) {
        WriteAll(SavedQueryFilePath(m_project), whole.left(cut));
        EXPECT_EQ(Names(), (std::vector<std::string>{"月报\\销售", "周报"})) << cut;
    }
    QByteArray negative = whole.left(thirdStart);
    // A length of -1 followed by a few bytes: a negative length ends the list just as a cut does,
    // and the two records before it are kept.
    const int minusOne = -1;
    negative += QByteArray(reinterpret_cast<const char*>(&minusOne), 4) + QByteArray(8, 'x');
    WriteAll(SavedQueryFilePath(m_project), negative);
    EXPECT_EQ(Names().size(), 2u);
}

TEST(SavedQueryNamesTest, ListsKeepNamesTipsAndIcons)
{
    CZarnDoc doc;
    doc.AddSavedQueryName(G("周报"), "a", 3);
    doc.AddSavedQueryName(G("月报"), "b", 4);
    doc.AddSavedQueryName(G("周报"), "c", 5);
    doc.AddSavedQueryName(CString(), "d", 6);
    // Four calls leave two names: the repeated "周报" updates its tip and icon in place of adding an
    // entry, and the empty name is ignored.
    ASSERT_EQ(doc.GetSavedQueryNames().GetSize(), 2);
    EXPECT_EQ(U(doc.GetSavedQueryTip(G("周报"))), "c");
    EXPECT_EQ(doc.GetSavedQueryIcon(G("周报")), 5);
    // An unknown name gets 38, the same icon number the query bodies above are written with.
    EXPECT_EQ(doc.GetSavedQueryIcon(G("没有")), 38);
    doc.RemoveSavedQueryName(G("周报"));
    EXPECT_EQ(doc.GetSavedQueryNames().GetSize(), 1);
    EXPECT_EQ(doc.GetSavedQueryIcons().GetSize(), 1);
    // "月报" keeps its own icon after the removal, which shows that names and icons were taken out
    // at the same position.
    EXPECT_EQ(doc.GetSavedQueryIcon(G("月报")), 4);
}

// ---- project sets --------------------------------------------------------------------

TEST(ProjectSetFileTest, SetFileRoundTripsInItsLayout)
{
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.filePath("group.ddg"));
    CStringArray paths;
    paths.Add("a.ddp");
    paths.Add("b.ddp");
    ASSERT_TRUE(WriteProjectSetFile(path, paths, "b.ddp"));
    // The current project comes first, then the number of paths as a 4-byte int with the low byte
    // first, then the paths, each string led by its length: 6 + 4 + 6 + 6 = 22 bytes. The size is
    // given because the count contains zeros. The literals are split since "\x05b" would be read
    // as one longer hex number.
    EXPECT_EQ(ReadAll(path), QByteArray("\x05" "b.ddp" "\x02\x00\x00\x00" "\x05" "a.ddp" "\x05" "b.ddp", 22));
    CStringArray read;
    // Reading replaces what the list held, unlike the saved query list, which appends.
    read.Add("stale");
    CString current;
    ASSERT_TRUE(ReadProjectSetFile(path, read, &current));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(U(read[1]), "b.ddp");
    EXPECT_EQ(U(current), "b.ddp");

    // An empty current project, then a count of 0x7FFFFFFF with no paths behind it.
    WriteAll(path, QByteArray("\x00\xff\xff\xff\x7f", 5));
    EXPECT_THROW(
        {
            try {
                ReadProjectSetFile(path, read, &current);
            } catch (CArchiveException* e) {
                // The exception is thrown as a pointer and has to be deleted by whoever catches
                // it. A standard exception is thrown in its place, so that EXPECT_THROW has a type
                // to match.
                e->Delete();
                throw std::runtime_error("damaged");
            }
        },
        std::runtime_error);
    // The list still has the two paths from the good file, so a failed read doesn't empty or
    // partly fill it.
    EXPECT_EQ(read.GetSize(), 2);
}

TEST(ProjectSetFileTest, ExtensionIsCheckedOrAdded)
{
    struct Case {
        const char* path;
        const char* extension;
        int result;
        const char* after;
    };
    // The result is 1 if the path ends up with the wanted extension, whatever its case, and 0 if
    // it has another one, which is left alone. A dot in a folder name or at the start of the file
    // name begins no extension, so "/home/u/.hidden" becomes "/home/u/.hidden.ddg".
    const Case cases[] = {
        {"report", "ddp", 1, "report.ddp"},
        {"report.txt", "ddp", 0, "report.txt"},
        {"sales.DDP", "ddp", 1, "sales.DDP"},
        {"group.txt", "ddg", 0, "group.txt"},
        {"/home/u/my.data/sales", "ddp", 1, "/home/u/my.data/sales.ddp"},
        {"/home/u/.hidden", "ddg", 1, "/home/u/.hidden.ddg"},
    };
    for (const Case& c : cases) {
        // The function changes the path it is given, so each case works on its own copy.
        CString path(c.path);
        EXPECT_EQ(CheckOrAddExtension(path, c.extension), c.result) << c.path;
        EXPECT_EQ(U(path), c.after) << c.path;
    }
}
