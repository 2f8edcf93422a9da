// How a dynaset's keyset is filled on a table of some thousand rows: a long
// read (MoveLast, a count) goes on with the keys alone where SQLite walks the
// rows in the same order, and must give the same records in the same places as
// reading every row; values in the WHERE clause are bound, so statements that
// differ only in them share one compiled statement and still give their own rows.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoWorkspace.h"

#include <sqlite3.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kAllRecords = std::numeric_limits<LONG>::max();
constexpr int kRows = 6000; // more than a dynaset reads with all columns before going on with keys

class KeysetFillTest : public DaoTest {
protected:
    struct Field {
        const char* name;
        short type;
        long size;
    };
    // A table of these fields with an index (not unique) on one of them.
    void MakeTableIndexed(const char* table, std::initializer_list<Field> fields, const char* indexed)
    {
        CDaoTableDef td(&m_db);
        td.Create(table);
        for (const Field& f : fields)
            td.CreateField(f.name, f.type, f.size, 0);
        td.Append();
        CDaoIndexInfo index;
        index.m_strName = CString("by_") + indexed;
        index.SetFields({{CString(indexed), FALSE}});
        td.CreateIndex(index);
    }
    void SetUp() override
    {
        CreateDb();
        MakeTableIndexed("T", {{"id", dbLong, 4}, {"k", dbLong, 4}, {"name", dbText, 20}}, "k");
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

// The schema is asked again only when the file's data changed: a field that
// another program (plain SQLite, not this layer) adds is seen at the next
// opening, after openings that found nothing changed.
TEST_F(KeysetFillTest, AnOpeningSeesAFieldAnotherProgramAdded)
{
    auto fieldCount = [&] {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, "SELECT * FROM T WHERE id = 2");
        EXPECT_EQ(rs.GetFieldValue("id").lVal, 2);
        return rs.GetFieldCount();
    };
    EXPECT_EQ(fieldCount(), 3);
    EXPECT_EQ(fieldCount(), 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.ToUtf8().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "UPDATE T SET k = k + 1 WHERE id = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(fieldCount(), 3);
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE T ADD COLUMN note INTEGER", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(fieldCount(), 4);
    EXPECT_EQ(fieldCount(), 4);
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

// A table walked whole takes the rest of its keys from a smaller index where
// that index gives the rowids rising, as the table does, and from the table
// itself where they stop rising: early, past the rows read with every column,
// or at the very end. Either way the set holds what a full read holds, in its
// places, also with rows written behind the read.
TEST_F(KeysetFillTest, KeysFromASmallerIndexAreTheTablesOwn)
{
    const int swaps[] = {0, 10, 5000, kRows - 1}; // the row whose id changes places with the next one's; 0: none
    int round = 0;
    for (int swap : swaps)
        for (bool written : {false, true}) {
            const std::string table = "R" + std::to_string(round);
            MakeTableIndexed(table.c_str(), {{"id", dbLong, 4}, {"name", dbText, 50}}, "id");
            Exec(("INSERT INTO " + table + " (id, name) SELECT id, 'a name longer than its id ' & name FROM T").c_str());
            const auto update = [&](int from, int to) {
                Exec(("UPDATE " + table + " SET id = " + std::to_string(to) + " WHERE id = " + std::to_string(from)).c_str());
            };
            if (swap) {
                update(swap, -1);
                update(swap + 1, swap);
                update(-1, swap + 1);
            }
            const std::string all = "SELECT * FROM " + table;
            const std::string what = "swap " + std::to_string(swap) + (written ? ", written" : "");
            const std::vector<LONG> before = SnapshotIds(all.c_str());
            CDaoRecordset rs(&m_db);
            rs.Open(dbOpenDynaset, all.c_str());
            if (written) {
                rs.Move(9);
                rs.Delete();
                Exec(("DELETE FROM " + table + " WHERE id = " + std::to_string(before[3])).c_str());
                Exec(("INSERT INTO " + table + " (id, name) VALUES (" + std::to_string(kRows + 1) + ", 'n')").c_str());
            }
            const std::vector<LONG> expected = SnapshotIds(all.c_str());
            rs.MoveLast();
            EXPECT_EQ(rs.GetRecordCount(), LONG(written ? before.size() : expected.size())) << what;
            std::vector<LONG> ids;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                if (DaoErrorOf([&] { ids.push_back(rs.GetFieldValue("id").lVal); }) != 0) {
                    EXPECT_TRUE(written) << what;
                    EXPECT_EQ(ids.size(), 3u) << what; // the one deleted elsewhere reads as gone
                }
            EXPECT_EQ(ids, expected) << what;
            ++round;
        }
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

// A sort SQLite makes over every row gives the set its first rows from a
// limited statement; the full read passes over them later. Equal sort keys
// may come in another order then: each record still comes once, in order.
TEST_F(KeysetFillTest, ASortedSetsFirstRowsComeAheadAndTheFullReadTakesEachOtherOnce)
{
    const char* sql = "SELECT * FROM T ORDER BY name"; // ten names: ties everywhere
    const std::vector<LONG> snapshot = SnapshotIds(sql);
    struct Case {
        const char* what;
        bool deleteAHeadRow, rollBack;
    };
    const Case cases[] = {{"plain", false, false}, {"a first row deleted", true, false}, {"a rollback", false, true},
                          {"both", true, true}};
    int round = 0;
    for (const Case& c : cases) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, sql);
        rs.Move(5);
        const LONG gone = rs.GetFieldValue("id").lVal;
        if (c.deleteAHeadRow)
            Exec(("DELETE FROM T WHERE id = " + std::to_string(gone)).c_str());
        if (c.rollBack) {
            m_db.m_pWorkspace->BeginTrans();
            MakeTable(("Scratch" + std::to_string(round++)).c_str(), {{"a", dbLong}});
            m_db.m_pWorkspace->Rollback();
        }
        rs.MoveLast();
        // The deleted row's key is held: it is counted and reads as gone.
        EXPECT_EQ(rs.GetRecordCount(), LONG(snapshot.size())) << c.what;
        std::vector<LONG> ids;
        std::string last;
        int goneRows = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            if (DaoErrorOf([&] { ids.push_back(rs.GetFieldValue("id").lVal); }) != 0) {
                ++goneRows;
                continue;
            }
            const std::string name = U(rs.GetFieldValue("name").bstrVal);
            EXPECT_LE(last, name) << c.what << " at " << ids.size();
            last = name;
        }
        EXPECT_EQ(goneRows, c.deleteAHeadRow ? 1 : 0) << c.what;
        std::vector<LONG> expected = snapshot;
        if (c.deleteAHeadRow)
            expected.erase(std::find(expected.begin(), expected.end(), gone));
        std::sort(ids.begin(), ids.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << c.what << ": every record once";
        if (c.deleteAHeadRow)
            Exec(("INSERT INTO T (id, k, name) SELECT " + std::to_string(gone) + ", 0, 'n" + std::to_string(gone % 10) + "'").c_str());
    }
}

// A sorted set's first rows, taken ahead of the full read, follow the order
// however it is written: by an expression or by a name of the select list
// (each order here is without ties).
TEST_F(KeysetFillTest, ASortedSetsFirstRowsFollowItsOrderHoweverWritten)
{
    const char* statements[] = {
        "SELECT id, k FROM T ORDER BY k + 0 DESC",
        "SELECT id, 0 - k AS negk FROM T ORDER BY negk",
        "SELECT id, k AS name FROM T ORDER BY name", // the name of the list, not the table's column
        "SELECT id, 0 - k AS negk FROM T WHERE id > 10 ORDER BY negk DESC",
    };
    for (const char* sql : statements) {
        const std::vector<LONG> snapshot = SnapshotIds(sql);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, sql);
        std::vector<LONG> first;
        for (int i = 0; i < 150 && !rs.IsEOF(); ++i, rs.MoveNext())
            first.push_back(rs.GetFieldValue("id").lVal);
        ASSERT_EQ(first.size(), 150u) << sql;
        EXPECT_TRUE(std::equal(first.begin(), first.end(), snapshot.begin())) << sql;
        rs.MoveLast();
        EXPECT_EQ(rs.GetRecordCount(), LONG(snapshot.size())) << sql;
    }
}

// A join's long read goes on with both tables' keys alone and gives the rows
// a full read gives, in its places; an outer join's missing side reads as null.
TEST_F(KeysetFillTest, AJoinsLongReadKeepsTheRecordsAndTheirPlaces)
{
    MakeTable("Half", {{"id", dbLong}, {"note", dbText}});
    Exec("INSERT INTO Half (id, note) SELECT id, 'h' FROM T WHERE id MOD 2 = 0");
    const char* statements[] = {
        "SELECT T.id AS tid, Half.note FROM T INNER JOIN Half ON T.id = Half.id",
        "SELECT T.id AS tid, Half.note FROM T LEFT JOIN Half ON T.id = Half.id",
        "SELECT x.id AS tid, y.name FROM T AS x, T AS y WHERE x.id = y.id AND y.k >= 10",
    };
    for (const char* sql : statements) {
        std::vector<LONG> expected;
        {
            CDaoRecordset all(&m_db);
            all.Open(dbOpenSnapshot, sql);
            for (; !all.IsEOF(); all.MoveNext())
                expected.push_back(all.GetFieldValue(0).lVal);
        }
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, sql);
        rs.MoveLast();
        ASSERT_EQ(rs.GetRecordCount(), LONG(expected.size())) << sql;
        for (size_t pos : {size_t(0), size_t(4096), size_t(4097), expected.size() / 2, expected.size() - 1}) {
            if (pos >= expected.size())
                continue; // the inner join has half the rows
            rs.SetAbsolutePosition(LONG(pos));
            EXPECT_EQ(rs.GetFieldValue(0).lVal, expected[pos]) << sql << " at " << pos;
        }
        rs.MoveLast();
        const bool outer = std::string(sql).find("LEFT") != std::string::npos;
        EXPECT_EQ(rs.GetFieldValue(1).vt == VT_NULL, outer && expected.back() % 2 != 0) << sql;
    }
}

