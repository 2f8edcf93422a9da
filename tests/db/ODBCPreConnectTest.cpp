// The schema of an external database read once on connecting: a database
// file with its relations and rules, and a PostgreSQL source through ODBC.
#include "calc/MsgBatch.h"
#include "db/ODBCPreConnect.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

// Turns an array with one byte per field into a string of digits, so that one comparison checks
// the whole array and a failure prints it: the bytes 1 and 0 give "10". Adding to '0' yields a
// digit only for values 0 to 9.
std::string Flags(const CByteArray& flags)
{
    std::string all;
    for (int i = 0; i < flags.GetSize(); ++i)
        all += char('0' + flags[i]);
    return all;
}

// A database file of two related tables, guarded by a password.
CString MakeFile(const QTemporaryDir& dir)
{
    const CString path = CString::FromQString(dir.path() + "/shop.mdb");
    CDaoDatabase db;
    db.Create(path);
    CDaoTableDef customers(&db);
    customers.Create(G("客户"));
    customers.CreateField("ID", dbLong, 4, dbAutoIncrField);
    customers.CreateField(G("名称"), dbText, 20);
    customers.SetValidationRule(G("[名称] <> '无'"));
    customers.SetValidationText(G("名称不能为无"));
    // The key belongs to the definition before Append stores it. It is what the first test later
    // sees as flag 1 for ID and 0 for the name field.
    AddPrimaryKey(customers, "ID");
    customers.Append();
    CDaoTableDef orders(&db);
    orders.Create(G("订单"));
    orders.CreateField("NO", dbLong, 4);
    orders.CreateField("CID", dbLong, 4);
    orders.Append();
    db.CreateRelation(G("客户订单"), G("客户"), G("订单"), dbRelationDeleteCascade, "ID", "CID");
    db.Close();
    // The file is opened again with the exclusive flag set and the read-only flag clear, since DAO
    // changes a database password only for an exclusive, writable open.
    db.Open(path, TRUE, FALSE, "");
    db.NewPassword("", "pw");
    db.Close();
    return path;
}

} // namespace

