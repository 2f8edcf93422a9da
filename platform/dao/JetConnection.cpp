#include "platform/dao/JetConnection.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DatabaseKey.h"
#include "platform/dao/ExternalSources.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetDate.h"
#include "platform/dao/JetFunctions.h"
#include "platform/dao/JetValue.h"
#include "platform/dao/KeyChangeRecovery.h"
#include "platform/dao/PageCipher.h"
#include "platform/dao/PasswordVerifier.h"
#include "platform/dao/TableLockFile.h"
#include "platform/odbc/OdbcConnectString.h"

#include <sqlite3.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace jet {

namespace {

// A statement journal that once spilled to a temporary file stays one until
// the transaction ends, so a long import into a related table wrote it page
// by page. Kept in memory (small chunks, freed at each statement's end) it
// costs nothing. A positive threshold would also be the size of each chunk.
constexpr int kStatementJournalInMemory = -1;

// Each page read from an encrypted file is decrypted, at about half the cost
// of reading it plain. A connection to one keeps up to 64 MiB of its pages
// (the engine by itself keeps 2 MB), taken only as pages are read, so that
// records read again are found decrypted, as a plain file's pages are found
// in the system's file cache.
constexpr char kKeepDecryptedPages[] = "PRAGMA cache_size=-65536";

// The engine's own default size of a connection's lookaside.
constexpr int kLookasideSlot = 1200;
constexpr int kLookasideSlots = 40;

// The engine takes its settings only before its first connection. Nothing
// asks it for its memory figures: it need not count every allocation under
// a lock.
int Configure()
{
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    const int rc = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);
    PageCipher::Register();
    return rc;
}

int OpenDatabase(const char* name, sqlite3** db, int flags)
{
    static const int configured = Configure();
    (void)configured;
    return sqlite3_open_v2(name, db, flags, nullptr);
}

} // namespace

void StmtDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

CachedStmt::~CachedStmt()
{
    if (m_st) {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
}

CachedStmt JetConnection::Cached(const std::string& sql, Guard guard)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.emplace(sql, Prepare(sql, guard)).first;
    sqlite3_reset(it->second.get());
    return CachedStmt(it->second.get());
}

Stmt JetConnection::TakeReader(const std::string& sql)
{
    const size_t hash = std::hash<std::string>{}(sql);
    for (PooledReader& r : m_readerPool)
        if (r.hash == hash && r.st && r.sql == sql) {
            Stmt st = std::move(r.st);
            r.sql.clear(); // an empty place, taken first by the next given back
            return st;
        }
    // A text given back before is pooled when given back again: prepared to
    // be kept. Any other is let go of at the end, as a statement run once,
    // and parsed in the connection's quick memory.
    return Prepare(sql, Guard::ReadOnly, {}, ReaderSeen(hash) ? SQLITE_PREPARE_PERSISTENT : 0);
}

bool JetConnection::ReaderSeen(size_t hash) const
{
    return m_readersSeen.Holds(hash);
}

void JetConnection::GiveBackReader(const std::string& sql, Stmt st)
{
    if (!st)
        return;
    // Pooled from a text's second opening on: the pool holds no statement
    // of the ever new texts that are opened once.
    const size_t hash = std::hash<std::string>{}(sql);
    if (!ReaderSeen(hash)) {
        m_readersSeen.Add(hash);
        return;
    }
    sqlite3_reset(st.get());
    sqlite3_clear_bindings(st.get());
    PooledReader* place = nullptr;
    if (m_readerPool.size() < kMostPooledReaders) {
        place = &m_readerPool.emplace_back();
    } else {
        // An empty place, else the least recently used.
        place = &m_readerPool.front();
        for (PooledReader& r : m_readerPool) {
            if (!r.st) {
                place = &r;
                break;
            }
            if (r.turn < place->turn)
                place = &r;
        }
    }
    place->sql.assign(sql);
    place->hash = hash;
    place->turn = ++m_readerTurn;
    place->st = std::move(st);
}


namespace {

// Kept per statement until the catalog changes; a connection that opens ever
// new statements starts over now and then rather than growing without end.
constexpr size_t kMostKept = 256;

template <class Map, class Key, class Value>
void Keep(Map& map, Key&& key, Value value)
{
    if (map.size() >= kMostKept)
        map.clear();
    map.insert_or_assign(std::forward<Key>(key), std::move(value));
}

template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

JetConnection::Description JetConnection::KeptDescription(const std::string& key) const
{
    return m_ddlDepth == 0 ? Find(m_cache.descriptions, key) : nullptr;
}

void JetConnection::KeepDescription(const std::string& key, Description columns)
{
    if (m_ddlDepth == 0)
        Keep(m_cache.descriptions, key, std::move(columns));
}

JetConnection::Plan JetConnection::KeptPlan(const std::string& key) const
{
    return m_ddlDepth == 0 ? Find(m_cache.plans, key) : nullptr;
}

void JetConnection::KeepPlan(std::string key, Plan plan)
{
    if (m_ddlDepth != 0)
        return;
    // A hash that two statements share only keeps the second one early.
    const size_t hash = std::hash<std::string>{}(key);
    if (!m_cache.seenOnce.Take(hash)) {
        m_cache.seenOnce.Add(hash);
        return;
    }
    Keep(m_cache.plans, std::move(key), std::move(plan));
}

bool JetConnection::UseCache(bool* unchanged)
{
    if (unchanged)
        *unchanged = false;
    if (m_ddlDepth > 0)
        return false;
    // Inside a read with no transaction of our own, a file whose data has not
    // changed since the schema was last read (by anybody, this connection
    // too) has the same schema: asked at every opening, answered without a
    // statement.
    unsigned dataVersion = 0;
    const bool autocommit = sqlite3_get_autocommit(m_db);
    const auto readsNow = [&] {
        return autocommit && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_READ &&
               sqlite3_file_control(m_db, nullptr, SQLITE_FCNTL_DATA_VERSION, &dataVersion) == SQLITE_OK; // main
    };
    bool reading = readsNow();
    if (reading && m_cache.version >= 0 && m_cache.dataVersion == int64_t(dataVersion)) {
        if (unchanged)
            *unchanged = true;
        return true;
    }
    int version = -1;
    {
        static const std::string kSchemaVersion = "PRAGMA schema_version"; // asked at every opening
        CachedStmt st = Cached(kSchemaVersion);
        if (sqlite3_step(st.get()) == SQLITE_ROW) {
            version = sqlite3_column_int(st.get(), 0);
            // A read the statement began itself: the next look inside a read
            // of the same state of the file needs no statement.
            if (!reading && readsNow()) {
                reading = true;
                if (m_openingReads > 0)
                    m_openingRead = st.Release();
            }
        }
    }
    if (version != m_cache.version) {
        m_cache = CatalogCache();
        m_cache.version = version;
    } else if (unchanged) {
        *unchanged = true;
    }
    m_cache.dataVersion = reading ? int64_t(dataVersion) : -1;
    return true;
}

bool JetConnection::CheckCatalog(bool& unchanged) { return UseCache(&unchanged); }

JetConnection::OpeningRead::~OpeningRead()
{
    if (--m_c.m_openingReads > 0 || !m_c.m_openingRead)
        return;
    sqlite3_reset(m_c.m_openingRead);
    m_c.m_openingRead = nullptr;
}

std::string Utf8Of(const CString& gbk)
{
    for (char ch : gbk.str())
        if ((unsigned char)ch >= 0x80)
            return gbk.ToUtf8();
    return gbk.str();
}

CString GbkOf(const std::string& utf8)
{
    // ASCII (most names) reads the same in both.
    for (char ch : utf8)
        if ((unsigned char)ch >= 0x80)
            return CString(Utf8ToGbk(utf8.data(), utf8.size()));
    return CString(utf8);
}
CString GbkOf(const unsigned char* utf8)
{
    return utf8 ? GbkOf(std::string(reinterpret_cast<const char*>(utf8))) : CString();
}

CString PasswordFromConnect(const CString& connect)
{
    if (connect.Find(';') < 0 && connect.Find('=') < 0)
        return connect;
    // Read as every connect text is read, masked and stripped: a braced value
    // is one value, so a folder name holding ";PWD=" supplies no password.
    return OdbcConnectString::Parse(connect, false).pwd;
}

namespace {

const char* const kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS _jet_meta(key TEXT PRIMARY KEY, value);"
    "CREATE TABLE IF NOT EXISTS _jet_tables(name TEXT PRIMARY KEY COLLATE NOCASE, attributes INTEGER NOT NULL DEFAULT 0,"
    " validation_rule TEXT NOT NULL DEFAULT '', validation_text TEXT NOT NULL DEFAULT '',"
    " source_table TEXT NOT NULL DEFAULT '', connect TEXT NOT NULL DEFAULT '', created REAL, updated REAL);"
    "CREATE TABLE IF NOT EXISTS _jet_fields(table_name TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, ordinal INTEGER,"
    " type INTEGER, size INTEGER, attributes INTEGER, required INTEGER, allow_zero_length INTEGER,"
    " collating_order INTEGER, default_value TEXT, validation_rule TEXT, validation_text TEXT,"
    " PRIMARY KEY(table_name, name));"
    "CREATE TABLE IF NOT EXISTS _jet_indexes(table_name TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, fields TEXT,"
    " is_primary INTEGER, is_unique INTEGER, clustered INTEGER, ignore_nulls INTEGER, required INTEGER,"
    " is_foreign INTEGER, sql_name TEXT, PRIMARY KEY(table_name, name));"
    "CREATE TABLE IF NOT EXISTS _jet_relations(name TEXT PRIMARY KEY COLLATE NOCASE, table_name TEXT,"
    " foreign_table TEXT, attributes INTEGER, fields TEXT);"
    "CREATE TABLE IF NOT EXISTS _jet_queries(name TEXT PRIMARY KEY COLLATE NOCASE, type INTEGER, sql TEXT,"
    " connect TEXT NOT NULL DEFAULT '', created REAL, updated REAL);";

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A file nobody may write: no write permission at all (which binds even the
// administrator here, as the read-only attribute does), or none for us.
bool IsReadOnlyFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A path as an SQLite file URI: the characters URIs give a meaning escaped.
std::string FileUri(const std::string& path)
{
    std::string uri = "file:";
    for (char ch : path) {
        if (ch == '%' || ch == '?' || ch == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned(static_cast<unsigned char>(ch)));
            uri += escaped;
        } else {
            uri += ch;
        }
    }
    return uri;
}

// How long a statement waits for another program's write to end.
constexpr int kBusyWaitMs = 5000;
// How long an opening waits for a program that is just closing the file.
constexpr int kOpeningWaitMs = 200;
// The log's length in pages from which a commit checkpoints it (SQLite's own default).
constexpr int kCheckpointPages = 1000;
// Takes the file's exclusive lock and keeps it until the connection closes.
constexpr char kHoldExclusive[] = "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT";

// What the first bytes of a file say it is.
enum class FileKind { Ours, Encrypted, OtherEngine, Unknown, Missing };

FileKind Sniff(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return FileExists(path) ? FileKind::Unknown : FileKind::Missing;
    char head[32] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n >= 16 && std::memcmp(head, "SQLite format 3", 16) == 0)
        return FileKind::Ours;
    if (IsEncryptedHeader(reinterpret_cast<const unsigned char*>(head), n))
        return FileKind::Encrypted;
    if (n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return FileKind::OtherEngine;
    return FileKind::Unknown;
}

// The name in SQLite's "no such column: " message; a quoted name comes with
// a hint after it, as in `"name" - should this be a string literal ...`.
std::string UnknownColumnName(const std::string& rest)
{
    constexpr std::string_view kHint = "\" - should this be";
    const size_t hint = rest.find(kHint);
    if (rest.empty() || rest[0] != '"' || hint == std::string::npos)
        return rest;
    return rest.substr(1, hint - 1);
}

// Without its key no statement reads an encrypted file, not even to take its
// locks: they are taken on the open file itself, as SQLite takes them (other
// connections of this program included), and given back at once.
int TakeExclusiveFileLock(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return SQLITE_OK;
    int rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
    if (rc == SQLITE_OK)
        rc = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
    file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    return rc;
}

std::string ColumnText(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i))) : std::string();
}

