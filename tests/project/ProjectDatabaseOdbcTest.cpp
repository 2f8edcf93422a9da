// Checking a project whose database is a PostgreSQL source reached through
// ODBC: its tables are linked and compared in the lighter way.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "platform/odbc/OdbcConnection.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <cstdlib>
#include <string>

using namespace project_fixture;

namespace {

// The check of a saved project against its server: its result, the
// relation names it gives, and its detail lines.
std::string Verdict(const CString& path)
{
    CMsgBatch::Clear();
    CStringArray names;
    int mayGoOn = 0, present = 0;
    CProjectDatabase checker;
    const int result = checker.VerifyAgainstProject(path, names, mayGoOn, present, TRUE, "", TRUE);
    std::string all = std::to_string(result) + ":";
    for (int i = 0; i < names.GetSize(); ++i)
        all += "[" + U(names[i]) + "]";
    const CStringArray& details = CMsgBatch::GetDetails();
    for (int i = 0; i < details.GetSize(); ++i)
        all += " " + U(details[i]);
    return all;
}

} // namespace

TEST_F(ProjectDatabaseBuild, AnOdbcProjectIsCheckedAgainstTheServersTables)
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    if (!connect || !*connect)
        GTEST_SKIP() << "no test server";
    auto server = OdbcConnection::Get(CString(connect) + ";ApplicationName=orvane-projdb");
    server->ExecDirect("DROP TABLE IF EXISTS t_projdb_check");
    server->ExecDirect("CREATE TABLE t_projdb_check (id integer PRIMARY KEY, name varchar(10))");

    auto verify = [&](const TableSpec& table) {
        CZarnDoc doc;
        AddTable(doc, "t_projdb_check", table);
        AddRows(doc, CDesignDefinitions::RELATIONS, RelationRow::Width,
                {{"rel", "t_projdb_check", "id", "t_projdb_check", "id", "一对一", "否", "否"}});
        doc.SetDatabaseLocation(connect);
        return Verdict(SaveProject(doc, "remote.ddp"));
    };
    CMsgBatch batch;
    EXPECT_EQ(verify({{{"id", kFieldLong, 4, true}, {"name", kFieldText, 10}}}), "0:[][rel]")
        << "the project's relations are listed by name";
    EXPECT_EQ(verify({{{"name", kFieldText, 10}}}), "0:[][rel]") << "fields are found by name";
    EXPECT_EQ(verify({{{"id", kFieldText, 10}}}),
              "1: 数据表“t_projdb_check”中,字段“id”的数据类型与其在数据库项目中相应的定义不匹配。");
    EXPECT_EQ(verify({{{"id", kFieldLong, 4, true}, {"name", kFieldText, 10}, {"more", kFieldLong, 4}}}),
              "1: 数据库项目中数据表“t_projdb_check”的字段数目多于外部数据库中对应数据表的字段数目。");
    CMsgBatch::Clear();
    server->ExecDirect("DROP TABLE t_projdb_check");
}

// A server's bigint and numeric are decimal fields: a number or money field of
// the project takes them, as its form's cells do; any other kind is refused
// as the project opens, naming the field.
TEST_F(ProjectDatabaseBuild, AServersDecimalFieldsAreTakenByTheProjectsNumberKindsOnly)
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    if (!connect || !*connect)
        GTEST_SKIP() << "no test server";
    auto server = OdbcConnection::Get(CString(connect) + ";ApplicationName=orvane-projdb");
    server->ExecDirect("DROP TABLE IF EXISTS t_projdb_decimal");
    server->ExecDirect("CREATE TABLE t_projdb_decimal (id bigserial PRIMARY KEY, price numeric(12,2))");
    struct Case {
        int idKind, priceKind;
        const char* verdict;
    };
    const Case cases[] = {
        {kFieldLong, kFieldCurrency, "0:"},
        {kFieldDouble, kFieldDouble, "0:"},
        {kFieldInteger, kFieldSingle, "0:"},
        {kFieldLong, kFieldDate, "1: 数据表“t_projdb_decimal”中,字段“price”的数据类型与其在数据库项目中相应的定义不匹配。"},
        {kFieldText, kFieldCurrency, "1: 数据表“t_projdb_decimal”中,字段“id”的数据类型与其在数据库项目中相应的定义不匹配。"},
        {kFieldLong, kFieldBoolean, "1: 数据表“t_projdb_decimal”中,字段“price”的数据类型与其在数据库项目中相应的定义不匹配。"},
    };
    CMsgBatch batch;
    for (const Case& c : cases) {
        CZarnDoc doc;
        AddTable(doc, "t_projdb_decimal", {{{"id", c.idKind, 4, true}, {"price", c.priceKind, 8}}});
        doc.SetDatabaseLocation(connect);
        EXPECT_EQ(Verdict(SaveProject(doc, "decimal.ddp")), c.verdict) << c.idKind << "/" << c.priceKind;
    }
    CMsgBatch::Clear();
    server->ExecDirect("DROP TABLE t_projdb_decimal");
}