// Uses one schema object for three connections in a row: a good one, one with a wrong password and
// one with no connection text. The later two must also wipe what the first one loaded.
TEST(ODBCPreConnect, ADatabaseFileGivesItsTablesRelationsAndRules)
{
    QTemporaryDir dir;
    const CString path = MakeFile(dir);
    // Declared before the batch and so destroyed after it: a batch that still holds texts shows
    // them as a box when it ends, and the recorder must still be there to catch it.
    MessageRecorder recorder;
    CMsgBatch batch;
    CODBCPreConnect schema;
    ASSERT_TRUE(schema.ConnectAndReadSchema(path, "pw", TRUE)) << Lines(CMsgBatch::GetTexts());
    EXPECT_EQ(schema.GetServerKind(), CODBCPreConnect::KIND_FILE);
    EXPECT_EQ(schema.GetTreeIcon(), CODBCPreConnect::ICON_CONNECTED);
    ASSERT_EQ(schema.m_astrTableNames.GetSize(), 2);
    // The order of the two tables is not part of the contract, so either one is accepted. The size
    // assertion before this keeps both indexes in range.
    EXPECT_EQ(U(schema.m_astrTableNames[0]) + U(schema.m_astrTableNames[1]) == "客户订单"
                  || U(schema.m_astrTableNames[0]) + U(schema.m_astrTableNames[1]) == "订单客户",
              true);
    // One relation takes eight entries in a flat array: its name, the primary table and field, the
    // foreign table and field, its kind, and two yes/no answers.
    EXPECT_EQ(Lines(schema.m_astrRelations), "客户订单\n客户\nID\n订单\nCID\n一对多\n是\n否\n");

    ExternalTableSchema customers;
    ASSERT_TRUE(schema.GetTableSchema(G("客户"), customers));
    EXPECT_EQ(Lines(customers.fieldNames), "ID\n名称\n");
    EXPECT_EQ(Flags(customers.primaryKey), "10");
    EXPECT_EQ(Flags(customers.autoNumber), "10");
    EXPECT_EQ(U(schema.GetValidationText(G("客户"))), "名称不能为无");
    // GetTableSchema and GetValidationText both needed this table, yet the list of loaded tables
    // has one entry, so the second call used what the first had loaded.
    EXPECT_EQ(schema.m_astrLoadedTables.GetSize(), 1) << "a table is loaded once";
    EXPECT_EQ(schema.LoadTableSchema(G("没有")), -1);
    EXPECT_FALSE(schema.GetTableSchema(G("没有"), customers));

    // A wrong password: the database's reason at once, then 700 in the batch.
    recorder.boxes.clear();
    CMsgBatch::Clear();
    EXPECT_FALSE(schema.ConnectAndReadSchema(path, "bad", TRUE));
    EXPECT_FALSE(schema.IsConnected());
    EXPECT_EQ(schema.m_astrTableNames.GetSize(), 0);
    EXPECT_EQ(schema.GetTreeIcon(), CODBCPreConnect::ICON_FAILED);
    ASSERT_FALSE(recorder.boxes.empty());
    // 3031 is the DAO error number for an invalid password. This text goes to a box at once, while
    // the general failure line stays in the batch.
    EXPECT_NE(U(recorder.boxes[0].text).find("3031"), std::string::npos);
    EXPECT_EQ(Lines(CMsgBatch::GetTexts()), "连接外部数据库失败。\n");

    // No connection at all clears everything without a word.
    CMsgBatch::Clear();
    recorder.boxes.clear();
    EXPECT_FALSE(schema.ConnectAndReadSchema(CString(), CString(), TRUE));
    EXPECT_EQ(schema.GetTreeIcon(), CODBCPreConnect::ICON_NO_DATABASE);
    EXPECT_TRUE(CMsgBatch::IsEmpty());
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST(ODBCPreConnect, APostgreSqlSourceListsOwnerQualifiedTablesWithTheirFieldsAndKey)
{
    const char* server = std::getenv("ORVANE_TEST_PG_CONNECT");
    if (!server || !*server)
        GTEST_SKIP() << "no test server";
    // A database of its own: connecting reads every table the source has.
    CString connect = server;
    // Replace changes nothing if the text is not found, so the variable has to contain exactly
    // DATABASE=orvane_test for the test to reach its own database.
    connect.Replace("DATABASE=orvane_test", "DATABASE=orvane_catalog");
    auto admin = OdbcConnection::Get(connect + ";ApplicationName=orvane-preconnect");
    // A run that stopped early may have left the table behind, and CREATE TABLE would then fail.
    admin->ExecDirect("DROP TABLE IF EXISTS t_pre_items");
    admin->ExecDirect("CREATE TABLE t_pre_items (id integer PRIMARY KEY, name varchar(20), note text)");

    MessageRecorder recorder;
    CMsgBatch batch;
    CODBCPreConnect schema;
    // For an ODBC source the second argument names the driver, where the file test passed the
    // password; here the password is part of the connection text.
    ASSERT_TRUE(schema.ConnectAndReadSchema(connect, "PostgreSQL Unicode", TRUE)) << Lines(CMsgBatch::GetTexts());
    EXPECT_EQ(schema.GetServerKind(), CODBCPreConnect::KIND_OTHER);
    EXPECT_EQ(Lines(schema.m_astrSourceTables), "public.t_pre_items\n");
    EXPECT_EQ(Lines(schema.m_astrTableNames), "t_pre_items\n");
    ExternalTableSchema items;
    ASSERT_TRUE(schema.GetTableSchema("t_pre_items", items)) << Lines(CMsgBatch::GetTexts());
    EXPECT_EQ(Lines(items.fieldNames), "id\nname\nnote\n");
    EXPECT_EQ(Flags(items.primaryKey), "100");
    EXPECT_EQ(Flags(items.nullable), "111");
    EXPECT_EQ(items.fieldSizes[1], 20u);

    // A driver named as another server's keeps only that server's owner.
    EXPECT_TRUE(schema.ConnectAndReadSchema(connect, "SQL Server Native", FALSE));
    EXPECT_EQ(schema.GetServerKind(), CODBCPreConnect::KIND_SQL_SERVER);
    EXPECT_EQ(schema.m_astrTableNames.GetSize(), 0);

    // A wrong password is refused with the driver's reason, and never shown.
    CMsgBatch::Clear();
    CString wrong = connect;
    // Needs PWD= and a semicolon after the password. In "UID=u;PWD=p;DSN=n", Find gives 6 and at
    // becomes 10; Left keeps the text up to the equals sign and Mid goes on from the semicolon at
    // 11.
    const int at = wrong.Find("PWD=") + 4;
    wrong = wrong.Left(at) + "Wr0ngSecret" + wrong.Mid(wrong.Find(';', at));
    EXPECT_FALSE(schema.ConnectAndReadSchema(wrong, "PostgreSQL Unicode", TRUE));
    // Texts and details are joined so that the search for the password covers both lists of the
    // batch.
    const std::string all = Lines(CMsgBatch::GetTexts()) + Lines(CMsgBatch::GetDetails());
    EXPECT_NE(all.find("连接外部数据库失败。"), std::string::npos);
    EXPECT_NE(all.find("password"), std::string::npos) << "the driver's own text: " << all;
    EXPECT_EQ(all.find("Wr0ngSecret"), std::string::npos);
    for (const auto& box : recorder.boxes)
        EXPECT_EQ(U(box.text).find("Wr0ngSecret"), std::string::npos);
    CMsgBatch::Clear();
    admin->ExecDirect("DROP TABLE t_pre_items");
}
