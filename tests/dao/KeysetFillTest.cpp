// How a dynaset's keyset is filled on a table of some thousand rows: a long
// read (MoveLast, a count) goes on with the keys alone where SQLite walks the
// rows in the same order, and must give the same records in the same places as
// reading every row; values in the WHERE clause are bound, so statements that
// differ only in them share one compiled statement and still give their own rows.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoWorkspace.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 6000; // more than a dynaset reads with all columns before going on with keys

class KeysetFillTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        CDaoTableDef td(&m_db);
        td.Create("T");
        td.CreateField("id", dbLong, 4, 0);
        td.CreateField("k", dbLong, 4, 0);
        td.CreateField("name", dbText, 20, 0);
        td.Append();
        CDaoIndexInfo byK;
        byK.m_strName = "byK";
        byK.SetFields({{CString("k"), FALSE}});
        td.CreateIndex(byK);
        m_db.m_pWorkspace->BeginTrans();
        // k runs against the insertion order, so an index walk and a table walk differ.
        for (int i = 1; i <= kRows; ++i)
            Exec(("INSERT INTO T (id, k, name) VALUES (" + std::to_string(i) + ", " + std::to_string((i * 7919) % kRows) +
                  ", 'n" + std::to_string(i % 10) + "')")
                     .c_str());
        m_db.m_pWorkspace->CommitTrans();
    }

    // The ids in the order a snapshot reads them (every row with all its columns).
    std::vector<LONG> SnapshotIds(const char* sql)
    {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, sql);
        std::vector<LONG> ids;
        for (; !rs.IsEOF(); rs.MoveNext())
            ids.push_back(rs.GetFieldValue("id").lVal);
        return ids;
    }
};

TEST_F(KeysetFillTest, MoveLastKeepsTheRecordsAndTheirPlaces)
{
    const char* statements[] = {
        "SELECT * FROM T",                                   // table walk (an index could cover the rowids)
        "SELECT * FROM T WHERE k >= 100",                    // index walk
        "SELECT id, name FROM T AS x WHERE x.k < 5000 AND name <> 'n3'",
        "SELECT * FROM T ORDER BY name, id",                 // sorted: read with every column
        "SELECT * FROM T WHERE k >= 10 ORDER BY k DESC",
    };
    for (const char* sql : statements) {
        const std::vector<LONG> expected = SnapshotIds(sql);
        ASSERT_GT(expected.size(), 4096u) << sql;
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, sql);
        rs.MoveNext(); // some rows read before the long read
        rs.MoveLast();
        EXPECT_EQ(rs.GetRecordCount(), LONG(expected.size())) << sql;
        EXPECT_EQ(rs.GetFieldValue("id").lVal, expected.back()) << sql;
        for (size_t pos : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), expected.size() / 2, expected.size() - 2}) {
            rs.SetAbsolutePosition(LONG(pos));
            EXPECT_EQ(rs.GetFieldValue("id").lVal, expected[pos]) << sql << " at " << pos;
        }
        rs.MovePrev();
        EXPECT_EQ(rs.GetFieldValue("id").lVal, expected[expected.size() - 3]) << sql;
    }
}

TEST_F(KeysetFillTest, AKeysetChangedBeforeTheLongReadStaysRight)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "SELECT * FROM T WHERE k >= 0");
    rs.MoveNext();
    // A row written meanwhile, by this set and by the database.
    rs.AddNew();
    rs.SetFieldValue("id", COleVariant(LONG(kRows + 1)));
    rs.SetFieldValue("k", COleVariant(LONG(3)));
    rs.Update();
    Exec("DELETE FROM T WHERE id = 4000");
    rs.MoveLast();
    // The added row comes last, once; the deleted one is no longer read.
    EXPECT_EQ(rs.GetFieldValue("id").lVal, kRows + 1);
    EXPECT_EQ(rs.GetRecordCount(), LONG(kRows));
}

