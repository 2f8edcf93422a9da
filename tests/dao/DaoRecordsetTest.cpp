// Record sets as forms, grids and triggers use them: moves and counts,
// bookmarks, the edit buffer, rows deleted elsewhere, finds and seeks, field
// names through their tables, long binary and GBK text.
#include "tests/dao/DaoTestSupport.h"

#include "platform/core/Decimal.h"
#include "platform/dao/DaoQueryDef.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class DaoRecordsetTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        CDaoTableDef td(&m_db);
        td.Create(G("商品"));
        td.CreateField(G("编号"), dbLong, 4, 0);
        td.CreateField(G("名称"), dbText, 20, 0);
        td.CreateField(G("类别"), dbText, 10, 0);
        td.CreateField(G("价格"), dbCurrency, 8, 0);
        td.CreateField(G("图片"), dbLongBinary, 0, 0);
        td.Append();
        CDaoIndexInfo pk;
        pk.m_strName = G("主索引");
        pk.SetFields({{G("编号"), FALSE}});
        pk.m_bPrimary = TRUE;
        td.CreateIndex(pk);
        CDaoIndexInfo byName;
        byName.m_strName = G("名称索引");
        byName.SetFields({{G("类别"), FALSE}, {G("名称"), FALSE}});
        td.CreateIndex(byName);
        const char* rows[] = {"1, \"苹果\", \"水果\", 3.5", "2, \"香蕉\", \"水果\", 2.25", "3, \"白菜\", \"蔬菜\", 1",
                              "4, \"apple\", \"进口\", 9.99", "5, \"梨\", \"水果\", NULL"};
        for (const char* r : rows)
            Exec((std::string("INSERT INTO [商品] ([编号],[名称],[类别],[价格]) VALUES (") + r + ")").c_str());
    }

    LONG IdOf(CDaoRecordset& rs) { return rs.GetFieldValue(G("编号")).lVal; }
};

TEST_F(DaoRecordsetTest, MovesCountsAndPositions)
{
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G("SELECT * FROM [商品] ORDER BY [编号]"));
        EXPECT_FALSE(rs.IsBOF());
        EXPECT_EQ(rs.GetRecordCount(), 1); // visited so far
        rs.MoveNext();
        EXPECT_EQ(rs.GetRecordCount(), 2);
        rs.MoveFirst();
        EXPECT_EQ(rs.GetRecordCount(), 2);
        rs.MoveLast();
        EXPECT_EQ(rs.GetRecordCount(), 5);
        EXPECT_EQ(IdOf(rs), 5);
        EXPECT_EQ(rs.GetAbsolutePosition(), 4);
        rs.SetAbsolutePosition(2);
        EXPECT_EQ(IdOf(rs), 3);
        rs.Move(-2);
        EXPECT_EQ(IdOf(rs), 1);
        rs.MovePrev();
        EXPECT_TRUE(rs.IsBOF());
        EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3021);
        EXPECT_EQ(DaoErrorOf([&] { rs.MovePrev(); }), 3021);
        rs.Move(3);
        EXPECT_EQ(IdOf(rs), 3);
        rs.Move(10);
        EXPECT_TRUE(rs.IsEOF());
        EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }), 3021);
    }
}

TEST_F(DaoRecordsetTest, EmptySetRaisesNoCurrentRecord)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] WHERE [编号] > 100"));
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveFirst(); }), 3021);
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveLast(); }), 3021);
    EXPECT_EQ(DaoErrorOf([&] { rs.Edit(); }), 3021);
    EXPECT_EQ(DaoErrorOf([&] { rs.Delete(); }), 3021);
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3021);
}

TEST_F(DaoRecordsetTest, FilterAndSortAreAddedAndReplacedOnRequery)
{
    CDaoRecordset rs(&m_db);
    rs.m_strFilter = G("[类别]=\"水果\"");
    rs.m_strSort = G("[编号] DESC");
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品]"));
    EXPECT_EQ(U(rs.GetSQL()), "SELECT * FROM [商品] WHERE [类别]=\"水果\" ORDER BY [编号] DESC");
    EXPECT_EQ(IdOf(rs), 5);
    rs.m_strSort = G("[价格]");
    rs.Requery();
    EXPECT_EQ(IdOf(rs), 5); // Null first
    rs.MoveNext();
    EXPECT_EQ(IdOf(rs), 2);
    // A filter may carry a GROUP BY after the condition, as trend charts write it.
    CDaoRecordset grouped(&m_db);
    grouped.m_strFilter = G("[价格] > 0 GROUP BY [类别]");
    grouped.Open(dbOpenSnapshot, G("SELECT [类别], Count(*) FROM [商品]"));
    grouped.MoveLast();
    EXPECT_EQ(grouped.GetRecordCount(), 3);
}