// Reading on for a count does not move the set; the count is final once all is read.
TEST_F(KeysetFillTest, TheKnownCountGrowsWithoutMovingTheSet)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "SELECT * FROM T WHERE k >= 0");
    rs.Move(2);
    const LONG at = rs.GetFieldValue("id").lVal;
    EXPECT_GE(rs.GetKnownRecordCount(100), 100);
    EXPECT_FALSE(rs.IsRecordCountFinal());
    EXPECT_EQ(rs.GetKnownRecordCount(kRows + 10), kRows);
    EXPECT_TRUE(rs.IsRecordCountFinal());
    EXPECT_EQ(rs.GetFieldValue("id").lVal, at);
    EXPECT_EQ(rs.GetAbsolutePosition(), 2);
    rs.Delete();
    EXPECT_EQ(rs.GetKnownRecordCount(kAllRecords), kRows - 1) << "less the deleted record";

    CDaoRecordset all(&m_db);
    all.Open(dbOpenDynaset, "SELECT * FROM T");
    EXPECT_EQ(all.GetKnownRecordCount(kAllRecords), kRows - 1) << "all of them at once";
    EXPECT_TRUE(all.IsRecordCountFinal());
    EXPECT_EQ(all.GetAbsolutePosition(), 0);
}

namespace {

// The file's rows as another program reads them, by their first column:
// for T, id -> "k|name".
std::map<LONG, std::string> StoredRows(sqlite3* db, const char* sql = "SELECT id, k, name FROM T")
{
    std::map<LONG, std::string> rows;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int i = 1; i < sqlite3_column_count(st); ++i) {
            const unsigned char* text = sqlite3_column_text(st, i);
            row += (i > 1 ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows[LONG(sqlite3_column_int64(st, 0))] = row;
    }
    sqlite3_finalize(st);
    return rows;
}

// The set's records from the first on, as "id|k|name"; a record gone reads as "gone".
std::vector<std::string> RecordsOf(CDaoRecordset& rs)
{
    std::vector<std::string> out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        std::string row;
        if (DaoErrorOf([&] {
                row = std::to_string(rs.GetFieldValue("id").lVal) + "|" + std::to_string(rs.GetFieldValue("k").lVal) + "|" +
                      U(rs.GetFieldValue("name").bstrVal);
            }) != 0)
            row = "gone";
        out.push_back(row);
    }
    return out;
}

