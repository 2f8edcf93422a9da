// The transfer engine copying a table of 100,000 records (default) into an
// empty table of another SQLite database, triggers off, each value through
// the conversion of its field; printed beside the same work done with the
// plain SQLite C API (the rows counted first, as the engine counts them for
// its progress and its report, then each row read from the source with the
// key the engine's record set reads and inserted into the target by a
// prepared INSERT, in one transaction), with
// the verdict of the goal of at most 1.2 times. Printed, not judged: the
// plain copy without the count, and an INSERT … SELECT of the same rows (the
// engine's own copy). Best of three: in each turn the sides copy into fresh
// tables, taking turns at going first. The copies must agree.
// Usage: DataTransferBenchmark [rows] [chinese]
//   chinese: the names in Chinese characters (GBK's two-byte ones) and not ASCII.
#include "PlainSqlite.h"
#include "project/DataXch.h"
#include "platform/core/String.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetFunctions.h"

#include <sqlite3.h>

#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

constexpr int kTurns = 3;

void MakeTable(CDaoDatabase& db, const char* name)
{
    CDaoTableDef td(&db);
    td.Create(name);
    td.CreateField("id", dbLong, 4);
    td.CreateField("name", dbText, 30);
    td.CreateField("price", dbCurrency, 8);
    td.CreateField("qty", dbDouble, 8);
    td.Append();
}

// The rows a copy of the whole table reads: -1 on failure.
long CountSource(sqlite3* db, const char* from)
{
    sqlite3_stmt* count = nullptr;
    long n = -1;
    if (sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM src.") + from).c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        n = long(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    return n;
}

// Row by row, each row's key read and each field's value bound as read;
// with `counted`, no more rows than the count taken first.
bool CopyRowByRow(const std::string& source, const std::string& target, const char* from, const char* to, bool counted)
{
    sqlite3* db = nullptr;
    // Without a per-call mutex, as the layer's connections.
    sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The tables' checks call the engine's own functions and collation.
    jet::RegisterCollation(db);
    jet::RegisterFunctions(db);
    bool ok = sqlite3_exec(db, ("ATTACH '" + source + "' AS src").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    const long rows = ok && counted ? CountSource(db, from) : LONG_MAX;
    ok = ok && rows >= 0;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    ok = ok && sqlite3_prepare_v2(db, (std::string("SELECT rowid, id, name, price, qty FROM src.") + from).c_str(), -1, &read, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + to + "(id, name, price, qty) VALUES (?1, ?2, ?3, ?4)").c_str(),
                                  -1, &write, nullptr) == SQLITE_OK;
    int rc = SQLITE_ERROR;
    int64_t lastKey = INT64_MIN;
    for (long n = 0; ok && n < rows && (rc = sqlite3_step(read)) == SQLITE_ROW; ++n) {
        // The walk of a table comes in its keys' order.
        const int64_t key = sqlite3_column_int64(read, 0);
        if (key <= lastKey)
            break;
        lastKey = key;
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i + 1));
        ok = sqlite3_step(write) == SQLITE_DONE;
        sqlite3_reset(write);
    }
    ok = ok && (rc == SQLITE_DONE || (counted && rc == SQLITE_ROW));
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "row by row: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

