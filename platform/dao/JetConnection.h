// One open database file: the SQLite connection with the engine's collation
// and functions, SQLite's own locks that make exclusive opens exclusive, the
// savepoint stack of nested transactions, the catalog of the definitions
// SQLite cannot keep itself, and the mapping of SQLite failures onto DAO
// error codes.
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/String.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/JetSqlTranslator.h"
#include "platform/dao/SeenHashes.h"
#include "platform/dao/TableLockFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace jet {

struct KeptColumns;
struct CursorPlan;

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const;
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// A statement owned by the connection's cache; reset when the holder is done.
class CachedStmt {
public:
    explicit CachedStmt(sqlite3_stmt* st) : m_st(st) {}
    CachedStmt(CachedStmt&& o) noexcept : m_st(o.m_st) { o.m_st = nullptr; }
    CachedStmt(const CachedStmt&) = delete;
    CachedStmt& operator=(const CachedStmt&) = delete;
    ~CachedStmt();
    sqlite3_stmt* get() const { return m_st; }
    // Left as it stands (not reset): the holder resets it itself.
    sqlite3_stmt* Release()
    {
        sqlite3_stmt* st = m_st;
        m_st = nullptr;
        return st;
    }

private:
    sqlite3_stmt* m_st;
};

// A reader that keeps a statement open between calls (a lazily filled record
// set). Parking ends its read so the connection can write; it reads on later.
class OpenReader {
public:
    virtual void Park() = 0;

protected:
    ~OpenReader() = default;
};

// What a statement may do, enforced by the authorizer while it is prepared.
enum class Guard { Internal, Action, ReadOnly };

// What was being done when SQLite failed (decides 3200 or 3201 on a foreign key).
struct WriteContext {
    enum Op { None, Insert, Update, Delete } op = None;
    std::string table; // UTF-8
};

struct TableMeta {
    CString name;
    LONG attributes = 0;
    CString validationRule, validationText;
    CString sourceTable, connect;
    double created = 0, updated = 0;
    bool inCatalog = false;
};

struct IndexMeta {
    CDaoIndexInfo info;
    std::string sqlName; // SQLite index name (UTF-8)
};

// A table of another database as a translated statement names it in FROM.
struct ExternalTableRef {
    std::string schema; // the SQLite schema it lives in (UTF-8)
    std::string table;  // its SQLite name there (UTF-8)
    std::string source; // tells the writers of one database apart
    bool writable = false;
};

struct QueryMeta {
    CString name;
    short type = 0;
    CString sql;
    CString connect;
    double created = 0, updated = 0;
};

class JetConnection {
public:
    ~JetConnection();

    // Creates a new database file (fails with 3204 when the file exists).
    static std::unique_ptr<JetConnection> Create(const CString& path, const CString& locale);
    // Opens an existing file; password may be empty. Raises 3024, 3031, 3045,
    // 3343, 3356. A file nobody may write opens read-only whatever is asked.
    static std::unique_ptr<JetConnection> Open(const CString& path, bool exclusive, bool readOnly, const CString& password);
    // True while a connection (of any program) has the database file open.
    static bool IsInUse(const CString& path);

    // An empty database in memory, for the tables of an external source.
    static std::unique_ptr<JetConnection> OpenScratch();

    sqlite3* Handle() const { return m_db; }
    const CString& Path() const { return m_path; }
    bool IsExclusive() const { return m_exclusive; }
    bool IsReadOnly() const { return m_readOnly; }

    // Plain SQLite statements (UTF-8), prepared under the given guard.
    Stmt Prepare(const std::string& sql, Guard guard = Guard::Internal, const WriteContext& ctx = {});
    // The same, kept prepared by the connection for the next use.
    CachedStmt Cached(const std::string& sql, Guard guard = Guard::Internal);
    // A read-only statement for a record set, taken from those given back
    // (record sets are opened on the same text again and again) or prepared.
    Stmt TakeReader(const std::string& sql);
    void GiveBackReader(const std::string& sql, Stmt st);
    void Exec(const std::string& sql, const WriteContext& ctx = {});
    // Steps a writing statement; a read of an older state held open by a record
    // set of this connection is parked first when it stands in the way.
    int StepWrite(sqlite3_stmt* st);
    // Writes that go in together (one record of a record set): a savepoint.
    // Outside a transaction it is the transaction, reading what the file held
    // when it began; StepWrite starts it again when that keeps its first write
    // from taking the file.
    void BeginWriteGroup();
    void EndWriteGroup();
    void UndoWriteGroup(); // raises nothing
    // Outside a transaction, ends the reads record sets hold open, so that the
    // next statement reads the file as it is now, not as it was when they began.
    void ParkOpenReads();
    // Every opening adds its set and every closing takes it away: the few
    // open at a time are kept in a vector, which allocates nothing once grown.
    void AddReader(OpenReader* r)
    {
        if (std::find(m_readers.begin(), m_readers.end(), r) == m_readers.end())
            m_readers.push_back(r);
    }
    void RemoveReader(OpenReader* r)
    {
        const auto it = std::find(m_readers.begin(), m_readers.end(), r);
        if (it == m_readers.end())
            return;
        *it = m_readers.back();
        m_readers.pop_back();
    }
    // Raises the DAO error of the connection's last failure.
    [[noreturn]] void Fail(int rc, const WriteContext& ctx = {});

