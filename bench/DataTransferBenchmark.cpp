// The transfer engine copying a table of 100,000 records (default) into an
// empty table of another SQLite database, triggers off, each value through
// the conversion of its field; printed beside the same work done with the
// plain SQLite C API (each row read from the source and inserted into the
// target by a prepared INSERT, in one transaction), with the verdict of the
// goal of at most 1.3 times, and beside an INSERT … SELECT of the same rows
// (the engine's own copy, not the same work). The copies must agree.
// Usage: DataTransferBenchmark [rows]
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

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

// Row by row, each field's value bound as read.
bool CopyRowByRow(const std::string& source, const std::string& target, const char* from, const char* to)
{
    sqlite3* db = nullptr;
    sqlite3_open(target.c_str(), &db);
    // The tables' checks call the engine's own functions and collation.
    jet::RegisterCollation(db);
    jet::RegisterFunctions(db);
    bool ok = sqlite3_exec(db, ("ATTACH '" + source + "' AS src").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    ok = ok && sqlite3_prepare_v2(db, (std::string("SELECT id, name, price, qty FROM src.") + from).c_str(), -1, &read, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + to + "(id, name, price, qty) VALUES (?1, ?2, ?3, ?4)").c_str(),
                                  -1, &write, nullptr) == SQLITE_OK;
    int rc = SQLITE_ERROR;
    while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        for (int i = 0; i < 4; ++i)
            sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
        ok = sqlite3_step(write) == SQLITE_DONE;
        sqlite3_reset(write);
    }
    ok = ok && rc == SQLITE_DONE;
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
    char folder[] = "/tmp/QelXchBenchXXXXXX";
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
            db.Execute(("INSERT INTO s VALUES (" + std::to_string(i) + ", 'name " + std::to_string(i) + "', " +
                        std::to_string(i % 1000) + ".25, " + std::to_string(i) + ".5)").c_str());
        db.m_pWorkspace->CommitTrans();
        db.Close();
        CDaoDatabase t;
        t.Create(target.c_str());
        MakeTable(t, "t");
        MakeTable(t, "plain");
        MakeTable(t, "byrow");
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
    int added = 0, matched = 0, ok = 0;
    CString message;
    auto t0 = Clock::now();
    {
        // Closed before the files go, so that no -wal or -shm is left behind.
        CDataXch xch;
        ok = xch.TransferTable(target.c_str(), source.c_str(), "", "", "t", "s", "", "", fields, fields, "", rules,
                               &added, message, &matched, nullptr, nullptr, nullptr);
    }
    const double engine = Since(t0);

    sqlite3* db = nullptr;
    sqlite3_open(target.c_str(), &db);
    t0 = Clock::now();
    sqlite3_exec(db, ("ATTACH '" + source + "' AS src").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO plain SELECT * FROM src.s", nullptr, nullptr, nullptr);
    const double plain = Since(t0);
    sqlite3_close(db);

    t0 = Clock::now();
    const bool byRowOk = CopyRowByRow(source, target, "s", "byrow");
    const double byRow = Since(t0);

    std::printf("%-40s engine %10.3f ms   INSERT ... SELECT %10.3f ms   ratio %6.2f\n", "transfer of the rows", engine, plain,
                plain > 0 ? engine / plain : 0.0);
    PrintPlainVerdict("transfer of the rows, row by row", engine, byRow);
    const long copied = CountRows(target, "t"), plainRows = CountRows(target, "plain"), byRowRows = CountRows(target, "byrow");
    const bool agree = ok && byRowOk && added == rows && copied == rows && plainRows == rows && byRowRows == rows;
    if (!agree)
        std::printf("  disagree: result %d, added %d, copied %ld, plain %ld, row by row %ld %s\n", ok, added, copied, plainRows,
                    byRowRows, message.ToUtf8().c_str());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return agree ? 0 : 1;
}
