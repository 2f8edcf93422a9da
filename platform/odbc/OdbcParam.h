// A value bound to an ODBC statement parameter, shaped for the column it meets.
#pragma once

#include "platform/odbc/LinkColumn.h"
#include "platform/odbc/LinkValue.h"
#include "platform/odbc/OdbcApi.h"

#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

struct OdbcParam {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    int64_t i = 0;
    double d = 0;
    unsigned char bit = 0;
    std::string s;
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN ind = 0;

    // For a write: the value as the column takes it (Boolean −1/0 → bit, an OLE date
    // → timestamp); anything else goes as its own type and the server judges it.
    static OdbcParam ForWrite(const LinkColumn& col, sqlite3_value* v);
    // For a pushed-down comparison: nullopt when the server could compare it otherwise
    // than SQLite would (the condition then stays local).
    static std::optional<OdbcParam> ForCompare(const LinkColumn& col, sqlite3_value* v);

    // A key value read from the source, to find its row again.
    static OdbcParam ForKey(const LinkColumn& col, const LinkValue& v);

    // Binds at position n; the object must outlive the execution.
    SQLRETURN Bind(SQLHSTMT st, SQLUSMALLINT n);
};

// Parameters keep their addresses while more are added.
using OdbcParams = std::deque<OdbcParam>;