using FileHandle = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// The file opened for reading as another program would, null when it cannot be.
FileHandle OpenToRead(const CString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.ToUtf8().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }
    return FileHandle(db, sqlite3_close);
}

// The record a set stands on, its fifth, and the one after it.
struct Standing {
    LONG current = 0, next = 0;
};

// Opens a dynaset on its fifth record; its read stays open.
Standing OpenOnFifth(CDaoRecordset& rs, const char* sql)
{
    rs.Open(dbOpenDynaset, sql);
    rs.Move(4);
    Standing s;
    s.current = rs.GetFieldValue("id").lVal;
    rs.MoveNext();
    s.next = rs.GetFieldValue("id").lVal;
    rs.MovePrev();
    return s;
}

enum Action { Edit, AddNew, Delete };

// Edit sets name (and a joined set's note) to "edited"; AddNew adds the
// record id, k, "added" (with its Half row when joined).
void WriteThrough(CDaoRecordset& rs, Action action, LONG id, LONG k, bool joined)
{
    switch (action) {
    case Edit:
        rs.Edit();
        rs.SetFieldValue("name", COleVariant(CString("edited")));
        if (joined)
            rs.SetFieldValue("note", COleVariant(CString("edited")));
        rs.Update();
        break;
    case AddNew:
        rs.AddNew();
        rs.SetFieldValue("id", COleVariant(id));
        rs.SetFieldValue("k", COleVariant(k));
        rs.SetFieldValue("name", COleVariant(CString("added")));
        if (joined) {
            rs.SetFieldValue("hid", COleVariant(id));
            rs.SetFieldValue("note", COleVariant(CString("added")));
        }
        rs.Update();
        break;
    case Delete: rs.Delete(); break;
    }
}

} // namespace

