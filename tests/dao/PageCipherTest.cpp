// The program's page encryption against the library's own ChaCha20 scheme:
// every file one writes, the other reads, and both refuse the same tampering.
#include "platform/dao/ChaCha20.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/PageCipher.h"
#include "tests/SourceDir.h"
#include "tests/SqliteFileChecks.h"
#include "tests/dao/DaoTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char kLibraryScheme[] = "chacha20";
constexpr char kPassphrase[] = "页面口令 pass";
// A raw key in hex, and a raw key with its salt, as the library takes them.
const std::string kHexKey = "x'" + std::string(64, 'a') + "'";
const std::string kRawKeyAndSalt = "raw:" + std::string(64, '3') + std::string(32, 'c');

struct Db {
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};

// Opens `path` with the scheme named and the key; SQLITE_OK or the error.
int OpenWith(Db& d, const std::string& path, const char* scheme, const std::string& key)
{
    int rc = sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    const int index = sqlite3mc_cipher_index(scheme);
    if (index <= 0 || sqlite3mc_config(d.db, "cipher", index) != index)
        return SQLITE_MISUSE;
    return sqlite3_key_v2(d.db, "main", key.data(), int(key.size()));
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Every row's blob, and SQLITE_OK or the first error on the way.
int ReadAll(sqlite3* db, std::vector<std::string>& rows)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT v FROM t ORDER BY id", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rows.emplace_back(static_cast<const char*>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const int n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

std::string IntegrityOf(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
}

class PageCipherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jet::PageCipher::Register(); }

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Random blobs of up to three pages each, so that rows spill into
    // overflow pages and fill pages of many numbers.
    std::vector<std::string> Write(const std::string& path, const char* scheme, const std::string& key, int pageSize,
                                   unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<std::string> rows(40);
        Db d;
        EXPECT_EQ(OpenWith(d, path, scheme, key), SQLITE_OK);
        EXPECT_EQ(Exec(d.db, "PRAGMA page_size=" + std::to_string(pageSize)), SQLITE_OK);
        EXPECT_EQ(Exec(d.db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB)"), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.db, "INSERT INTO t(v) VALUES (?1)", -1, &st, nullptr);
        for (std::string& row : rows) {
            row.resize(1 + random() % (3 * pageSize));
            for (char& c : row)
                c = char(random());
            sqlite3_bind_blob(st, 1, row.data(), int(row.size()), SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        EXPECT_EQ(Number(d.db, "PRAGMA page_size"), pageSize);
        EXPECT_GT(Number(d.db, "PRAGMA page_count"), int(rows.size()));
        return rows;
    }

    // What reading the whole file with the scheme gives: SQLITE_OK with
    // every row and a sound file, or the error met.
    int ReadBack(const std::string& path, const char* scheme, const std::string& key,
                 const std::vector<std::string>* expected = nullptr)
    {
        Db d;
        int rc = OpenWith(d, path, scheme, key);
        std::vector<std::string> rows;
        if (rc == SQLITE_OK)
            rc = ReadAll(d.db, rows);
        if (rc == SQLITE_OK && expected) {
            EXPECT_TRUE(rows == *expected) << scheme << " read other rows";
            EXPECT_EQ(IntegrityOf(d.db), "ok") << scheme;
        }
        return rc;
    }

    QTemporaryDir m_dir;
};

struct CrossCase {
    int pageSize;
    const std::string* key;
};

const std::string kPassphraseKey = kPassphrase;

TEST_F(PageCipherTest, EachSchemeReadsEveryPageTheOtherWrote)
{
    const CrossCase cases[] = {{512, &kPassphraseKey}, {1024, &kHexKey},         {2048, &kRawKeyAndSalt},
                               {4096, &kPassphraseKey}, {8192, &kRawKeyAndSalt}, {16384, &kHexKey},
                               {32768, &kRawKeyAndSalt}, {65536, &kPassphraseKey}};
    unsigned seed = 1;
    for (const CrossCase& c : cases) {
        for (const bool oursWrites : {true, false}) {
            const char* writer = oursWrites ? jet::PageCipher::kName : kLibraryScheme;
            const char* reader = oursWrites ? kLibraryScheme : jet::PageCipher::kName;
            SCOPED_TRACE(std::string(writer) + " writes pages of " + std::to_string(c.pageSize) + " with " + *c.key);
            const std::string path = Path("cross" + std::to_string(seed) + ".db");
            const std::vector<std::string> rows = Write(path, writer, *c.key, c.pageSize, seed++);
            EXPECT_EQ(ReadBack(path, reader, *c.key, &rows), SQLITE_OK);
            EXPECT_EQ(ReadBack(path, writer, *c.key, &rows), SQLITE_OK);
            EXPECT_EQ(ReadBack(path, reader, kHexKey == *c.key ? kPassphraseKey : kHexKey), SQLITE_NOTADB);
        }
    }
}

// One byte changed anywhere in a page but the header bytes kept clear: the
// page's tag no longer matches, and both schemes refuse the file the same way.
TEST_F(PageCipherTest, ATamperedPageIsRefusedAsTheLibraryRefusesIt)
{
    constexpr int kPageSize = 4096;
    struct Tamper {
        long offset;
        int refusal;
    };
    const Tamper tampers[] = {
        {3, SQLITE_NOTADB},                           // the salt
        {40, SQLITE_NOTADB},                          // page 1's body
        {kPageSize - 20, SQLITE_NOTADB},              // page 1's nonce
        {2 * kPageSize + 100, SQLITE_CORRUPT},        // page 3's body
        {5 * kPageSize - 8, SQLITE_CORRUPT},          // page 5's tag
        {7 * kPageSize - 30, SQLITE_CORRUPT},         // page 7's nonce
    };
    for (const bool oursWrites : {true, false}) {
        const char* writer = oursWrites ? jet::PageCipher::kName : kLibraryScheme;
        const std::string path = Path(std::string(writer) + ".db");
        Write(path, writer, kRawKeyAndSalt, kPageSize, 77);
        const std::string intact = SqliteFile::Bytes(path);
        for (const Tamper& t : tampers) {
            SCOPED_TRACE(std::string(writer) + " wrote, byte " + std::to_string(t.offset) + " changed");
            std::string bytes = intact;
            bytes[size_t(t.offset)] ^= 0x20;
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            EXPECT_EQ(ReadBack(path, kLibraryScheme, kRawKeyAndSalt), t.refusal);
            EXPECT_EQ(ReadBack(path, jet::PageCipher::kName, kRawKeyAndSalt), t.refusal);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << intact;
        EXPECT_EQ(ReadBack(path, jet::PageCipher::kName, kRawKeyAndSalt), SQLITE_OK);
    }
}

// Four blocks at a time give the stream one block at a time gives, also
// where the 32-bit block counter wraps (a page's counter starts anywhere).
// The same small file, written the same way: whether every step went through.
bool WriteSmallFile(const std::string& path)
{
    Db d;
    return OpenWith(d, path, jet::PageCipher::kName, kRawKeyAndSalt) == SQLITE_OK &&
           Exec(d.db, "CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB)") == SQLITE_OK &&
           Exec(d.db, "INSERT INTO t(v) VALUES (x'0102')") == SQLITE_OK;
}

// The nonce stored at the end of the file's first page of 4 KiB.
std::string FirstPageNonce(const std::string& path)
{
    constexpr int kPageSize = 4096, kNonceAt = kPageSize - 32, kNonceBytes = 16;
    std::ifstream in(path, std::ios::binary);
    std::string page(kPageSize, '\0');
    in.read(page.data(), kPageSize);
    return in ? page.substr(kNonceAt, kNonceBytes) : std::string();
}

// A process forked after pages were written goes on from the same state:
// were its nonces drawn from the parent's stream, both would write the same
// nonces under the same key, which gives the key stream away.
TEST_F(PageCipherTest, AForkedProcessWritesNoncesOfItsOwn)
{
    ASSERT_TRUE(WriteSmallFile(Path("before.db")));
    const std::string child = Path("child.db"), parent = Path("parent.db");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(WriteSmallFile(child) ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not write its file";
    ASSERT_TRUE(WriteSmallFile(parent));
    const std::string childNonce = FirstPageNonce(child), parentNonce = FirstPageNonce(parent);
    ASSERT_EQ(childNonce.size(), 16u);
    ASSERT_EQ(parentNonce.size(), 16u);
    EXPECT_NE(childNonce, parentNonce);
    EXPECT_EQ(ReadBack(child, kLibraryScheme, kRawKeyAndSalt), SQLITE_OK);
    EXPECT_EQ(ReadBack(parent, kLibraryScheme, kRawKeyAndSalt), SQLITE_OK);
}

TEST(ChaCha20Test, WideBlocksMatchSingleBlocksAcrossTheCounterWrap)
{
    uint8_t key[jet::ChaCha20::kKeyBytes];
    for (size_t i = 0; i < sizeof key; ++i)
        key[i] = uint8_t(3 * i + 1);
    const uint8_t nonce[jet::ChaCha20::kNonceBytes] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xff, 0xee};
    constexpr size_t kBlocks = 11; // two wide turns and a tail of three blocks
    for (const uint32_t first : {0u, 0xfffffffbu, 0xfffffffeu}) {
        std::vector<uint8_t> wide(kBlocks * jet::ChaCha20::kBlockBytes - 5), single(wide.size());
        jet::ChaCha20::Xor(wide.data(), wide.size(), key, nonce, first);
        for (size_t at = 0, block = 0; at < single.size(); at += jet::ChaCha20::kBlockBytes, ++block)
            jet::ChaCha20::Xor(single.data() + at, std::min(jet::ChaCha20::kBlockBytes, single.size() - at), key, nonce,
                               uint32_t(first + block));
        EXPECT_TRUE(wide == single) << "first counter " << first;
    }
}

// Through the program's layer: a database given a password is written by the
// program's scheme, and the library's own scheme reads every record of it.
class LayerPageCipherTest : public DaoTest {
protected:
    // The library forgets a connection's choice of scheme once a key has
    // used it: what shows is that the layer's connection can take the
    // program's scheme, so that the library's stands in for none.
    bool TakesTheProgramsScheme()
    {
        const int own = jet::PageCipher::Index();
        return own > 0 && sqlite3mc_config(m_db.Connection()->Handle(), "cipher", own) == own;
    }
};

std::string LibraryRows(const std::string& path, const std::string& password)
{
    Db d;
    EXPECT_EQ(OpenWith(d, path, kLibraryScheme, password), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string out;
    EXPECT_EQ(sqlite3_prepare_v2(d.db, "SELECT [号], [名称] FROM [客户] ORDER BY [号]", -1, &st, nullptr), SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out += std::to_string(sqlite3_column_int(st, 0)) + "|" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + ";";
    sqlite3_finalize(st);
    return out;
}

TEST_F(LayerPageCipherTest, AFileTheLayerEncryptsOpensWithTheLibrarysScheme)
{
    CreateDb("层加密.mdb");
    MakeTable("客户", {{"号", dbLong}, {"名称", dbText}});
    std::string expected;
    for (int i = 1; i <= 500; ++i) {
        const std::string name = "客户名称" + std::to_string(i * 7919);
        Exec(("INSERT INTO [客户] ([号],[名称]) VALUES (" + std::to_string(i) + ", '" + name + "')").c_str());
        expected += std::to_string(i) + "|" + name + ";";
    }
    m_db.NewPassword(G(""), G("层口令"));
    EXPECT_TRUE(TakesTheProgramsScheme());
    m_db.Close();
    const std::string path = m_path.ToUtf8();
    EXPECT_FALSE(SqliteFile::StartsPlain(SqliteFile::Bytes(path)));
    EXPECT_EQ(LibraryRows(path, "层口令"), expected);
}

// The file kept from an earlier build opens through the layer, with the
// program's scheme, and shows every record.
TEST_F(LayerPageCipherTest, AFileEncryptedEarlierOpensWithTheProgramsScheme)
{
    m_path = PathOf("早先.mdb");
    std::ifstream made(std::string(TestSourceDir()) + "/tests/dao/EncryptedEarlier.mdb", std::ios::binary);
    ASSERT_TRUE(made.good());
    std::ofstream(m_path.ToUtf8(), std::ios::binary) << made.rdbuf();
    m_db.Open(m_path, FALSE, FALSE, ";pwd=" + G("旧文件口令"));
    EXPECT_TRUE(TakesTheProgramsScheme());
    EXPECT_EQ(Rows("SELECT * FROM [客户] ORDER BY [号]"), "1|张三|12.5;2|李四|-0.25;3|绝密客户王五|98765.4321;");
    m_db.Close();
}

} // namespace
