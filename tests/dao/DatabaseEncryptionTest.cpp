// A database given a password is encrypted: its file, its log while open and
// its copies show no stored value; the password opens it, a change re-keys it
// all or nothing, an empty one leaves a plain file again.
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/PasswordVerifier.h"
#include "tests/SourceDir.h"
#include "tests/SqliteFileChecks.h"
#include "tests/dao/DaoTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRows = 300;
// Typed values that must never show in clear: a text (in the file's UTF-8),
// and a number whose stored form (a big-endian double) is searched for.
constexpr char kSecretText[] = "绝密客户张三丰";
constexpr double kSecretNumber = 98765.4321;

std::string BigEndianDouble(double v)
{
    unsigned char b[8];
    std::memcpy(b, &v, 8);
    std::string out;
    for (int i = 7; i >= 0; --i)
        out += char(b[i]);
    return out;
}

bool ShowsATypedValue(const std::string& bytes)
{
    return bytes.find(kSecretText) != std::string::npos || bytes.find(BigEndianDouble(kSecretNumber)) != std::string::npos;
}

class DatabaseEncryptionTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb("加密.mdb");
        MakeTable("客户", {{"号", dbLong}, {"名称", dbText}, {"金额", dbDouble}});
        for (int i = 1; i <= kRows; ++i) {
            const std::string name = i == 7 ? std::string(kSecretText) : "客户" + std::to_string(i);
            const std::string amount = i == 7 ? "98765.4321" : std::to_string(i) + ".5";
            Exec(("INSERT INTO [客户] ([号],[名称],[金额]) VALUES (" + std::to_string(i) + ", '" + name + "', " + amount +
                  ")").c_str());
        }
        m_expected = RowsOf(m_db);
    }

    std::string Path() const { return m_path.ToUtf8(); }

    // The DAO error of opening with the password, 0 when the file opens with
    // every record; the opening is closed again.
    long OpenError(const char* password)
    {
        CDaoDatabase db;
        const long code = DaoErrorOf([&] { db.Open(m_path, FALSE, FALSE, ";pwd=" + G(password)); });
        if (code == 0) {
            std::string rows;
            CString text;
            const long readError = DaoErrorOf([&] { rows = RowsOf(db); }, &text);
            EXPECT_EQ(readError, 0) << "read with '" << password << "': " << U(text);
            EXPECT_TRUE(rows == m_expected) << "opened with '" << password << "', the records differ";
            db.Close();
        }
        return code;
    }

    static std::string RowsOf(CDaoDatabase& db, const char* sql = "SELECT * FROM [客户] ORDER BY [号]")
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, G(sql));
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                out += Text(rs.GetFieldValue(i)) + "|";
            out += ";";
        }
        return out;
    }

    std::string m_expected;
};

TEST_F(DatabaseEncryptionTest, APasswordEncryptsTheFileAndOnlyItOpensIt)
{
    m_db.NewPassword(G(""), G("开门123"));
    // While open, neither the file nor its log shows a typed value.
    Exec("UPDATE [客户] SET [金额] = 98765.4321, [名称] = '绝密客户张三丰' WHERE [号] = 8");
    // (The file itself is not read here: closing another handle on it would
    // drop this program's locks on it.)
    EXPECT_FALSE(ShowsATypedValue(SqliteFile::Bytes(Path() + "-wal"))) << "the log while open";
    Exec("UPDATE [客户] SET [金额] = 8.5, [名称] = '客户8' WHERE [号] = 8");
    m_db.Close();

    const std::string bytes = SqliteFile::Bytes(Path());
    EXPECT_FALSE(SqliteFile::StartsPlain(bytes));
    EXPECT_FALSE(ShowsATypedValue(bytes));
    EXPECT_EQ(SqliteFile::PlainReaderResult(Path()), SQLITE_NOTADB);

    // A wrong or missing password gets the password message and changes nothing.
    for (const char* wrong : {"", "开门12", "开门1234"}) {
        CString text;
        CDaoDatabase db;
        EXPECT_EQ(DaoErrorOf([&] { db.Open(m_path, FALSE, FALSE, ";pwd=" + G(wrong)); }, &text), 3031) << wrong;
        EXPECT_EQ(U(text), "不是有效的密码。");
        EXPECT_FALSE(db.IsOpen());
    }
    EXPECT_EQ(SqliteFile::Bytes(Path()), bytes);
    EXPECT_EQ(OpenError("开门123"), 0);
}