CString ColumnGbk(sqlite3_stmt* st, int i) { return GbkOf(ColumnText(st, i)); }

// A code at the start of a message ("JET3316 …" from our triggers and functions).
long CodeInMessage(const std::string& msg, std::string* rest = nullptr)
{
    const size_t p = msg.find("JET");
    if (p == std::string::npos || p + 3 >= msg.size() || !std::isdigit((unsigned char)msg[p + 3]))
        return 0;
    size_t e = p + 3;
    long code = 0;
    while (e < msg.size() && std::isdigit((unsigned char)msg[e]))
        code = code * 10 + (msg[e++] - '0');
    if (rest)
        *rest = e < msg.size() ? msg.substr(e + 1) : std::string();
    return code;
}

// A field's type as SQLite declares it when our catalog does not describe the table.
short TypeFromDeclared(const std::string& decl)
{
    std::string u;
    for (char c : decl)
        u += char(std::toupper((unsigned char)c));
    if (u.find("BOOL") != std::string::npos || u == "BIT") return dbBoolean;
    if (u.find("TINYINT") != std::string::npos) return dbByte;
    if (u.find("SMALLINT") != std::string::npos) return dbInteger;
    if (u.find("INT") != std::string::npos) return dbLong;
    if (u.find("CURRENCY") != std::string::npos || u.find("MONEY") != std::string::npos) return dbCurrency;
    if (u.find("FLOAT") != std::string::npos && u.find("DOUBLE") == std::string::npos) return dbSingle;
    if (u.find("DATE") != std::string::npos || u.find("TIME") != std::string::npos) return dbDate;
    if (u.find("BLOB") != std::string::npos || u.find("BINARY") != std::string::npos) return dbLongBinary;
    if (u.find("DECIMAL") != std::string::npos || u.find("NUMERIC") != std::string::npos) return dbDecimal;
    if (u.find("REAL") != std::string::npos || u.find("DOUB") != std::string::npos) return dbDouble;
    if (u.find("GUID") != std::string::npos) return dbGUID;
    if (u.find("CHAR") != std::string::npos) return dbText;
    return dbMemo;
}

// The places of a declared "DECIMAL(p,s)"; -1 when it gives none.
short ScaleFromDeclared(const std::string& decl)
{
    const size_t comma = decl.find(',');
    if (decl.find('(') == std::string::npos || comma == std::string::npos)
        return -1;
    const int scale = std::atoi(decl.c_str() + comma + 1);
    return short(scale >= 0 && scale <= 28 ? scale : -1);
}

} // namespace

// ---------------------------------------------------------------------------

JetConnection::~JetConnection()
{
    m_statements.clear();
    ClearReaderPool();
    if (m_db) {
        // Unfinished transactions end with the connection, as the engine does.
        sqlite3_close_v2(m_db);
    }
}

bool JetConnection::IsSystemTable(const CString& name)
{
    // Asked of every table a statement opens: compared in place, and most
    // names are told apart by their first letter.
    const char* n = name.GetString();
    if (n[0] != '_' && (n[0] | 0x20) != 's')
        return false;
    return strncasecmp(n, "_jet_", 5) == 0 || strncasecmp(n, "sqlite_", 7) == 0;
}

// SQLite's own locks keep the openings apart, for every program that uses
// SQLite: an exclusive opening holds the file's exclusive lock until it
// closes, and any other connection keeps a shared lock from its first read
// on (WAL mode holds it while the connection is open), so an exclusive
// opening fails while anybody has the file open, and nothing is left beside
// the file when the last one closes.
void JetConnection::TakeOpeningLock()
{
    sqlite3_busy_timeout(m_db, kOpeningWaitMs);
    int rc = SQLITE_OK;
    const bool hold = m_exclusive && (sqlite3_db_readonly(m_db, "main") == 0);
    if (hold)
        rc = sqlite3_exec(m_db, kHoldExclusive, nullptr, nullptr, nullptr);
    // The header can be right and the rest damaged: read the schema before trusting it.
    if (rc == SQLITE_OK) {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(m_db);
        sqlite3_finalize(probe);
    }
    if (rc == SQLITE_OK)
        return;
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        ThrowDaoError(m_exclusive ? daoerr::FileInUse : daoerr::OpenedExclusively);
    // An encrypted file read with another password reads as no database.
    if (m_encrypted && (rc & 0xFF) == SQLITE_NOTADB)
        ThrowDaoError(daoerr::BadPassword);
    ThrowDaoError(daoerr::UnrecognizedFormat,
                  CString::FromUtf8("不可识别的数据库格式“") + m_path + CString::FromUtf8("”：文件不是数据库或已经损坏。"));
}

