/*
 * Turns SQLite values and stored key values into ODBC input parameters and binds them to a
 * statement. ForWrite, ForCompare and ForKey each pick a C type, an SQL type and a size from the
 * column's type and the value's own kind, using the small builders in the anonymous namespace.
 * ForWrite and ForKey yield a parameter for any kind of value, whereas ForCompare may yield none.
 * Bind then hands the driver pointers into the chosen OdbcParam, so the object must exist in its
 * final place before Bind is called.
 */
#include "platform/odbc/OdbcParam.h"

#include "platform/odbc/OdbcLibrary.h"

#include <cmath>

namespace {

OdbcParam Null()
{
    OdbcParam p;
    p.ind = SQL_NULL_DATA;
    p.columnSize = 1;
    return p;
}

OdbcParam Int(int64_t v)
{
    OdbcParam p;
    p.cType = SQL_C_SBIGINT;
    p.sqlType = SQL_BIGINT;
    p.columnSize = 19;
    p.i = v;
    return p;
}

OdbcParam Real(double v)
{
    OdbcParam p;
    p.cType = SQL_C_DOUBLE;
    p.sqlType = SQL_DOUBLE;
    p.columnSize = 15;
    p.d = v;
    return p;
}

OdbcParam Text(const unsigned char* t, int n)
{
    OdbcParam p;
    p.s.assign(reinterpret_cast<const char*>(t), size_t(n));
    p.ind = SQLLEN(p.s.size());
    // An empty string still declares size 1, because ODBC drivers may reject a zero column size;
    // the zero length travels in ind instead.
    p.columnSize = p.s.empty() ? 1 : p.s.size();
    return p;
}

OdbcParam Bytes(const void* b, int n)
{
    OdbcParam p;
    p.cType = SQL_C_BINARY;
    p.sqlType = SQL_LONGVARBINARY;
    p.s.assign(static_cast<const char*>(b), size_t(n));
    p.ind = SQLLEN(p.s.size());
    p.columnSize = p.s.empty() ? 1 : p.s.size();
    return p;
}

OdbcParam Bit(bool v)
{
    OdbcParam p;
    p.cType = SQL_C_BIT;
    p.sqlType = SQL_BIT;
    p.columnSize = 1;
    p.bit = v ? 1 : 0;
    return p;
}

// Gives nothing when OleDateToParts cannot split the number. ForWrite and ForKey then fall back to
// sending the plain double, while ForCompare passes the empty result on.
std::optional<OdbcParam> Timestamp(double ole)
{
    int y, mo, d, h, mi;
    double sec;
    if (!OleDateToParts(ole, y, mo, d, h, mi, sec))
        return std::nullopt;
    OdbcParam p;
    p.cType = SQL_C_TYPE_TIMESTAMP;
    p.sqlType = SQL_TYPE_TIMESTAMP;
    // Room for "yyyy-mm-dd hh:mm:ss.fff", which is 23 characters with three fractional digits.
    p.columnSize = 23;
    p.digits = 3;
    p.ts.year = SQLSMALLINT(y);
    p.ts.month = SQLUSMALLINT(mo);
    p.ts.day = SQLUSMALLINT(d);
    p.ts.hour = SQLUSMALLINT(h);
    p.ts.minute = SQLUSMALLINT(mi);
    p.ts.second = SQLUSMALLINT(int(sec));
    // ODBC counts the fraction in billionths of a second, so 12.25 seconds gives second 12 and
    // fraction 250000000.
    p.ts.fraction = SQLUINTEGER(std::lround((sec - std::floor(sec)) * 1000.0)) * 1000000u;
    return p;
}

bool IsNumber(sqlite3_value* v)
{
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

OdbcParam Natural(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Int(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Real(sqlite3_value_double(v));
    case SQLITE_BLOB: return Bytes(sqlite3_value_blob(v), sqlite3_value_bytes(v));
    case SQLITE_NULL: return Null();
    default: return Text(sqlite3_value_text(v), sqlite3_value_bytes(v));
    }
}

bool IsTextual(int daoType)
{
    return daoType == LinkType::Text || daoType == LinkType::Memo;
}

} // namespace

OdbcParam OdbcParam::ForWrite(const LinkColumn& col, sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return Null();
    // Any nonzero number is written as 1, so -1 and 2 both become true; text in a Boolean column
    // falls through to Natural.
    if (col.daoType == LinkType::Boolean && IsNumber(v))
        return Bit(sqlite3_value_double(v) != 0);
    if (col.daoType == LinkType::Date && IsNumber(v))
        if (auto ts = Timestamp(sqlite3_value_double(v)))
            return *ts;
    if (IsTextual(col.daoType) && IsNumber(v))
        return Text(sqlite3_value_text(v), sqlite3_value_bytes(v));
    if (col.daoType == LinkType::Decimal && sqlite3_value_type(v) == SQLITE_TEXT) {
        // Digits beyond a double's, as text the server reads as its number.
        OdbcParam p = Text(sqlite3_value_text(v), sqlite3_value_bytes(v));
        p.sqlType = SQL_NUMERIC;
        // With a declared precision of 10 and scale 2, "123.45" is sent as size 10 with 2 digits;
        // without a precision the size is the text's byte length, 6.
        p.columnSize = SQLULEN(col.precision > 0 ? col.precision : p.s.size());
        p.digits = SQLSMALLINT(col.scale);
        return p;
    }
    return Natural(v);
}

// An empty result means the value has no server-side form that compares as SQLite would. NULL and
// blob values give that for every column type.
std::optional<OdbcParam> OdbcParam::ForCompare(const LinkColumn& col, sqlite3_value* v)
{
    int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL || t == SQLITE_BLOB)
        return std::nullopt;
    switch (col.daoType) {
    case LinkType::Text:
    case LinkType::Memo:
        // SQLite compares a text column with the number's text.
        return Text(sqlite3_value_text(v), sqlite3_value_bytes(v));
    case LinkType::Boolean:
        if (!IsNumber(v))
            return std::nullopt;
        // Only exact −1/0 (or 1) mean a truth value; other numbers match nothing in SQLite.
        if (double x = sqlite3_value_double(v); x == 0 || x == -1 || x == 1)
            return Bit(x != 0);
        return std::nullopt;
    case LinkType::Date:
        // Text against a date column is refused, since only numbers can be turned into a
        // timestamp.
        return IsNumber(v) ? Timestamp(sqlite3_value_double(v)) : std::nullopt;
    case LinkType::LongBinary:
        return std::nullopt;
    default:
        if (!IsNumber(v))
            return std::nullopt; // SQLite orders numbers before text; leave it local
        return t == SQLITE_INTEGER ? Int(sqlite3_value_int64(v)) : Real(sqlite3_value_double(v));
    }
}