TEST_F(DaoRecordsetTest, SourcesOpenAsStatementsOrTablesNamedAlone)
{
    // A table whose name begins with a statement's first word is still a table.
    CDaoTableDef selection(&m_db);
    selection.Create("selections");
    selection.CreateField("n", dbLong, 4, 0);
    selection.Append();
    Exec("INSERT INTO selections (n) VALUES (7)");
    const std::string longStatement = "SELECT * FROM [商品] WHERE [编号] IN (" + std::string(300, ' ') + "1, 2)";
    const struct {
        std::string source;
        std::string sql; // as the set keeps it
        long count;
    } cases[] = {
        {"商品", "SELECT * FROM [商品]", 5},
        {" [商品] ", "SELECT * FROM [商品]", 5},
        {"selections", "SELECT * FROM [selections]", 1},
        {"\t select * from [商品] where [编号] > 3 ; ;\n", "\t select * from [商品] where [编号] > 3", 2},
        {"SELECT * FROM [商品] WHERE [名称] = \"梨\";", "SELECT * FROM [商品] WHERE [名称] = \"梨\"", 1},
        {"SELECT * FROM [商品] WHERE [编号] < 3", "SELECT * FROM [商品] WHERE [编号] < 3", 2},
        {longStatement, longStatement, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(c.source.c_str()));
        EXPECT_EQ(U(rs.GetSQL()), c.sql);
        // The set is named by what was opened, up to its first 256 bytes.
        EXPECT_EQ(U(rs.GetName()), U(G(c.source.c_str()).Left(256)));
        rs.MoveLast();
        EXPECT_EQ(rs.GetRecordCount(), c.count);
    }
    // Opened again with a filter, the statement run is the one filtered; the
    // name stays what was opened.
    CDaoRecordset filtered(&m_db);
    filtered.Open(dbOpenDynaset, G("SELECT * FROM [商品]"));
    filtered.m_strFilter = G("[编号] = 4");
    filtered.Requery();
    EXPECT_EQ(U(filtered.GetSQL()), "SELECT * FROM [商品] WHERE [编号] = 4");
    EXPECT_EQ(U(filtered.GetName()), "SELECT * FROM [商品]");
    EXPECT_EQ(IdOf(filtered), 4);
    // A stored query is named by its name, and runs its statement without
    // the blanks and semicolons after it; a table type set is named by its
    // table.
    CDaoQueryDef query(&m_db);
    query.Create(G("贵的"), G("SELECT * FROM [商品] WHERE [价格] > 3 ;  "));
    query.Append();
    CDaoRecordset stored(&m_db);
    stored.Open(&query, dbOpenDynaset);
    EXPECT_EQ(U(stored.GetName()), "贵的");
    EXPECT_EQ(U(stored.GetSQL()), "SELECT * FROM [商品] WHERE [价格] > 3");
    stored.MoveLast();
    EXPECT_EQ(stored.GetRecordCount(), 2);
    CDaoRecordset whole(&m_db);
    whole.Open(dbOpenTable, G("[商品]"));
    EXPECT_EQ(U(whole.GetName()), "商品");
    EXPECT_EQ(U(whole.GetSQL()), "商品");
    CDaoRecordset table(&m_db);
    EXPECT_NE(DaoErrorOf([&] { table.Open(dbOpenTable, G("  Select * FROM [商品]")); }), 0);
}

TEST_F(DaoRecordsetTest, BookmarksAndLastModified)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] ORDER BY [编号]"));
    rs.Move(2);
    const COleVariant mark = rs.GetBookmark();
    EXPECT_EQ(mark.vt, VT_ARRAY | VT_UI1);
    rs.MoveLast();
    rs.SetBookmark(mark);
    EXPECT_EQ(IdOf(rs), 3);
    rs.Move(1);
    EXPECT_EQ(IdOf(rs), 4);

    rs.AddNew();
    rs.SetFieldValue(G("编号"), COleVariant(LONG(6)));
    rs.SetFieldValue(G("名称"), COleVariant(G("葡萄")));
    rs.Update();
    EXPECT_EQ(IdOf(rs), 4); // the current record stays
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(IdOf(rs), 6);
    rs.MoveLast();
    EXPECT_EQ(IdOf(rs), 6); // added records come at the end
    EXPECT_EQ(rs.GetRecordCount(), 6);

    rs.SetBookmark(mark);
    rs.Edit();
    rs.SetFieldValue(G("价格"), COleVariant(2.0));
    rs.Update();
    rs.MoveFirst();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(IdOf(rs), 3);
    EXPECT_EQ(rs.GetFieldValue(G("价格")).cyVal.int64, 20000);
}

// Fields are read from the row the set's statement stands on while it walks
// on: each move shows its own record, an edited record its new values.
TEST_F(DaoRecordsetTest, FieldsReadOnTheWalkAreTheCurrentRecords)
{
    const auto record = [&](CDaoRecordset& rs) {
        const COleVariant price = rs.GetFieldValue(3);
        return std::to_string(rs.GetFieldValue(0).lVal) + " " + U(rs.GetFieldValue(1).bstrVal) + " " +
               (price.vt == VT_NULL ? std::string("null") : std::to_string(price.cyVal.int64));
    };
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] WHERE [编号] > 0"));
    std::string walk;
    for (; !rs.IsEOF(); rs.MoveNext())
        walk += record(rs) + ";";
    EXPECT_EQ(walk, "1 苹果 35000;2 香蕉 22500;3 白菜 10000;4 apple 99900;5 梨 null;");

    CDaoRecordset edited(&m_db);
    edited.Open(dbOpenDynaset, G("SELECT * FROM [商品] WHERE [编号] > 1"));
    edited.Edit();
    edited.SetFieldValue(1, COleVariant(G("香蕉二")));
    edited.Update();
    EXPECT_EQ(record(edited), "2 香蕉二 22500");
    edited.MoveNext();
    EXPECT_EQ(record(edited), "3 白菜 10000");
    edited.MovePrev();
    EXPECT_EQ(record(edited), "2 香蕉二 22500");
}