TEST_F(DatabaseEncryptionTest, ChangesReKeyAndAnEmptyPasswordLeavesAPlainFile)
{
    m_db.NewPassword(G(""), G("甲"));
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword(G("乙"), G("丙")); }), 3031) << "the old password is checked";
    m_db.NewPassword(G("甲"), G("乙"));
    m_db.Close();
    EXPECT_EQ(OpenError("甲"), 3031);
    EXPECT_EQ(OpenError("乙"), 0);
    EXPECT_FALSE(ShowsATypedValue(SqliteFile::Bytes(Path())));

    m_db.Open(m_path, TRUE, FALSE, G(";pwd=乙"));
    m_db.NewPassword(G("乙"), G(""));
    m_db.Close();
    EXPECT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(Path())));
    EXPECT_EQ(SqliteFile::PlainReaderResult(Path()), SQLITE_OK);
    EXPECT_EQ(OpenError(""), 0);
    EXPECT_EQ(OpenError("乙"), 0) << "a file without a password opens whatever is given";
}

TEST_F(DatabaseEncryptionTest, AFileWithoutAPasswordStaysPlain)
{
    m_db.NewPassword(G(""), G(""));
    m_db.Close();
    EXPECT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(Path())));
    EXPECT_EQ(OpenError(""), 0);
}

// Files made before encryption are plain and keep a verifier of their password.
TEST_F(DatabaseEncryptionTest, AnOlderPlainFileWithAVerifierOpensAsBeforeAndAPasswordEncryptsIt)
{
    m_db.Connection()->SetMeta("password", jet::GbkOf(jet::MakePasswordVerifier("旧口令")));
    m_db.Close();
    const std::string before = SqliteFile::Bytes(Path());
    EXPECT_EQ(OpenError("错"), 3031);
    EXPECT_EQ(OpenError("旧口令"), 0);
    EXPECT_TRUE(SqliteFile::StartsPlain(SqliteFile::Bytes(Path())));

    m_db.Open(m_path, TRUE, FALSE, G(";pwd=旧口令"));
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword(G("错"), G("新口令")); }), 3031);
    m_db.NewPassword(G("旧口令"), G("新口令"));
    m_db.Close();
    EXPECT_FALSE(SqliteFile::StartsPlain(SqliteFile::Bytes(Path())));
    EXPECT_FALSE(ShowsATypedValue(SqliteFile::Bytes(Path())));
    EXPECT_EQ(OpenError("旧口令"), 3031);
    EXPECT_EQ(OpenError("新口令"), 0);
}

TEST_F(DatabaseEncryptionTest, AnotherOpeningKeepsThePasswordAsItIs)
{
    m_db.NewPassword(G(""), G("甲"));
    CDaoDatabase other;
    other.Open(m_path, FALSE, TRUE, G(";pwd=甲"));
    CString text;
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword(G("甲"), G("乙")); }, &text), 3621);
    EXPECT_EQ(U(text), "在以共享方式打开的数据库上不能更改密码。");
    {
        CDaoRecordset rows(&other);
        rows.Open(dbOpenSnapshot, G("SELECT * FROM [客户]"));
        EXPECT_FALSE(rows.IsEOF()) << "the other opening goes on reading";
    }
    // Refused, the opening goes on working under the old password.
    Exec("UPDATE [客户] SET [金额] = 1 WHERE [号] = 1");
    Exec("UPDATE [客户] SET [金额] = 1.5 WHERE [号] = 1");
    other.Close();
    EXPECT_TRUE(jet::JetConnection::IsInUse(m_path)) << "in use while open, encrypted or not";
    m_db.Close();
    EXPECT_FALSE(jet::JetConnection::IsInUse(m_path));
    EXPECT_EQ(OpenError("乙"), 3031);
    EXPECT_EQ(OpenError("甲"), 0);
}

