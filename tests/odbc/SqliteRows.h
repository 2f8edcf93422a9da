// Reading a local SQLite query back as text, for comparing whole results in one line.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

// Rows of a local query, cells joined by '|', Null as "<null>".
inline std::vector<std::string> SqliteRows(sqlite3* db, const std::string& sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            row += (i ? "|" : "") + (t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>"));
        }
        rows.push_back(row);
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rows;
}

// The query plan's details, one a line.
inline std::string SqlitePlan(sqlite3* db, const std::string& sql)
{
    std::string plan;
    for (const std::string& r : SqliteRows(db, "EXPLAIN QUERY PLAN " + sql))
        plan += r + "\n";
    return plan;
}
