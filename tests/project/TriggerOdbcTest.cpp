// Triggers of a project whose tables live in PostgreSQL: a write whose
// trigger breaks the server's rule or relation half-way is rolled back on the
// server whole.
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "project/ActionSql.h"
#include "project/TriggerCheck.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/odbc/OdbcConnection.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <cstdlib>
#include <functional>
#include <string>

using namespace project_fixture;

namespace {

// The rows are sorted because the server promises no order without it. Each table ends with " / ",
// which shows where an empty one stood.
std::string ServerRows(CDaoDatabase& db)
{
    std::string out;
    for (const char* sql : {"SELECT id, cnt FROM t_trig_goods ORDER BY id", "SELECT no, goods, cnt FROM t_trig_in ORDER BY no"}) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                out += (i ? "|" : "") + U(VariantToText(rs.GetFieldValue(i)));
            out += ";";
        }
        out += " / ";
    }
    return out;
}

} // namespace

TEST_F(ProjectDatabaseBuild, OnPostgreSqlAFailedTriggerRollsTheWholeWriteBack)
{
    const char* connect = std::getenv("ORVANE_TEST_PG_CONNECT");
    // The skip leaves the test before anything is sent to a server, so a machine without the
    // variable passes it by.
    if (!connect || !*connect)
        GTEST_SKIP() << "no test server";
    auto server = OdbcConnection::Get(CString(connect) + ";ApplicationName=orvane-triggers");
    // The receipts refer to the goods by a foreign key, so they are dropped first. This also
    // clears what an interrupted earlier run left.
    server->ExecDirect("DROP TABLE IF EXISTS t_trig_in");
    server->ExecDirect("DROP TABLE IF EXISTS t_trig_goods");
    server->ExecDirect("CREATE TABLE t_trig_goods (id integer PRIMARY KEY, cnt integer CHECK (cnt >= 0))");
    server->ExecDirect("CREATE TABLE t_trig_in (no integer PRIMARY KEY, goods integer REFERENCES t_trig_goods (id), "
                       "cnt integer)");
    server->ExecDirect("INSERT INTO t_trig_goods VALUES (1, 10)");
    server->ExecDirect("INSERT INTO t_trig_in VALUES (100, 1, 3)");

    CZarnDoc design;
    AddTable(design, "t_trig_goods", {{{"id", kFieldLong, 4, true}, {"cnt", kFieldLong, 4}}});
    AddTable(design, "t_trig_in", {{{"no", kFieldLong, 4, true}, {"goods", kFieldLong, 4}, {"cnt", kFieldLong, 4}}});
    AddRows(design, CDesignDefinitions::RELATIONS, RelationRow::Width,
            {{"goods_in", "t_trig_goods", "id", "t_trig_in", "goods", "一对多", "否", "否"}});
    // The first trigger takes an added cnt off the goods, and the second takes off the difference
    // when cnt changes, so raising it from 3 to 5 takes off 2.
    AddRows(design, CDesignDefinitions::TRIGGERS_FIRST, FirstTriggerRow::Width,
            {{"out", "添加", "t_trig_in", "t_trig_goods", "数值类型字段", "cnt", "cnt", "减添加值", "否", "否", "", ""},
             {"change", "更改", "t_trig_in", "t_trig_goods", "数值类型字段", "cnt", "cnt", "减变化量", "否", "否", "", ""}});
    // The location is saved with the project, so it has to be set before SaveProject for the
    // reopened document to reach the server tables.
    design.SetDatabaseLocation(connect);
    const CString path = SaveProject(design, "stock.ddp");

    CZarnDoc doc;
    CMsgBatch batch;
    ASSERT_NE(doc.OpenProject(CString(), path), 0);
    // Missing triggers would let the writes below succeed without touching the goods, so the test
    // stops here unless both were read back.
    ASSERT_EQ(doc.GetFirstTriggers().GetSize(), 2 * FirstTriggerRow::Width);
    CDaoDatabase& db = doc.GetDatabase()->GetDaoDatabase();
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM t_trig_in");
    auto add = [&](int no, int goods, int count) {
        CTriggerCheck check(G("t_trig_in"), &doc, &rs, G("添加"), nullptr, FALSE, nullptr);
        if (!check.IsReady())
            return FALSE;
        try {
            rs.AddNew();
            rs.SetFieldValue("no", COleVariant(LONG(no)));
            rs.SetFieldValue("goods", COleVariant(LONG(goods)));
            rs.SetFieldValue("cnt", COleVariant(LONG(count)));
            rs.Update();
            // After Update, DAO stays on the record that was current before AddNew. The move to
            // the new record is needed so that Execute works with the values just added.
            rs.SetBookmark(rs.GetLastModifiedBookmark());
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
            rs.CancelUpdate();
            check.Reset(TRUE, TRUE);
            return FALSE;
        }
        return check.Execute(TRUE);
    };

    EXPECT_TRUE(add(101, 1, 4)) << U(CMsgBatch::GetDaoErrorText());
    // The first receipt of 3 was inserted directly on the server and changed no count. Adding 4
    // through the trigger leaves 10 - 4 = 6.
    const std::string after = "1|6; / 100|1|3;101|1|4; / ";
    EXPECT_EQ(ServerRows(db), after);
    // The three fail at different points: the first insert is accepted and its trigger then fails
    // at 6 - 7 = -1, the second is refused by the foreign key during the insert itself, and the
    // third raises cnt from 3 to 20, so its trigger would take 17 from 6.
    const std::function<BOOL()> failing[] = {
        [&] { return add(102, 1, 7); }, // the count would go below 0
        [&] { return add(103, 9, 1); }, // no such goods
        [&] {
            return ExecuteActionSql(&doc, "update t_trig_in set cnt = 20 where no = 100", 0, TRUE, nullptr, FALSE, 1,
                                    nullptr, nullptr);
        },
    };
    for (const auto& write : failing) {
        // Clearing first makes sure that a message found afterwards belongs to this write.
        CMsgBatch::Clear();
        EXPECT_FALSE(write());
        EXPECT_FALSE(CMsgBatch::IsEmpty());
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back. Reading the rows here therefore also shows that the failed transaction has ended.
        EXPECT_EQ(ServerRows(db), after);
    }
    CMsgBatch::Clear();
    // The recordset is closed before its database, and both before the tables are dropped: DROP
    // TABLE needs an exclusive lock and would wait for a transaction still using them.
    rs.Close();
    doc.CloseDatabase();
    server->ExecDirect("DROP TABLE t_trig_in");
    server->ExecDirect("DROP TABLE t_trig_goods");
}
