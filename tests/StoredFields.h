// The fields of records as the SQLite file itself holds them, read on a
// connection of its own: each one's storage class with its exact value, so
// that two reads compare equal only when not a bit of the value changed (a
// real that lost a decimal, an integer stored again as a real).
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Bytes as StoredFields shows a blob: "blob 0a0b".
inline std::string StoredBlob(const std::vector<unsigned char>& bytes)
{
    std::string text = "blob ";
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        text += hex;
    }
    return text;
}

// One field of the statement's current row: "integer 7", "real 1.239
// (3ff3d2f1a9fbe76d)", "text '甲'", "blob 0a0b", "null".
inline std::string StoredField(sqlite3_stmt* statement, int i)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return "integer " + std::to_string(sqlite3_column_int64(statement, i));
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, i);
        unsigned long long bits = 0;
        static_assert(sizeof bits == sizeof value);
        std::memcpy(&bits, &value, sizeof bits);
        char text[64];
        std::snprintf(text, sizeof text, "real %.17g (%016llx)", value, bits);
        return text;
    }
    case SQLITE_TEXT:
        return std::string("text '") + reinterpret_cast<const char*>(sqlite3_column_text(statement, i)) + "'";
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement, i));
        return StoredBlob(std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(statement, i)));
    }
    default:
        return "null";
    }
}

// Every row of `utf8Sql` as the SQLite file holds it, read on a connection
// of its own, each row its fields as StoredField gives them; one row saying
// what failed when the statement cannot run.
inline std::vector<std::vector<std::string>> StoredRows(const std::string& utf8Path, const char* utf8Sql)
{
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    if (sqlite3_open_v2(utf8Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {{"cannot open " + utf8Path}};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, utf8Sql, -1, &statement, nullptr) != SQLITE_OK)
        rows.push_back({std::string("cannot read: ") + sqlite3_errmsg(db)});
    else
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> fields;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                fields.push_back(StoredField(statement, i));
            rows.push_back(std::move(fields));
        }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The fields of the first row of `utf8Sql`, one entry per column; "no
// record" without one, one entry saying what failed when the statement cannot run.
inline std::vector<std::string> StoredFields(const std::string& utf8Path, const char* utf8Sql)
{
    std::vector<std::vector<std::string>> rows = StoredRows(utf8Path, utf8Sql);
    return rows.empty() ? std::vector<std::string>{"no record"} : std::move(rows.front());
}

// The indexes of the fields whose stored values differ; every index when the
// records have not the same number of fields.
inline std::vector<size_t> ChangedFields(const std::vector<std::string>& before,
                                         const std::vector<std::string>& after)
{
    std::vector<size_t> changed;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.size() != after.size() || before[i] != after[i])
            changed.push_back(i);
    return changed;
}
