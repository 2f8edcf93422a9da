// Opening a project whose tables live in a PostgreSQL source: the tables are
// linked into a private scratch database that goes when the database closes.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/odbc/OdbcConnection.h"
#include "tests/db/DbTestSupport.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <cstdlib>
#include <string>

using namespace project_fixture;

// Opens projects whose database location is an ODBC connect string and checks the rows, messages
// and files that result. Both tests take the string from an environment variable and are skipped
// without it. The first makes a table on the server, describes the same table in a saved design,
// and works on it through the opened document's DAO database. The second describes a table it
// never creates and expects the opening to be refused.
TEST_F(ProjectDatabaseBuild, AnOdbcProjectReadsAndWritesThroughItsLinkedTables)
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    if (!connect || !*connect)
        GTEST_SKIP() << "no test server";
    auto server = OdbcConnection::Get(CString(connect) + ";ApplicationName=orvane-open");
    // Clears away what an interrupted run may have left, which would make the CREATE below fail.
    server->ExecDirect("DROP TABLE IF EXISTS t_open_project");
    server->ExecDirect("CREATE TABLE t_open_project (id integer PRIMARY KEY, name varchar(10))");
    server->ExecDirect("INSERT INTO t_open_project VALUES (1, 'one')");

    CZarnDoc design;
    AddTable(design, "t_open_project", {{{"id", kFieldLong, 4, true}, {"name", kFieldText, 10}}});
    design.SetDatabaseLocation(connect);
    const CString path = SaveProject(design, "remote.ddp");

    CZarnDoc doc;
    CMsgBatch batch;
    ASSERT_NE(doc.OpenProject(CString(), path), 0) << Lines(CMsgBatch::GetTexts()) << Lines(CMsgBatch::GetDetails());
    CDaoDatabase& db = doc.GetDatabase()->GetDaoDatabase();
    // Row 1 was inserted on the server and row 2 goes in through the link, so reading both shows
    // the link working in both directions.
    db.Execute("INSERT INTO t_open_project (id, name) VALUES (2, 'two')");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT name FROM t_open_project ORDER BY id");
    EXPECT_EQ(U(CString(rs.GetFieldValue(0).bstrVal)), "one");
    rs.MoveNext();
    EXPECT_EQ(U(CString(rs.GetFieldValue(0).bstrVal)), "two");
    rs.Close();

    // The scratch copy lives in this user's temporary files and goes with the database.
    auto* database = dynamic_cast<CProjectDatabase*>(doc.GetDatabase());
    ASSERT_NE(database, nullptr);
    // Taken before closing, because the name is still needed afterwards to look for the file.
    const CString scratch = database->m_db.GetName();
    EXPECT_TRUE(QFile::exists(scratch.ToQString()));
    doc.CloseDatabase();
    EXPECT_FALSE(QFile::exists(scratch.ToQString()));
    CMsgBatch::Clear();
    server->ExecDirect("DROP TABLE t_open_project");
}

TEST_F(ProjectDatabaseBuild, AnOdbcTableTheSourceLacksFailsTheOpeningAndClosesTheDatabase)
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    if (!connect || !*connect)
        GTEST_SKIP() << "no test server";
    CZarnDoc design;
    AddTable(design, "t_open_missing", {{{"id", kFieldLong, 4, true}}});
    design.SetDatabaseLocation(connect);
    const CString path = SaveProject(design, "missing.ddp");
    CZarnDoc doc;
    CMsgBatch batch;
    EXPECT_EQ(doc.OpenProject(CString(), path), 0);
    EXPECT_FALSE(doc.IsDatabaseOpen());
    const std::string all = Lines(CMsgBatch::GetTexts()) + Lines(CMsgBatch::GetDetails());
    EXPECT_NE(all.find("数据库项目不能与数据库建立连接。"), std::string::npos) << all;
    const std::string text = connect;
    // Adding 4 steps over "PWD=" itself: from "PWD=abc;" the slice is abc. If no semicolon
    // follows, it runs to the end of the string.
    const size_t at = text.find("PWD=") + 4;
    const std::string password = text.substr(at, text.find(';', at) - at);
    EXPECT_EQ(all.find(password), std::string::npos) << "the password is never shown";
    CMsgBatch::Clear();
}