// Another program writes the file while a set's read is open, so the set's
// connection reads an older state of it: the set's own edit, addition and
// deletion still go into the file, and the set goes on from where it stood.
// The same row changed or deleted by the other program: the set's edit keeps
// the other's change of fields it did not touch; a row gone is 3167.
TEST_F(KeysetFillTest, ASetWritesAfterAnotherProgramWroteUnderItsOpenRead)
{
    struct Case {
        const char* what;
        const char* other; // %d: a row ahead of the read; %c: the set's current row
        Action action;
        long error;
        LONG renumbered = 0; // what the other program adds to the current row's id
    };
    const Case cases[] = {
        {"changed ahead, edit", "UPDATE T SET name = 'other' WHERE id = %d", Edit, 0},
        {"added, edit", "INSERT INTO T (id, k, name) VALUES (%d + 10000, 99000 + %d, 'other')", Edit, 0},
        {"deleted ahead, edit", "DELETE FROM T WHERE id = %d", Edit, 0},
        {"changed ahead, add", "UPDATE T SET name = 'other' WHERE id = %d", AddNew, 0},
        {"added, add", "INSERT INTO T (id, k, name) VALUES (%d + 10000, 99000 + %d, 'other')", AddNew, 0},
        {"deleted ahead, add", "DELETE FROM T WHERE id = %d", AddNew, 0},
        {"changed ahead, delete", "UPDATE T SET name = 'other' WHERE id = %d", Delete, 0},
        {"added, delete", "INSERT INTO T (id, k, name) VALUES (%d + 10000, 99000 + %d, 'other')", Delete, 0},
        {"deleted ahead, delete", "DELETE FROM T WHERE id = %d", Delete, 0},
        {"current changed, edit", "UPDATE T SET id = id + 50000 WHERE id = %c", Edit, 0, 50000},
        {"current deleted, edit", "DELETE FROM T WHERE id = %c", Edit, daoerr::RecordDeleted},
        {"current deleted, delete", "DELETE FROM T WHERE id = %c", Delete, daoerr::RecordDeleted},
    };
    CDaoDatabase writer; // the other program
    writer.Open(m_path);
    const FileHandle file = OpenToRead(m_path);
    ASSERT_NE(file, nullptr);
    int round = 0;
    for (const char* sql : {"SELECT * FROM T", "SELECT * FROM T WHERE k >= 0"}) {
        for (const Case& c : cases) {
            const std::string what = std::string(sql) + ": " + c.what;
            ++round;
            CDaoRecordset rs(&m_db);
            const auto [current, next] = OpenOnFifth(rs, sql);
            ASSERT_FALSE(rs.IsRecordCountFinal()) << what << ": the read is still open";

            // Rows ahead of the read: well past what the set has taken.
            const int ahead = 3000 + round;
            std::string write = c.other;
            for (size_t p; (p = write.find("%d")) != std::string::npos;)
                write.replace(p, 2, std::to_string(ahead));
            for (size_t p; (p = write.find("%c")) != std::string::npos;)
                write.replace(p, 2, std::to_string(current));
            writer.Execute(CString(write.c_str()), dbFailOnError);
            std::map<LONG, std::string> expected = StoredRows(file.get());

            const LONG added = 20000 + round;
            const long error = DaoErrorOf([&] { WriteThrough(rs, c.action, added, 200000 + round, false); });
            EXPECT_EQ(error, c.error) << what;
            if (error == 0) {
                switch (c.action) {
                case Edit: {
                    std::string& row = expected[current + c.renumbered];
                    row = row.substr(0, row.find('|')) + "|edited";
                    break;
                }
                case AddNew: expected[added] = std::to_string(200000 + round) + "|added"; break;
                case Delete: expected.erase(current); break;
                }
            }
            if (c.action == Edit && error != 0)
                rs.CancelUpdate();
            EXPECT_EQ(StoredRows(file.get()), expected) << what;

            // The set stands where it stood and goes on from there.
            if (c.action == Delete && error == 0) {
                EXPECT_TRUE(rs.IsDeleted()) << what;
            } else if (error == 0) {
                const LONG id = current + c.renumbered;
                EXPECT_EQ(rs.GetFieldValue("id").lVal, id) << what;
                EXPECT_EQ(std::to_string(rs.GetFieldValue("k").lVal) + "|" + U(rs.GetFieldValue("name").bstrVal), expected[id]) << what;
            }
            rs.MoveNext();
            EXPECT_EQ(rs.GetFieldValue("id").lVal, next) << what;
            // Every record as a fresh read gives it; a row another program
            // deleted under the set reads as gone in its place.
            CDaoRecordset all(&m_db);
            all.Open(dbOpenSnapshot, sql);
            const std::vector<std::string> fresh = RecordsOf(all);
            std::vector<std::string> seen = RecordsOf(rs);
            if (c.error != 0) { // the current row, held by the set
                const auto gone = std::find(seen.begin(), seen.end(), "gone");
                EXPECT_NE(gone, seen.end()) << what;
                if (gone != seen.end())
                    seen.erase(gone);
            }
            EXPECT_EQ(seen, fresh) << what;
        }
    }
}

