// A database-layer test against the private PostgreSQL server of
// scripts/test: skips when the service's variables are absent.
#pragma once

#include "platform/odbc/OdbcConnection.h"
#include "tests/dao/DaoTestSupport.h"

#include <cstdlib>
#include <memory>
#include <string>

class DaoServerTest : public DaoTest {
protected:
    // `application` names the test's own connection to the server (m_server),
    // apart from the ones the links open.
    explicit DaoServerTest(const char* application) : m_application(application) {}

    // Derived set-ups go on only unless IsSkipped().
    void SetUp() override
    {
        const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
        if (!connect || !*connect)
            GTEST_SKIP() << "ORVANE_TEST_PG_CONNECT not set: run through scripts/test to start PostgreSQL";
        m_connect = connect;
        m_server = OdbcConnection::Get(CString(connect) + ";ApplicationName=" + m_application);
    }

    std::string m_connect;
    std::shared_ptr<OdbcConnection> m_server;

private:
    const char* m_application;
};