TEST_F(DaoRecordsetTest, FailedUpdateKeepsTheEditBuffer)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品]"));
    rs.AddNew();
    rs.SetFieldValue(G("编号"), COleVariant(LONG(1))); // duplicate key
    rs.SetFieldValue(G("名称"), COleVariant(G("重复")));
    EXPECT_EQ(DaoErrorOf([&] { rs.Update(); }), 3022);
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    EXPECT_EQ(U(rs.GetFieldValue(G("名称")).bstrVal), "重复");
    rs.SetFieldValue(G("编号"), COleVariant(LONG(7)));
    rs.Update();
    EXPECT_EQ(Rows("SELECT [名称] FROM [商品] WHERE [编号]=7"), "重复;");
    EXPECT_EQ(DaoErrorOf([&] { rs.Update(); }), 3020);
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("名称"), COleVariant(G("x"))); }), 3020);
}

// Record after record through one set, as a transfer adds them: each stores
// the values set for it alone, and a refused value leaves its field as it was.
TEST_F(DaoRecordsetTest, RecordsAddedInTurnStoreOnlyTheirOwnValues)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品]"), dbAppendOnly);
    rs.AddNew();
    rs.SetFieldValue(G("编号"), COleVariant(LONG(20)));
    rs.SetFieldValue(G("名称"), COleVariant(G("甲乙")));
    rs.SetFieldValue(G("类别"), COleVariant(G("水果")));
    rs.SetFieldValue(G("价格"), COleVariant(1.5));
    rs.Update();
    rs.AddNew(); // nothing of the record before
    rs.SetFieldValue(G("编号"), COleVariant(LONG(21)));
    EXPECT_EQ(rs.GetFieldValue(G("名称")).vt, VT_NULL);
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue(G("编号"), COleVariant(LONG(22)));
    rs.SetFieldValue(G("名称"), COleVariant(G("丙")));
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("名称"), COleVariant(G("一二三四五六七八九十一"))); }), 3163);
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("类别"), COleVariant(G("一二三四五六"))); }), 3163);
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("价格"), COleVariant(G("abc"))); }), 13);
    EXPECT_EQ(U(rs.GetFieldValue(G("名称")).bstrVal), "丙");
    EXPECT_EQ(rs.GetFieldValue(G("类别")).vt, VT_NULL);
    rs.Update();
    rs.AddNew(); // the same fields as the first record, other values
    rs.SetFieldValue(G("编号"), COleVariant(LONG(23)));
    rs.SetFieldValue(G("名称"), COleVariant(G("丁")));
    rs.SetFieldValue(G("类别"), COleVariant(G("蔬菜")));
    rs.SetFieldValue(G("价格"), COleVariant(2.25));
    rs.Update();
    EXPECT_EQ(Rows("SELECT [编号],[名称],[类别],[价格],Len([名称]) FROM [商品] WHERE [编号]>=20 ORDER BY [编号]"),
              "20|甲乙|水果|1.5000|2;21|NULL|NULL|NULL|NULL;22|丙|NULL|NULL|1;23|丁|蔬菜|2.2500|1;");
}

TEST_F(DaoRecordsetTest, RowDeletedElsewhereReadsAsDeleted)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] ORDER BY [编号]"));
    rs.MoveLast();
    rs.SetAbsolutePosition(1);
    Exec("DELETE FROM [商品] WHERE [编号]=2");
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
    EXPECT_EQ(DaoErrorOf([&] { rs.Edit(); }), 3167);
    rs.MoveNext();
    EXPECT_EQ(IdOf(rs), 3);
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
    rs.MoveNext();
    EXPECT_EQ(IdOf(rs), 4);
    rs.MovePrev(); // passes over the record deleted here, not the one deleted elsewhere
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
    rs.MovePrev();
    EXPECT_EQ(IdOf(rs), 1);
    EXPECT_EQ(Rows("SELECT Count(*) FROM [商品]"), "3;");
}

// An export walks a counted set from its first record to its last inside one
// read, moved there in it or standing there before it: each record reads as it
// is at that moment, also when the same connection changed or removed records
// ahead of the walk.
TEST_F(DaoRecordsetTest, AWalkThroughACountedSetReadsRecordsChangedAheadOfIt)
{
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    for (const bool standingBefore : {true, false}) {
        SCOPED_TRACE(standingBefore ? "standing on the first record before the read" : "moved to it in the read");
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] ORDER BY [编号]"));
        rs.MoveLast();
        if (standingBefore) {
            rs.MoveFirst();
            EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))), "苹果");
        }
        ws->BeginTrans();
        if (!standingBefore)
            rs.MoveFirst();
        EXPECT_EQ(IdOf(rs), 1);
        rs.MoveNext();
        EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))), "香蕉");
        Exec("UPDATE [商品] SET [名称]=\"橙子\" WHERE [编号]=3");
        Exec("DELETE FROM [商品] WHERE [编号]=4");
        rs.MoveNext();
        EXPECT_EQ(IdOf(rs), 3);
        EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))), "橙子");
        rs.MoveNext();
        EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
        rs.MoveNext();
        EXPECT_EQ(IdOf(rs), 5);
        EXPECT_EQ(Text(rs.GetFieldValue(G("类别"))), "水果");
        rs.MoveNext();
        EXPECT_TRUE(rs.IsEOF());
        if (standingBefore) {
            ws->Rollback();
            EXPECT_EQ(Rows("SELECT [编号],[名称] FROM [商品] ORDER BY [编号]"), "1|苹果;2|香蕉;3|白菜;4|apple;5|梨;");
        } else {
            ws->CommitTrans();
        }
    }
    EXPECT_EQ(Rows("SELECT [编号],[名称] FROM [商品] ORDER BY [编号]"), "1|苹果;2|香蕉;3|橙子;5|梨;");
}

