// What someone holding a copy of a database file gets from it: its bytes,
// whether it is a plain SQLite file, and what a plain SQLite reader makes of it.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

namespace SqliteFile {

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool StartsPlain(const std::string& bytes) { return bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0; }

// SQLITE_OK when a plain reader reads the file's schema.
inline int PlainReaderResult(const std::string& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

} // namespace SqliteFile
