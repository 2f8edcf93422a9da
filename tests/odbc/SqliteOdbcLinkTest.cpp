// Links over a second driver, the SQLite ODBC driver: the paths for servers other
// than PostgreSQL (no NULLS FIRST, the driver's own quoting and types).
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcLink.h"
#include "tests/odbc/SqliteRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

} // namespace

// The source file is filled through plain SQLite, linked through the driver, and read through
// plain SQLite again at the end, so the last check sees what really reached the file and not what
// the link reports.
TEST(SqliteOdbcLink, ReadsWritesAndRollsBackThroughTheDriver)
{
    QTemporaryDir dir;
    std::string source = dir.path().toStdString() + "/source.db";
    sqlite3* src = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &src), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(src, "CREATE TABLE 产品 (编号 integer PRIMARY KEY, 名称 varchar(20), 价格 double);"
                                "INSERT INTO 产品 VALUES (1, '铅笔', 1.5), (2, '钢笔', 12), (3, '橡皮', NULL);",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(src);

    CString connect = "ODBC;DRIVER=SQLite3;DATABASE=" + CString::FromUtf8(source);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path().toStdString() + "/local.mdb").c_str(), &db), SQLITE_OK);
    try {
        CreateOdbcLinkedTable(db, "main", CString::FromUtf8("产品"), connect, CString::FromUtf8("产品"));
    } catch (const OdbcError& e) {
        // Only a failure of this first link skips the test; the skip returns at once, so db is
        // closed before it.
        sqlite3_close(db);
        GTEST_SKIP() << "SQLite ODBC driver unavailable: " << e.what();
    }
    EXPECT_THAT(SqliteRows(db, "SELECT 名称 FROM 产品 WHERE 价格 > 2"), ElementsAre("钢笔"));
    // Without NULLS FIRST the order of a nullable column stays with SQLite.
    EXPECT_THAT(SqlitePlan(db, "SELECT 编号 FROM 产品 ORDER BY 价格"), HasSubstr("TEMP B-TREE"));
    // SQLite puts Null before other values, so row 3, the one without a price, comes first.
    EXPECT_THAT(SqliteRows(db, "SELECT 编号 FROM 产品 ORDER BY 价格"), ElementsAre("3", "1", "2"));
    // The key column cannot be Null, so its order can be left to the server and SQLite needs no
    // sort of its own.
    EXPECT_THAT(SqlitePlan(db, "SELECT 编号 FROM 产品 ORDER BY 编号"), Not(HasSubstr("TEMP B-TREE")));

    // The rollback has to reach the source too: the price of row 1 is checked to be 1.5 at the
    // end.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN; UPDATE 产品 SET 价格 = 99 WHERE 编号 = 1; ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE 产品 SET 名称 = '蜡笔' WHERE 编号 = 3", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // Links made read-only (as those over genuine Jet files) refuse writes with 3027.
    std::string ro = "CREATE VIRTUAL TABLE ro USING odbc('" + connect.ToUtf8() + "', '产品', 'readonly')";
    ASSERT_EQ(sqlite3_exec(db, ro.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_NE(sqlite3_exec(db, "DELETE FROM ro", nullptr, nullptr, nullptr), SQLITE_OK);
    auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(db));
    ASSERT_TRUE(e) << sqlite3_errmsg(db);
    EXPECT_EQ(e->DaoCode(), 3027);
    EXPECT_EQ(e->Text().ToUtf8(), "不能更新。数据库或对象为只读");
    // The driver's connections are closed before the source file is opened again below.
    CloseOdbcConnections();
    sqlite3_close(db);

    ASSERT_EQ(sqlite3_open(source.c_str(), &src), SQLITE_OK);
    // The double column gives 12 back as 12.0; row 3 has its new name while its price is still
    // Null.
    EXPECT_THAT(SqliteRows(src, "SELECT 编号, 名称, 价格 FROM 产品 ORDER BY 编号"),
                ElementsAre("1|铅笔|1.5", "2|钢笔|12.0", "3|蜡笔|<null>"));
    sqlite3_close(src);
}