TEST_F(DaoRecordsetTest, FindInFourDirections)
{
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G("SELECT * FROM [商品] ORDER BY [编号]"));
        EXPECT_TRUE(rs.FindFirst(G("[类别]=\"水果\"")));
        EXPECT_EQ(IdOf(rs), 1);
        EXPECT_TRUE(rs.FindNext(G("[类别]=\"水果\"")));
        EXPECT_EQ(IdOf(rs), 2);
        EXPECT_TRUE(rs.FindLast(G("[名称] Like \"*果\" Or [名称] Like \"A*\"")));
        EXPECT_EQ(IdOf(rs), 4);
        EXPECT_TRUE(rs.FindPrev(G("[商品].[类别]=\"水果\" And [价格] Is Not Null")));
        EXPECT_EQ(IdOf(rs), 2);
        EXPECT_FALSE(rs.FindNext(G("[价格] > 100")));
        EXPECT_EQ(IdOf(rs), 2);
        EXPECT_TRUE(rs.Find(AFX_DAO_FIRST, G("[价格] Is Null")));
        EXPECT_EQ(IdOf(rs), 5);
        EXPECT_EQ(DaoErrorOf([&] { rs.FindFirst(G("[没有的字段]=1")); }), 3070);
        EXPECT_EQ(DaoErrorOf([&] { rs.FindFirst(G("[名称]=\"x")); }), 3075);
    }
}

// A found text compares as the engine sorts and compares text: GBK order,
// letters without regard to case.
TEST_F(DaoRecordsetTest, FindComparesTextAsTheEngineDoes)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] ORDER BY [编号]"));
    EXPECT_TRUE(rs.FindFirst(G("[名称] < \"梨\"")));
    EXPECT_EQ(IdOf(rs), 3) << "白菜 comes before 梨 in GBK";
    EXPECT_TRUE(rs.FindFirst(G("[名称] = \"APPLE\"")));
    EXPECT_EQ(IdOf(rs), 4);
    EXPECT_TRUE(rs.FindFirst(G("[价格] >= 3")));
    EXPECT_EQ(IdOf(rs), 1) << "numbers stay numbers";
}

TEST_F(DaoRecordsetTest, SeekOnTheCurrentIndexOfATable)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenTable, G("商品"));
    EXPECT_EQ(rs.GetRecordCount(), 5); // exact for a table
    EXPECT_EQ(DaoErrorOf([&] { COleVariant k(LONG(1)); rs.Seek("=", &k); }), 3019);
    rs.SetCurrentIndex(G("主索引"));
    COleVariant three(LONG(3));
    EXPECT_TRUE(rs.Seek("=", &three));
    EXPECT_EQ(U(rs.GetFieldValue(G("名称")).bstrVal), "白菜");
    rs.MoveNext();
    EXPECT_EQ(IdOf(rs), 4);
    COleVariant big(LONG(100));
    EXPECT_FALSE(rs.Seek("=", &big));
    EXPECT_TRUE(rs.Seek("<", &big));
    EXPECT_EQ(IdOf(rs), 5);
    COleVariant text(G("3"));
    EXPECT_TRUE(rs.Seek(">=", &text));
    EXPECT_EQ(IdOf(rs), 3);

    // Two-field index, partial key, in GBK order with ASCII case folded.
    rs.SetCurrentIndex(G("名称索引"));
    COleVariant fruit(G("水果"));
    EXPECT_TRUE(rs.Seek(">=", &fruit));
    std::string walk;
    while (!rs.IsEOF()) {
        walk += U(rs.GetFieldValue(G("名称")).bstrVal) + ",";
        rs.MoveNext();
    }
    EXPECT_EQ(walk, "梨,苹果,香蕉,"); // 进口 < 蔬菜 < 水果 in GBK order
    COleVariant imported(G("进口")), apple(G("APPLE"));
    EXPECT_TRUE(rs.Seek("=", &imported, &apple));
    EXPECT_EQ(IdOf(rs), 4);

    // Added records enter the index order.
    rs.AddNew();
    rs.SetFieldValue(G("编号"), COleVariant(LONG(8)));
    rs.SetFieldValue(G("类别"), COleVariant(G("水果")));
    rs.SetFieldValue(G("名称"), COleVariant(G("橙")));
    rs.Update();
    EXPECT_TRUE(rs.Seek("=", &fruit));
    rs.MoveNext();
    EXPECT_EQ(U(rs.GetFieldValue(G("名称")).bstrVal), "梨"); // 橙 (B3C8) now comes first
    CDaoRecordset dynaset(&m_db);
    dynaset.Open(dbOpenDynaset, G("SELECT * FROM [商品]"));
    EXPECT_EQ(DaoErrorOf([&] { dynaset.SetCurrentIndex(G("主索引")); }), 3251);
}

