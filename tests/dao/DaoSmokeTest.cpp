/*
 * Creates a table, inserts one row by SQL and reads it back.
 */
#include "tests/dao/DaoTestSupport.h"

TEST_F(DaoTest, CreateInsertAndRead)
{
    CreateDb();
    MakeTable("人员", {{"编号", dbLong}, {"姓名", dbText}, {"生日", dbDate}});
    Exec("INSERT INTO [人员] ([编号],[姓名],[生日]) VALUES (1, \"张三\", #12/31/2005 10:05:00#)");
    EXPECT_EQ(m_db.GetRecordsAffected(), 1);
    // Rows parts fields with | and ends a row with ;
    EXPECT_EQ(Rows("SELECT [编号],[姓名],Year([生日]) FROM [人员]"), "1|张三|2005;");
}