TEST_F(DatabaseEncryptionTest, ACompactedCopyIsEncryptedWithTheSamePassword)
{
    m_db.NewPassword(G(""), G("压缩"));
    m_db.Close();
    const CString copy = PathOf("副本.mdb");
    CDaoWorkspace::CompactDatabase(m_path, copy, dbLangGeneral, 0, G(";pwd=压缩"));
    const std::string bytes = SqliteFile::Bytes(copy.ToUtf8());
    EXPECT_FALSE(SqliteFile::StartsPlain(bytes));
    EXPECT_FALSE(ShowsATypedValue(bytes));
    m_path = copy;
    EXPECT_EQ(OpenError(""), 3031);
    EXPECT_EQ(OpenError("压缩"), 0);
}

// A file encrypted by an earlier build, kept as it was made: what people
// have stored must go on opening whatever the engine's defaults become.
TEST_F(DatabaseEncryptionTest, AFileEncryptedEarlierOpensWithItsPasswordAndEveryRecord)
{
    m_db.Close();
    m_path = PathOf("早先加密.mdb");
    std::ifstream made(std::string(TestSourceDir()) + "/tests/dao/EncryptedEarlier.mdb", std::ios::binary);
    ASSERT_TRUE(made.good());
    std::ofstream(Path(), std::ios::binary) << made.rdbuf();
    EXPECT_FALSE(SqliteFile::StartsPlain(SqliteFile::Bytes(Path())));
    m_expected = "1|张三|12.5|;2|李四|-0.25|;3|绝密客户王五|98765.4321|;";
    EXPECT_EQ(OpenError("旧文件"), 3031);
    EXPECT_EQ(OpenError("旧文件口令"), 0);
}

// ---------------------------------------------------------------------------
// A re-key killed at any moment: a child process changes the password with a
// file layer that kills it at its n-th write, sync, truncation or deletion.

std::atomic<int> g_operationsLeft{-1};
std::atomic<int> g_operations{0};
sqlite3_vfs* g_real = nullptr;

void Operation()
{
    if (g_operationsLeft.load() < 0)
        return;
    ++g_operations;
    if (g_operationsLeft.fetch_sub(1) == 1)
        ::raise(SIGKILL);
}

// Reads of pages that the encryption layer above decrypts.
std::atomic<int> g_decryptedPages{0};

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
    int flags;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int CountedWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { Operation(); return Real(f)->pMethods->xWrite(Real(f), b, n, o); }
int CountedTruncate(sqlite3_file* f, sqlite3_int64 size) { Operation(); return Real(f)->pMethods->xTruncate(Real(f), size); }
int CountedSync(sqlite3_file* f, int flags) { Operation(); return Real(f)->pMethods->xSync(Real(f), flags); }

// Any part of a database page but the salt at its start is read by
// decrypting the whole page; of the log, only the pages in its frames.
constexpr int kSaltBytes = 16;
constexpr int kSmallestPage = 512;

int CountedRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    const int flags = reinterpret_cast<CountingFile*>(f)->flags;
    if (((flags & SQLITE_OPEN_MAIN_DB) && !(o == 0 && n == kSaltBytes)) || ((flags & SQLITE_OPEN_WAL) && n >= kSmallestPage))
        ++g_decryptedPages;
    return Real(f)->pMethods->xRead(Real(f), b, n, o);
}

const sqlite3_io_methods* CountingMethods(const sqlite3_io_methods* real)
{
    static sqlite3_io_methods methods;
    methods = *real;
    methods.xClose = [](sqlite3_file* f) {
        sqlite3_file* r = Real(f);
        const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
        sqlite3_free(r);
        return rc;
    };
    methods.xRead = CountedRead;
    methods.xWrite = CountedWrite;
    methods.xTruncate = CountedTruncate;
    methods.xSync = CountedSync;
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
    methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); };
    methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    methods.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p); };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); };
    methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
    methods.xFetch = nullptr;
    methods.xUnfetch = nullptr;
    methods.iVersion = 2;
    return &methods;
}

int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<CountingFile*>(f);
    file->flags = flags;
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(g_real->szOsFile));
    if (!file->real)
        return SQLITE_NOMEM;
    std::memset(file->real, 0, size_t(g_real->szOsFile));
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? CountingMethods(file->real->pMethods) : nullptr;
    if (!file->base.pMethods)
        sqlite3_free(file->real);
    return rc;
}