TEST_F(KeysetFillTest, StatementsDifferingInValuesGiveTheirOwnRows)
{
    struct Case {
        const char* sql;
        std::vector<LONG> ids;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE id < 3", {1, 2}},
        {"SELECT * FROM T WHERE id < 4", {1, 2, 3}},
        {"SELECT * FROM T WHERE id > -1 AND id <= 2", {1, 2}},
        {"SELECT * FROM T WHERE id = 2.0 OR name = \"n7\" AND id < 20", {2, 7, 17}},
        {"SELECT * FROM T WHERE name = 'n3' AND id BETWEEN 10 AND 30", {13, 23}},
        {"SELECT * FROM T WHERE name = 'it''s' OR id IN (5, 6)", {5, 6}},
        {"SELECT * FROM T WHERE id < 3 AND TRUE", {1, 2}},
        {"SELECT * FROM T WHERE id IN (SELECT id FROM T WHERE id < 10 ORDER BY 1 DESC) AND id > 7", {8, 9}},
    };
    for (int round = 0; round < 2; ++round) // the second time from compiled statements kept
        for (const Case& c : cases) {
            for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
                CDaoRecordset rs(&m_db);
                rs.Open(type, c.sql);
                std::vector<LONG> ids;
                for (; !rs.IsEOF(); rs.MoveNext())
                    ids.push_back(rs.GetFieldValue("id").lVal);
                std::sort(ids.begin(), ids.end());
                EXPECT_EQ(ids, c.ids) << c.sql;
            }
        }
}

TEST_F(KeysetFillTest, AStatementOpenedAgainSeesTheTableAsItIsNow)
{
    const char* sql = "SELECT * FROM T WHERE id = 2";
    auto fieldCount = [&](CDaoDatabase& db) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql);
        EXPECT_EQ(rs.GetFieldValue("id").lVal, 2);
        return rs.GetFieldCount();
    };
    EXPECT_EQ(fieldCount(m_db), 3);
    EXPECT_EQ(fieldCount(m_db), 3); // from what the first opening worked out
    {
        CDaoTableDef td(&m_db);
        td.Open("T");
        td.CreateField("extra", dbCurrency, 8, 0);
        td.Close();
    }
    EXPECT_EQ(fieldCount(m_db), 4);
    // Changed through another connection of the file.
    CDaoDatabase other;
    other.Open(m_path);
    {
        CDaoTableDef td(&other);
        td.Open("T");
        td.CreateField("more", dbText, 10, 0);
        td.Close();
    }
    other.Close();
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, sql);
    ASSERT_EQ(rs.GetFieldCount(), 5);
    CDaoFieldInfo info;
    rs.GetFieldInfo(3, info);
    EXPECT_EQ(U(info.m_strName), "extra");
    EXPECT_EQ(info.m_nType, dbCurrency);
    rs.GetFieldInfo(4, info);
    EXPECT_EQ(U(info.m_strName), "more");
    rs.Close();

    // A field of another type under the same name: the statement is typed anew.
    const char* twice = "SELECT id, amount * 2 AS x FROM U";
    auto typeOfX = [&] {
        CDaoRecordset u(&m_db);
        u.Open(dbOpenSnapshot, twice);
        return u.GetFieldValue("x").vt;
    };
    MakeTable("U", {{"id", dbLong}, {"amount", dbDouble}});
    Exec("INSERT INTO U (id, amount) VALUES (1, 0.1)");
    EXPECT_EQ(typeOfX(), VT_R8);
    other.Open(m_path);
    {
        CDaoTableDef td(&other);
        td.Open("U");
        td.DeleteField("amount");
        td.CreateField("amount", dbCurrency, 8, 0);
        td.Close();
    }
    other.Execute("UPDATE U SET amount = 0.1", dbFailOnError);
    other.Close();
    EXPECT_EQ(typeOfX(), VT_CY);
}