    // The fields of a table, or the columns of a stored query's view, with
    // their DAO types (UTF-8 names); false for other names.
    using FieldTypes = std::vector<std::pair<std::string, short>>;
    bool TypedFields(const std::string& table, FieldTypes& fields);

    // Translates Jet SQL and attaches the databases its IN clauses name;
    // throws CDaoException. `implicit` names are taken as parameters.
    Translation TranslateStatement(const CString& jetSql, const std::vector<CString>& implicit = {});
    // Runs build(translation); when the engine reports an unknown name, the
    // statement is translated again with that name as an implicit parameter,
    // as the engine treats unknown names.
    template <class F>
    auto WithParameters(const CString& jetSql, F build);
    // A translated expression (criteria); throws CDaoException.
    std::vector<SqlToken> TranslateExpression(const CString& jetExpr, const std::string& rowQualifier = std::string(),
                                              const CString& rowTable = CString());
    // Runs one action statement (or DDL kept in the catalog); returns rows affected.
    long ExecuteJet(const CString& jetSql, const std::vector<const VARIANT*>& params = {});
    long ExecuteTranslated(const Translation& t, const std::vector<const VARIANT*>& params);

    // Transactions: the outermost is BEGIN IMMEDIATE, inner ones savepoints.
    // A deferred outermost one takes the file's write lock only when it writes.
    void BeginTrans(bool deferred = false);
    // Both connections are open on the same file.
    bool SharesFileWith(const JetConnection& other) const;
    // The connection is open on the file `path` names (links and relative names resolved).
    bool IsOnFile(const CString& path) const;
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return m_depth; }

    // Catalog
    void EnsureCatalog();
    bool HasCatalog();
    std::vector<CString> TableNames(); // every table, system ones included
    bool TableExists(const CString& name);
    TableMeta TableInfo(const CString& name); // 3265 when absent
    // Why rows of this file's table cannot be written back (a table linked
    // from a source without a primary key); empty when they can.
    CString ReadOnlyReason(const CString& table);
    // The same as of the last look at the catalog, without a look now (which
    // would begin a read of its own): false when no answer is kept. The
    // opening that uses it checks the catalog once its read has begun.
    bool KeptReadOnlyReason(const CString& table, CString& reason) const;
    std::vector<CDaoFieldInfo> Fields(const CString& table);
    // The same without a copy; valid until the next catalog call.
    const std::vector<CDaoFieldInfo>& FieldsView(const CString& table);
    // The fields of a table of an attached database ("IN"), as its own catalog
    // describes them when it keeps one.
    std::vector<CDaoFieldInfo> AttachedFields(const std::string& schema, const CString& table);
    std::vector<IndexMeta> Indexes(const CString& table);
    std::vector<CDaoRelationInfo> Relations();
    std::vector<QueryMeta> Queries();
    bool QueryExists(const CString& name);
    CString Meta(const char* key);
    void SetMeta(const char* key, const CString& value);
    std::string PasswordVerifier();
    // Raises 3031 unless `password` is the database's password.
    void CheckPasswordIs(const std::string& password);
    // Gives the file a new password after checking the old one: an encrypted
    // file is re-encrypted, a plain one encrypted, and an empty new password
    // leaves it plain. All or nothing, even when the program dies halfway.
    // Raises 3621 while another connection has the file open.
    void ChangePassword(const std::string& oldPassword, const std::string& newPassword);
    bool IsEncrypted() const { return m_encrypted; }

    // The table of another database that a translated FROM names by `quoted`
    // ("alias"."table" of an attached file, temp."link" of a linked source);
    // false for any other text.
    bool FindExternalTable(const std::string& quoted, ExternalTableRef& ref);

    // Tables whose rows user-typed statements may not read (UTF-8 names).
    void SetDeniedTables(const std::set<std::string>& tables)
    {
        m_denied = {tables.begin(), tables.end()};
        ClearReaderPool(); // they were checked against the old list
    }

    static bool IsSystemTable(const CString& name);

    // Tables a record set opened with dbDenyWrite keeps others from writing,
    // across every connection of the process and every other program on the
    // file, or on the server for a server's table where the server keeps
    // such holds (3008 for the others).
    // `source` names another database's table (ExternalTableRef::source);
    // empty for this file's own.
    void DenyWrites(const std::string& table, const void* owner, const std::string& source = std::string());
    void ReleaseWrites(const void* owner);
    void CheckWritable(const std::string& table, const void* writer, const std::string& source = std::string());
    // Which file and server table stand behind a table, looked up at a
    // writer's first check and kept by the writer with its question to other
    // programs: a record set's base table stays the table it opened on, and
    // its every record is checked.
    struct WriteTarget {
        bool named = false;
        bool resolved = false;
        bool onServer = false;
        bool keepsQuestion = true; // else the thread keeps it (see TableLockFile)
        std::string file, key;
        std::optional<TableLockFile::Question> question;
        CString connect, serverTable;
    };
    void CheckWritable(const std::string& table, const void* writer, const std::string& source, WriteTarget& target);
    // What CheckWritable finds of a writer's record after the first, where
    // that needs no look: nothing held in this process, no server behind the
    // table, and the free answer kept still exact.
    static bool KeptWritable(const WriteTarget& target)
    {
        return target.resolved && !target.onServer && target.question && target.question->KeptFree() &&
               !AnyTableHeldHere();
    }
    static bool AnyTableHeldHere();

    // Record sets' column descriptions by the text of their select list and
    // FROM clause, and their plans by statement text, dropped with the
    // catalog cache (a changed schema or definition). What is found is valid
    // as of the last check: a record set checks once its read has begun.
    using Description = std::shared_ptr<const KeptColumns>;
    using Plan = std::shared_ptr<const CursorPlan>;
    Description KeptDescription(const std::string& key) const;
    void KeepDescription(const std::string& key, Description columns);
    Plan KeptPlan(const std::string& key) const;
    // Kept from the statement's second opening on (see CatalogCache::seenOnce).
    void KeepPlan(std::string key, Plan plan);
    // Brings the catalog cache up to the schema; false when it cannot be used
    // now. unchanged: nothing kept was dropped.
    bool CheckCatalog(bool& unchanged);

    // While one lives, a look at the schema that begins a read of its own
    // keeps that read open: an opening's catalog lookups and its first rows
    // then take the file's read lock once, on one state of the file. Only
    // around work that writes nothing (a write could not take the file while
    // an older read is held).
    class OpeningRead {
    public:
        explicit OpeningRead(JetConnection& c) : m_c(c) { ++m_c.m_openingReads; }
        ~OpeningRead();
        OpeningRead(const OpeningRead&) = delete;
        OpeningRead& operator=(const OpeningRead&) = delete;

    private:
        JetConnection& m_c;
    };

    // Definition changes bypass and then drop the catalog cache.
    void BeginDefinitionChange() { ++m_ddlDepth; m_cache = CatalogCache(); }
    void EndDefinitionChange() { --m_ddlDepth; m_cache = CatalogCache(); }

