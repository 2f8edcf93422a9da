#include "platform/odbc/OdbcRemoteTable.h"

#include "platform/odbc/OdbcLibrary.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

SQLCHAR* Arg(const std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

void ReadColumns(OdbcConnection& conn, const std::string* owner, const std::string& name,
                 std::vector<OdbcRemoteColumn>& out)
{
    OdbcStatement st(conn);
    // Names are taken literally, never as search patterns.
    Odbc().SQLSetStmtAttr(st.Handle(), SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0);
    SQLRETURN rc = Odbc().SQLColumns(st.Handle(), nullptr, 0,
                              owner ? Arg(*owner) : nullptr, owner ? SQL_NTS : 0,
                              Arg(name), SQL_NTS, nullptr, 0);
    st.Check(rc, "SQLColumns");
    while (SQL_SUCCEEDED(rc = Odbc().SQLFetch(st.Handle()))) {
        std::string colName, typeName, text;
        st.GetText(4, colName);
        st.GetText(6, typeName);
        int sqlType = st.GetText(5, text) ? std::atoi(text.c_str()) : 0;
        long size = st.GetText(7, text) ? std::atol(text.c_str()) : 0;
        int digits = st.GetText(9, text) ? std::atoi(text.c_str()) : 0;
        int nullable = st.GetText(11, text) ? std::atoi(text.c_str()) : SQL_NULLABLE;
        OdbcRemoteColumn c;
        c.column = MapOdbcColumn(sqlType, typeName, size, digits);
        c.column.name = CString::FromUtf8(colName);
        c.column.required = nullable == SQL_NO_NULLS;
        c.nameUtf8 = colName;
        c.sqlType = sqlType;
        out.push_back(std::move(c));
    }
    if (rc != SQL_NO_DATA)
        st.Check(rc, "SQLFetch");
}

void ReadPrimaryKey(OdbcConnection& conn, OdbcRemoteTable& t)
{
    OdbcStatement st(conn);
    SQLRETURN rc = Odbc().SQLPrimaryKeys(st.Handle(), nullptr, 0,
                                  t.owner.empty() ? nullptr : Arg(t.owner), t.owner.empty() ? 0 : SQL_NTS,
                                  Arg(t.name), SQL_NTS);
    if (!SQL_SUCCEEDED(rc))
        return; // a driver without primary keys: the link is read-only
    std::vector<std::pair<int, int>> keyed; // (KEY_SEQ, column index)
    while (SQL_SUCCEEDED(Odbc().SQLFetch(st.Handle()))) {
        std::string col, seq;
        st.GetText(4, col);
        st.GetText(5, seq);
        for (size_t i = 0; i < t.columns.size(); ++i)
            if (t.columns[i].nameUtf8 == col)
                keyed.emplace_back(std::atoi(seq.c_str()), int(i));
    }
    std::sort(keyed.begin(), keyed.end());
    for (auto& k : keyed) {
        t.primaryKey.push_back(k.second);
        t.columns[size_t(k.second)].column.required = true; // some drivers call key columns nullable
    }
}

} // namespace

LinkColumn MapOdbcColumn(int sqlType, const std::string& typeName, long columnSize, int decimalDigits)
{
    LinkColumn c;
    c.sourceType = CString::FromUtf8(typeName);
    std::string tn = Lower(typeName);
    auto set = [&c](int type, long size) { c.daoType = type; c.size = size; };
    if (tn == "bool" || tn == "boolean" || sqlType == SQL_BIT) {
        set(LinkType::Boolean, 1);
    } else if (tn == "money" || tn == "smallmoney") {
        set(LinkType::Currency, 8);
    } else {
        switch (sqlType) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
            if (columnSize > 0 && columnSize <= 255)
                set(LinkType::Text, columnSize);
            else
                set(LinkType::Memo, 0);
            break;
        case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR:
            set(LinkType::Memo, 0);
            break;
        case SQL_INTEGER: set(LinkType::Long, 4); break;
        case SQL_SMALLINT: set(LinkType::Integer, 2); break;
        case SQL_TINYINT: set(LinkType::Byte, 1); break;
        case SQL_REAL: set(LinkType::Single, 4); break;
        case SQL_FLOAT: case SQL_DOUBLE: set(LinkType::Double, 8); break;
        case SQL_BIGINT:
            set(LinkType::Decimal, 16);
            c.precision = 19;
            break;
        case SQL_NUMERIC: case SQL_DECIMAL:
            set(LinkType::Decimal, 16);
            c.precision = int(std::clamp(columnSize, 1L, 28L));
            c.scale = std::clamp(decimalDigits, 0, c.precision);
            break;
        case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP:
        case SQL_DATE: case SQL_TIME: case SQL_TIMESTAMP:
            set(LinkType::Date, 8);
            break;
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY:
            set(LinkType::LongBinary, 0);
            break;
        case SQL_GUID: set(LinkType::Text, 38); break;
        default: set(LinkType::Text, 255); break;
        }
    }
    return c;
}

OdbcRemoteTable OdbcRemoteTable::Describe(OdbcConnection& conn, const std::string& qualified)
{
    std::lock_guard lock(conn.Mutex());
    OdbcRemoteTable t;
    size_t dot = qualified.find('.');
    if (dot != std::string::npos) {
        t.owner = qualified.substr(0, dot);
        t.name = qualified.substr(dot + 1);
        ReadColumns(conn, &t.owner, t.name, t.columns);
    }
    if (t.columns.empty()) {
        // A bare name, or a name holding a dot of its own.
        t.owner.clear();
        t.name = qualified;
        ReadColumns(conn, nullptr, t.name, t.columns);
    }
    if (t.columns.empty())
        throw OdbcError(OdbcCode::TableNotFound, "找不到表 '" + CString::FromUtf8(qualified) + "'");
    ReadPrimaryKey(conn, t);
    return t;
}

std::string OdbcRemoteTable::SqlName(const OdbcConnection& conn) const
{
    return owner.empty() ? conn.Quote(name) : conn.Quote(owner) + "." + conn.Quote(name);
}