// In the child only: every file of every connection goes through the counter,
// under the encryption layer, as the real disk would see the writes.
void InstallCountingFiles()
{
    g_real = sqlite3_vfs_find("unix");
    static sqlite3_vfs vfs;
    vfs = *g_real;
    vfs.zName = "counting";
    vfs.szOsFile = int(sizeof(CountingFile));
    vfs.xOpen = CountingOpen;
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) { Operation(); return g_real->xDelete(g_real, name, sync); };
    vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r) { return g_real->xAccess(g_real, n, f, r); };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int s, char* o) { return g_real->xFullPathname(g_real, n, s, o); };
    sqlite3_vfs_register(&vfs, 0);
    sqlite3mc_vfs_create("counting", 1);
}

// Forks a child that changes the password and is killed before its
// `killAt`-th file operation (never, at 0). Returns the operations counted by
// a child that finished, -1 for one that was killed.
int ChangeInAChild(const CString& path, const char* oldPassword, const char* newPassword, int killAt)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        InstallCountingFiles();
        int result = 1;
        try {
            CDaoDatabase db;
            db.Open(path, TRUE, FALSE, ";pwd=" + G(oldPassword));
            g_operationsLeft = killAt > 0 ? killAt : INT32_MAX;
            db.NewPassword(G(oldPassword), G(newPassword));
            g_operationsLeft = -1;
            db.Close();
            result = 0;
        } catch (CException* e) {
            e->Delete();
        }
        const int counted = result == 0 ? g_operations.load() : -3;
        (void)!::write(fds[1], &counted, sizeof counted);
        ::_exit(result);
    }
    ::close(fds[1]);
    int counted = -1;
    const bool told = ::read(fds[0], &counted, sizeof counted) == sizeof counted;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return -1;
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? counted : -2;
}

struct ReKey {
    const char* what;
    const char* oldPassword;
    const char* newPassword;
    bool olderVerifier; // a plain file made before encryption, with its verifier
};

class ReKeyKilledTest : public DatabaseEncryptionTest, public ::testing::WithParamInterface<ReKey> {
protected:
    // The file as the change found it, copied back before each run.
    void Prepare()
    {
        const ReKey& k = GetParam();
        if (k.olderVerifier)
            m_db.Connection()->SetMeta("password", jet::GbkOf(jet::MakePasswordVerifier(k.oldPassword)));
        else if (*k.oldPassword)
            m_db.NewPassword("", G(k.oldPassword));
        m_db.Close();
        m_original = SqliteFile::Bytes(Path());
        ASSERT_FALSE(std::ifstream(Path() + "-wal").good());
    }

    void Restore()
    {
        for (const char* side : {"-wal", "-shm", "-journal"})
            std::remove((Path() + side).c_str());
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << m_original;
    }

    std::string m_original;
};

TEST_P(ReKeyKilledTest, EveryKillPointLeavesTheOldOrTheNewPasswordWithEveryRecord)
{
    const ReKey& k = GetParam();
    Prepare();
    const int operations = ChangeInAChild(m_path, k.oldPassword, k.newPassword, 0);
    ASSERT_GT(operations, 3) << "the change ran whole and wrote";
    EXPECT_EQ(OpenError(k.newPassword), 0);

    // About 60 points spread over the whole change, and the last ones all.
    const int step = std::max(1, operations / 60);
    int killed = 0;
    for (int at = 1; at <= operations; at += (at + 8 > operations ? 1 : step)) {
        SCOPED_TRACE("killed before operation " + std::to_string(at) + " of " + std::to_string(operations));
        Restore();
        ASSERT_EQ(ChangeInAChild(m_path, k.oldPassword, k.newPassword, at), -1) << "the child was killed";
        ++killed;
        // Asked with the new password first: it must not damage an old file either.
        const long withNew = OpenError(k.newPassword);
        const long withOld = OpenError(k.oldPassword);
        EXPECT_TRUE(withNew == 0 || withOld == 0) << "new: " << withNew << ", old: " << withOld;
        EXPECT_TRUE(withNew == 0 || withNew == 3031) << withNew;
        EXPECT_TRUE(withOld == 0 || withOld == 3031) << withOld;
        if (HasFailure())
            break;
    }
    EXPECT_GT(killed, 3);
    Restore();
}

