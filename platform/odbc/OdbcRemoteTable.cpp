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

// The catalog's own spelling of a table: a server may fold the name it was
// asked for, and then knows the table only by its own.
struct CatalogName {
    std::string owner, name;
    bool operator==(const CatalogName&) const = default;
};

void ReadColumns(OdbcConnection& conn, const std::string* owner, const std::string& name,
                 std::vector<OdbcRemoteColumn>& out, std::vector<CatalogName>& tables)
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
        CatalogName table;
        st.GetText(2, table.owner);
        st.GetText(3, table.name);
        tables.push_back(table);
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

namespace {

[[noreturn]] void RefuseNamesDifferingInCase(const std::string& asked, const std::vector<CatalogName>& names)
{
    CString list;
    for (const CatalogName& n : names)
        list += (list.IsEmpty() ? "'" : CString::FromUtf8("、'")) + CString::FromUtf8(n.name) + "'";
    throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("表名 '") + CString::FromUtf8(asked)
                    + CString::FromUtf8("' 不明确：数据源中有只是大小写不同的表 ") + list);
}

// The columns of the one table the catalog answered with: the one spelt as
// asked, else the only one there is. Names that differ only in case are
// refused, naming them, rather than guessed.
void KeepOneTable(OdbcRemoteTable& t, std::vector<CatalogName>& tables)
{
    std::vector<CatalogName> distinct;
    for (const CatalogName& n : tables)
        if (std::find(distinct.begin(), distinct.end(), n) == distinct.end())
            distinct.push_back(n);
    auto chosen = std::find_if(distinct.begin(), distinct.end(), [&](const CatalogName& n) {
        return n.name == t.name && (t.owner.empty() || n.owner == t.owner);
    });
    if (chosen == distinct.end() && distinct.size() == 1)
        chosen = distinct.begin();
    if (chosen == distinct.end())
        RefuseNamesDifferingInCase(t.name, distinct);
    const CatalogName keep = *chosen;
    std::vector<OdbcRemoteColumn> columns;
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (tables[i] == keep)
            columns.push_back(std::move(t.columns[i]));
    t.columns = std::move(columns);
    t.name = keep.name;
    if (!t.owner.empty())
        t.owner = keep.owner;
}

// The catalog's tables (and views) whose owner and name equal the asked ones
// but for the case of their letters: a server folds unquoted names.
std::vector<CatalogName> TablesNamedIgnoringCase(OdbcConnection& conn, const std::string& owner, const std::string& name)
{
    OdbcStatement st(conn);
    SQLRETURN rc = Odbc().SQLTables(st.Handle(), nullptr, 0, nullptr, 0, nullptr, 0, Arg("TABLE,VIEW"), SQL_NTS);
    st.Check(rc, "SQLTables");
    std::vector<CatalogName> found;
    while (SQL_SUCCEEDED(rc = Odbc().SQLFetch(st.Handle()))) {
        CatalogName n;
        st.GetText(2, n.owner);
        st.GetText(3, n.name);
        if (Lower(n.name) == Lower(name) && (owner.empty() || Lower(n.owner) == Lower(owner)))
            found.push_back(n);
    }
    if (rc != SQL_NO_DATA)
        st.Check(rc, "SQLFetch");
    return found;
}

void ReadTable(OdbcConnection& conn, OdbcRemoteTable& t, std::vector<CatalogName>& tables)
{
    tables.clear();
    t.columns.clear();
    ReadColumns(conn, t.owner.empty() ? nullptr : &t.owner, t.name, t.columns, tables);
}

} // namespace

OdbcRemoteTable OdbcRemoteTable::Describe(OdbcConnection& conn, const std::string& qualified)
{
    std::lock_guard lock(conn.Mutex());
    OdbcRemoteTable t;
    std::vector<CatalogName> tables;
    size_t dot = qualified.find('.');
    if (dot != std::string::npos) {
        t.owner = qualified.substr(0, dot);
        t.name = qualified.substr(dot + 1);
        ReadTable(conn, t, tables);
    }
    if (t.columns.empty()) {
        // A bare name, or a name holding a dot of its own.
        t.owner.clear();
        t.name = qualified;
        ReadTable(conn, t, tables);
    }
    // A server that folded the name knows the table only by its own spelling.
    auto byFoldedName = [&](const std::string& owner, const std::string& name) {
        const std::vector<CatalogName> folded = TablesNamedIgnoringCase(conn, owner, name);
        if (folded.size() > 1)
            RefuseNamesDifferingInCase(name, folded);
        if (folded.size() == 1) {
            t.owner = owner.empty() ? std::string() : folded[0].owner;
            t.name = folded[0].name;
            ReadTable(conn, t, tables);
        }
    };
    if (t.columns.empty() && dot != std::string::npos)
        byFoldedName(qualified.substr(0, dot), qualified.substr(dot + 1));
    if (t.columns.empty())
        byFoldedName(std::string(), qualified);
    if (t.columns.empty())
        throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("找不到表 '") + CString::FromUtf8(qualified) + "'");
    KeepOneTable(t, tables);
    ReadPrimaryKey(conn, t);
    return t;
}

std::string OdbcRemoteTable::SqlName(const OdbcConnection& conn) const
{
    return owner.empty() ? conn.Quote(name) : conn.Quote(owner) + "." + conn.Quote(name);
}
