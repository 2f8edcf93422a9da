#include "platform/odbc/ServerTableLock.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLibrary.h"
#include "platform/odbc/OdbcParam.h"
#include "platform/odbc/OdbcRemoteTable.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// The table's key: a fixed tag in the high half, the table's object id in the
// low. Advisory locks count per database, where object ids are unique: one key
// per table. An application's own single keys are ids or counters, far below
// 2^32 in practice, and its pairs of integers are keys of another kind: none
// meets these. A name the server no longer knows gives no key (NULL).
#define TABLE_KEY "(CAST(1702259058 AS bigint) << 32 | CAST(CAST(to_regclass(CAST(? AS text)) AS oid) AS bigint))"

// 1: held on this session; 0: another session holds the table; -1: no such table.
constexpr char kTake[] = "SELECT CASE WHEN k IS NULL THEN -1 WHEN pg_try_advisory_lock(k) THEN 1 ELSE 0 END"
                         " FROM (SELECT " TABLE_KEY " AS k) AS t";
// 1 while another session holds the table. Anybody else's shared hold would
// be taken beside it, and it is given back at once.
constexpr char kHeldElsewhere[] =
    "SELECT CASE WHEN k IS NULL THEN 0"
    " WHEN pg_try_advisory_lock_shared(k) THEN 1 - CAST(pg_advisory_unlock_shared(k) AS integer) ELSE 1 END"
    " FROM (SELECT " TABLE_KEY " AS k) AS t";
// A hold's session holds nothing else.
constexpr char kRelease[] = "SELECT pg_advisory_unlock_all()";

#undef TABLE_KEY

// The table's name as the server reads it, quoted, by connect text and name:
// writes ask for it record after record, and finding it takes catalog calls.
std::string ServerName(OdbcConnection& conn, const CString& connect, const std::string& table)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    const std::string key = connect.ToUtf8() + '\x1f' + table;
    {
        std::lock_guard lock(mutex);
        const auto found = names.find(key);
        if (found != names.end())
            return found->second;
    }
    const std::string name = OdbcRemoteTable::Describe(conn, table).SqlName(conn);
    std::lock_guard lock(mutex);
    return names.emplace(key, name).first->second;
}

// The first column of the one row `sql` gives with `name` for its parameter.
int AskAbout(OdbcConnection& conn, const char* sql, const std::string& name)
{
    std::lock_guard lock(conn.Mutex());
    OdbcStatement st(conn);
    const SQLHSTMT h = st.Handle();
    st.Check(Odbc().SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS), "SQLPrepare");
    OdbcParam param;
    param.s = name;
    param.ind = SQLLEN(name.size());
    param.columnSize = SQLULEN(name.size());
    st.Check(param.Bind(h, 1), "SQLBindParameter");
    st.Check(Odbc().SQLExecute(h), "SQLExecute");
    st.Check(Odbc().SQLFetch(h), "SQLFetch");
    std::string value;
    if (!st.GetText(1, value) || value.empty() || value.find_first_not_of("-0123456789") != std::string::npos)
        throw OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8("服务器没有回答数据表是否被占用。"));
    return std::atoi(value.c_str());
}

} // namespace

ServerTableLock::Outcome ServerTableLock::Take(const CString& connect, const std::string& table,
                                               std::unique_ptr<ServerTableLock>& lock)
{
    const auto shared = OdbcConnection::Get(connect);
    if (!shared->IsPostgreSql())
        return Outcome::NotPossible;
    const std::string name = ServerName(*shared, connect, table);
    std::unique_ptr<OdbcConnection> session = OdbcConnection::OpenOwn(connect);
    switch (AskAbout(*session, kTake, name)) {
    case 1:
        lock.reset(new ServerTableLock(std::move(session)));
        return Outcome::Held;
    case 0:
        return Outcome::HeldElsewhere;
    default:
        return Outcome::NotPossible;
    }
}

bool ServerTableLock::HeldElsewhere(const CString& connect, const std::string& table)
{
    const auto conn = OdbcConnection::Get(connect);
    return conn->IsPostgreSql() && AskAbout(*conn, kHeldElsewhere, ServerName(*conn, connect, table)) == 1;
}

ServerTableLock::ServerTableLock(std::unique_ptr<OdbcConnection> session) : m_session(std::move(session)) {}

ServerTableLock::~ServerTableLock()
{
    // Given back before the session goes: a server ends a session a moment
    // after its program has let go of it, and the next opening must find the
    // table free.
    try {
        m_session->ExecDirect(kRelease);
    } catch (const OdbcError&) {
        // A session already lost holds nothing.
    }
}