INSTANTIATE_TEST_SUITE_P(Changes, ReKeyKilledTest,
                         ::testing::Values(ReKey{"encrypting", "", "新口令", false},
                                           ReKey{"changing", "旧口令", "新口令", false},
                                           ReKey{"decrypting", "旧口令", "", false},
                                           ReKey{"encryptingAnOlderFile", "旧口令", "新口令", true}),
                         [](const ::testing::TestParamInfo<ReKey>& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------------------
// Decrypting a page costs about half of reading it plain: pages once read
// stay decrypted while nobody changes the file.

// The counting layer under this process's encryption for one test; the
// default file layer is put back after.
class CountedFiles {
public:
    CountedFiles() : m_default(sqlite3_vfs_find(nullptr)) { InstallCountingFiles(); }
    ~CountedFiles()
    {
        sqlite3mc_vfs_destroy("multipleciphers-counting");
        sqlite3_vfs_unregister(sqlite3_vfs_find("counting"));
        sqlite3_vfs_register(m_default, 1);
    }
    CountedFiles(const CountedFiles&) = delete;
    CountedFiles& operator=(const CountedFiles&) = delete;

    // The pages decrypted since the last call.
    static int Taken() { return g_decryptedPages.exchange(0); }

private:
    sqlite3_vfs* m_default;
};

// More than the 2 MB of pages the engine keeps by itself.
constexpr int kLongRows = 60000;
constexpr char kLongRowsRead[] = "SELECT * FROM [长表] ORDER BY [号]";
constexpr char kOneRecordRead[] = "SELECT * FROM [客户] WHERE [号] = 7";

class DecryptedPagesTest : public DatabaseEncryptionTest {
protected:
    void SetUp() override
    {
        DatabaseEncryptionTest::SetUp();
        MakeTable("长表", {{"号", dbLong}, {"说明", dbText}});
        const std::string fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                 std::to_string(kLongRows) + ") INSERT INTO 长表(号, 说明) "
                                 "SELECT i, printf('%06d abcdefghijklmnopqrstuvwxyzabcdefghijkl', i) FROM n";
        ASSERT_EQ(sqlite3_exec(m_db.Connection()->Handle(), fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Every record, then one, each read twice: the second time from the
    // pages the first read decrypted.
    void ExpectReadAgainWithoutDecrypting(CDaoDatabase& db)
    {
        CountedFiles::Taken();
        const std::string longRows = RowsOf(db, kLongRowsRead);
        EXPECT_GT(CountedFiles::Taken(), kLongRows / 100) << "the first read decrypts every page";
        EXPECT_EQ(std::count(longRows.begin(), longRows.end(), ';'), kLongRows);
        EXPECT_EQ(RowsOf(db, kLongRowsRead), longRows);
        EXPECT_EQ(CountedFiles::Taken(), 0) << "every row read again";

        EXPECT_EQ(RowsOf(db), m_expected);
        CountedFiles::Taken();
        EXPECT_EQ(RowsOf(db, kOneRecordRead), "7|绝密客户张三丰|98765.4321|;");
        EXPECT_EQ(CountedFiles::Taken(), 0) << "one record read again, in a read of its own";
    }
};

TEST_F(DecryptedPagesTest, ReadingAnUnchangedFileAgainDecryptsNoPage)
{
    m_db.Close();
    CountedFiles counted;
    {
        SCOPED_TRACE("encrypted by this opening");
        CDaoDatabase db;
        db.Open(m_path, FALSE, FALSE, G(""));
        db.NewPassword(G(""), G("重读"));
        ExpectReadAgainWithoutDecrypting(db);
        db.Close();
    }
    SCOPED_TRACE("opened with the password");
    CDaoDatabase db;
    db.Open(m_path, FALSE, FALSE, G(";pwd=重读"));
    ExpectReadAgainWithoutDecrypting(db);

    // Changed by another opening, the file is read anew.
    {
        CDaoDatabase other;
        other.Open(m_path, FALSE, FALSE, G(";pwd=重读"));
        other.Execute(G("UPDATE [客户] SET [名称] = '改过' WHERE [号] = 7"), dbFailOnError);
        other.Close();
    }
    CountedFiles::Taken();
    EXPECT_EQ(RowsOf(db, kOneRecordRead), "7|改过|98765.4321|;");
    EXPECT_GT(CountedFiles::Taken(), 0);
    db.Close();
}

} // namespace