TEST_F(DaoRecordsetTest, FieldsByNameThroughTheirTables)
{
    Exec("INSERT INTO [商品] ([编号],[名称],[类别]) VALUES (9, \"x\", \"y\")");
    CDaoTableDef td(&m_db);
    td.Create(G("类别表"));
    td.CreateField(G("类别"), dbText, 10, 0);
    td.CreateField(G("名称"), dbText, 10, 0);
    td.Append();
    Exec("INSERT INTO [类别表] ([类别],[名称]) VALUES (\"水果\", \"Fruit\")");
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [商品].[名称], [类别表].[名称] AS 英文, [商品].[编号] FROM [商品] INNER JOIN [类别表] ON [商品].[类别]=[类别表].[类别] ORDER BY [商品].[编号]"));
    EXPECT_EQ(U(rs.GetFieldValue(G("[商品].[名称]")).bstrVal), "苹果");
    EXPECT_EQ(U(rs.GetFieldValue(G("类别表.名称")).bstrVal), "Fruit");
    EXPECT_EQ(U(rs.GetFieldValue(G("英文")).bstrVal), "Fruit");
    CDaoFieldInfo info;
    rs.GetFieldInfo(1, info, AFX_DAO_SECONDARY_INFO);
    EXPECT_EQ(U(info.m_strSourceTable), "类别表");
    EXPECT_EQ(U(info.m_strSourceField), "名称");
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(G("[其他].[名称]")); }), 3265);
    // A joined dynaset writes each field to its own table.
    rs.Edit();
    rs.SetFieldValue(G("英文"), COleVariant(G("Fruits")));
    rs.Update();
    EXPECT_EQ(Rows("SELECT [名称] FROM [类别表]"), "Fruits;");
}

// Columns are described once per shape of select list and FROM clause, whatever
// the aliases are called: what an alias names must still come out right.
TEST_F(DaoRecordsetTest, StatementsDifferingOnlyInTheirAliasesDescribeTheirOwnColumns)
{
    CDaoTableDef td(&m_db);
    td.Create(G("类别表"));
    td.CreateField(G("类别"), dbText, 10, 0);
    td.CreateField(G("名称"), dbText, 10, 0);
    td.Append();
    Exec("INSERT INTO [类别表] ([类别],[名称]) VALUES (\"水果\", \"Fruit\")");
    struct Case {
        const char* sql;
        const char* names[2];
        const char* tables[2];
    };
    const Case cases[] = {
        {"SELECT x.[编号] AS x, x.[名称] FROM [商品] AS x WHERE x.[编号] = 1", {"x", "名称"}, {"商品", "商品"}},
        {"SELECT y.[编号] AS y, y.[名称] FROM [商品] AS y WHERE y.[编号] = 1", {"y", "名称"}, {"商品", "商品"}},
        {"SELECT a.[名称], b.[名称] FROM [商品] AS a INNER JOIN [类别表] AS b ON a.[类别] = b.[类别] WHERE a.[编号] = 1",
         {"商品.名称", "类别表.名称"}, {"商品", "类别表"}},
        {"SELECT b.[名称], a.[名称] FROM [商品] b INNER JOIN [类别表] a ON b.[类别] = a.[类别] WHERE b.[编号] = 1",
         {"商品.名称", "类别表.名称"}, {"商品", "类别表"}},
        {"SELECT a.[名称], b.[名称] FROM [类别表] AS a INNER JOIN [商品] AS b ON a.[类别] = b.[类别] WHERE b.[编号] = 1",
         {"类别表.名称", "商品.名称"}, {"类别表", "商品"}},
        {"SELECT [商品].[编号] + 1, [商品].[名称] FROM [商品] WHERE [商品].[编号] = 1", {"Expr1000", "名称"}, {"", "商品"}},
    };
    for (const Case& c : cases) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(c.sql));
        ASSERT_EQ(rs.GetFieldCount(), 2) << c.sql;
        for (int i = 0; i < 2; ++i) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            EXPECT_EQ(U(info.m_strName), c.names[i]) << c.sql;
            EXPECT_EQ(U(info.m_strSourceTable), c.tables[i]) << c.sql;
        }
        EXPECT_EQ(U(rs.GetFieldValue(1).bstrVal), std::strcmp(c.tables[1], "类别表") == 0 ? "Fruit" : "苹果") << c.sql;
    }
}