// The same for a record over two tables, whose rows go in together, and for
// writes in a transaction begun after the other program wrote, or another
// database of the session on the file (whose transaction waits for its first
// write to take the file). A joined record is deleted from its last table.
TEST_F(KeysetFillTest, AJoinedSetAndATransactionWriteAfterAnotherProgramWrote)
{
    MakeTable("Half", {{"hid", dbLong}, {"note", dbText}});
    Exec("INSERT INTO Half (hid, note) SELECT id, 'h' FROM T WHERE id MOD 2 = 0");
    const char* joined = "SELECT T.id, T.k, T.name, Half.hid, Half.note FROM T INNER JOIN Half ON T.id = Half.hid";
    const char* halfRows = "SELECT hid, note FROM Half";
    enum Transaction { None, Own, Shared };
    struct Case {
        const char* sql;
        Transaction transaction;
        Action action;
    };
    const Case cases[] = {
        {joined, None, Edit}, {joined, None, AddNew}, {joined, None, Delete},
        {"SELECT * FROM T", Own, Edit}, {"SELECT * FROM T", Own, AddNew}, {"SELECT * FROM T", Own, Delete},
        {joined, Own, Edit}, {joined, Own, AddNew},
        {"SELECT * FROM T", Shared, Edit}, {"SELECT * FROM T", Shared, AddNew}, {"SELECT * FROM T", Shared, Delete},
        {joined, Shared, Edit}, {joined, Shared, AddNew},
    };
    CDaoWorkspace otherSession; // the other program's
    otherSession.Create("other", "", "");
    CDaoDatabase otherProgram(&otherSession);
    otherProgram.Open(m_path);
    const FileHandle file = OpenToRead(m_path);
    ASSERT_NE(file, nullptr);
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        const bool isJoined = c.sql == joined;
        static const char* const transactions[] = {"", ", own transaction", ", session's transaction"};
        static const char* const actions[] = {": edit", ": add", ": delete"};
        const std::string what = std::string(c.sql) + transactions[c.transaction] + actions[c.action];
        std::unique_ptr<CDaoDatabase> neighbour; // of this session
        if (c.transaction == Shared) {
            neighbour = std::make_unique<CDaoDatabase>();
            neighbour->Open(m_path);
        }
        CDaoDatabase& writer = neighbour ? *neighbour : otherProgram;
        CDaoRecordset rs(&m_db);
        const auto [current, next] = OpenOnFifth(rs, c.sql);
        ASSERT_FALSE(rs.IsRecordCountFinal()) << what << ": the read is still open";

        writer.Execute(CString(("UPDATE T SET name = 'other' WHERE id = " + std::to_string(3000 + 2 * round)).c_str()), dbFailOnError);
        std::map<LONG, std::string> expected = StoredRows(file.get());
        std::map<LONG, std::string> expectedHalf = StoredRows(file.get(), halfRows);

        const LONG added = 20000 + round;
        const long error = DaoErrorOf([&] {
            if (c.transaction != None)
                m_db.m_pWorkspace->BeginTrans();
            WriteThrough(rs, c.action, added, 200000 + round, isJoined);
            if (c.transaction != None)
                m_db.m_pWorkspace->CommitTrans();
        });
        EXPECT_EQ(error, 0) << what;
        if (error != 0 && m_db.m_pWorkspace->GetTransactionDepth() > 0)
            m_db.m_pWorkspace->Rollback();
        switch (c.action) {
        case Edit:
            expected[current] = expected[current].substr(0, expected[current].find('|')) + "|edited";
            if (isJoined)
                expectedHalf[current] = "edited";
            break;
        case AddNew:
            expected[added] = std::to_string(200000 + round) + "|added";
            if (isJoined)
                expectedHalf[added] = "added";
            break;
        case Delete: (isJoined ? expectedHalf : expected).erase(current); break;
        }
        EXPECT_EQ(StoredRows(file.get()), expected) << what;
        EXPECT_EQ(StoredRows(file.get(), halfRows), expectedHalf) << what;

        if (c.action == Delete) {
            EXPECT_TRUE(rs.IsDeleted()) << what;
        } else {
            EXPECT_EQ(rs.GetFieldValue("id").lVal, current) << what;
            EXPECT_EQ(std::to_string(rs.GetFieldValue("k").lVal) + "|" + U(rs.GetFieldValue("name").bstrVal), expected[current]) << what;
        }
        rs.MoveNext();
        EXPECT_EQ(rs.GetFieldValue("id").lVal, next) << what;
        rs.MoveLast();
        EXPECT_EQ(rs.GetFieldValue("id").lVal, c.action == AddNew ? added : SnapshotIds(c.sql).back()) << what;
    }
}