long CountRows(const std::string& path, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM ") + table).c_str(), -1, &st, nullptr);
    const long n = sqlite3_step(st) == SQLITE_ROW ? long(sqlite3_column_int64(st, 0)) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool chinese = argc > 2 && std::string(argv[2]) == "chinese";
    const std::string namePrefix = chinese ? "名称 " : "name ";
    // In memory: the disk's flushes at each side's commit and close, alike
    // in number but as slow as other work keeps the disk, stay out of both.
    char folder[] = "/dev/shm/QelXchBenchXXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string source = std::string(folder) + "/source.mdb";
    const std::string target = std::string(folder) + "/target.mdb";
    {
        CDaoDatabase db;
        db.Create(source.c_str());
        MakeTable(db, "s");
        db.m_pWorkspace->BeginTrans();
        for (int i = 0; i < rows; ++i)
            db.Execute(CString::FromUtf8("INSERT INTO s VALUES (" + std::to_string(i) + ", '" + namePrefix +
                                         std::to_string(i) + "', " + std::to_string(i % 1000) + ".25, " +
                                         std::to_string(i) + ".5)"));
        db.m_pWorkspace->CommitTrans();
        db.Close();
        CDaoDatabase t;
        t.Create(target.c_str());
        for (int turn = 0; turn < kTurns; ++turn) {
            MakeTable(t, ("t" + std::to_string(turn)).c_str());
            MakeTable(t, ("byrow" + std::to_string(turn)).c_str());
            MakeTable(t, ("bare" + std::to_string(turn)).c_str());
        }
        MakeTable(t, "plain");
        t.Close();
    }

    const CStringArray fields = [] {
        CStringArray f;
        for (const char* n : {"id", "name", "price", "qty"})
            f.Add(n);
        return f;
    }();
    CStringArray rules;
    rules.SetSize(fields.GetSize());
    bool agree = true;
    const auto copied = [&](const std::string& table, long reported, bool ok) {
        const long count = CountRows(target, table.c_str());
        if (!ok || reported != rows || count != rows) {
            std::printf("  disagree: %s: result %d, added %ld, copied %ld\n", table.c_str(), int(ok), reported, count);
            agree = false;
        }
    };
    double engine = 1e300, byRow = 1e300, bare = 1e300;
    for (int turn = 0; turn < kTurns; ++turn) {
        const std::string suffix = std::to_string(turn);
        const std::string engineTable = "t" + suffix, byRowTable = "byrow" + suffix, bareTable = "bare" + suffix;
        const auto byEngine = [&] {
            int added = 0, matched = 0;
            CString message;
            // Closed before the files go, so that no -wal or -shm is left behind.
            CDataXch xch;
            const int ok = xch.TransferTable(target.c_str(), source.c_str(), "", "", engineTable.c_str(), "s", "", "",
                                             fields, fields, "", rules, &added, message, &matched, nullptr, nullptr,
                                             nullptr);
            if (!ok)
                std::printf("  engine: %s\n", message.ToUtf8().c_str());
            if (matched != rows)
                std::printf("  engine: %d records matched\n", matched);
            return std::pair<bool, long>(ok != 0 && matched == rows, added);
        };
        std::pair<bool, long> engineResult;
        bool byRowOk = false, bareOk = false;
        // Each starts on a settled heap; who goes first changes from turn to turn.
        const std::function<void()> sides[] = {
            [&] {
                SettleHeap();
                engine = std::min(engine, Time([&] { engineResult = byEngine(); }, 1));
            },
            [&] {
                SettleHeap();
                byRow = std::min(byRow, Time([&] { byRowOk = CopyRowByRow(source, target, "s", byRowTable.c_str(), true); }, 1));
            },
            [&] {
                SettleHeap();
                bare = std::min(bare, Time([&] { bareOk = CopyRowByRow(source, target, "s", bareTable.c_str(), false); }, 1));
            },
        };
        const int nSides = int(std::size(sides));
        for (int k = 0; k < nSides; ++k)
            sides[(turn + k) % nSides]();
        copied(engineTable, engineResult.second, engineResult.first);
        copied(byRowTable, byRowOk ? rows : 0, byRowOk);
        copied(bareTable, bareOk ? rows : 0, bareOk);
    }

    sqlite3* db = nullptr;
    sqlite3_open(target.c_str(), &db);
    const double plain = Time([&] {
        sqlite3_exec(db, ("ATTACH '" + source + "' AS src").c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO plain SELECT * FROM src.s", nullptr, nullptr, nullptr);
    }, 1);
    sqlite3_close(db);
    copied("plain", rows, true);

    std::printf("%-40s engine %10.3f ms   INSERT ... SELECT %10.3f ms   ratio %6.2f\n", "transfer of the rows", engine, plain,
                plain > 0 ? engine / plain : 0.0);
    std::printf("%-40s engine %10.3f ms   not counted first %10.3f ms   ratio %6.2f\n", "transfer of the rows", engine, bare,
                bare > 0 ? engine / bare : 0.0);
    PrintPlainVerdict("transfer of the rows, counted, row by row", engine, byRow);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return agree ? 0 : 1;
}