// A file nobody may write is read as it stands when no changes wait beside
// it: SQLite then makes no side files that a reader could not remove again.
// An opening asked to be read-only on a writable file stays a writer to
// SQLite (statements are kept from writing), so that the last one to close
// folds the journal back and removes it.
void JetConnection::OpenFile(const std::string& path, bool readOnlyFile)
{
    std::string name = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (readOnlyFile) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
        if (!FileExists(path + "-wal")) {
            name = FileUri(path) + "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
    }
    if (OpenDatabase(name.c_str(), &m_db, flags) != SQLITE_OK) {
        const int rc = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
        sqlite3_close(m_db);
        m_db = nullptr;
        ThrowDaoError((rc & 0xFF) == SQLITE_CANTOPEN ? daoerr::FileNotFound : daoerr::UnrecognizedFormat);
    }
}

void JetConnection::SwitchToWal()
{
    Stmt mode = Prepare("PRAGMA journal_mode");
    if (sqlite3_step(mode.get()) != SQLITE_ROW)
        return;
    const unsigned char* name = sqlite3_column_text(mode.get(), 0);
    if (name && std::strcmp(reinterpret_cast<const char*>(name), "wal") == 0)
        return;
    mode.reset();
    sqlite3_busy_timeout(m_db, 0);
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
}

bool JetConnection::IsInUse(const CString& path)
{
    const std::string p = Utf8Of(path);
    sqlite3* db = nullptr;
    if (!FileExists(p) || OpenDatabase(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    int rc = SQLITE_OK;
    if (Sniff(p) == FileKind::Encrypted) {
        rc = TakeExclusiveFileLock(db);
    } else {
        sqlite3_busy_timeout(db, kOpeningWaitMs);
        rc = sqlite3_exec(db, kHoldExclusive, nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

void JetConnection::Setup()
{
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The functions and modules stay for the connection's life: made in its
    // quick memory (the engine's lookaside) they would hold most of it, and
    // a statement parsed there would spill into the heap.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    if (RegisterCollation(m_db) != SQLITE_OK || RegisterFunctions(m_db) != SQLITE_OK)
        Fail(sqlite3_errcode(m_db));
    RegisterExternalModules(m_db);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, kLookasideSlot, kLookasideSlots);
    sqlite3_set_authorizer(m_db, &JetConnection::Authorize, this);
    sqlite3_wal_hook(m_db, &JetConnection::OnLogWritten, this);
    Exec("PRAGMA foreign_keys=ON");
    if (m_readOnly)
        Exec("PRAGMA query_only=ON");
    if (m_encrypted) {
        KeepTemporaryDataInMemory();
        KeepDecryptedPages();
    }
}

// Sorts and temporary tables of an encrypted file would spill its records
// into temporary files in clear.
void JetConnection::KeepTemporaryDataInMemory() { Exec("PRAGMA temp_store=MEMORY"); }

void JetConnection::KeepDecryptedPages() { Exec(kKeepDecryptedPages); }

std::unique_ptr<JetConnection> JetConnection::Create(const CString& path, const CString& locale)
{
    const std::string p = Utf8Of(path);
    if (path.IsEmpty())
        ThrowDaoError(daoerr::InvalidPath);
    if (FileExists(p))
        ThrowDaoError(daoerr::ObjectExists);
    // Owner-only, as the project file beside it: the engine would make it
    // readable by all, and its side files take its mode.
    const int made = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0)
        ThrowDaoError(errno == EEXIST ? daoerr::ObjectExists : daoerr::InvalidPath);
    ::close(made);
    std::unique_ptr<JetConnection> c(new JetConnection);
    c->m_path = path;
    if (OpenDatabase(p.c_str(), &c->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) != SQLITE_OK) {
        const int rc = c->m_db ? sqlite3_errcode(c->m_db) : SQLITE_CANTOPEN;
        sqlite3_close(c->m_db);
        c->m_db = nullptr;
        std::remove(p.c_str());
        ThrowDaoError(rc == SQLITE_CANTOPEN ? daoerr::InvalidPath : daoerr::ObjectExists);
    }
    try {
        c->Setup();
        // Readers (record sets read lazily) and writers of other connections
        // must not block each other, as users of one database expect.
        c->Exec("PRAGMA journal_mode=WAL");
        c->EnsureCatalog();
        c->SetMeta("locale", locale);
        c->SetMeta("version", "1");
    } catch (...) {
        sqlite3_close(c->m_db);
        c->m_db = nullptr;
        std::remove(p.c_str());
        throw;
    }
    return c;
}

std::unique_ptr<JetConnection> JetConnection::OpenScratch()
{
    std::unique_ptr<JetConnection> c(new JetConnection);
    if (OpenDatabase(":memory:", &c->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK)
        AfxThrowMemoryException();
    c->Setup();
    return c;
}

std::unique_ptr<JetConnection> JetConnection::Open(const CString& path, bool exclusive, bool readOnly, const CString& password)
{
    const std::string p = Utf8Of(path);
    if (!IsReadOnlyFile(p) && RecoverInterruptedKeyChange(p, Utf8Of(password), &OpenDatabase) == KeyChangeRecovery::KeyNotTheOld)
        ThrowDaoError(daoerr::BadPassword);
    const FileKind kind = Sniff(p);
    switch (kind) {
    case FileKind::Missing:
        ThrowDaoError(daoerr::FileNotFound, CString::FromUtf8("找不到文件“") + path + CString::FromUtf8("”。"));
    case FileKind::OtherEngine:
        ThrowDaoError(daoerr::UnrecognizedFormat,
                      CString::FromUtf8("不可识别的数据库格式“") + path +
                          CString::FromUtf8("”：这是其他数据库引擎的文件，本系统不能直接打开它。"));
    case FileKind::Unknown:
        ThrowDaoError(daoerr::UnrecognizedFormat,
                      CString::FromUtf8("不可识别的数据库格式“") + path + CString::FromUtf8("”：文件不是数据库或已经损坏。"));
    case FileKind::Ours:
    case FileKind::Encrypted:
        break;
    }
    std::unique_ptr<JetConnection> c(new JetConnection);
    c->m_path = path;
    c->m_exclusive = exclusive;
    const bool readOnlyFile = IsReadOnlyFile(p);
    c->m_readOnly = readOnly || readOnlyFile;
    c->OpenFile(p, readOnlyFile);
    if (kind == FileKind::Encrypted) {
        c->m_encrypted = true;
        c->m_password = Utf8Of(password);
        UseKey(c->m_db, c->m_password);
    }
    c->TakeOpeningLock();
    c->Setup();
    // Shared openings keep others out only in WAL mode (see TakeOpeningLock);
    // a file made elsewhere in another mode is switched when it can be.
    if (!c->m_readOnly)
        c->SwitchToWal();
    // A plain file made before files were encrypted keeps a verifier.
    if (!c->m_encrypted && !CheckPassword(c->PasswordVerifier(), Utf8Of(password)))
        ThrowDaoError(daoerr::BadPassword);
    return c;
}

// ---------------------------------------------------------------------------
// Statements and errors

int JetConnection::Authorize(void* self, int action, const char* a, const char*, const char* db, const char*)
{
    auto* c = static_cast<JetConnection*>(self);
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
        return c->m_guard == Guard::Internal ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        // Called for every column a statement reads: looked up without making
        // a string, and only when some table is denied at all.
        if (action == SQLITE_READ && c->m_guard == Guard::ReadOnly && a && !c->m_denied.empty() &&
            c->m_denied.count(std::string_view(a)) && (!db || std::strcmp(db, "main") == 0)) {
            c->m_deniedRead = a;
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return c->m_guard == Guard::Internal ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // A linked table connecting on first use touches the schema table; no
        // statement can really write it (the connection is in defensive mode).
        if (a && (std::strcmp(a, "sqlite_master") == 0 || std::strcmp(a, "sqlite_temp_master") == 0))
            return SQLITE_OK;
        // The catalog changes only through the definition calls.
        if (a && c->m_guard != Guard::Internal && std::strncmp(a, "_jet_", 5) == 0)
            return SQLITE_DENY;
        return c->m_guard == Guard::ReadOnly ? SQLITE_DENY : SQLITE_OK;
    default:
        // Schema changes and everything else only from the layer itself.
        return c->m_guard == Guard::Internal ? SQLITE_OK : SQLITE_DENY;
    }
}

namespace {

// The errno the database's own file or its journal last met; 0 for none.
int LastFileErrno(sqlite3* db)
{
    int error = 0;
    if (!db)
        return error;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    sqlite3_file* journal = nullptr;
    if (!error && sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal
        && journal->pMethods)
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error);
    return error;
}

} // namespace

void JetConnection::Fail(int rc, const WriteContext& ctx)
{
    const std::string msg = m_db ? sqlite3_errmsg(m_db) : std::string();
    const int primary = rc & 0xFF;
    RaiseExternalError(msg.c_str());
    std::string rest;
    long code = CodeInMessage(msg, &rest);
    if (code == daoerr::ValidationText || code == daoerr::ValidationRule) {
        // "JET3316 table\x1ffield": the validation text from the catalog.
        const size_t sep = rest.find('\x1f');
        const CString table = GbkOf(rest.substr(0, sep));
        const CString field = sep == std::string::npos ? CString() : GbkOf(rest.substr(sep + 1));
        CString text;
        try {
            if (field.IsEmpty()) {
                text = TableInfo(table).validationText;
            } else {
                for (const CDaoFieldInfo& f : Fields(table))
                    if (f.m_strName.CompareNoCase(field) == 0)
                        text = f.m_strValidationText;
            }
        } catch (CException* e) {
            e->Delete();
        }
        if (!text.IsEmpty())
            ThrowDaoError(daoerr::ValidationText, text);
        ThrowDaoError(daoerr::ValidationRule);
    }
    if (code == 6)
        code = daoerr::NumericOverflow;
    if (code)
        ThrowDaoError(code);
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        ThrowDaoError(daoerr::DuplicateKey);
    case SQLITE_CONSTRAINT_NOTNULL: {
        const size_t dot = msg.rfind('.');
        const CString field = dot == std::string::npos ? CString() : GbkOf(msg.substr(dot + 1));
        ThrowDaoError(daoerr::NullInRequired, field.IsEmpty() ? CString()
                      : CString::FromUtf8("字段“") + field + CString::FromUtf8("”不能包含空值（Null）。请为该字段输入一个值。"));
    }
    case SQLITE_CONSTRAINT_CHECK: {
        // Our checks are named after the code they raise: jet3315_field.
        const size_t p = msg.find("jet");
        if (p != std::string::npos) {
            long c = 0;
            for (size_t i = p + 3; i < msg.size() && std::isdigit((unsigned char)msg[i]); ++i)
                c = c * 10 + (msg[i] - '0');
            if (c)
                ThrowDaoError(c);
        }
        ThrowDaoError(daoerr::ValidationRule);
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        // SQLite does not say which side failed; the operation does.
        bool child = ctx.op == WriteContext::Insert;
        if (ctx.op == WriteContext::Update) {
            child = false;
            for (const CDaoRelationInfo& r : Relations())
                if (Utf8Of(r.m_strForeignTable) == ctx.table)
                    child = true;
        }
        ThrowDaoError(child ? daoerr::ChildNeedsParent : daoerr::ParentHasChildren);
    }
    default:
        break;
    }
    switch (primary) {
    case SQLITE_CONSTRAINT: ThrowDaoError(daoerr::ValidationRule);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: ThrowDaoError(daoerr::TableLocked);
    case SQLITE_READONLY: ThrowDaoError(daoerr::NotUpdatable);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: ThrowDaoError(daoerr::UnrecognizedFormat);
    case SQLITE_CANTOPEN: ThrowDaoError(daoerr::FileNotFound);
    case SQLITE_FULL: ThrowDaoError(daoerr::DiskFull);
    case SQLITE_IOERR: {
        // A write refused for want of room (a quota, a file-size limit) is a full disk too.
        const int error = LastFileErrno(m_db);
        ThrowDaoError(error == ENOSPC || error == EDQUOT || error == EFBIG ? daoerr::DiskFull : daoerr::DiskError);
    }
    case SQLITE_AUTH: RefuseUnauthorized();
    case SQLITE_NOMEM: AfxThrowMemoryException();
    case SQLITE_TOOBIG: ThrowDaoError(daoerr::FieldTooSmall);
    default: break;
    }
    if (msg.find("no such table") != std::string::npos) {
        const size_t c = msg.find(": ");
        ThrowDaoError(daoerr::NoSuchTable, CString::FromUtf8("数据库引擎找不到输入表或查询“") +
                                               GbkOf(c == std::string::npos ? std::string() : msg.substr(c + 2)) +
                                               CString::FromUtf8("”。"));
    }
    if (msg.find("no such column: ") != std::string::npos) {
        m_unknownName = UnknownColumnName(msg.substr(msg.find("no such column: ") + 16));
        ThrowDaoError(daoerr::TooFewParameters, CString::FromUtf8("参数不足。期待 1。"));
    }
    if (msg.find("no such function") != std::string::npos || msg.find("wrong number of arguments") != std::string::npos)
        ThrowDaoError(daoerr::UndefinedFunction);
    if (msg.find("not authorized") != std::string::npos)
        RefuseUnauthorized();
    ThrowDaoError(daoerr::ExpressionSyntax, CString::FromUtf8("查询表达式中有错误：") + GbkOf(msg));
}

void JetConnection::RefuseUnauthorized()
{
    // A read of a table the user may not see says which; anything else the
    // guard refused is a write.
    const std::string table = std::exchange(m_deniedRead, std::string());
    if (!table.empty())
        ThrowDaoError(daoerr::NoReadPermission,
                      CString::FromUtf8("你无权访问“") + GbkOf(table) + CString::FromUtf8("”。"));
    ThrowDaoError(daoerr::NotUpdatable, CString::FromUtf8("不能执行该操作：语句只能读取数据。"));
}

Stmt JetConnection::Prepare(const std::string& sql, Guard guard, const WriteContext& ctx)
{
    return Prepare(sql, guard, ctx, SQLITE_PREPARE_PERSISTENT);
}

Stmt JetConnection::Prepare(const std::string& sql, Guard guard, const WriteContext& ctx, unsigned flags)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    m_guard = guard;
    m_deniedRead.clear();
    // The length with the text's ending zero: SQLite then parses it in place
    // rather than copying it first.
    const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size() + 1), flags, &st, &tail);
    m_guard = Guard::Internal;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(sqlite3_extended_errcode(m_db), ctx);
    }
    if (!st)
        ThrowDaoError(daoerr::ExpressionSyntax);
    // Exactly one statement: anything but blanks after it is refused.
    while (tail && *tail && std::isspace((unsigned char)*tail))
        ++tail;
    if (tail && *tail) {
        sqlite3_finalize(st);
        ThrowDaoError(daoerr::TextAfterEnd);
    }
    if (guard == Guard::ReadOnly && !sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        ThrowDaoError(daoerr::NotUpdatable, CString::FromUtf8("不能执行该操作：语句只能读取数据。"));
    }
    return Stmt(st);
}