// Every column of one table is described by the table alone, whatever its
// alias, WHERE or order; another table's, a list of the table's columns and
// the table after a field was added are described as they are.
TEST_F(DaoRecordsetTest, EveryColumnOfOneTableIsDescribedByTheTableAlone)
{
    MakeTable("类别表", {{"类别", dbText}, {"名称", dbText}});
    Exec("INSERT INTO [类别表] ([类别],[名称]) VALUES (\"水果\", \"Fruit\")");
    MakeTable("单位", {{"代号", dbLong}, {"说明", dbDate}}); // as many fields, others
    Exec("INSERT INTO [单位] ([代号],[说明]) VALUES (7, 45000.5)");
    const auto described = [&](const char* sql) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(sql));
        std::string fields, values;
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rs.GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            fields += (i ? "|" : "") + U(info.m_strName) + ":" + std::to_string(info.m_nType) + ":" + U(info.m_strSourceTable);
            values += (i ? "|" : "") + Text(rs.GetFieldValue(i));
        }
        return fields + " = " + values;
    };
    const std::string goods = "编号:4:商品|名称:10:商品|类别:10:商品|价格:5:商品|图片:11:商品 = ";
    const std::string kinds = "类别:10:类别表|名称:10:类别表 = 水果|Fruit";
    const struct {
        const char* sql;
        std::string expected;
    } cases[] = {
        {"SELECT * FROM [商品] AS a WHERE a.[编号] > 1", goods + "2|香蕉|水果|2.2500|NULL"},
        {"SELECT * FROM [类别表]", kinds},
        {"SELECT * FROM [单位] AS a WHERE a.[代号] > 1", "代号:4:单位|说明:8:单位 = 7|45000.5"},
        {"SELECT b.* FROM [商品] b WHERE b.[编号] = 3", goods + "3|白菜|蔬菜|1.0000|NULL"},
        {"SELECT [名称], [编号] FROM [商品] AS a WHERE a.[编号] > 1", "名称:10:商品|编号:4:商品 = 香蕉|2"},
        {"SELECT * FROM [商品] ORDER BY [编号] DESC", goods + "5|梨|水果|NULL|NULL"},
        {"SELECT * FROM [类别表] AS a WHERE a.[名称] = 'Fruit'", kinds},
    };
    for (int pass = 0; pass < 2; ++pass) // described, then from what was kept
        for (const auto& c : cases)
            EXPECT_EQ(described(c.sql), c.expected) << c.sql << " pass " << pass;
    CDaoTableDef td(&m_db);
    td.Open(G("商品"));
    td.CreateField(G("备注"), dbMemo, 0, 0);
    td.Close();
    EXPECT_EQ(described("SELECT * FROM [商品] AS z WHERE z.[编号] = 1"),
              "编号:4:商品|名称:10:商品|类别:10:商品|价格:5:商品|图片:11:商品|备注:12:商品 = 1|苹果|水果|3.5000|NULL|NULL");
}

// Sets of statements with one select list share its described columns; a
// column the engine types by its first value is typed for each set alone.
TEST_F(DaoRecordsetTest, AColumnTypedByItsFirstValueIsTypedForEachSetAlone)
{
    const char* statements[] = {
        "SELECT [编号], IIf([编号] = 1, \"一\", [编号]) AS v FROM [商品] WHERE [编号] = 1",
        "SELECT [编号], IIf([编号] = 1, \"一\", [编号]) AS v FROM [商品] WHERE [编号] = 2",
        "SELECT [编号], IIf([编号] = 1, \"一\", [编号]) AS v FROM [商品] WHERE [编号] = 1",
    };
    const VARTYPE expected[] = {VT_BSTR, VT_I4, VT_BSTR};
    for (size_t k = 0; k < 3; ++k) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(statements[k]));
        EXPECT_EQ(rs.GetFieldValue(1).vt, expected[k]) << statements[k];
        CDaoFieldInfo info;
        rs.GetFieldInfo(1, info);
        EXPECT_EQ(info.m_nType, expected[k] == VT_BSTR ? dbText : dbLong) << statements[k];
    }
}