// A record added after another program added rows under the set's open read
// takes the autonumber after theirs, the one it showed; no number is stored twice.
TEST_F(KeysetFillTest, AnAdditionAfterAnotherProgramAddedTakesTheNextAutonumber)
{
    {
        CDaoTableDef td(&m_db);
        td.Create("A");
        td.CreateField("no", dbLong, 4, dbAutoIncrField);
        td.CreateField("v", dbLong, 4, 0);
        td.Append();
    }
    Exec("INSERT INTO A (v) SELECT id FROM T");
    CDaoWorkspace otherSession;
    otherSession.Create("other", "", "");
    CDaoDatabase otherProgram(&otherSession);
    otherProgram.Open(m_path);
    const FileHandle file = OpenToRead(m_path);
    ASSERT_NE(file, nullptr);
    struct Case {
        int otherRows, setRows;
    };
    const Case cases[] = {{1, 1}, {3, 2}};
    LONG v = 0; // the values added, each once
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.otherRows) + " by the other program, " + std::to_string(c.setRows) + " by the set";
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, "SELECT * FROM A");
        rs.Move(4);
        const LONG current = rs.GetFieldValue("no").lVal;
        ASSERT_FALSE(rs.IsRecordCountFinal()) << what << ": the read is still open";
        for (int i = 0; i < c.otherRows; ++i)
            otherProgram.Execute(CString(("INSERT INTO A (v) VALUES (" + std::to_string(--v) + ")").c_str()), dbFailOnError);
        std::map<LONG, std::string> expected = StoredRows(file.get(), "SELECT no, v FROM A");
        for (int i = 0; i < c.setRows; ++i) {
            --v;
            LONG shown = 0;
            EXPECT_EQ(DaoErrorOf([&] {
                          rs.AddNew();
                          shown = rs.GetFieldValue("no").lVal;
                          rs.SetFieldValue("v", COleVariant(v));
                          rs.Update();
                      }),
                      0)
                << what;
            EXPECT_EQ(shown, expected.rbegin()->first + 1) << what;
            expected[shown] = std::to_string(v);
        }
        EXPECT_EQ(StoredRows(file.get(), "SELECT no, v FROM A"), expected) << what;
        const sqlite3_int64 distinct = [&] {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(file.get(), "SELECT count(DISTINCT no) = count(*) FROM A", -1, &st, nullptr);
            const sqlite3_int64 all = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
            sqlite3_finalize(st);
            return all;
        }();
        EXPECT_EQ(distinct, 1) << what << ": every number once";
        EXPECT_EQ(rs.GetFieldValue("no").lVal, current) << what;
        rs.MoveNext();
        EXPECT_EQ(rs.GetFieldValue("no").lVal, current + 1) << what;
    }
}
