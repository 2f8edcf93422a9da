// Record sets of a real SQLite project database opened through the project
// database: the clauses of the text become filter and sort, failures reach
// the message batch with the statement, and closing deletes only the marked
// scratch copy.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads only the two variant types these tables produce, text and long. Another type gives "?",
// which shows up as a mismatch instead of reading the wrong member of the union.
std::string Text(const COleVariant& v)
{
    if (v.vt == VT_BSTR)
        return U(v.bstrVal);
    return v.vt == VT_I4 ? std::to_string(v.lVal) : std::string("?");
}

// Gives each test a fresh database file with three customers and one order, already opened through
// the project database. Order 10 belongs to customer 2, which the join test relies on.
class ProjectRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = PathOf("project.mdb");
        CDaoDatabase db;
        db.Create(m_path);
        MakeTable(db, "客户", {"号", "名"});
        MakeTable(db, "订单", {"号", "客户", "名"});
        for (const char* sql : {"INSERT INTO 客户 VALUES (1, '甲')", "INSERT INTO 客户 VALUES (2, '乙')",
                                "INSERT INTO 客户 VALUES (3, '丙')", "INSERT INTO 订单 VALUES (10, 2, '书')"})
            db.Execute(G(sql));
        // The plain DAO handle that built the tables is closed first, so the tests reach the file
        // through m_database alone.
        db.Close();
        m_database.OpenWithPassword(m_path, CString(), CString(), FALSE, FALSE);
    }

    // Text fields named 名, long fields otherwise.
    static void MakeTable(CDaoDatabase& db, const char* name, std::initializer_list<const char*> fields)
    {
        CDaoTableDef table(&db);
        table.Create(G(name));
        for (const char* f : fields)
            table.CreateField(G(f), std::string(f) == "名" ? dbText : dbLong, std::string(f) == "名" ? 20 : 4);
        table.Append();
    }

    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // Collects one field from the first record to the last as text, in the order of the set. It
    // leaves the set at its end, so a caller must move before reading a current record.
    static std::vector<std::string> Column(CDaoRecordset& rs, const char* field)
    {
        std::vector<std::string> values;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            values.push_back(Text(rs.GetFieldValue(G(field))));
        return values;
    }

    // Members are destroyed in reverse order: the database goes first, while the recorder can
    // still catch its messages and the folder holding its file still exists.
    QTemporaryDir m_dir;
    MessageRecorder m_recorder;
    CString m_path;
    CProjectDatabase m_database;
};

} // namespace

TEST_F(ProjectRecordsetTest, TheTextsClausesBecomeFilterAndSortAndAnArgumentReplacesThem)
{
    const CString sql = G("SELECT * FROM 客户 WHERE 号 > 1 ORDER BY 号 DESC");
    // The caller owns the returned record set, hence the unique_ptr; a request that fails returns
    // null instead.
    std::unique_ptr<CZarnRecordset> rs(m_database.OpenRecordset(dbOpenDynaset, sql, 0, nullptr, nullptr));
    ASSERT_TRUE(rs);
    EXPECT_EQ(U(rs->m_strFilter), "号 > 1");
    EXPECT_EQ(U(rs->m_strSort), "号 DESC");
    // The remembered source is the text without its WHERE and ORDER BY clauses. Those live on in
    // the filter and sort members, so either one can be changed without parsing the statement
    // again.
    EXPECT_EQ(U(rs->m_strRememberedSource), "SELECT * FROM 客户");
    // The filter drops customer 1, and the descending sort puts 3 before 2, which gives 丙 and then
    // 乙.
    EXPECT_EQ(Column(*rs, "名"), (std::vector<std::string>{"丙", "乙"}));

    // The fourth argument is a sort that takes the place of the ORDER BY clause. The last argument
    // is null, so the WHERE clause remains the filter.
    std::unique_ptr<CZarnRecordset> sorted(m_database.OpenRecordset(dbOpenSnapshot, sql, 0, G("名"), nullptr));
    ASSERT_TRUE(sorted);
    EXPECT_EQ(U(sorted->m_strFilter), "号 > 1") << "the text's condition stays";
    EXPECT_EQ(Column(*sorted, "号"), (std::vector<std::string>{"3", "2"})) << "丙 sorts before 乙 in GBK";

    // A new sort and a reopen replace the clause.
    rs->m_strSort = G("号");
    // The changed sort takes effect on reopening. The filter still holds, so customers 2 and 3
    // come back, now ascending: 乙, then 丙.
    rs->Reopen(m_database.m_db);
    EXPECT_EQ(Column(*rs, "名"), (std::vector<std::string>{"乙", "丙"}));
}

