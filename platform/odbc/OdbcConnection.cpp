/*
 * Opens ODBC connections and shares them within the process through a pool keyed by the full
 * driver string. Get and OpenOwn both pass the connect text through DriverStringFor, which fills
 * in a missing password from the one remembered for that login. A connection then holds one server
 * transaction and its savepoints on behalf of the links that use it, so repeated Begin, Commit or
 * Savepoint calls reach the server once. Driver errors go through Diagnose, and Fail also marks a
 * lost connection as broken, which makes the next Get open a new one. OdbcStatement wraps a
 * statement handle and reads result columns of any length.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/odbc/OdbcLibrary.h"
#include "platform/odbc/SqlText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace {

// Guards both the pool and the password map. Get holds it while connecting too, so two threads
// asking for the same string cannot open two connections.
std::mutex g_poolMutex;
std::map<std::string, std::shared_ptr<OdbcConnection>>& Pool()
{
    // The key is the driver string with its password, so the same login with another password gets
    // a connection of its own.
    static std::map<std::string, std::shared_ptr<OdbcConnection>> pool;
    return pool;
}
// Passwords by login (connect string without password), for links stored without one.
std::map<std::string, CString>& Passwords()
{
    static std::map<std::string, CString> passwords;
    return passwords;
}

// Singles out the two constraint violations callers can act on: a duplicate key and a missing
// related row. Any other state, an empty one included, becomes the general call failure.
int DaoCodeForState(const std::string& state)
{
    if (state == "23505")
        return OdbcCode::DuplicateKey;
    if (state == "23503")
        return OdbcCode::RelatedRequired;
    return OdbcCode::OdbcCallFailed;
}

} // namespace

SQLHENV OdbcConnection::Environment()
{
    // Created once, on first use. A failed allocation is kept as the null handle, so later calls
    // throw again without a retry.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            return SQLHENV(SQL_NULL_HENV);
        // ODBC requires the version to be set before a connection is allocated on the environment.
        Odbc().SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    if (env == SQL_NULL_HENV)
        throw OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8("无法初始化 ODBC 驱动程序管理器"));
    return env;
}

OdbcError OdbcConnection::Diagnose(SQLSMALLINT handleType, SQLHANDLE handle, const char* context)
{
    std::string text, firstState;
    SQLINTEGER firstNative = 0;
    // Joins up to eight diagnostic records, one per line. The first record alone supplies the
    // state and native code, and so the DAO code.
    for (SQLSMALLINT rec = 1; rec <= 8; ++rec) {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLCHAR msg[1024] = {0};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(Odbc().SQLGetDiagRec(handleType, handle, rec, state, &native, msg, sizeof msg, &len)))
            break;
        if (rec == 1) {
            firstState = reinterpret_cast<char*>(state);
            firstNative = native;
        }
        if (!text.empty())
            text += "\n";
        text += reinterpret_cast<char*>(msg);
    }
    if (text.empty())
        text = std::string(context) + ": ODBC call failed";
    // Driver messages can quote the connect string, so passwords are masked before the text enters
    // the error.
    CString gbk = MaskPassword(CString::FromUtf8(text));
    return OdbcError(DaoCodeForState(firstState), gbk, CString(firstState), long(firstNative));
}

void OdbcConnection::Fail(SQLSMALLINT handleType, SQLHANDLE handle, const char* context) const
{
    // The diagnostics are read first, because the attribute query below is itself an ODBC call.
    // The connection counts as lost on a state such as "08S01" or when the driver reports it dead,
    // since some failures carry another state.
    OdbcError e = Diagnose(handleType, handle, context);
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (e.SqlState().Left(2) == "08" ||
        (SQL_SUCCEEDED(Odbc().SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE))
        m_broken = true;
    throw e;
}

namespace {

// The driver's connect text, a password missing from `connect` taken from its
// login's; a password given is remembered. Called under g_poolMutex.
std::string DriverStringFor(const CString& connect)
{
    // The length rule is for strings users type; links and files may need more.
    OdbcConnectString cs = OdbcConnectString::Parse(connect, false);
    std::string key = cs.Key();
    // An empty password means "use the remembered one". When none is remembered either, the text
    // goes out without it and the driver decides.
    if (cs.pwd.IsEmpty()) {
        auto it = Passwords().find(key);
        if (it != Passwords().end())
            cs.pwd = it->second;
    } else {
        Passwords()[key] = cs.pwd;
    }
    return cs.DriverString();
}

} // namespace

std::unique_ptr<OdbcConnection> OdbcConnection::OpenOwn(const CString& connect)
{
    std::string driver;
    {
        // The lock covers the password lookup only; the connection itself is opened after it is
        // released, so a slow server does not hold up the pool.
        std::lock_guard lock(g_poolMutex);
        driver = DriverStringFor(connect);
    }
    return std::make_unique<OdbcConnection>(driver);
}

std::shared_ptr<OdbcConnection> OdbcConnection::Get(const CString& connect)
{
    std::lock_guard lock(g_poolMutex);
    std::string driver = DriverStringFor(connect);
    auto& pool = Pool();
    auto it = pool.find(driver);
    // A broken connection is replaced in the map but not closed here: links still holding it keep
    // it alive through their shared_ptr until they move on.
    if (it != pool.end() && !it->second->Broken())
        return it->second;
    auto conn = std::make_shared<OdbcConnection>(driver);
    pool[driver] = conn;
    return conn;
}

void OdbcConnection::RememberPassword(const OdbcConnectString& cs)
{
    // An empty password must not overwrite one remembered earlier for the same login.
    if (cs.pwd.IsEmpty())
        return;
    std::lock_guard lock(g_poolMutex);
    Passwords()[cs.Key()] = cs.pwd;
}

void OdbcConnection::CloseAll()
{
    // The pool is swapped out under the lock, and the connections are released when this map goes
    // out of scope, after the lock is gone. A connection that a link still holds stays open until
    // that link lets go.
    std::map<std::string, std::shared_ptr<OdbcConnection>> old;
    {
        std::lock_guard lock(g_poolMutex);
        old.swap(Pool());
    }
}

OdbcConnection::OdbcConnection(const std::string& driverString)
{
    SQLHENV env = Environment();
    if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_DBC, env, &m_dbc)))
        Fail(SQL_HANDLE_ENV, env, "SQLAllocHandle");
    Odbc().SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    SQLRETURN rc = Odbc().SQLDriverConnect(m_dbc, nullptr,
                                    reinterpret_cast<SQLCHAR*>(const_cast<char*>(driverString.c_str())),
                                    SQL_NTS, out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
    // The destructor does not run when a constructor throws, so the handle is freed here. Diagnose
    // comes first because the error records belong to that handle.
    if (!SQL_SUCCEEDED(rc)) {
        OdbcError err = Diagnose(SQL_HANDLE_DBC, m_dbc, "SQLDriverConnect");
        Odbc().SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        throw err;
    }
    SQLCHAR info[256] = {0};
    SQLSMALLINT len = 0;
    if (SQL_SUCCEEDED(Odbc().SQLGetInfo(m_dbc, SQL_DBMS_NAME, info, sizeof info, &len)))
        m_dbms = reinterpret_cast<char*>(info);
    info[0] = 0;
    // A blank is how ODBC says that quoted identifiers are not supported; it is stored as '\0',
    // which makes Quote return names unchanged. If the query fails, the default '"' stays.
    if (SQL_SUCCEEDED(Odbc().SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, info, sizeof info, &len)))
        m_quote = info[0] == ' ' ? '\0' : char(info[0]);
}

OdbcConnection::~OdbcConnection()
{
    if (m_dbc == SQL_NULL_HDBC)
        return;
    // ODBC refuses to disconnect while a transaction is open, so unfinished work is rolled back
    // first.
    if (m_inTransaction) {
        Odbc().SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        Odbc().SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }
    Odbc().SQLDisconnect(m_dbc);
    Odbc().SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
}

bool OdbcConnection::IsPostgreSql() const
{
    return m_dbms.find("PostgreSQL") != std::string::npos;
}

bool OdbcConnection::HasSavepoints() const
{
    return IsPostgreSql() || m_dbms == "SQLite";
}

std::string OdbcConnection::Quote(const std::string& name) const
{
    return m_quote ? SqlQuoted(name, m_quote) : name;
}

void OdbcConnection::ExecDirect(const std::string& sql)
{
    std::lock_guard lock(m_mutex);
    OdbcStatement st(*this);
    // An UPDATE or DELETE that touches no row returns SQL_NO_DATA, which is not an error.
    SQLRETURN rc = Odbc().SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (rc != SQL_NO_DATA)
        st.Check(rc, "SQLExecDirect");
}

void OdbcConnection::Begin()
{
    std::lock_guard lock(m_mutex);
    // Another link on this connection has already begun the transaction; this one joins it.
    if (m_inTransaction)
        return;
    // ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
    SQLRETURN rc = Odbc().SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc))
        Fail(SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr");
    m_inTransaction = true;
    m_savepoints = 0;
}

void OdbcConnection::EndTransaction(SQLSMALLINT completion)
{
    std::lock_guard lock(m_mutex);
    // The first link to end the transaction ends it for all that share it, and later calls find
    // nothing to do.
    if (!m_inTransaction)
        return;
    // The state is cleared before the server is asked, so the object is out of the transaction
    // even when the call fails and throws.
    m_inTransaction = false;
    m_savepoints = 0;
    SQLRETURN rc = Odbc().SQLEndTran(SQL_HANDLE_DBC, m_dbc, completion);
    std::optional<OdbcError> err;
    // The error is captured now but thrown last: the attribute call that follows would replace the
    // handle's diagnostics, and autocommit must be restored first.
    if (!SQL_SUCCEEDED(rc))
        err = Diagnose(SQL_HANDLE_DBC, m_dbc, "SQLEndTran");
    // Back to autocommit either way: a failed commit has ended the server's transaction.
    Odbc().SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (err)
        throw *err;
}

void OdbcConnection::Commit()
{
    EndTransaction(SQL_COMMIT);
}

void OdbcConnection::Rollback()
{
    EndTransaction(SQL_ROLLBACK);
}

// Savepoint levels come from SQLite and are shared by the links on this connection:
// each level is opened on the server once.
void OdbcConnection::Savepoint(int level)
{
    // The mutex is recursive because ExecDirect locks it again.
    std::lock_guard lock(m_mutex);
    if (!m_inTransaction || !HasSavepoints())
        return;
    // Opens the missing levels up to this one. With none open, Savepoint(2) creates 0, 1 and 2 and
    // leaves the count at 3; a second link's Savepoint(2) then does nothing. The count rises after
    // each success, so a failure leaves it true to the server.
    while (m_savepoints <= level) {
        ExecDirect("SAVEPOINT orvane_sp" + std::to_string(m_savepoints));
        ++m_savepoints;
    }
}

void OdbcConnection::Release(int level)
{
    std::lock_guard lock(m_mutex);
    // A level at or above the count is not open, for example because another link has already
    // released it.
    if (!m_inTransaction || level >= m_savepoints)
        return;
    ExecDirect("RELEASE SAVEPOINT orvane_sp" + std::to_string(level));
    // Releasing a savepoint also releases those opened after it: with three open, Release(1) ends
    // 1 and 2 and leaves one.
    m_savepoints = level;
}

void OdbcConnection::RollbackTo(int level)
{
    std::lock_guard lock(m_mutex);
    if (!m_inTransaction || level >= m_savepoints)
        return;
    ExecDirect("ROLLBACK TO SAVEPOINT orvane_sp" + std::to_string(level));
    // Rolling back to a savepoint keeps that savepoint itself and drops the later ones: with three
    // open, RollbackTo(0) leaves one.
    m_savepoints = level + 1;
}

OdbcStatement::OdbcStatement(OdbcConnection& conn) : m_conn(conn)
{
    if (!SQL_SUCCEEDED(Odbc().SQLAllocHandle(SQL_HANDLE_STMT, conn.Handle(), &m_stmt)))
        conn.Fail(SQL_HANDLE_DBC, conn.Handle(), "SQLAllocHandle");
}

OdbcStatement::~OdbcStatement()
{
    if (m_stmt != SQL_NULL_HSTMT)
        Odbc().SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void OdbcStatement::Check(SQLRETURN rc, const char* context) const
{
    if (!SQL_SUCCEEDED(rc))
        m_conn.Fail(SQL_HANDLE_STMT, m_stmt, context);
}

void OdbcStatement::Close()
{
    // Ends the open cursor and drops the parameter bindings but keeps the handle, so it can be
    // prepared and bound again.
    Odbc().SQLFreeStmt(m_stmt, SQL_CLOSE);
    Odbc().SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
}

bool OdbcStatement::GetLong(int column, SQLSMALLINT cType, std::string& out)
{
    out.clear();
    char buf[4096];
    // Character data comes with a terminating zero in the buffer, so a full chunk carries 4095
    // bytes of text but 4096 of binary.
    const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
    for (;;) {
        SQLLEN ind = 0;
        SQLRETURN rc = Odbc().SQLGetData(m_stmt, SQLUSMALLINT(column), cType, buf, sizeof buf, &ind);
        // Earlier calls have already delivered the whole value.
        if (rc == SQL_NO_DATA)
            return true;
        Check(rc, "SQLGetData");
        if (ind == SQL_NULL_DATA)
            return false;
        SQLLEN chunk = sizeof buf - terminator;
        // The indicator gives the bytes left before this call. A text of 10000 bytes reports 10000
        // and 5905, adding 4095 each time, and then 1810, which fits and ends the loop.
        if (ind != SQL_NO_TOTAL && ind <= chunk) {
            out.append(buf, size_t(ind));
            return true;
        }
        out.append(buf, size_t(chunk)); // truncated: more follows
    }
}

bool OdbcStatement::GetText(int column, std::string& out)
{
    return GetLong(column, SQL_C_CHAR, out);
}

bool OdbcStatement::GetBinary(int column, std::string& out)
{
    return GetLong(column, SQL_C_BINARY, out);
}
