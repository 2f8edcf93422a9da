// Taking apart the statements the system composes, with GBK names whose trail
// bytes look like brackets and letters.
#include "calc/MsgBatch.h"
#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"
#include "platform/dao/DaoConstants.h"
#include "tests/calc/MessageRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SplitCase {
    const char* sql;
    const char* statement;
    const char* condition;
    const char* order;
};

} // namespace

TEST(SqlClauses, SplitTakesOnlyTopLevelWhereAndOrderBy)
{
    const SplitCase cases[] = {
        {"SELECT * FROM t WHERE a=1 ORDER BY b", "SELECT * FROM t", "a=1", "b"},
        {"select * from t where a=1 order by b desc", "select * from t", "a=1", "b desc"},
        {"SELECT * FROM t ORDER   BY b", "SELECT * FROM t", "(kept)", "b"},
        // A line break between ORDER and BY is no ORDER BY.
        {"SELECT * FROM t ORDER\nBY b", "SELECT * FROM t ORDER\nBY b", "(kept)", ""},
        // The first WHERE stands inside a bracketed name: no split, although a real one follows.
        {"SELECT [x WHERE] FROM t WHERE a=1", "SELECT [x WHERE] FROM t WHERE a=1", "(kept)", ""},
        // A sub-query's ORDER BY is skipped, the outer one taken.
        {"SELECT * FROM (SELECT TOP 1 a FROM u ORDER BY a) WHERE a>0 ORDER BY a",
         "SELECT * FROM (SELECT TOP 1 a FROM u ORDER BY a)", "a>0", "a"},
        // 「癩」 ends in a "]" byte and 「癧」 in a "[" byte; neither closes nor opens a name.
        {"SELECT * FROM [癩表] WHERE [癧]='x' ORDER BY [号]", "SELECT * FROM [癩表]", "[癧]='x'", "[号]"},
        {"SELECT * FROM t WHERE a='ORDER BY x'", "SELECT * FROM t", "a='ORDER BY x'", ""},
        // A doubled closer stays inside its literal or name.
        {"SELECT * FROM t WHERE a='x'' ORDER BY y' ORDER BY b", "SELECT * FROM t", "a='x'' ORDER BY y'", "b"},
        {"SELECT [a]] ORDER BY] FROM t ORDER BY b", "SELECT [a]] ORDER BY] FROM t", "(kept)", "b"},
    };
    for (const SplitCase& c : cases) {
        CString sql = G(c.sql), condition = "(kept)", order;
        SplitSqlClauses(sql, condition, order);
        EXPECT_EQ(U(sql), c.statement) << c.sql;
        EXPECT_EQ(U(condition), c.condition) << c.sql;
        EXPECT_EQ(U(order), c.order) << c.sql;
    }
}

// A saved query sorted anew loses only its own top-level order, and the
// statement keeps the case it was written in.
TEST(SqlClauses, WithoutTopLevelOrderKeepsTheRestAsWritten)
{
    const char* cases[][2] = {
        {"select * from t where a='order by x' order by b desc", "select * from t where a='order by x' "},
        {"SELECT * FROM (SELECT TOP 1 a FROM u ORDER BY a) ORDER BY a", "SELECT * FROM (SELECT TOP 1 a FROM u ORDER BY a) "},
        {"SELECT [排序 ORDER BY] FROM t", "SELECT [排序 ORDER BY] FROM t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(WithoutTopLevelOrder(G(c[0]))), c[1]) << c[0];
}

// A long statement whose literals hold many ORDER BY pairs: each one is
// passed over in the same walk (done once per pair, this took seconds).
TEST(SqlClauses, SplitReadsALongStatementInOnePass)
{
    CString sql = "SELECT * FROM t WHERE ", condition;
    while (sql.GetLength() < 96 * 1024)
        sql += "b = 'ORDER BY' OR ";
    sql += "c = 1";
    const CString where = sql.Mid(22);
    sql += " ORDER BY d";
    CString order;
    SplitSqlClauses(sql, condition, order);
    EXPECT_EQ(sql, CString("SELECT * FROM t"));
    EXPECT_EQ(condition, where);
    EXPECT_EQ(order, CString("d"));
}

TEST(SqlClauses, KeywordsAndTheReadOnlyMark)
{
    int span = 0;
    EXPECT_EQ(FindTopLevelKeywordPair("A ORDER   BY B", "ORDER ", "BY", 0, &span), 2);
    EXPECT_EQ(span, 10) << "ORDER   BY";
    EXPECT_EQ(FindTopLevelKeywordPair("A ORDER X BY B", "ORDER ", "BY", 0, &span), -1);

    EXPECT_EQ(FindSqlKeyword("  select a from t", " from "), 14);
    EXPECT_EQ(FindSqlKeyword("select a from(t)", "FROM"), -1) << "the keyword needs a blank after it";
    EXPECT_EQ(FindSqlKeyword("", "FROM"), -1);

    int options = 0;
    EXPECT_EQ(StripSlashRSuffix(G("销售//R  "), options), G("销售"));
    EXPECT_EQ(options, dbReadOnly);
    options = 0;
    EXPECT_EQ(StripSlashRSuffix("//r", options), CString("//r")) << "a name that is only the mark stays";
    EXPECT_EQ(options, 0);
    EXPECT_EQ(StripSlashRSuffix("t//x", options), CString("t//x"));
}

TEST(SqlClauses, OdbcReferencesNeedARegisteredSource)
{
    MessageRecorder recorder;
    struct Case {
        const char* sql;
        bool faulty;
        const char* text; // the first text of the batch
    };
    const Case cases[] = {
        {"SELECT * FROM t", false, ""},
        {"SELECT * FROM [ODBC;UID=a].t", true, "与ODBC的连接没有指明数据源。"},
        {"SELECT * FROM [ODBC;junk;DSN=x].t", true, "非法的ODBC连接字符串。"},
        {"SELECT * FROM [ODBC;DSN=;UID=a].t", true, "与ODBC的连接没有指明数据源。"},
        {"SELECT * FROM [ODBC;DSN=no_such_source_4711].t", true, "名为“no_such_source_4711”的数据源没有找到。"},
    };
    for (const Case& c : cases) {
        CMsgBatch batch;
        EXPECT_EQ(CheckOdbcTableSpec(c.sql) != FALSE, c.faulty) << c.sql;
        const CStringArray& texts = CMsgBatch::GetTexts();
        EXPECT_EQ(texts.GetSize() ? U(texts[0]) : std::string(), c.text) << c.sql;
        CMsgBatch::Clear();
    }
    const char* dsn = std::getenv("ORVANE_TEST_PG_DSN");
    if (!dsn)
        GTEST_SKIP() << "no test server";
    CMsgBatch batch;
    EXPECT_FALSE(CheckOdbcTableSpec(CString("SELECT * FROM [ODBC;UID=u;DSN=") + dsn + "].t"))
        << "a registered PostgreSQL source is accepted";
    EXPECT_TRUE(CMsgBatch::IsEmpty());
}