void JetConnection::Exec(const std::string& sql, const WriteContext& ctx)
{
    for (int attempt = 0;; ++attempt) {
        char* err = nullptr;
        const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc == SQLITE_OK)
            return;
        if (sqlite3_extended_errcode(m_db) == SQLITE_BUSY_SNAPSHOT && attempt == 0 && !m_readers.empty()) {
            ParkReaders();
            continue;
        }
        Fail(sqlite3_extended_errcode(m_db), ctx);
    }
}

[[gnu::hot]] int JetConnection::StepWrite(sqlite3_stmt* st)
{
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW && sqlite3_extended_errcode(m_db) == SQLITE_BUSY_SNAPSHOT && !m_readers.empty()) {
        sqlite3_reset(st);
        ParkReaders();
        if (m_groupIsTransaction) {
            // The group's transaction holds the older state on after the
            // parking. It has written nothing yet (a write takes the file at its
            // newest state), so it begins again.
            UndoWriteGroup();
            BeginWriteGroup();
        }
        rc = sqlite3_step(st);
    }
    return rc;
}

void JetConnection::ParkReaders()
{
    for (OpenReader* r : m_readers)
        r->Park();
}

// A read a record set holds open keeps every checkpoint of this connection
// from running, and the log from starting over: a run of commits under it (a
// deletion record by record) would grow the log by each record's pages, far
// beyond the data. The sets read on from their keys when next moved.
int JetConnection::OnLogWritten(void* self, sqlite3* db, const char* schema, int pages)
{
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    if (sqlite3_txn_state(db, schema) != SQLITE_TXN_NONE)
        static_cast<JetConnection*>(self)->ParkReaders();
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void JetConnection::ParkOpenReads()
{
    if (sqlite3_get_autocommit(m_db) && sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_READ)
        ParkReaders();
}

void JetConnection::StepCached(const char* sql)
{
    CachedStmt st = Cached(sql);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_db));
}

constexpr char kWriteGroup[] = "SAVEPOINT jet_write";
constexpr char kWriteGroupRelease[] = "RELEASE jet_write";
constexpr char kWriteGroupRollback[] = "ROLLBACK TO jet_write";

void JetConnection::BeginWriteGroup()
{
    const bool outside = sqlite3_get_autocommit(m_db) != 0;
    StepCached(kWriteGroup);
    m_groupIsTransaction = outside;
}