// Works from a LinkValue rather than a live sqlite3_value, and follows ForWrite for Boolean
// integers and Date reals. Other kinds are sent by their stored kind, whatever the column type.
OdbcParam OdbcParam::ForKey(const LinkColumn& col, const LinkValue& v)
{
    switch (v.kind) {
    case LinkValue::Kind::Null: return Null();
    case LinkValue::Kind::Integer: return col.daoType == LinkType::Boolean ? Bit(v.i != 0) : Int(v.i);
    case LinkValue::Kind::Real:
        if (col.daoType == LinkType::Date)
            if (auto ts = Timestamp(v.r))
                return *ts;
        return Real(v.r);
    case LinkValue::Kind::Blob: return Bytes(v.s.data(), int(v.s.size()));
    default: return Text(reinterpret_cast<const unsigned char*>(v.s.data()), int(v.s.size()));
    }
}

// The driver reads the value and ind through these pointers at execution, not here. The OdbcParam
// must therefore stay alive, unmoved and unchanged until the statement has run; growing a vector
// that holds bound parameters would leave the pointers dangling.
SQLRETURN OdbcParam::Bind(SQLHSTMT st, SQLUSMALLINT n)
{
    SQLPOINTER value = nullptr;
    SQLLEN bufLen = 0;
    switch (cType) {
    case SQL_C_SBIGINT: value = &i; break;
    case SQL_C_DOUBLE: value = &d; break;
    case SQL_C_BIT: value = &bit; break;
    case SQL_C_TYPE_TIMESTAMP: value = &ts; break;
    default:
        value = const_cast<char*>(s.data());
        bufLen = SQLLEN(s.size());
        break;
    }
    // A null ignores the member types and goes out as a one-character VARCHAR with no buffer; ind
    // alone marks it as null.
    if (ind == SQL_NULL_DATA)
        return Odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &ind);
    return Odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, cType, sqlType, columnSize, digits, value, bufLen, &ind);
}
