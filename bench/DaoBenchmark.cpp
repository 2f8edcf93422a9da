// Record-set speed on a table of 1,000,000 rows, each measurement printed
// beside the same work done with the plain SQLite C API, with its verdict
// against the goal of at most 1.2 times the plain time:
//   open a dynaset and read its first 50 rows (statement new, differing in a
//   value, the same again); every field of every row read; MoveLast with the
//   count, of the table and of a two-table join; the first 50 rows sorted by
//   a column without an index; Seek on an index; 100 bookmark jumps.
// The plain side reads the key the record set reads with each row.
// Then the cost of encryption: the same file given a password, beside it as
// it was: opening it, a statement of a shape not seen before, every field of
// every row (first read on a new opening, and read again on one that has read
// it), and 100,000 rows added in one transaction; the goal, at most 1.5 times
// the unencrypted figure, judged apart from opening, which derives the key.
// Usage: DaoBenchmark [rows] [new-shape]
//   new-shape: the never-seen statement's line alone (for profilers).
#include "BestOf.h"
#include "PlainSqlite.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Report(const char* what, double dao, double plain) { PrintPlainVerdict(what, dao, plain); }

// The two sides' best of `turns` runs, taking turns, so that a change in the
// machine's load meets both alike.
void InTurns(const char* what, const std::function<void()>& dao, const std::function<void()>& plain, int turns = 3)
{
    double daoBest = 1e300, plainBest = 1e300;
    for (int turn = 0; turn < turns; ++turn) {
        daoBest = std::min(daoBest, Time(dao, 1));
        plainBest = std::min(plainBest, Time(plain, 1));
    }
    Report(what, daoBest, plainBest);
}

// A figure whose two sides disagree: reported, and the run fails.
bool g_mismatch = false;

void Mismatch(const char* what, long dao, long plain)
{
    std::printf("  %s: dao %ld, plain %ld\n", what, dao, plain);
    g_mismatch = true;
}

void ReadAll(CDaoRecordset& rs, int fields)
{
    for (int f = 0; f < fields; ++f) {
        COleVariant v;
        rs.GetFieldValue(f, v);
    }
}

void ReadRow(sqlite3_stmt* st) { PlainSqlite::ReadRow(st); }

// Rows of t added through the connection, in one transaction.
void Insert(CDaoDatabase& db, int first, int count)
{
    sqlite3* h = db.Connection()->Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO t(id, name, amount, day) VALUES (?1, ?2, ?3, ?4)", -1, &ins, nullptr);
    char name[32];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(name, sizeof name, "name %07d", i);
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, i * 0.25);
        sqlite3_bind_double(ins, 4, 38000 + i % 3650);
        if (sqlite3_step(ins) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(h));
            std::exit(1);
        }
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void Fill(CDaoDatabase& db, int rows)
{
    CDaoTableDef td(&db);
    td.Create("t");
    td.CreateField("id", dbLong, 4, 0);
    td.CreateField("name", dbText, 50, 0);
    td.CreateField("amount", dbDouble, 8, 0);
    td.CreateField("day", dbDate, 8, 0);
    td.Append();
    CDaoIndexInfo ix;
    ix.m_strName = "pk";
    ix.SetFields({{CString("id"), FALSE}});
    ix.m_bPrimary = TRUE;
    ix.m_bUnique = TRUE;
    td.CreateIndex(ix);
    Insert(db, 1, rows);
    sqlite3* h = db.Connection()->Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    // The join's other side: one note per row of t.
    CDaoTableDef notes(&db);
    notes.Create("u");
    notes.CreateField("id", dbLong, 4, 0);
    notes.CreateField("note", dbText, 50, 0);
    notes.Append();
    CDaoIndexInfo key;
    key.m_strName = "uid";
    key.SetFields({{CString("id"), FALSE}});
    key.m_bUnique = TRUE;
    notes.CreateIndex(key);
    sqlite3_exec(h, "INSERT INTO u(id, note) SELECT id, 'note ' || id FROM t", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Never printed or stored beside the figures.
constexpr char kBenchPassword[] = "bench-password";
constexpr int kInsertedRows = 100000;

constexpr double kEncryptedGoal = 1.5;

// `judged`: the line carries a verdict against the goal.
void PrintEncryptedCost(const char* what, double encrypted, double plain, bool judged)
{
    const double ratio = plain > 0 ? encrypted / plain : 0.0;
    std::printf("%-40s encrypted %10.3f ms   plain %10.3f ms   ratio %5.2f", what, encrypted, plain, ratio);
    if (judged)
        std::printf("   verdict %s (goal %.2f)", ratio <= kEncryptedGoal ? "met" : "NOT MET", kEncryptedGoal);
    std::printf("\n");
}

// The best of `turns` runs of each side, taking turns; `ready`, when given,
// prepares each run outside its time.
void EncryptedInTurns(const char* what, const std::function<void(bool)>& work, int turns, bool judged = true,
                      const std::function<void(bool)>& ready = {})
{
    double encrypted = 1e300, plain = 1e300;
    for (int turn = 0; turn < turns; ++turn) {
        for (const bool side : {true, false}) {
            if (ready)
                ready(side);
            double& best = side ? encrypted : plain;
            best = std::min(best, Time([&] { work(side); }, 1));
        }
    }
    PrintEncryptedCost(what, encrypted, plain, judged);
}

long ReadEveryRow(CDaoDatabase& db)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM t");
    long read = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++read)
        ReadAll(rs, 4);
    return read;
}

void CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

void EncryptedCost(const std::string& plainPath, int rows)
{
    const std::string encryptedPath = plainPath + ".encrypted.mdb";
    CopyFile(plainPath, encryptedPath);
    {
        CDaoDatabase db;
        db.Open(encryptedPath.c_str(), TRUE, FALSE, "");
        db.NewPassword("", kBenchPassword);
        db.Close();
    }
    const std::string connect = std::string(";pwd=") + kBenchPassword;
    auto openOn = [&](CDaoDatabase& db, bool encrypted) {
        db.Open(encrypted ? encryptedPath.c_str() : plainPath.c_str(), FALSE, FALSE, encrypted ? connect.c_str() : "");
    };
    std::printf("encryption: ChaCha20-Poly1305, the same %d rows\n", rows);
    EncryptedInTurns("open the database", [&](bool encrypted) {
        CDaoDatabase db;
        openOn(db, encrypted);
        db.Close();
    }, 7, false);

    CDaoDatabase encryptedDb, plainDb;
    openOn(encryptedDb, true);
    openOn(plainDb, false);
    int shape = 0;
    EncryptedInTurns("open dynaset + first 50 rows (new shape)", [&](bool encrypted) {
        CDaoRecordset rs(encrypted ? &encryptedDb : &plainDb);
        const std::string alias = "e" + std::to_string(++shape);
        rs.Open(dbOpenDynaset, ("SELECT * FROM t AS " + alias + " WHERE " + alias + ".id > 0").c_str());
        for (int read = 0; !rs.IsEOF() && read < 50; rs.MoveNext(), ++read)
            ReadAll(rs, 4);
    }, 7);
    long encryptedRead = 0, plainRead = 0;
    // A new opening has no page decrypted yet; it is made outside the time.
    std::unique_ptr<CDaoDatabase> fresh[2];
    EncryptedInTurns("every field of every row, first read", [&](bool encrypted) {
        (encrypted ? encryptedRead : plainRead) = ReadEveryRow(*fresh[encrypted]);
    }, 5, true, [&](bool encrypted) {
        fresh[encrypted] = std::make_unique<CDaoDatabase>();
        openOn(*fresh[encrypted], encrypted);
    });
    fresh[0].reset();
    fresh[1].reset();
    if (encryptedRead != rows || plainRead != rows)
        Mismatch("rows read first, encrypted and plain", encryptedRead, plainRead);
    ReadEveryRow(encryptedDb);
    ReadEveryRow(plainDb);
    EncryptedInTurns("every field of every row, read again", [&](bool encrypted) {
        (encrypted ? encryptedRead : plainRead) = ReadEveryRow(encrypted ? encryptedDb : plainDb);
    }, 5);
    if (encryptedRead != rows || plainRead != rows)
        Mismatch("rows read again, encrypted and plain", encryptedRead, plainRead);
    // A smoke run on a few rows adds a tenth of them.
    const int added = std::min(kInsertedRows, std::max(1, rows / 10));
    char addedWhat[64];
    std::snprintf(addedWhat, sizeof addedWhat, "%d rows added in one transaction", added);
    int next = rows + 1;
    EncryptedInTurns(addedWhat, [&](bool encrypted) {
        Insert(encrypted ? encryptedDb : plainDb, next, added);
        if (!encrypted)
            next += added;
    }, 3);
    encryptedDb.Close();
    plainDb.Close();
    std::remove(encryptedPath.c_str());
}