void JetConnection::EndWriteGroup()
{
    StepCached(kWriteGroupRelease);
    m_groupIsTransaction = false;
}

void JetConnection::UndoWriteGroup()
{
    m_groupIsTransaction = false;
    for (const char* sql : {kWriteGroupRollback, kWriteGroupRelease}) {
        CachedStmt st = Cached(sql);
        sqlite3_step(st.get());
    }
}

void JetConnection::AttachExternal(const ExternalSource& src)
{
    const std::string path = Utf8Of(src.path);
    for (const auto& a : m_attached)
        if (a.first == path)
            return;
    if (!src.connect.IsEmpty())
        return; // linked per table by the statement's preparation
    switch (Sniff(path)) {
    case FileKind::Missing: ThrowDaoError(daoerr::FileNotFound, CString::FromUtf8("找不到文件“") + src.path + CString::FromUtf8("”。"));
    case FileKind::Ours: break;
    default:
        ThrowDaoError(daoerr::UnrecognizedFormat,
                      CString::FromUtf8("不可识别的数据库格式“") + src.path + CString::FromUtf8("”。"));
    }
    Stmt st = Prepare("ATTACH DATABASE ?1 AS " + JetSqlTranslator::QuoteIdent(src.alias));
    const std::string uri = path;
    sqlite3_bind_text(st.get(), 1, uri.c_str(), int(uri.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_db));
    m_attached.emplace_back(path, src.alias);
}

void JetConnection::LinkExternalTables(Translation& t, const ExternalSource& src)
{
    for (const std::string& table : src.tables) {
        const std::string local = "jetlink_" + std::to_string(std::hash<std::string>()(Utf8Of(src.connect) + '\x1f' + table));
        if (!m_linked.count(local)) {
            LinkExternalTable(m_db, "temp", GbkOf(local), src.connect, GbkOf(table));
            m_linked[local] = {src.connect, GbkOf(table), ExternalTableWritable(src.connect, GbkOf(table))};
        }
        const std::string from = JetSqlTranslator::QuoteIdent(src.alias) + "." + JetSqlTranslator::QuoteIdent(table);
        for (SqlToken& tok : t.tokens)
            if (tok.kind == SqlToken::Group && tok.text == from)
                tok.text = "temp." + JetSqlTranslator::QuoteIdent(local);
    }
}

namespace {

// The name inside a quoted identifier that is the whole of `quoted`.
bool UnquoteIdent(const std::string& quoted, std::string& name)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    name.clear();
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '"' && quoted[++i] != '"')
            return false;
        name += quoted[i];
    }
    return JetSqlTranslator::QuoteIdent(name) == quoted;
}

constexpr char kLinkedSchema[] = "temp";

std::string FileKey(const CString& path);

} // namespace

bool JetConnection::FindExternalTable(const std::string& quoted, ExternalTableRef& ref)
{
    const std::string linked = std::string(kLinkedSchema) + ".";
    std::string schema, table;
    if (quoted.compare(0, linked.size(), linked) == 0) {
        if (!UnquoteIdent(quoted.substr(linked.size()), table))
            return false;
        const auto link = m_linked.find(table);
        if (link == m_linked.end())
            return false;
        const LinkedTable& l = link->second;
        ref = {kLinkedSchema, table, "odbc:" + Utf8Of(StripConnectPassword(l.connect)) + '\x1f' + Utf8Of(l.table),
               l.writable};
        return true;
    }
    const size_t dot = quoted.find("\".\"");
    if (dot == std::string::npos)
        return false;
    if (!UnquoteIdent(quoted.substr(0, dot + 1), schema) || !UnquoteIdent(quoted.substr(dot + 2), table))
        return false;
    for (const auto& [path, alias] : m_attached) {
            if (alias != schema)
            continue;
        if (sqlite3_table_column_metadata(m_db, alias.c_str(), table.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr) != SQLITE_OK ||
            IsSystemTable(GbkOf(table)))
            return false;
        // This very file named through IN would be written past the rights
        // its own tables are checked by: it is read only that way.
        const std::string file = FileKey(GbkOf(path));
        ref = {alias, table, file, sqlite3_db_readonly(m_db, alias.c_str()) == 0 && file != OwnFileKey()};
        return true;
    }
    return false;
}

bool JetConnection::TypedFields(const std::string& table, FieldTypes& fields)
{
    const CString name = GbkOf(table);
    try {
        if (!TableExists(name)) {
            fields = ViewFieldTypes(name);
            return !fields.empty();
        }
        for (const CDaoFieldInfo& f : FieldsView(name))
            fields.emplace_back(Utf8Of(f.m_strName), f.m_nType);
    } catch (CException* e) {
        e->Delete(); // the statement itself will tell what is wrong
        fields.clear();
        return false;
    }
    return true;
}

// A stored query's view has the columns SQLite names, typed as the query's
// statement types them: a sum of money is currency through the view too.
JetConnection::FieldTypes JetConnection::ViewFieldTypes(const CString& name)
{
    constexpr int kDeepestViews = 8; // views over views; a query naming itself ends here
    if (m_typingViews >= kDeepestViews)
        return {};
    const bool cache = UseCache();
    const std::string key = Utf8Of(name);
    if (cache) {
        const auto it = m_cache.views.find(key);
        if (it != m_cache.views.end())
            return it->second;
    }
    CString sql;
    bool found = false;
    for (const QueryMeta& q : Queries())
        if (q.name.CompareNoCase(name) == 0) {
            sql = q.sql;
            found = true;
        }
    FieldTypes fields;
    if (found) {
        Stmt view = Prepare("SELECT * FROM " + JetSqlTranslator::QuoteIdent(key) + " LIMIT 0");
        std::vector<short> types;
        ++m_typingViews;
        try {
            JetSqlTranslator tr;
            tr.SetFieldSource([this](const std::string& table, FieldTypes& f) { return TypedFields(table, f); });
            types = tr.Translate(sql).columnTypes;
        } catch (const TranslateError&) {
        }
        --m_typingViews;
        const int n = sqlite3_column_count(view.get());
        if (types.size() != size_t(n))
            types.assign(size_t(n), 0); // a * in the list: the columns are not known by place
        for (int i = 0; i < n; ++i)
            fields.emplace_back(sqlite3_column_name(view.get(), i), std::max<short>(types[size_t(i)], 0));
    }
    if (cache)
        m_cache.views[key] = fields;
    return fields;
}

std::string JetConnection::AliasOfFile(const std::string& path) const
{
    for (const auto& a : m_attached)
        if (a.first == path)
            return a.second;
    return "jetfile" + std::to_string(m_attached.size() + 1);
}

Translation JetConnection::TranslateStatement(const CString& jetSql, const std::vector<CString>& implicit)
{
    JetSqlTranslator tr;
    tr.SetImplicitParameters(implicit);
    tr.SetFieldSource([this](const std::string& table, FieldTypes& fields) { return TypedFields(table, fields); });
    Translation t;
    try {
        t = tr.Translate(jetSql);
    } catch (const TranslateError& e) {
        ThrowDaoError(e.code, e.text);
    }
    // Attached files keep the alias of their first use on this connection,
    // named apart from a statement's own: a file met later never takes the
    // alias of one attached before.
    for (ExternalSource& src : t.externals) {
        const std::string alias = src.connect.IsEmpty() ? AliasOfFile(Utf8Of(src.path)) : src.alias;
        if (alias != src.alias) {
            const std::string from = JetSqlTranslator::QuoteIdent(src.alias) + ".";
            for (SqlToken& tok : t.tokens)
                if (tok.kind == SqlToken::Group && tok.text.compare(0, from.size(), from) == 0)
                    tok.text = JetSqlTranslator::QuoteIdent(alias) + "." + tok.text.substr(from.size());
            src.alias = alias;
        }
        AttachExternal(src);
        if (!src.connect.IsEmpty())
            LinkExternalTables(t, src);
    }
    return t;
}

std::vector<SqlToken> JetConnection::TranslateExpression(const CString& jetExpr, const std::string& rowQualifier, const CString& rowTable)
{
    JetSqlTranslator tr;
    if (!rowQualifier.empty())
        tr.SetRowQualifier(rowQualifier, rowTable);
    try {
        return tr.TranslateExpression(jetExpr);
    } catch (const TranslateError& e) {
        ThrowDaoError(e.code, e.text);
    }
}

long JetConnection::ExecuteJet(const CString& jetSql, const std::vector<const VARIANT*>& params)
{
    if (m_readOnly)
        ThrowDaoError(daoerr::NotUpdatable);
    return WithParameters(jetSql, [&](Translation& t) { return ExecuteTranslated(t, params); });
}