// Every field of every record, each type and NULLs, read twice, walking
// forward and back through each kind of set: each read gives the current
// record's own value in its field's type. A computed column whose first
// value is NULL takes its type from a later record.
TEST_F(DaoRecordsetTest, EveryFieldReadsTheCurrentRecordInEveryKindOfSet)
{
    MakeTable("值", {{"n", dbLong}, {"t", dbText}, {"d", dbDouble}, {"w", dbDate}, {"c", dbCurrency}});
    Exec("INSERT INTO [值] (n, t, d, w, c) VALUES (1, '一', 1.5, 45000.5, 2.5)");
    Exec("INSERT INTO [值] (n) VALUES (2)");
    Exec("INSERT INTO [值] (n, t, d, w, c) VALUES (3, 'abc', -0.25, 45001, 100)");
    const auto record = [](CDaoRecordset& rs) {
        std::string out;
        for (int f = 0; f < rs.GetFieldCount(); ++f) {
            const COleVariant first = rs.GetFieldValue(f);
            const COleVariant again = rs.GetFieldValue(f);
            EXPECT_EQ(first.vt, again.vt) << f;
            out += (f ? "|" : "") + Text(first) + ":" + std::to_string(first.vt);
        }
        return out;
    };
    const std::vector<std::string> stored = {"1:3|一:8|1.5:5|45000.5:7|2.5000:6", "2:3|NULL:1|NULL:1|NULL:1|NULL:1",
                                             "3:3|abc:8|-0.25:5|45001:7|100.0000:6"};
    const std::vector<std::string> computed = {"|NULL:1", "|4:3", "|6:3"};
    const char* select = "SELECT *, IIf(n = 1, Null, n * 2) AS k FROM [值] WHERE n > 0 ORDER BY n";
    const struct {
        int type;
        const char* source;
        bool withComputed;
    } sets[] = {{dbOpenDynaset, select, true}, {dbOpenSnapshot, select, true}, {dbOpenTable, "值", false}};
    for (const auto& set : sets) {
        CDaoRecordset rs(&m_db);
        rs.Open(set.type, G(set.source));
        std::vector<std::string> expected = stored;
        for (size_t r = 0; r < expected.size(); ++r)
            expected[r] += set.withComputed ? computed[r] : "";
        std::vector<std::string> forward, back;
        for (; !rs.IsEOF(); rs.MoveNext())
            forward.push_back(record(rs));
        for (rs.MovePrev(); !rs.IsBOF(); rs.MovePrev())
            back.insert(back.begin(), record(rs));
        EXPECT_EQ(forward, expected) << set.source;
        EXPECT_EQ(back, expected) << set.source;
    }

    // A record changed by another statement ahead of the walk reads as changed.
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G(select));
    EXPECT_EQ(record(rs), stored[0] + computed[0]);
    Exec("UPDATE [值] SET t = 'xyz', c = NULL WHERE n = 3");
    rs.MoveNext();
    EXPECT_EQ(record(rs), stored[1] + computed[1]);
    rs.MoveNext();
    EXPECT_EQ(record(rs), "3:3|xyz:8|-0.25:5|45001:7|NULL:1" + computed[2]);
}

// Text is read as GBK with its ASCII run copied whole: a Chinese character at
// any place of texts around eight and sixteen bytes long reads back intact.
TEST_F(DaoRecordsetTest, TextWithAChineseCharacterAnywhereReadsBackIntact)
{
    MakeTable("文本", {{"n", dbLong}, {"t", dbText}});
    std::vector<std::string> texts;
    for (size_t length = 6; length <= 18; ++length)
        for (size_t at = 0; at < length; ++at)
            texts.push_back(std::string(at, 'a') + "中" + std::string(length - at - 1, 'b'));
    texts.push_back(std::string(16, 'c'));
    texts.push_back(std::string(17, 'd'));
    for (size_t i = 0; i < texts.size(); ++i)
        Exec(("INSERT INTO [文本] (n, t) VALUES (" + std::to_string(i) + ", '" + texts[i] + "')").c_str());
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT n, t FROM [文本] ORDER BY n"));
    size_t read = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++read) {
        ASSERT_LT(read, texts.size());
        EXPECT_EQ(rs.GetFieldValue(1).bstrVal, G(texts[read].c_str())) << texts[read];
    }
    EXPECT_EQ(read, texts.size());
}

TEST_F(DaoRecordsetTest, LongBinaryAndGbkTextRoundTrip)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品] WHERE [编号]=1"));
    const BYTE bytes[] = {0, 1, 2, 0xFF, 0x5C, 0};
    rs.Edit();
    rs.SetFieldValue(G("图片"), COleVariant(bytes, ULONG(sizeof bytes)));
    rs.SetFieldValue(G("名称"), COleVariant(G("乗乚乕")));
    rs.Update();
    rs.Requery();
    const COleVariant pic = rs.GetFieldValue(G("图片"));
    ASSERT_EQ(pic.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(pic.GetByteCount(), sizeof bytes);
    EXPECT_EQ(std::memcmp(pic.GetByteData(), bytes, sizeof bytes), 0);
    EXPECT_EQ(rs.GetFieldValue(G("名称")).bstrVal, G("乗乚乕"));
    // UTF-8 in the file, for other programs.
    EXPECT_EQ(Rows("SELECT Len([名称]) FROM [商品] WHERE [编号]=1"), "3;");
    rs.Edit();
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("类别"), COleVariant(G("一二三四五六"))); }), 3163);
    EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue(G("价格"), COleVariant(G("abc"))); }), 13);
    rs.CancelUpdate();
}

TEST_F(DaoRecordsetTest, ReadOnlyAndAppendOnlySets)
{
    CDaoRecordset ro(&m_db);
    ro.Open(dbOpenDynaset, G("SELECT * FROM [商品]"), dbReadOnly);
    EXPECT_FALSE(ro.CanUpdate());
    EXPECT_EQ(DaoErrorOf([&] { ro.Edit(); }), 3027);
    CDaoRecordset snap(&m_db);
    snap.Open(dbOpenSnapshot, G("SELECT * FROM [商品]"));
    EXPECT_EQ(DaoErrorOf([&] { snap.AddNew(); }), 3027);
    CDaoRecordset grouped(&m_db);
    grouped.Open(dbOpenDynaset, G("SELECT [类别], Count(*) FROM [商品] GROUP BY [类别]"));
    EXPECT_FALSE(grouped.CanUpdate());
    CDaoRecordset add(&m_db);
    add.Open(dbOpenDynaset, G("SELECT * FROM [商品]"), dbAppendOnly);
    EXPECT_TRUE(add.IsEOF());
    add.AddNew();
    add.SetFieldValue(G("编号"), COleVariant(LONG(10)));
    add.Update();
    add.MoveFirst();
    EXPECT_EQ(IdOf(add), 10);
}

