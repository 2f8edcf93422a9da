// What the benchmarks over a large table share: the table t(id, name, amount)
// of numbered rows, indexed by id.
#pragma once

#include "BestOf.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

// A new database at `path` with t(id, name, amount) of `rows` rows.
inline void FillNumberedTable(const std::string& path, int rows)
{
    CDaoDatabase db;
    db.Create(path.c_str());
    CDaoTableDef td(&db);
    td.Create("t");
    td.CreateField("id", dbLong, 4, 0);
    td.CreateField("name", dbText, 50, 0);
    td.CreateField("amount", dbDouble, 8, 0);
    td.Append();
    sqlite3* h = db.Connection()->Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO t(id, name, amount) VALUES (?1, ?2, ?3)", -1, &ins, nullptr);
    char name[32];
    for (int i = 1; i <= rows; ++i) {
        std::snprintf(name, sizeof name, "name %07d", i);
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, i * 0.25);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(h, "CREATE INDEX t_id ON t(id)", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    db.Close();
}