// Separates requests turned down without a message from those that reach the database and fail.
// For the second kind it checks what the detail line holds, which depends on how the set was asked
// for: by statement, by table or by stored query.
TEST_F(ProjectRecordsetTest, RequestsThatCannotOpenGiveNullWithTheReasonAndTheStatement)
{
    CMsgBatch batch;
    EXPECT_EQ(m_database.OpenRecordset(dbOpenDynaset, "", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_database.OpenRecordset(dbOpenTable, nullptr, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_database.OpenRecordset(8, "SELECT 1", 0, nullptr, nullptr), nullptr);
    EXPECT_TRUE(CMsgBatch::IsEmpty()) << "no message for a request that names nothing";

    // A second statement or an ATTACH never runs: the DAO error and the statement are reported.
    const char* refused[] = {"SELECT * FROM 客户; DELETE FROM 客户", "ATTACH DATABASE 'x.db' AS x",
                             "DELETE FROM 客户"};
    for (const char* sql : refused) {
        // Cleared on every pass, so the counts of one error and one detail belong to this
        // statement alone.
        CMsgBatch::Clear();
        EXPECT_EQ(m_database.OpenRecordset(dbOpenSnapshot, G(sql), 0, nullptr, nullptr), nullptr) << sql;
        EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), 1) << sql;
        ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1) << sql;
        EXPECT_NE(U(CMsgBatch::GetDetails()[0]).find("]。查询语句: "), std::string::npos);
    }
    // Two of the refused texts contain a DELETE on this table, so finding the three original rows
    // shows that neither ran.
    std::unique_ptr<CZarnRecordset> all(m_database.OpenRecordset(dbOpenTable, G("客户"), 0, nullptr, nullptr));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->GetRecordCount(), 3) << "the refused statements changed nothing";

    CMsgBatch::Clear();
    EXPECT_EQ(m_database.OpenRecordset(dbOpenTable, G("无此表"), 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(CMsgBatch::GetDetails().GetSize(), 0) << "a table-type failure adds no statement line";

    CMsgBatch::Clear();
    EXPECT_EQ(m_database.OpenRecordset(dbOpenDynaset, G("SELECT * FROM 客户 WHERE 无此字段=1 ORDER BY 号"), 0,
                                       nullptr, nullptr),
              nullptr);
    ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
    // The detail lists the clauses on lines of their own, as they were split off: the WHERE text
    // as filter and the ORDER BY text as sort.
    EXPECT_NE(U(CMsgBatch::GetDetails()[0]).find("\r\n过滤条件: 无此字段=1\r\n排序字串: 号"), std::string::npos);

    CMsgBatch::Clear();
    // A query whose table went away after it was made.
    MakeTable(m_database.m_db, "临时", {"号"});
    // The query is created without a name and named afterwards. Its table has to exist up to that
    // point and is dropped only then, so that the failure comes from opening the query and not
    // from making it.
    CDaoQueryDef query(&m_database.m_db);
    query.Create(nullptr, G("SELECT * FROM 临时"));
    query.SetName(G("查询一"));
    m_database.m_db.DeleteTableDef(G("临时"));
    EXPECT_EQ(m_database.OpenQueryDefRecordset(dbOpenSnapshot, &query, 0), nullptr);
    ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 1);
    EXPECT_EQ(U(CMsgBatch::GetDetails()[0]), "内部查询名称: “查询一”");
    // The batch is emptied before it goes out of scope, as it would otherwise show its remaining
    // texts in a box.
    CMsgBatch::Clear();
}

// Both joined tables have a field 名, and one of them is renamed in the result. The qualified name
// must pick the column by its origin, while the alias goes on working.
TEST_F(ProjectRecordsetTest, AFieldIsFoundByTheTableAndFieldItComesFrom)
{
    std::unique_ptr<CZarnRecordset> rs(m_database.OpenRecordset(
        dbOpenSnapshot, G("SELECT 订单.名 AS 物品, 客户.名 FROM 订单 INNER JOIN 客户 ON 订单.客户 = 客户.号"), 0,
        nullptr, nullptr));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    // The single order points to customer 2, so the join yields one row, with 乙 from the customer
    // and 书 from the order.
    EXPECT_EQ(Text(rs->GetFieldValue(G("[客户].[名]"))), "乙");
    EXPECT_EQ(Text(rs->GetFieldValue(G("[订单].[名]"))), "书") << "found under its source name";
    EXPECT_EQ(Text(rs->GetFieldValue(G("物品"))), "书");
    CDaoFieldInfo info;
    GetQualifiedFieldInfo(*rs, G("[客户].[名]"), info, AFX_DAO_PRIMARY_INFO);
    EXPECT_EQ(info.m_nType, dbText);
}

TEST_F(ProjectRecordsetTest, OpeningTheOpenPathKeepsItAndClosingDeletesOnlyTheMarkedCopy)
{
    std::unique_ptr<CZarnRecordset> rs(m_database.OpenRecordset(dbOpenTable, G("客户"), 0, nullptr, nullptr));
    ASSERT_TRUE(rs);
    m_database.OpenWithPassword(m_path, CString(), CString(), FALSE, FALSE);
    EXPECT_TRUE(rs->IsOpen()) << "the same path spelled the same is neither closed nor reopened";
    // This leads to the same file, but paths are compared as text, so it counts as another
    // database and the open record set is closed with the old one.
    m_database.OpenWithPassword(PathOf("./project.mdb"), CString(), CString(), FALSE, FALSE);
    EXPECT_FALSE(rs->IsOpen()) << "another spelling closes and reopens";

    // A user's database that happens to be called x.tmp survives closing.
    const CString user = PathOf("x.tmp");
    ASSERT_TRUE(QFile::copy(m_path.ToQString(), user.ToQString()));
    m_database.OpenWithPassword(user, CString(), CString(), FALSE, FALSE);
    m_database.Close();
    EXPECT_TRUE(QFile::exists(user.ToQString()));

    const CString scratch = PathOf("Qel123.tmp");
    ASSERT_TRUE(QFile::copy(m_path.ToQString(), scratch.ToQString()));
    // The mark goes by path and is set before opening. The unmarked x.tmp survived its Close, so
    // the extension alone does not cause the deletion.
    m_database.MarkTemporaryCopy(scratch);
    m_database.OpenWithPassword(scratch, CString(), CString(), FALSE, FALSE);
    m_database.Close();
    EXPECT_FALSE(QFile::exists(scratch.ToQString()));
}