// The file and its folder removed; the exit status.
int Finish(const std::string& path, const char* folder)
{
    std::remove(path.c_str());
    rmdir(folder);
    return g_mismatch ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000000;
    const bool newShapeOnly = argc > 2 && std::string(argv[2]) == "new-shape";
    char folder[] = "/tmp/DaoBenchmarkXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/bench.mdb";
    try {
        CDaoDatabase db;
        db.Create(path.c_str());
        Fill(db, rows);
        // Measured as a program meets the file: freshly opened.
        db.Close();
        db.Open(path.c_str());
        std::printf("%d rows in %s\n", rows, path.c_str());

        // The same connection mode as the layer's (no per-call mutex), so the
        // figures compare the layer's own work only.
        sqlite3* plain = nullptr;
        sqlite3_open_v2(path.c_str(), &plain, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        jet::RegisterCollation(plain);

        // 1. Open a dynaset and read its first 50 rows, three ways:
        //  - a statement of a shape not opened before: nothing kept serves it;
        //  - one that differs from the last only in its WHERE value: the layer
        //    binds the value, so it shares the compiled statement;
        //  - the same statement again (its plan and compiled statement kept).
        // The plain side prepares each text anew, the key read first as the
        // set's own statement reads it.
        // Both sides stand on the first 50 rows and no further: the set moves
        // on only while another row is to be read, as the plain side steps.
        // Each answers the rows it read.
        auto openDao = [&](const std::string& sql) {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, sql.c_str());
            long read = 0;
            for (; !rs.IsEOF(); rs.MoveNext()) {
                ReadAll(rs, 4);
                if (++read == 50)
                    break;
            }
            return read;
        };
        auto openPlain = [&](const std::string& sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(plain, WithRowKey(sql).c_str(), -1, &st, nullptr);
            long read = 0;
            for (; read < 50 && sqlite3_step(st) == SQLITE_ROW; ++read)
                ReadRow(st);
            sqlite3_finalize(st);
            return read;
        };
        // An open takes some microseconds: each timed run makes a batch of them.
        constexpr int kOpens = 20;
        auto batch = [&](const std::function<void()>& open) {
            return Time([&] {
                for (int k = 0; k < kOpens; ++k)
                    open();
            }, 1) / kOpens;
        };
        // The two sides take turns, batch by batch, so that the load of the
        // machine and the warming of caches meet both alike; each run of the
        // pair gets texts of its own (the same texts for both sides).
        constexpr int kTurns = 7;
        int run = 0;
        auto pair = [&](const char* what, const std::function<std::string(int)>& text) {
            double dao = 1e300, plainMs = 1e300;
            long daoRows = 0, plainRows = 0; // of the last text, the same for both
            for (int turn = 0; turn < kTurns; ++turn) {
                const int start = run;
                dao = std::min(dao, batch([&] { daoRows = openDao(text(++run)); }));
                run = start;
                plainMs = std::min(plainMs, batch([&] { plainRows = openPlain(text(++run)); }));
            }
            Report(what, dao, plainMs);
            if (daoRows != plainRows)
                Mismatch("rows read of the last text", daoRows, plainRows);
        };
        pair("open dynaset + first 50 rows (new shape)", [](int k) {
            const std::string alias = "a" + std::to_string(k);
            return "SELECT * FROM t AS " + alias + " WHERE " + alias + ".id > 0";
        });
        if (newShapeOnly) {
            sqlite3_close(plain);
            db.Close();
            return Finish(path, folder);
        }
        pair("open dynaset + first 50 rows (new value)", [](int k) { return "SELECT * FROM t WHERE id > " + std::to_string(k); });
        pair("open dynaset + first 50 rows (again)", [](int) { return std::string("SELECT * FROM t"); });

        // 1b. Every field of every row, front to back, the two sides in turns
        // (five: a turn takes a few hundred ms, long enough to meet a burst of load).
        long daoRead = 0, plainRead = 0;
        InTurns("read every field of every row", [&] {
                CDaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, "SELECT * FROM t");
                for (daoRead = 0; !rs.IsEOF(); rs.MoveNext(), ++daoRead)
                    ReadAll(rs, 4);
            }, [&] {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(plain, WithRowKey("SELECT * FROM t").c_str(), -1, &st, nullptr);
                for (plainRead = 0; sqlite3_step(st) == SQLITE_ROW; ++plainRead)
                    ReadRow(st);
                sqlite3_finalize(st);
            }, 5);
        if (daoRead != rows || plainRead != rows)
            Mismatch("rows read", daoRead, plainRead);

        // 2. MoveLast with the record count: past its first rows the set
        // reads the keys alone, and the last row by its key.
        std::vector<sqlite3_int64> plainKeys;
        const char* byKey = "SELECT * FROM t WHERE rowid = ?1";
        long daoCount = 0, plainCount = 0;
        InTurns("MoveLast + GetRecordCount", [&] {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT * FROM t");
            rs.MoveLast();
            daoCount = rs.GetRecordCount();
            ReadAll(rs, 4);
        }, [&] {
            plainCount = ReadKeys(plain, "SELECT +rowid FROM t", 1, plainKeys);
            ReadRowsByKey(plain, byKey, 1, plainKeys, plainCount - 1, plainCount);
        });
        if (daoCount != rows || plainCount != rows)
            Mismatch("count mismatch", daoCount, plainCount);

        // 2b. MoveLast with the count over a two-table join: the keys of both
        // tables, and the last row by them.
        const char* join = "SELECT t.id, t.name, u.note FROM t INNER JOIN u ON t.id = u.id";
        long daoJoin = 0, plainJoin = 0;
        InTurns("MoveLast + count, two-table join", [&] {
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, join);
            rs.MoveLast();
            daoJoin = rs.GetRecordCount();
            ReadAll(rs, 3);
        }, [&] {
            plainJoin = ReadKeys(plain, "SELECT +t.rowid, +u.rowid FROM t INNER JOIN u ON t.id = u.id", 2, plainKeys);
            ReadRowsByKey(plain, (std::string(join) + " WHERE t.rowid = ?1 AND u.rowid = ?2").c_str(), 2, plainKeys,
                          plainJoin - 1, plainJoin);
        });
        if (daoJoin != rows || plainJoin != rows)
            Mismatch("join count mismatch", daoJoin, plainJoin);

        // 2c. Sorted by a column without an index, first 50 rows: the set has
        // no TOP and sorts the keys alone; the plain side sorts the keys of
        // the 50 it shows and reads their rows by key.
        InTurns("sorted, unindexed column, first 50 rows", [&] { openDao("SELECT * FROM t ORDER BY amount DESC"); }, [&] {
            const long head = ReadKeys(plain, "SELECT +rowid FROM t ORDER BY amount DESC LIMIT 50", 1, plainKeys);
            ReadRowsByKey(plain, byKey, 1, plainKeys, 0, head);
        });

        // 3. Seek on an index (1000 seeks of random keys).
        std::mt19937 rng(7);
        std::vector<int> keys(1000);
        for (int& k : keys)
            k = int(rng() % unsigned(rows)) + 1;
        CDaoRecordset table(&db);
        table.Open(dbOpenTable, "t");
        table.SetCurrentIndex("pk");
        int found = 0;
        sqlite3_stmt* seek = nullptr;
        sqlite3_prepare_v2(plain, "SELECT rowid, * FROM t WHERE id = ?1 ORDER BY id LIMIT 1", -1, &seek, nullptr);
        InTurns("1000 x Seek \"=\" on the index", [&] {
            found = 0;
            for (int k : keys) {
                COleVariant key{LONG(k)};
                if (table.Seek("=", &key)) {
                    ++found;
                    ReadAll(table, 4);
                }
            }
        }, [&] {
            for (int k : keys) {
                sqlite3_bind_int(seek, 1, k);
                if (sqlite3_step(seek) == SQLITE_ROW)
                    ReadRow(seek);
                sqlite3_reset(seek);
            }
        }, 5);
        sqlite3_finalize(seek);
        if (found != int(keys.size()))
            Mismatch("seeks found", long(found), long(keys.size()));

        // 4. 100 bookmark jumps.
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM t");
        rs.MoveLast();
        std::vector<COleVariant> marks;
        std::vector<long long> rowids;
        for (int i = 0; i < 100; ++i) {
            const long pos = long(rng() % unsigned(rows));
            rs.SetAbsolutePosition(pos);
            marks.push_back(rs.GetBookmark());
            rowids.push_back(rs.GetFieldValue(0).lVal); // id equals rowid here
        }
        sqlite3_stmt* byRowid = nullptr;
        sqlite3_prepare_v2(plain, "SELECT rowid, * FROM t WHERE rowid = ?1", -1, &byRowid, nullptr);
        InTurns("100 bookmark jumps (read every field)", [&] {
            for (const COleVariant& m : marks) {
                rs.SetBookmark(m);
                ReadAll(rs, 4);
            }
        }, [&] {
            for (long long r : rowids) {
                sqlite3_bind_int64(byRowid, 1, r);
                if (sqlite3_step(byRowid) == SQLITE_ROW)
                    ReadRow(byRowid);
                sqlite3_reset(byRowid);
            }
        }, 5);
        sqlite3_finalize(byRowid);
        sqlite3_close(plain);
        rs.Close();
        table.Close();
        db.Close();
        EncryptedCost(path, rows);
    } catch (CDaoException* e) {
        std::fprintf(stderr, "DAO error %ld: %s\n", e->m_pErrorInfo ? long(e->m_pErrorInfo->m_lErrorCode) : 0L,
                     e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription.ToUtf8().c_str() : "");
        e->Delete();
        return 1;
    }
    return Finish(path, folder);
}
