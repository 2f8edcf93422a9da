/*
 * Answers catalog questions about an ODBC source over connections obtained from
 * OdbcConnection::Get. Tables come straight from the driver's SQLTables result, while columns and
 * primary keys are taken from what OdbcRemoteTable::Describe returns. The server kind is worked
 * out from text alone, without connecting.
 */
#include "platform/odbc/OdbcCatalog.h"

#include "platform/odbc/OdbcLibrary.h"
#include "platform/odbc/OdbcRemoteTable.h"

namespace {

// ODBC declares its input strings as non-const, hence the cast.
SQLCHAR* Arg(const char* s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s));
}

} // namespace

std::vector<OdbcTableInfo> ListOdbcTables(const CString& connect)
{
    auto conn = OdbcConnection::Get(connect);
    // Held until return, so it covers the whole fetch. The statement is declared later and is
    // therefore destroyed before the lock is released.
    std::lock_guard lock(conn->Mutex());
    OdbcStatement st(*conn);
    SQLRETURN rc = Odbc().SQLTables(st.Handle(), nullptr, 0, nullptr, 0, nullptr, 0, Arg("TABLE,VIEW"), SQL_NTS);
    st.Check(rc, "SQLTables");
    std::vector<OdbcTableInfo> out;
    // rc outlives the loop so that the normal end, SQL_NO_DATA, can be told from a failed fetch.
    while (SQL_SUCCEEDED(rc = Odbc().SQLFetch(st.Handle()))) {
        std::string owner, table, type;
        // In a SQLTables result, columns 2, 3 and 4 are the schema, table name and table type.
        st.GetText(2, owner);
        st.GetText(3, table);
        st.GetText(4, type);
        OdbcTableInfo t;
        t.owner = CString::FromUtf8(owner);
        t.table = CString::FromUtf8(table);
        t.name = owner.empty() ? t.table : t.owner + "." + t.table;
        t.view = type == "VIEW";
        out.push_back(std::move(t));
    }
    if (rc != SQL_NO_DATA)
        st.Check(rc, "SQLFetch");
    return out;
}

std::vector<LinkColumn> ListOdbcColumns(const CString& connect, const CString& table)
{
    auto conn = OdbcConnection::Get(connect);
    OdbcRemoteTable t = OdbcRemoteTable::Describe(*conn, table.ToUtf8());
    std::vector<LinkColumn> out;
    for (auto& c : t.columns)
        out.push_back(c.column);
    return out;
}

std::vector<CString> ListOdbcPrimaryKey(const CString& connect, const CString& table)
{
    auto conn = OdbcConnection::Get(connect);
    OdbcRemoteTable t = OdbcRemoteTable::Describe(*conn, table.ToUtf8());
    std::vector<CString> out;
    // primaryKey holds indexes into t.columns, and the names come out in its order, not in the
    // table's column order.
    for (int i : t.primaryKey)
        out.push_back(t.columns[size_t(i)].column.name);
    return out;
}

OdbcServerKind OdbcServerKindOf(const CString& connect, const CString& driverDescription)
{
    if (!OdbcConnectString::IsOdbc(connect))
        return OdbcServerKind::AccessFile;
    CString d = driverDescription;
    d.MakeLower();
    if (d.Find("sql server") >= 0) return OdbcServerKind::SqlServer;
    if (d.Find("oracle") >= 0) return OdbcServerKind::Oracle;
    if (d.Find("sybase") >= 0) return OdbcServerKind::Sybase;
    if (d.Find("db2") >= 0) return OdbcServerKind::Db2;
    return OdbcServerKind::Other;
}

void CloseOdbcConnections()
{
    OdbcConnection::CloseAll();
}