TEST_F(DaoRecordsetTest, ChineseTextSortsInGbkOrderWithAsciiCaseFolded)
{
    MakeTable("名单", {{"名", dbText}});
    for (const char* name : {"张", "李", "王", "阿", "啊", "b", "A", "_"})
        Exec((std::string("INSERT INTO [名单] ([名]) VALUES (\"") + name + "\")").c_str());
    // GBK byte order (not code-point order: 张 U+5F20 would come first), letters folded to lower case.
    EXPECT_EQ(Rows("SELECT [名] FROM [名单] ORDER BY [名]"), "_;A;b;啊;阿;李;王;张;");
    EXPECT_EQ(Rows("SELECT [名] FROM [名单] WHERE [名] > \"a\" AND [名] < \"啊\""), "b;");
    Exec("INSERT INTO [名单] ([名]) VALUES (\"a\")");
    EXPECT_EQ(Rows("SELECT Count(*) FROM [名单] WHERE [名]=\"A\""), "2;");
    EXPECT_EQ(Rows("SELECT Count(*) FROM (SELECT DISTINCT [名] FROM [名单])"), "8;");
}

TEST_F(DaoRecordsetTest, ValuesReadIntoOneVariantReplaceWhatItHeld)
{
    // Chinese text at every offset around eight-byte runs of ASCII, and values
    // of other kinds between them, all read into the same variant.
    MakeTable("文本", {{"序", dbLong}, {"文", dbText}});
    const std::vector<std::string> texts = {"abcdefg", "abcdefgh", "abcdefgh中", "中abcdefghijklmnop", "abcdefg中hijklmno",
                                            "abcdefghijklmno文", "0123456789abcdef", "x"};
    for (size_t i = 0; i < texts.size(); ++i)
        Exec(("INSERT INTO [文本] ([序],[文]) VALUES (" + std::to_string(i) + ", \"" + texts[i] + "\")").c_str());
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G("SELECT * FROM [文本] ORDER BY [序]"));
        COleVariant v(reinterpret_cast<const BYTE*>("held"), 4); // an array the first read must free
        for (const std::string& text : texts) {
            rs.GetFieldValue(1, v);
            ASSERT_EQ(v.vt, VT_BSTR);
            EXPECT_EQ(U(v.bstrVal), text);
            rs.GetFieldValue(0, v);
            EXPECT_EQ(v.vt, VT_I4);
            EXPECT_TRUE(v.bstrVal.IsEmpty());
            rs.MoveNext();
        }
        EXPECT_TRUE(rs.IsEOF());
    }
}

} // namespace

namespace {

TEST_F(DaoRecordsetTest, ClosingTheDatabaseClosesItsRecordSets)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [商品]"));
    m_db.Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(DaoErrorOf([&] { rs.MoveNext(); }), 3420);
    EXPECT_EQ(DaoErrorOf([&] { rs.Open(dbOpenDynaset, G("SELECT * FROM [商品]")); }), 3420);
}

} // namespace

TEST_F(DaoRecordsetTest, TheCurrentRecordReadsItsNewValuesAfterAnEditOrARefresh)
{
    // Unsorted and sorted statements: the first record is the one the read stands on.
    for (const char* sql : {"SELECT * FROM [商品]", "SELECT * FROM [商品] WHERE [编号] > 0", "SELECT * FROM [商品] ORDER BY [名称]"}) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(sql));
        const LONG id = IdOf(rs);
        rs.Edit();
        rs.SetFieldValue(G("名称"), COleVariant(G("改")));
        rs.Update();
        EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))), "改") << sql;
        Exec(("UPDATE [商品] SET [类别]='x' WHERE [编号]=" + std::to_string(id)).c_str());
        rs.Move(0);
        EXPECT_EQ(Text(rs.GetFieldValue(G("类别"))), "x") << sql;
        rs.MoveNext();
        rs.MovePrev();
        EXPECT_EQ(IdOf(rs), id) << sql;
        EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))), "改") << sql;
        Exec(("UPDATE [商品] SET [名称]='苹果' WHERE [编号]=" + std::to_string(id)).c_str());
    }
}

namespace {

// A decimal column holding a real far below its last place (written by
// another program) reads as 0, not as a stop of the program.
TEST_F(DaoRecordsetTest, ADecimalColumnHoldingATinyRealReadsAsZero)
{
    CDaoTableDef td(&m_db);
    td.Create(G("精度"));
    td.CreateField(G("序"), dbLong, 4, 0);
    td.CreateField(G("值"), dbDecimal, 16, 0);
    td.Append();
    Exec("INSERT INTO [精度] ([序],[值]) VALUES (1, 1e-200)");
    Exec("INSERT INTO [精度] ([序],[值]) VALUES (2, -4.5e-300)");
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G("SELECT [值] FROM [精度] ORDER BY [序]"));
        for (int row = 0; row < 2; ++row, rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue(0);
            ASSERT_EQ(v.vt, VT_DECIMAL) << row;
            EXPECT_EQ(FormatDecimal(v.decVal), CString("0")) << row;
        }
        EXPECT_TRUE(rs.IsEOF());
    }
}

} // namespace
