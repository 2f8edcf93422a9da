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
