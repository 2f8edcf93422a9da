// One ODBC connection per connect string, shared by every link and catalog call of
// the process. Transactions are counted here so links sharing a connection begin,
// commit and set savepoints on the server once.
#pragma once

#include "platform/core/String.h"
#include "platform/odbc/OdbcConnectString.h"
#include "platform/odbc/OdbcError.h"

#include "platform/odbc/OdbcApi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class OdbcConnection {
public:
    // Pooled; a connect string without a password reuses the one remembered for its login.
    static std::shared_ptr<OdbcConnection> Get(const CString& connect);
    // A connection of the caller's own, outside the pool, the password found as Get finds it.
    static std::unique_ptr<OdbcConnection> OpenOwn(const CString& connect);
    static void RememberPassword(const OdbcConnectString& cs);
    static void CloseAll();

    explicit OdbcConnection(const std::string& driverString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    SQLHDBC Handle() const { return m_dbc; }
    // Serialises calls on this connection (links may be used from several threads).
    std::recursive_mutex& Mutex() { return m_mutex; }

    // True once the server link was lost (SQLSTATE class 08): the pool then hands out
    // a fresh connection, and links move to it outside a transaction.
    bool Broken() const { return m_broken; }

    const std::string& DbmsName() const { return m_dbms; }
    bool IsPostgreSql() const;
    bool HasSavepoints() const;
    // The identifier quoted for the server (quote character doubled inside).
    std::string Quote(const std::string& utf8Name) const;

    void ExecDirect(const std::string& sql);

    // Transactions: nesting counted across the links sharing the connection.
    bool InTransaction() const { return m_inTransaction; }
    void Begin();
    void Commit();
    void Rollback();
    void Savepoint(int level);
    void Release(int level);
    void RollbackTo(int level);

    // The error of the last call on a handle, masked, with the DAO code it maps to.
    static OdbcError Diagnose(SQLSMALLINT handleType, SQLHANDLE handle, const char* context);
    [[noreturn]] void Fail(SQLSMALLINT handleType, SQLHANDLE handle, const char* context) const;

    static SQLHENV Environment();

private:
    void EndTransaction(SQLSMALLINT completion);

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    std::string m_dbms;
    char m_quote = '"';
    bool m_inTransaction = false;
    mutable std::atomic<bool> m_broken{false};
    int m_savepoints = 0; // server savepoints open: levels 0 .. m_savepoints-1
    std::recursive_mutex m_mutex;
};

// A statement handle freed on scope exit.
class OdbcStatement {
public:
    explicit OdbcStatement(OdbcConnection& conn);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    SQLHSTMT Handle() const { return m_stmt; }
    OdbcConnection& Connection() const { return m_conn; }
    // Throws the statement's error when rc failed.
    void Check(SQLRETURN rc, const char* context) const;
    void Close();

    // Text of a result column, UTF-8, any length; false for NULL.
    bool GetText(int column, std::string& out);
    bool GetBinary(int column, std::string& out);

private:
    bool GetLong(int column, SQLSMALLINT cType, std::string& out);

    OdbcConnection& m_conn;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};
