// A test against the private PostgreSQL server of scripts/test: skips when the
// service's variables are absent. Each test owns a server table named after it, so
// tests may run side by side, and links it into a fresh SQLite file.
#pragma once

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLink.h"
#include "tests/odbc/SqliteRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

class PgFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
        if (!connect || !*connect)
            GTEST_SKIP() << "ORVANE_TEST_PG_CONNECT not set: run through scripts/test to start PostgreSQL";
        m_connect = connect;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_table = "t_";
        for (char c : name)
            m_table += char(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(sqlite3_open((m_dir.path() + "/link.mdb").toUtf8().constData(), &m_db), SQLITE_OK);
        Server("DROP TABLE IF EXISTS " + m_table);
    }

    void TearDown() override
    {
        if (m_db)
            sqlite3_close(m_db);
        if (!m_connect.empty())
            Server("DROP TABLE IF EXISTS " + m_table);
    }

    // Runs SQL on the server over a connection of its own (not the links').
    void Server(const std::string& sql)
    {
        Other().ExecDirect(sql);
    }
    OdbcConnection& Other()
    {
        if (!m_other)
            m_other = OdbcConnection::Get(CString(m_connect) + ";ApplicationName=orvane-check");
        return *m_other;
    }
    // The first column of the first row the server gives, as text ("<null>" for Null).
    std::string ServerValue(const std::string& sql)
    {
        OdbcStatement st(Other());
        st.Check(SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS), "exec");
        std::string v;
        if (!SQL_SUCCEEDED(SQLFetch(st.Handle())))
            return "<no row>";
        return st.GetText(1, v) ? v : "<null>";
    }

    // Local statement; returns SQLite's result code, the message in m_error.
    int Exec(const std::string& sql)
    {
        char* err = nullptr;
        int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err);
        m_error = err ? err : "";
        sqlite3_free(err);
        return rc;
    }
    // Rows of a local query, cells joined by '|', Null as "<null>".
    std::vector<std::string> Rows(const std::string& sql) { return SqliteRows(m_db, sql); }
    // The query plan's details, joined.
    std::string Plan(const std::string& sql) { return SqlitePlan(m_db, sql); }

    void Link(const char* local = "link")
    {
        CreateOdbcLinkedTable(m_db, "main", local, CString(m_connect), CString("public." + m_table));
    }

    std::string m_connect, m_table, m_error;
    QTemporaryDir m_dir;
    sqlite3* m_db = nullptr;
    std::shared_ptr<OdbcConnection> m_other;
};