long JetConnection::ExecuteTranslated(const Translation& t, const std::vector<const VARIANT*>& params)
{
    WriteContext ctx;
    switch (t.kind) {
    case StatementKind::Insert: ctx.op = WriteContext::Insert; break;
    case StatementKind::Update: ctx.op = WriteContext::Update; break;
    case StatementKind::Delete: ctx.op = WriteContext::Delete; break;
    case StatementKind::Select:
    case StatementKind::Transform:
        ThrowDaoError(daoerr::InvalidOperation, CString::FromUtf8("不能执行选择查询。"));
    default:
        ThrowDaoError(daoerr::InvalidOperation);
    }
    for (size_t i = 0; i + 1 < t.tokens.size(); ++i)
        if (t.tokens[i].kind == SqlToken::Keyword && (t.tokens[i].text == "INTO" || t.tokens[i].text == "UPDATE" || t.tokens[i].text == "FROM")) {
            ctx.table = t.tokens[i + 1].text;
            break;
        }
    if (t.parameters.size() > params.size())
        ThrowDaoError(daoerr::TooFewParameters, CString::FromUtf8("参数不足。期待 ") +
                                                    CString(std::to_string(t.parameters.size() - params.size())) +
                                                    CString::FromUtf8("。"));
    CheckWritable(ctx.table, nullptr);
    Stmt st = Prepare(t.Sql(), Guard::Action, ctx);
    for (size_t i = 0; i < t.parameters.size(); ++i)
        BindVariant(st.get(), int(i) + 1, *params[i]);
    const int rc = StepWrite(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        Fail(sqlite3_extended_errcode(m_db), ctx);
    return long(sqlite3_changes(m_db));
}

// ---------------------------------------------------------------------------
// Tables held against writing

namespace {

struct DenyEntry {
    std::string file, table;
    const void* owner;
    std::unique_ptr<TableLockFile> otherPrograms; // null where no program but this one can be kept off
    std::unique_ptr<ServerTableLock> onServer;    // the same for a server's table
};

std::mutex g_denyMutex;
std::vector<DenyEntry> g_denied;
// Whether g_denied holds any entry, set under the lock: a write checked when
// none does (the usual case, record after record) takes no lock.
std::atomic<bool> g_anyDenied{false};

std::string FileKey(const CString& path)
{
    char resolved[PATH_MAX];
    const std::string p = Utf8Of(path);
    return realpath(p.c_str(), resolved) ? std::string(resolved) : p;
}

// Table names compare with ASCII letters folded.
std::string TableKey(const std::string& table)
{
    std::string k = table;
    for (char& ch : k)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return k;
}

// Other programs reach a database file, not a data source's table.
bool IsDatabaseFile(const std::string& file) { return !file.empty() && file.compare(0, 5, "odbc:") != 0; }

// The holder of a table in this process; null when none holds it.
const DenyEntry* HolderInProcess(const std::string& file, const std::string& table)
{
    for (const DenyEntry& e : g_denied)
        if (e.file == file && e.table == table)
            return &e;
    return nullptr;
}

} // namespace

const std::string& JetConnection::OwnFileKey() const
{
    if (m_fileKey.empty() && !m_path.IsEmpty())
        m_fileKey = FileKey(m_path);
    return m_fileKey;
}

bool JetConnection::ServerTableOf(const std::string& table, const std::string& source, LinkedTable& server)
{
    if (source.empty()) {
        // A table the catalog cache holds exists: every opening asks.
        std::optional<TableMeta> read;
        const TableMeta* meta = KnownTableInfo(table);
        if (!meta) {
            const CString name = GbkOf(table);
            if (!TableExists(name))
                return false;
            meta = &read.emplace(TableInfo(name));
        }
        if (!(meta->attributes & dbAttachedODBC))
            return false;
        server = {meta->connect, meta->sourceTable};
        return true;
    }
    if (IsDatabaseFile(source))
        return false;
    const auto link = m_linked.find(table);
    if (link == m_linked.end())
        return false;
    server = link->second;
    return true;
}

void JetConnection::DenyWrites(const std::string& table, const void* owner, const std::string& source)
{
    const std::string& file = source.empty() ? OwnFileKey() : source;
    const std::string key = TableKey(table);
    LinkedTable server;
    const bool onServer = ServerTableOf(table, source, server);
    std::lock_guard<std::mutex> lock(g_denyMutex);
    if (const DenyEntry* holder = HolderInProcess(file, key)) {
        if (holder->owner != owner)
            ThrowDaoError(daoerr::TableLocked);
        return; // a set naming the table twice holds it once
    }
    std::unique_ptr<TableLockFile> held;
    if (IsDatabaseFile(file) && TableLockFile::Take(file, key, held) == TableLockFile::Outcome::HeldElsewhere)
        ThrowDaoError(daoerr::TableLocked);
    std::unique_ptr<ServerTableLock> heldOnServer = onServer ? HoldServerTable(server.connect, server.table) : nullptr;
    g_denied.push_back({file, key, owner, std::move(held), std::move(heldOnServer)});
    g_anyDenied = true;
}

bool JetConnection::SharesFileWith(const JetConnection& other) const { return IsOnFile(other.m_path); }

bool JetConnection::IsOnFile(const CString& path) const
{
    return !m_path.IsEmpty() && !path.IsEmpty() && OwnFileKey() == FileKey(path);
}

void JetConnection::ReleaseWrites(const void* owner)
{
    // Every set closing asks: none holds anything most of the time. An
    // owner's own entries keep the flag set until it releases them.
    if (!g_anyDenied)
        return;
    std::lock_guard<std::mutex> lock(g_denyMutex);
    g_denied.erase(std::remove_if(g_denied.begin(), g_denied.end(), [&](const DenyEntry& e) { return e.owner == owner; }),
                   g_denied.end());
    g_anyDenied = !g_denied.empty();
}

bool JetConnection::AnyTableHeldHere() { return g_anyDenied; }

void JetConnection::CheckWritable(const std::string& table, const void* writer, const std::string& source)
{
    WriteTarget once;
    once.keepsQuestion = false;
    CheckWritable(table, writer, source, once);
}

void JetConnection::CheckWritable(const std::string& table, const void* writer, const std::string& source,
                                  WriteTarget& target)
{
    if (!target.named) {
        target.file = source.empty() ? OwnFileKey() : source;
        target.key = TableKey(table);
        if (target.keepsQuestion && IsDatabaseFile(target.file))
            target.question.emplace(target.file, target.key);
        target.named = true;
    }
    if (g_anyDenied) {
        std::lock_guard<std::mutex> lock(g_denyMutex);
        // A table this process holds is held off every other program.
        if (const DenyEntry* holder = HolderInProcess(target.file, target.key)) {
            if (holder->owner != writer)
                ThrowDaoError(daoerr::TableLocked);
            return;
        }
    }
    const bool heldElsewhere = target.question ? target.question->HeldElsewhere()
                                               : IsDatabaseFile(target.file) &&
                                                     TableLockFile::HeldElsewhere(target.file, target.key);
    if (heldElsewhere)
        ThrowDaoError(daoerr::TableLocked);
    if (!target.resolved) {
        LinkedTable server;
        target.onServer = ServerTableOf(table, source, server);
        target.connect = server.connect;
        target.serverTable = server.table;
        target.resolved = true;
    }
    if (target.onServer)
        CheckServerTableFree(target.connect, target.serverTable);
}

// ---------------------------------------------------------------------------
// Transactions

void JetConnection::BeginTrans(bool deferred)
{
    // A deferred transaction would go on with the read a record set holds
    // open, on the file as it was then, and its first write could not take the
    // file.
    if (m_depth == 0 && deferred)
        ParkOpenReads();
    if (m_depth == 0)
        Exec(deferred ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
    else
        Exec("SAVEPOINT jet_level" + std::to_string(m_depth));
    ++m_depth;
}

void JetConnection::CommitTrans()
{
    if (m_depth == 0)
        ThrowDaoError(daoerr::NoTransaction);
    if (m_depth == 1)
        Exec("COMMIT");
    else
        Exec("RELEASE jet_level" + std::to_string(m_depth - 1));
    --m_depth;
}

void JetConnection::Rollback()
{
    if (m_depth == 0)
        ThrowDaoError(daoerr::NoTransaction);
    if (m_depth == 1) {
        Exec("ROLLBACK");
    } else {
        const std::string name = "jet_level" + std::to_string(m_depth - 1);
        Exec("ROLLBACK TO " + name + "; RELEASE " + name);
    }
    --m_depth;
}

// ---------------------------------------------------------------------------
// Catalog

bool JetConnection::HasCatalog()
{
    const bool cache = UseCache();
    if (cache && m_cache.hasCatalog >= 0)
        return m_cache.hasCatalog != 0;
    CachedStmt st = Cached("SELECT 1 FROM sqlite_master WHERE type='table' AND name='_jet_fields'");
    const bool has = sqlite3_step(st.get()) == SQLITE_ROW;
    if (cache)
        m_cache.hasCatalog = has ? 1 : 0;
    return has;
}

void JetConnection::EnsureCatalog()
{
    if (m_readOnly)
        ThrowDaoError(daoerr::NotUpdatable);
    if (!HasCatalog())
        Exec(kCatalogDdl);
}

CString JetConnection::Meta(const char* key)
{
    if (!HasCatalog())
        return CString();
    Stmt st = Prepare("SELECT value FROM _jet_meta WHERE key=?1");
    sqlite3_bind_text(st.get(), 1, key, -1, SQLITE_STATIC);
    return sqlite3_step(st.get()) == SQLITE_ROW ? ColumnGbk(st.get(), 0) : CString();
}

void JetConnection::SetMeta(const char* key, const CString& value)
{
    EnsureCatalog();
    Stmt st = Prepare("INSERT OR REPLACE INTO _jet_meta(key, value) VALUES (?1, ?2)");
    const std::string v = Utf8Of(value);
    sqlite3_bind_text(st.get(), 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(st.get(), 2, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_DONE)
        Fail(sqlite3_extended_errcode(m_db));
}

std::string JetConnection::PasswordVerifier() { return Utf8Of(Meta("password")); }

void JetConnection::CheckPasswordIs(const std::string& password)
{
    if (m_encrypted) {
        if (password != m_password)
            ThrowDaoError(daoerr::BadPassword);
        return;
    }
    const std::string verifier = PasswordVerifier();
    if (!CheckPassword(verifier, password) || (verifier.empty() && !password.empty()))
        ThrowDaoError(daoerr::BadPassword);
}

void JetConnection::ChangePassword(const std::string& oldPassword, const std::string& newPassword)
{
    CheckPasswordIs(oldPassword);
    // A plain file without a password stays plain; an old one loses its verifier.
    if (!m_encrypted && newPassword.empty()) {
        SetMeta("password", CString());
        return;
    }
    if (m_depth > 0)
        ThrowDaoError(daoerr::InvalidOperation);
    // Only the key checks the password of an encrypted file: a verifier left
    // from before goes while the file is still encrypted.
    if (m_encrypted)
        SetMeta("password", CString());
    LeaveWal();
    KeepTemporaryDataInMemory();
    const int rc = ChangeKey(m_db, newPassword);
    if (rc == SQLITE_OK) {
        m_encrypted = !newPassword.empty();
        m_password = newPassword;
    }
    if (rc == SQLITE_OK && m_encrypted) {
        SetMeta("password", CString());
        KeepDecryptedPages();
    }
    SwitchToWal();
    if (rc != SQLITE_OK)
        Fail(rc);
}

// The file's pages are rewritten in one transaction of the rollback journal,
// which needs the file to itself: anybody else with it open refuses the
// change of journal mode.
void JetConnection::LeaveWal()
{
    ParkOpenReads();
    ClearReaderPool();
    m_openingRead = nullptr;
    m_statements.clear();
    sqlite3_busy_timeout(m_db, kOpeningWaitMs);
    Stmt mode = Prepare("PRAGMA journal_mode=DELETE");
    const int rc = sqlite3_step(mode.get());
    const unsigned char* name = rc == SQLITE_ROW ? sqlite3_column_text(mode.get(), 0) : nullptr;
    const bool left = name && std::strcmp(reinterpret_cast<const char*>(name), "delete") == 0;
    mode.reset();
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    if (!left)
        ThrowDaoError(daoerr::NeedExclusive);
}

std::vector<CString> JetConnection::TableNames()
{
    // Asked once per table where tables are walked by index.
    const bool cache = UseCache();
    if (cache && m_cache.tableNames)
        return *m_cache.tableNames;
    std::vector<CString> names;
    Stmt st = Prepare("SELECT name FROM sqlite_master WHERE type='table' AND substr(name,1,7)<>'sqlite_' "
                      "ORDER BY name COLLATE JETTEXT");
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        names.push_back(ColumnGbk(st.get(), 0));
    if (cache)
        m_cache.tableNames = names;
    return names;
}

bool JetConnection::TableExists(const CString& name)
{
    // Answered from the loaded schema, without running a statement; views
    // (stored queries) are not tables.
    const std::string n = Utf8Of(name);
    return sqlite3_table_column_metadata(m_db, "main", n.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// The cached entry for key, read and kept on the first request.
template <class T, class Read>
const T& FindOrRead(std::map<std::string, T>& store, const std::string& key, Read read)
{
    auto it = store.find(key);
    if (it == store.end())
        it = store.emplace(key, read()).first;
    return it->second;
}

} // namespace

TableMeta JetConnection::TableInfo(const CString& name)
{
    if (!UseCache())
        return ReadTableInfo(name);
    return FindOrRead(m_cache.tables, Utf8Of(name), [&] { return ReadTableInfo(name); });
}

const TableMeta* JetConnection::KnownTableInfo(const std::string& table)
{
    if (!UseCache())
        return nullptr;
    const auto it = m_cache.tables.find(table);
    return it == m_cache.tables.end() ? nullptr : &it->second;
}

CString JetConnection::ReadOnlyReason(const CString& table)
{
    const auto read = [&] {
        const TableMeta meta = TableInfo(table);
        // A source's rows are written back by their key: without one no row
        // can be told apart from another.
        if (!(meta.attributes & dbAttachedODBC) || ExternalTableWritable(meta.connect, meta.sourceTable))
            return CString();
        return CString::FromUtf8("数据表“") + meta.name +
               CString::FromUtf8("”在数据源中没有主键，只能查看，不能添加、修改或删除记录。");
    };
    if (!UseCache())
        return read();
    return FindOrRead(m_cache.readOnlyReasons, Utf8Of(table), read);
}

bool JetConnection::KeptReadOnlyReason(const CString& table, CString& reason) const
{
    if (m_ddlDepth > 0 || m_cache.version < 0)
        return false;
    const auto it = m_cache.readOnlyReasons.find(Utf8Of(table));
    if (it == m_cache.readOnlyReasons.end())
        return false;
    reason = it->second;
    return true;
}

TableMeta JetConnection::ReadTableInfo(const CString& name)
{
    CachedStmt st = Cached("SELECT name FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
    const std::string n = Utf8Of(name);
    sqlite3_bind_text(st.get(), 1, n.c_str(), int(n.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        ThrowDaoError(daoerr::ItemNotFound);
    TableMeta m;
    m.name = ColumnGbk(st.get(), 0);
    if (IsSystemTable(m.name))
        m.attributes = dbSystemObject;
    if (HasCatalog()) {
        CachedStmt c = Cached("SELECT attributes, validation_rule, validation_text, source_table, connect, created, updated "
                              "FROM _jet_tables WHERE name=?1");
        sqlite3_bind_text(c.get(), 1, n.c_str(), int(n.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(c.get()) == SQLITE_ROW) {
            m.inCatalog = true;
            m.attributes = LONG(sqlite3_column_int64(c.get(), 0));
            m.validationRule = ColumnGbk(c.get(), 1);
            m.validationText = ColumnGbk(c.get(), 2);
            m.sourceTable = ColumnGbk(c.get(), 3);
            m.connect = ColumnGbk(c.get(), 4);
            m.created = sqlite3_column_double(c.get(), 5);
            m.updated = sqlite3_column_double(c.get(), 6);
        }
    }
    return m;
}

std::vector<CDaoFieldInfo> JetConnection::Fields(const CString& table)
{
    if (!UseCache())
        return ReadFields(table);
    return FindOrRead(m_cache.fields, Utf8Of(table), [&] { return ReadFields(table); });
}

const std::vector<CDaoFieldInfo>& JetConnection::FieldsView(const CString& table)
{
    if (UseCache())
        return FindOrRead(m_cache.fields, Utf8Of(table), [&] { return ReadFields(table); });
    m_fieldsScratch = ReadFields(table);
    return m_fieldsScratch;
}

std::vector<CDaoFieldInfo> JetConnection::AttachedFields(const std::string& schema, const CString& table)
{
    return ReadFields(table, schema);
}

void JetConnection::ReadCatalogFields(sqlite3_stmt* st, const CString& table, std::vector<CDaoFieldInfo>& fields)
{
    const std::string t = Utf8Of(table);
    sqlite3_bind_text(st, 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        CDaoFieldInfo f;
        f.m_strName = ColumnGbk(st, 0);
        f.m_nOrdinalPosition = short(sqlite3_column_int(st, 1));
        f.m_nType = short(sqlite3_column_int(st, 2));
        f.m_lSize = LONG(sqlite3_column_int(st, 3));
        f.m_lAttributes = LONG(sqlite3_column_int64(st, 4));
        f.m_bRequired = sqlite3_column_int(st, 5) ? TRUE : FALSE;
        f.m_bAllowZeroLength = sqlite3_column_int(st, 6) ? TRUE : FALSE;
        f.m_lCollatingOrder = LONG(sqlite3_column_int(st, 7));
        f.m_strDefaultValue = ColumnGbk(st, 8);
        f.m_strValidationRule = ColumnGbk(st, 9);
        f.m_strValidationText = ColumnGbk(st, 10);
        f.m_strSourceTable = table;
        f.m_strSourceField = f.m_strName;
        fields.push_back(f);
    }
}

// A table linked from an ODBC source: this file's own, or one a statement
// linked into temp.
bool JetConnection::IsServerLink(const CString& table, const std::string& schema)
{
    if (schema.empty() || schema == "main")
        return TableExists(table) && (TableInfo(table).attributes & dbAttachedODBC);
    const auto link = m_linked.find(Utf8Of(table));
    return schema == kLinkedSchema && link != m_linked.end() && OdbcConnectString::IsOdbc(link->second.connect);
}

std::vector<CDaoFieldInfo> JetConnection::ReadFields(const CString& table, const std::string& schema)
{
    std::vector<CDaoFieldInfo> fields;
    const std::string t = Utf8Of(table);
    const std::string in = schema.empty() ? std::string() : JetSqlTranslator::QuoteIdent(schema) + ".";
    bool catalog = schema.empty() && HasCatalog();
    if (!schema.empty()) {
        Stmt probe = Prepare("SELECT 1 FROM " + in + "sqlite_master WHERE type='table' AND name='_jet_fields'");
        catalog = sqlite3_step(probe.get()) == SQLITE_ROW;
    }
    if (catalog) {
        const std::string sql = "SELECT name, ordinal, type, size, attributes, required, allow_zero_length,"
                                " collating_order, default_value, validation_rule, validation_text FROM " +
                                in + "_jet_fields WHERE table_name=?1 ORDER BY ordinal";
        // The project's own catalog is read on every describe without the
        // cache: its statement stays prepared.
        if (schema.empty()) {
            CachedStmt st = Cached(sql);
            ReadCatalogFields(st.get(), table, fields);
        } else {
            Stmt st = Prepare(sql);
            ReadCatalogFields(st.get(), table, fields);
        }
        if (!fields.empty())
            return fields;
    }
    // A table our catalog does not describe (made by another program, or a system table).
    const bool server = IsServerLink(table, schema);
    Stmt st = Prepare("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?1, ?2)");
    sqlite3_bind_text(st.get(), 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, schema.empty() ? "main" : schema.c_str(), -1, SQLITE_TRANSIENT);
    short ordinal = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        CDaoFieldInfo f;
        f.m_strName = ColumnGbk(st.get(), 0);
        const std::string declared = ColumnText(st.get(), 1);
        f.m_nType = TypeFromDeclared(declared);
        if (f.m_nType == dbDecimal)
            f.m_nScale = ScaleFromDeclared(declared);
        f.m_bLengthInCharacters = server && f.m_nType == dbText;
        f.m_lSize = f.m_nType == dbText ? 255 : FieldSizeOf(f.m_nType);
        f.m_lAttributes = f.m_nType == dbText ? dbVariableField | dbUpdatableField : dbFixedField | dbUpdatableField;
        f.m_nOrdinalPosition = ordinal++;
        f.m_bRequired = sqlite3_column_int(st.get(), 2) ? TRUE : FALSE;
        f.m_bAllowZeroLength = TRUE;
        f.m_lCollatingOrder = dbSortGeneral;
        f.m_strDefaultValue = ColumnGbk(st.get(), 3);
        f.m_strSourceTable = table;
        f.m_strSourceField = f.m_strName;
        fields.push_back(f);
    }
    return fields;
}

std::vector<IndexMeta> JetConnection::Indexes(const CString& table)
{
    if (!UseCache())
        return ReadIndexes(table);
    return FindOrRead(m_cache.indexes, Utf8Of(table), [&] { return ReadIndexes(table); });
}

std::vector<IndexMeta> JetConnection::ReadIndexes(const CString& table)
{
    std::vector<IndexMeta> out;
    if (!HasCatalog())
        return out;
    const std::string t = Utf8Of(table);
    CachedStmt st = Cached("SELECT name, fields, is_primary, is_unique, clustered, ignore_nulls, required, is_foreign, sql_name"
                      " FROM _jet_indexes WHERE table_name=?1 ORDER BY rowid");
    sqlite3_bind_text(st.get(), 1, t.c_str(), int(t.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        IndexMeta m;
        m.info.m_strName = ColumnGbk(st.get(), 0);
        std::vector<CDaoIndexFieldInfo> fields;
        const std::string list = ColumnText(st.get(), 1);
        size_t start = 0;
        while (start < list.size()) {
            size_t e = list.find('\n', start);
            if (e == std::string::npos)
                e = list.size();
            const std::string item = list.substr(start, e - start);
            if (item.size() > 1) {
                CDaoIndexFieldInfo f;
                f.m_bDescending = item[0] == '-' ? TRUE : FALSE;
                f.m_strName = GbkOf(item.substr(1));
                fields.push_back(f);
            }
            start = e + 1;
        }
        m.info.SetFields(fields);
        m.info.m_bPrimary = sqlite3_column_int(st.get(), 2) ? TRUE : FALSE;
        m.info.m_bUnique = sqlite3_column_int(st.get(), 3) ? TRUE : FALSE;
        m.info.m_bClustered = sqlite3_column_int(st.get(), 4) ? TRUE : FALSE;
        m.info.m_bIgnoreNulls = sqlite3_column_int(st.get(), 5) ? TRUE : FALSE;
        m.info.m_bRequired = sqlite3_column_int(st.get(), 6) ? TRUE : FALSE;
        m.info.m_bForeign = sqlite3_column_int(st.get(), 7) ? TRUE : FALSE;
        m.sqlName = ColumnText(st.get(), 8);
        out.push_back(m);
    }
    return out;
}

std::vector<CDaoRelationInfo> JetConnection::Relations()
{
    std::vector<CDaoRelationInfo> out;
    if (!HasCatalog())
        return out;
    // Asked once per relation where relations are walked by index.
    CachedStmt st = Cached("SELECT name, table_name, foreign_table, attributes, fields FROM _jet_relations ORDER BY rowid");
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        CDaoRelationInfo r;
        r.m_strName = ColumnGbk(st.get(), 0);
        r.m_strTable = ColumnGbk(st.get(), 1);
        r.m_strForeignTable = ColumnGbk(st.get(), 2);
        r.m_lAttributes = LONG(sqlite3_column_int64(st.get(), 3));
        std::vector<CDaoRelationFieldInfo> fields;
        const std::string list = ColumnText(st.get(), 4);
        size_t start = 0;
        while (start < list.size()) {
            size_t e = list.find('\n', start);
            if (e == std::string::npos)
                e = list.size();
            const std::string item = list.substr(start, e - start);
            const size_t tab = item.find('\t');
            if (tab != std::string::npos)
                fields.push_back({GbkOf(item.substr(0, tab)), GbkOf(item.substr(tab + 1))});
            start = e + 1;
        }
        r.SetFields(fields);
        out.push_back(r);
    }
    return out;
}

std::vector<QueryMeta> JetConnection::Queries()
{
    std::vector<QueryMeta> out;
    if (!HasCatalog())
        return out;
    Stmt st = Prepare("SELECT name, type, sql, connect, created, updated FROM _jet_queries ORDER BY name COLLATE JETTEXT");
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        QueryMeta q;
        q.name = ColumnGbk(st.get(), 0);
        q.type = short(sqlite3_column_int(st.get(), 1));
        q.sql = ColumnGbk(st.get(), 2);
        q.connect = ColumnGbk(st.get(), 3);
        q.created = sqlite3_column_double(st.get(), 4);
        q.updated = sqlite3_column_double(st.get(), 5);
        out.push_back(q);
    }
    return out;
}

bool JetConnection::QueryExists(const CString& name)
{
    for (const QueryMeta& q : Queries())
        if (q.name.CompareNoCase(name) == 0)
            return true;
    return false;
}

} // namespace jet
