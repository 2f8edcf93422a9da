// The same reads done with the plain SQLite C API, for the benchmarks that set
// a layer of the system beside the engine, and the verdict line of the goal:
// at most 1.2 times the plain time for the same work.
#pragma once

#include "BestOf.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

constexpr double kPlainGoal = 1.2;

// `select` ("SELECT ...") reading the row's key first, as the record set's own
// statement does: the plain side then does the same work, the key included.
inline std::string WithRowKey(const std::string& select, const char* key = "+rowid")
{
    constexpr size_t kSelect = 7; // "SELECT "
    return select.substr(0, kSelect) + key + ", " + select.substr(kSelect);
}

// The keys alone of `select` (one table, no sort): what the record set steps
// through past its first rows when it counts them or moves to the last.
inline std::string KeysOnly(const std::string& select)
{
    return "SELECT +rowid" + select.substr(select.find(" FROM "));
}

// A read-only connection of its own on the file, without a per-call mutex,
// as the layer's.
class PlainSqlite {
public:
    explicit PlainSqlite(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), sqlite3_errmsg(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~PlainSqlite() { sqlite3_close(m_db); }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    // Prepares `sql`, binds `key` (when given) to its parameter, reads every
    // field of up to `rows` rows (negative: all) and finalizes; the rows read.
    long Read(const std::string& sql, long rows, const long long* key = nullptr) const
    {
        sqlite3_stmt* st = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), m_db ? sqlite3_errmsg(m_db) : "no file");
            return -1;
        }
        if (key)
            sqlite3_bind_int64(st, 1, *key);
        long read = 0;
        for (; (rows < 0 || read < rows) && sqlite3_step(st) == SQLITE_ROW; ++read)
            ReadRow(st);
        sqlite3_finalize(st);
        return read;
    }

    static void ReadRow(sqlite3_stmt* st)
    {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_TEXT: (void)sqlite3_column_text(st, i); break;
            case SQLITE_FLOAT: (void)sqlite3_column_double(st, i); break;
            case SQLITE_BLOB: (void)sqlite3_column_blob(st, i); break;
            default: (void)sqlite3_column_int64(st, i); break;
            }
        }
    }

    // ReadKeys on this connection.
    long Keys(const std::string& keysSql, int width, std::vector<sqlite3_int64>& keys) const;

private:
    sqlite3* m_db = nullptr;
};

// The plain side of a keyset: the keys `keysSql` selects, `width` to a row,
// held as the set holds them, where the set reads its keys alone (counting,
// MoveLast, a sorted head). Answers the rows.
inline long ReadKeys(sqlite3* db, const std::string& keysSql, int width, std::vector<sqlite3_int64>& keys)
{
    keys.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, keysSql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int k = 0; k < width; ++k)
            keys.push_back(sqlite3_column_int64(st, k));
    sqlite3_finalize(st);
    return long(keys.size()) / width;
}

// Every field of the rows `first` to `last` (exclusive) of `keys`, each read by
// `rowSql` with its `width` keys bound, as the set reads a row it stands on.
inline void ReadRowsByKey(sqlite3* db, const char* rowSql, int width, const std::vector<sqlite3_int64>& keys, long first, long last)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, rowSql, -1, &st, nullptr);
    for (long row = first; row < last; ++row) {
        for (int k = 0; k < width; ++k)
            sqlite3_bind_int64(st, k + 1, keys[size_t(row * width + k)]);
        if (sqlite3_step(st) == SQLITE_ROW)
            PlainSqlite::ReadRow(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

inline long PlainSqlite::Keys(const std::string& keysSql, int width, std::vector<sqlite3_int64>& keys) const
{
    return ReadKeys(m_db, keysSql, width, keys);
}

// "what   layer x ms   plain y ms   ratio r   verdict met (goal 1.20)".
inline void PrintPlainVerdict(const char* what, double layer, double plain)
{
    const double ratio = plain > 0 ? layer / plain : 0.0;
    std::printf("%-40s layer %10.3f ms   plain SQLite %10.3f ms   ratio %5.2f   verdict %s (goal %.2f)\n", what, layer, plain,
                ratio, ratio <= kPlainGoal ? "met" : "NOT MET", kPlainGoal);
}