TEST_F(KeysetFillTest, AFieldDroppedUnderAnOpenSetReadsAsNull)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "SELECT * FROM T WHERE id <= 10");
    rs.MoveLast();
    rs.SetAbsolutePosition(3);
    EXPECT_EQ(rs.GetFieldValue("id").lVal, 4);
    CDaoTableDef td(&m_db);
    td.Open("T");
    td.DeleteField("name");
    td.Close();
    // The row is read again with the columns the table has now.
    rs.MovePrev();
    EXPECT_EQ(rs.GetFieldValue("id").lVal, 3);
    EXPECT_EQ(rs.GetFieldValue("name").vt, VT_NULL);
}

TEST_F(KeysetFillTest, RowsWrittenBehindTheReadBeforeALongReadLoseNoRecord)
{
    // Rows deleted behind the read, by the set and by the database, and one
    // added ahead of it: the long read goes on after the last key read.
    int round = 0;
    for (const char* sql : {"SELECT * FROM T", "SELECT * FROM T WHERE k >= 0"}) {
        const std::vector<LONG> before = SnapshotIds(sql);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, sql);
        rs.Move(9);
        rs.Delete();
        Exec(("DELETE FROM T WHERE id = " + std::to_string(before[3])).c_str());
        Exec(("INSERT INTO T (id, k, name) VALUES (" + std::to_string(kRows + 1 + round++) + ", " + std::to_string(kRows * 2) + ", 'n')").c_str());
        const std::vector<LONG> expected = SnapshotIds(sql);
        rs.MoveLast();
        // less the set's deletion, with the row added; the one deleted elsewhere is still held
        EXPECT_EQ(rs.GetRecordCount(), LONG(before.size())) << sql;
        std::vector<LONG> ids;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            if (DaoErrorOf([&] { ids.push_back(rs.GetFieldValue("id").lVal); }) != 0) {
                EXPECT_EQ(ids.size(), 3u) << sql; // the one deleted elsewhere reads as gone
            }
        EXPECT_EQ(ids, expected) << sql;
    }
}

} // namespace

TEST_F(KeysetFillTest, AReadARollbackEndedGoesOnAfterTheLastKeyItHolds)
{
    // Rolling back a new table ends every read under way. Rows
    // deleted behind the read meanwhile, and one added ahead of it: the read
    // goes on after the last key it holds, or, when that row is gone too,
    // takes the rows whose keys it does not hold.
    struct Case {
        const char* sql;
        size_t deleted; // position of the row deleted behind the read (9: the last one held)
    };
    const Case cases[] = {
        {"SELECT * FROM T", 3},
        {"SELECT * FROM T WHERE k >= 0", 3},
        {"SELECT * FROM T WHERE k >= 0", 9},
        {"SELECT x.id, y.name FROM T AS x, T AS y WHERE x.id = y.id AND y.k < 5000", 3},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::vector<LONG> before = SnapshotIds(c.sql);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, c.sql);
        rs.Move(9);
        Exec(("DELETE FROM T WHERE id = " + std::to_string(before[c.deleted])).c_str());
        Exec(("INSERT INTO T (id, k, name) VALUES (" + std::to_string(kRows + 1 + round++) + ", " + std::to_string(kRows * 2) + ", 'n')").c_str());
        m_db.m_pWorkspace->BeginTrans();
        MakeTable("Scratch", {{"a", dbLong}});
        m_db.m_pWorkspace->Rollback();
        const std::vector<LONG> expected = SnapshotIds(c.sql);
        rs.MoveLast();
        // the one deleted is still held and reads as gone
        EXPECT_EQ(rs.GetRecordCount(), LONG(expected.size() + 1)) << c.sql;
        std::vector<LONG> ids;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            if (DaoErrorOf([&] { ids.push_back(rs.GetFieldValue("id").lVal); }) != 0) {
                EXPECT_EQ(ids.size(), c.deleted) << c.sql;
            }
        EXPECT_EQ(ids, expected) << c.sql;
    }
}