private:
    // The guard's refusal: the denied table a read met, else a write.
    [[noreturn]] void RefuseUnauthorized();

    struct CatalogCache {
        int version = -1;
        int64_t dataVersion = -1; // the file's data version when version was read inside a read
        int hasCatalog = -1;
        std::optional<std::vector<CString>> tableNames;
        std::map<std::string, std::vector<CDaoFieldInfo>> fields;
        std::map<std::string, std::vector<IndexMeta>> indexes;
        std::map<std::string, TableMeta> tables;
        std::map<std::string, CString> readOnlyReasons;
        std::unordered_map<std::string, Description> descriptions;
        std::unordered_map<std::string, Plan> plans; // asked at every opening
        // The hashes of the last statements planned once and not kept. A
        // statement made up anew at each opening is never kept: kept, it
        // would only push out the ones opened again, and the plans the full
        // map lets go of all at once are freed in a heap the next ones are
        // then carved from slowly.
        SeenHashes<64> seenOnce;
        std::map<std::string, FieldTypes> views;
    };
    FieldTypes ViewFieldTypes(const CString& name);
    bool UseCache(bool* unchanged = nullptr);
    TableMeta ReadTableInfo(const CString& name);
    // The catalog cache's entry for a table (UTF-8 name, as TableInfo keeps
    // it); null when none is kept. Valid until the next catalog call.
    const TableMeta* KnownTableInfo(const std::string& table);
    std::vector<CDaoFieldInfo> ReadFields(const CString& table, const std::string& schema = std::string());
    bool IsServerLink(const CString& table, const std::string& schema);
    static void ReadCatalogFields(sqlite3_stmt* st, const CString& table, std::vector<CDaoFieldInfo>& fields);
    std::vector<IndexMeta> ReadIndexes(const CString& table);

    JetConnection() = default;
    void Setup();
    // flags: the engine's prepare flags.
    Stmt Prepare(const std::string& sql, Guard guard, const WriteContext& ctx, unsigned flags);
    bool ReaderSeen(size_t hash) const;
    void OpenFile(const std::string& path, bool readOnlyFile);
    void TakeOpeningLock();
    void SwitchToWal();
    void LeaveWal();
    void KeepTemporaryDataInMemory();
    void KeepDecryptedPages();
    static int Authorize(void* self, int action, const char* a, const char* b, const char* db, const char* trigger);
    // After each commit: the log checkpointed once it is long, as SQLite
    // does by itself, with this connection's open reads ended first.
    static int OnLogWritten(void* self, sqlite3* db, const char* schema, int pages);
    // The schema name of an attached file, or the one it will take.
    std::string AliasOfFile(const std::string& path) const;
    void AttachExternal(const ExternalSource& src);
    void LinkExternalTables(Translation& t, const ExternalSource& src);

    // The file's resolved path, once asked.
    const std::string& OwnFileKey() const;

    sqlite3* m_db = nullptr;
    CString m_path;
    mutable std::string m_fileKey;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_encrypted = false;
    // Kept to check the old password of a change: the file holds no trace of it.
    std::string m_password;
    int m_depth = 0;
    Guard m_guard = Guard::Internal;
    std::set<std::string, std::less<>> m_denied;
    std::string m_deniedRead; // the denied table the statement being prepared read
    std::vector<std::pair<std::string, std::string>> m_attached; // (path utf8, alias)
    struct LinkedTable {
        CString connect, table;
        bool writable = false;
    };
    std::map<std::string, LinkedTable> m_linked; // tables of other kinds of source linked into temp, by local name
    // The server's table behind `table` of `source` (as DenyWrites takes
    // them): a table of an ODBC source linked here; false for any other.
    bool ServerTableOf(const std::string& table, const std::string& source, LinkedTable& server);
    std::map<std::string, Stmt> m_statements;
    // Statements given back, with the turn they were given back in: a full
    // pool lets go of the least recently used, found by its turn. An opening
    // of ever new statements gives one back each time: the few places are
    // looked through in a row and reused, text buffer and all, so the pool
    // allocates nothing once full. The texts' hashes are compared first:
    // looking through the pool then reads no text but the one that matches.
    static constexpr size_t kMostPooledReaders = 32;
    struct PooledReader {
        std::string sql;
        size_t hash = 0;
        uint64_t turn = 0;
        Stmt st;
    };
    std::vector<PooledReader> m_readerPool;
    uint64_t m_readerTurn = 0;
    // The hashes of the last texts given back once.
    SeenHashes<kMostPooledReaders> m_readersSeen;
    void ClearReaderPool() { m_readerPool.clear(); }
    std::vector<OpenReader*> m_readers;
    void ParkReaders();
    void StepCached(const char* sql);
    bool m_groupIsTransaction = false; // the write group began the transaction
    CatalogCache m_cache;
    int m_openingReads = 0;
    sqlite3_stmt* m_openingRead = nullptr; // the look at the schema holding the read, unreset
    std::vector<CDaoFieldInfo> m_fieldsScratch;
    int m_ddlDepth = 0;
    int m_typingViews = 0; // views being typed, one inside another
    std::string m_unknownName; // the name of the last "no such column"
    friend struct UnknownNameAccess;
};

struct UnknownNameAccess {
    static std::string Take(JetConnection& c)
    {
        std::string n;
        n.swap(c.m_unknownName);
        return n;
    }
};

template <class F>
auto JetConnection::WithParameters(const CString& jetSql, F build)
{
    std::vector<CString> implicit;
    for (int round = 0;; ++round) {
        try {
            Translation t = TranslateStatement(jetSql, implicit);
            m_unknownName.clear();
            return build(t);
        } catch (CException* e) {
            const std::string unknown = UnknownNameAccess::Take(*this);
            if (unknown.empty() || round >= 64)
                throw;
            const CString name = CString::FromUtf8(unknown);
            for (const CString& n : implicit)
                if (n.CompareNoCase(name) == 0)
                    throw;
            e->Delete();
            implicit.push_back(name);
        }
    }
}

std::string Utf8Of(const CString& gbk);
// The password of a connect text (";pwd=x") as the connect parser reads it:
// any spelling it takes, a braced value whole; a text without ';' and '=' is
// the password itself.
CString PasswordFromConnect(const CString& connect);
CString GbkOf(const std::string& utf8);
CString GbkOf(const unsigned char* utf8);

} // namespace jet
