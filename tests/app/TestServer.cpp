/*
 * Runs one SQL statement at a time through the program's own ODBC layer, over a connection asked
 * for by the connect string from the environment. Database errors come back as return values, so a
 * test can compare them.
 */
#include "tests/app/TestServer.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"

#include <cstdlib>

std::string TestServerConnect()
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    return connect ? connect : "";
}

std::string RunOnTestServer(const std::string& sql)
{
    try {
        OdbcConnection::Get(CString(TestServerConnect().c_str()) + ";ApplicationName=orvane-app")->ExecDirect(sql);
    } catch (const OdbcError& e) {
        return e.what();
    } catch (...) {
        return "the statement failed";
    }
    return std::string();
}

std::string ValueOnTestServer(const std::string& sql)
{
    try {
        const auto conn = OdbcConnection::Get(CString(TestServerConnect().c_str()) + ";ApplicationName=orvane-app");
        OdbcStatement st(*conn);
        st.Check(SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS),
                 "SQLExecDirect");
        std::string value;
        if (SQL_SUCCEEDED(SQLFetch(st.Handle())))
            st.GetText(1, value);
        return value;
    } catch (...) {
        // A failed statement and a query without rows both give the empty string, so callers can't
        // tell them apart.
        return std::string();
    }
}
