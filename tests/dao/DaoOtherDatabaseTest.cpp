// Record sets over another database's table, named through IN: another file
// of ours (attached) and, with the test server, an ODBC source. They are
// written as the project's own tables are: edits, additions and deletions land
// in that database, with the same keyset, bookmark and transaction promises.
#include "platform/core/Decimal.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcLibrary.h"
#include "tests/dao/DaoServerTest.h"
#include "tests/dao/DaoTestSupport.h"

#include <memory>

namespace {

class DaoOtherDatabaseTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        // The project keeps a table of the same name: writes must not reach it.
        MakeGoods(m_db, {"1, '本地笔', 100"});
        m_otherPath = PathOf("other.mdb");
        CDaoDatabase other;
        other.Create(m_otherPath);
        MakeGoods(other, {"1, '外部钢笔', 30", "2, '外部纸', 40"});
        other.Close();
    }

    static void MakeGoods(CDaoDatabase& db, std::initializer_list<const char*> rows)
    {
        CDaoTableDef def(&db);
        def.Create(G("货品"));
        def.CreateField(G("商品号"), dbLong, 4, 0);
        def.CreateField(G("名称"), dbText, 20, 0);
        def.CreateField(G("库存"), dbLong, 4, 0);
        def.Append();
        CDaoIndexInfo key;
        key.m_strName = G("主索引");
        key.SetFields({{G("商品号"), FALSE}});
        key.m_bPrimary = TRUE;
        def.CreateIndex(key);
        def.Close();
        for (const char* r : rows)
            db.Execute(G((std::string("INSERT INTO [货品] VALUES (") + r + ")").c_str()), dbFailOnError);
    }

    // The statement a view over the other file opens.
    CString OtherGoodsSql(const char* tail = "") const
    {
        return G("SELECT [货品].[商品号],[货品].[名称],[货品].[库存] FROM [货品] IN \"") + m_otherPath + "\" " + G(tail);
    }

    // The other file's goods as text, read by a connection of its own.
    std::string OtherRows()
    {
        CDaoDatabase other;
        other.Open(m_otherPath);
        CDaoRecordset rs(&other);
        rs.Open(dbOpenSnapshot, G("SELECT * FROM [货品] ORDER BY [商品号]"));
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out += Text(rs.GetFieldValue(0)) + "|" + Text(rs.GetFieldValue(1)) + "|" + Text(rs.GetFieldValue(2)) + ";";
        return out;
    }

    static LONG IdOf(CDaoRecordset& rs) { return rs.GetFieldValue(G("商品号")).lVal; }

    CString m_otherPath;
};

TEST_F(DaoOtherDatabaseTest, EditsAdditionsAndDeletionsLandInTheOtherFile)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, OtherGoodsSql("ORDER BY [货品].[商品号]"));
    ASSERT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.SetFieldValue(G("库存"), COleVariant(LONG(75)));
    rs.Update();
    EXPECT_EQ(rs.GetFieldValue(G("库存")).lVal, 75) << "the record reads its new value";

    rs.AddNew();
    rs.SetFieldValue(G("商品号"), COleVariant(LONG(3)));
    rs.SetFieldValue(G("名称"), COleVariant(G("外部墨")));
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(IdOf(rs), 3);

    rs.MoveFirst();
    rs.MoveNext();
    const COleVariant second = rs.GetBookmark();
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
    rs.MoveNext();
    EXPECT_EQ(IdOf(rs), 3);
    rs.MovePrev(); // over the deleted record
    EXPECT_EQ(IdOf(rs), 1);
    EXPECT_EQ(DaoErrorOf([&] { rs.SetBookmark(second); rs.GetFieldValue(0); }), 3167);

    EXPECT_EQ(OtherRows(), "1|外部钢笔|75;3|外部墨|NULL;");
    EXPECT_EQ(Rows("SELECT * FROM [货品]"), "1|本地笔|100;") << "the project's own table stays";
}

TEST_F(DaoOtherDatabaseTest, ARollbackTakesBackWhatWasWrittenThere)
{
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, OtherGoodsSql());
    ws->BeginTrans();
    rs.Edit();
    rs.SetFieldValue(G("库存"), COleVariant(LONG(0)));
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue(G("商品号"), COleVariant(LONG(9)));
    rs.Update();
    ws->Rollback();
    EXPECT_EQ(OtherRows(), "1|外部钢笔|30;2|外部纸|40;");
    rs.Requery();
    EXPECT_EQ(rs.GetFieldValue(G("库存")).lVal, 30);
}

TEST_F(DaoOtherDatabaseTest, ADuplicateKeyOfTheOtherTableIsRefusedAndTheBufferKept)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, OtherGoodsSql());
    rs.AddNew();
    rs.SetFieldValue(G("商品号"), COleVariant(LONG(2))); // the other file's key, not the project's
    EXPECT_EQ(DaoErrorOf([&] { rs.Update(); }), 3022);
    EXPECT_EQ(rs.GetEditMode(), dbEditAdd);
    rs.SetFieldValue(G("商品号"), COleVariant(LONG(3)));
    rs.Update();
    EXPECT_EQ(OtherRows(), "1|外部钢笔|30;2|外部纸|40;3|NULL|NULL;");
}

// A set held against writing keeps others from writing that database's
// table, and only that one: the project's table of the same name is another.
TEST_F(DaoOtherDatabaseTest, HoldingAgainstWritesTellsTheDatabasesApart)
{
    {
        CDaoRecordset ownHeld(&m_db);
        ownHeld.Open(dbOpenTable, G("货品"), dbDenyWrite);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, OtherGoodsSql());
        rs.Edit();
        rs.SetFieldValue(G("库存"), COleVariant(LONG(31)));
        rs.Update();
    }
    CDaoDatabase other;
    other.Open(m_otherPath);
    CDaoRecordset held(&other);
    held.Open(dbOpenTable, G("货品"), dbDenyWrite);
    CDaoRecordset rs(&m_db);
    EXPECT_EQ(DaoErrorOf([&] { rs.Open(dbOpenDynaset, OtherGoodsSql()); }), 3008);
    held.Close();
    other.Close();
    EXPECT_EQ(OtherRows(), "1|外部钢笔|31;2|外部纸|40;");
}

TEST_F(DaoOtherDatabaseTest, ANewRecordNumbersItselfFromTheOtherTable)
{
    CDaoDatabase other;
    other.Open(m_otherPath);
    CDaoTableDef def(&other);
    def.Create(G("单据"));
    def.CreateField(G("号"), dbLong, 4, dbAutoIncrField);
    def.CreateField(G("摘要"), dbText, 20, 0);
    def.Append();
    def.Close();
    other.Execute(G("INSERT INTO [单据] ([摘要]) VALUES ('甲')"), dbFailOnError);
    other.Close();
    // The project's table of the same name has far higher numbers.
    CDaoTableDef own(&m_db);
    own.Create(G("单据"));
    own.CreateField(G("号"), dbLong, 4, 0);
    own.CreateField(G("摘要"), dbText, 20, 0);
    own.Append();
    own.Close();
    Exec("INSERT INTO [单据] VALUES (500, '本地')");

    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT [号],[摘要] FROM [单据] IN \"") + m_otherPath + "\"");
    rs.AddNew();
    EXPECT_EQ(rs.GetFieldValue(G("号")).lVal, 2);
    rs.SetFieldValue(G("摘要"), COleVariant(G("乙")));
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.GetFieldValue(G("号")).lVal, 2);
}

// A join of the project's table with the other file's table of the same
// name: each field is written back to the database its table lives in.
TEST_F(DaoOtherDatabaseTest, AJoinWritesEachFieldToItsOwnDatabase)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT l.[名称], o.[库存] FROM [货品] AS l INNER JOIN [货品] IN \"") + m_otherPath +
                               G("\" AS o ON l.[商品号] = o.[商品号]"));
    ASSERT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.SetFieldValue(G("名称"), COleVariant(G("新笔")));
    rs.SetFieldValue(G("库存"), COleVariant(LONG(35)));
    rs.Update();
    EXPECT_EQ(Text(rs.GetFieldValue(G("名称"))) + "|" + Text(rs.GetFieldValue(G("库存"))), "新笔|35");
    EXPECT_EQ(OtherRows(), "1|外部钢笔|35;2|外部纸|40;");
    EXPECT_EQ(Rows("SELECT * FROM [货品]"), "1|新笔|100;");
}

// Each file named through IN keeps a schema of its own on the connection: a
// second file met later is not taken for the first.
TEST_F(DaoOtherDatabaseTest, TwoOtherFilesAreReadAndWrittenOneAfterTheOther)
{
    const CString thirdPath = PathOf("third.mdb");
    CDaoDatabase third;
    third.Create(thirdPath);
    MakeGoods(third, {"7, '第三笔', 70"});
    third.Close();
    EXPECT_EQ(Rows(U(OtherGoodsSql()).c_str()), "1|外部钢笔|30;2|外部纸|40;");
    const CString thirdSql = G("SELECT [商品号],[库存] FROM [货品] IN \"") + thirdPath + "\"";
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, thirdSql);
    rs.Edit();
    rs.SetFieldValue(G("库存"), COleVariant(LONG(71)));
    rs.Update();
    rs.Close();
    EXPECT_EQ(Rows(U(thirdSql).c_str()), "7|71;");
    EXPECT_EQ(OtherRows(), "1|外部钢笔|30;2|外部纸|40;");
}

// What cannot be written back stays read-only: a set opened read-only, sets
// that are no keyset, and the project's own file named through IN (its tables'
// rights are checked by their own names).
TEST_F(DaoOtherDatabaseTest, SetsThatCannotWriteStayReadOnly)
{
    const struct {
        CString sql;
        LONG options;
    } cases[] = {
        {OtherGoodsSql(), dbReadOnly},
        {G("SELECT DISTINCT [名称] FROM [货品] IN \"") + m_otherPath + "\"", 0},
        {G("SELECT Count(*) FROM [货品] IN \"") + m_otherPath + "\"", 0},
        {G("SELECT [商品号],[库存] FROM [货品] IN \"") + m_path + "\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U(c.sql));
        CDaoRecordset rs(&m_db);
        CString said;
        ASSERT_EQ(DaoErrorOf([&] { rs.Open(dbOpenDynaset, c.sql, c.options); }, &said), 0) << U(said);
        EXPECT_FALSE(rs.CanUpdate());
    }
}

// The same through ODBC, on a table of the PostgreSQL test server.
class DaoOdbcSourceTest : public DaoServerTest {
protected:
    DaoOdbcSourceTest() : DaoServerTest("orvane-dao-check") {}
    void SetUp() override
    {
        DaoServerTest::SetUp();
        if (IsSkipped())
            return;
        m_server->ExecDirect("DROP TABLE IF EXISTS dao_src_keyed, dao_src_unkeyed, dao_src_wide, dao_src_widekey");
        m_server->ExecDirect("CREATE TABLE dao_src_keyed (id integer PRIMARY KEY, name varchar(20), qty integer)");
        m_server->ExecDirect("INSERT INTO dao_src_keyed VALUES (1, 'pen', 5), (2, 'ink', 6)");
        m_server->ExecDirect("CREATE TABLE dao_src_unkeyed (name varchar(20))");
        m_server->ExecDirect("INSERT INTO dao_src_unkeyed VALUES ('loose')");
        CreateDb();
    }
    void TearDown() override
    {
        if (m_server)
            m_server->ExecDirect("DROP TABLE IF EXISTS dao_src_keyed, dao_src_unkeyed, dao_src_wide, dao_src_widekey");
    }
    CString Sql(const char* select, const char* table) const
    {
        return CString(select) + " FROM " + table + " IN \"\" [" + m_connect.c_str() + "]";
    }
    std::string ServerRows()
    {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, Sql("SELECT id, name, qty", "dao_src_keyed") + " ORDER BY id");
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out += Text(rs.GetFieldValue(0)) + "|" + Text(rs.GetFieldValue(1)) + "|" + Text(rs.GetFieldValue(2)) + ";";
        return out;
    }
};

TEST_F(DaoOdbcSourceTest, AKeyedTableIsWrittenOnTheServer)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, Sql("SELECT id, name, qty", "dao_src_keyed") + " ORDER BY id");
    ASSERT_TRUE(rs.CanUpdate());
    rs.Edit();
    rs.SetFieldValue("qty", COleVariant(LONG(50)));
    rs.Update();
    rs.AddNew();
    rs.SetFieldValue("id", COleVariant(LONG(3)));
    rs.SetFieldValue("name", COleVariant(CString("nib")));
    rs.Update();
    rs.MoveNext();
    rs.Delete();
    EXPECT_TRUE(rs.IsDeleted());
    rs.SetBookmark(rs.GetLastModifiedBookmark());
    EXPECT_EQ(rs.GetFieldValue("id").lVal, 3);
    EXPECT_EQ(ServerRows(), "1|pen|50;3|nib|NULL;");

    CDaoWorkspace* ws = m_db.m_pWorkspace;
    ws->BeginTrans();
    rs.MoveFirst();
    rs.Edit();
    rs.SetFieldValue("qty", COleVariant(LONG(0)));
    rs.Update();
    ws->Rollback();
    EXPECT_EQ(ServerRows(), "1|pen|50;3|nib|NULL;");
}

// A write the server refuses carries the server's own reason after the
// general text, and the record stays as it was on the server.
TEST_F(DaoOdbcSourceTest, ARefusedWriteCarriesTheServersReason)
{
    m_server->ExecDirect("ALTER TABLE dao_src_keyed ADD CONSTRAINT qty_not_negative CHECK (qty >= 0)");
    struct Case {
        const char* field;
        COleVariant value;
        const char* reason;
    };
    const Case cases[] = {
        {"name", COleVariant(CString('x', 30)), "value too long"},
        {"qty", COleVariant(LONG(-1)), "qty_not_negative"},
        {"name", COleVariant(), "null value in column"},
    };
    m_server->ExecDirect("ALTER TABLE dao_src_keyed ALTER COLUMN name SET NOT NULL");
    for (const Case& c : cases) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, Sql("SELECT id, name, qty", "dao_src_keyed") + " ORDER BY id");
        rs.Edit();
        rs.SetFieldValue(c.field, c.value);
        std::string reasons;
        try {
            rs.Update();
        } catch (CDaoException* e) {
            for (int i = 1; i < e->GetErrorCount(); ++i)
                reasons += e->ErrorAt(i).m_strDescription.ToUtf8() + "\n";
            e->Delete();
        }
        EXPECT_NE(reasons.find(c.reason), std::string::npos) << c.reason << " in: " << reasons;
    }
    EXPECT_EQ(ServerRows(), "1|pen|5;2|ink|6;");
}

TEST_F(DaoOdbcSourceTest, ATableWithoutKeyStaysReadOnly)
{
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, Sql("SELECT name", "dao_src_unkeyed"));
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "loose");
}

// Linked into the file as a table of its own, a source's table without a key
// opens read-only whatever the statement, and says why; a keyed one writes.
TEST_F(DaoOdbcSourceTest, ALinkedTableWithoutKeyOpensReadOnlySayingWhy)
{
    for (const char* table : {"dao_src_keyed", "dao_src_unkeyed"}) {
        CDaoTableDef link(&m_db);
        link.Create(table, 0, table, m_connect.c_str());
        link.Append();
    }
    const std::string why = "数据表“dao_src_unkeyed”在数据源中没有主键，只能查看，不能添加、修改或删除记录。";
    struct Case {
        const char* source;
        bool writes;
        std::string reason;
    };
    const Case cases[] = {
        {"SELECT * FROM dao_src_unkeyed", false, why},
        {"SELECT name FROM dao_src_unkeyed WHERE name = 'loose'", false, why},
        {"SELECT k.name FROM dao_src_keyed AS k, dao_src_unkeyed AS u", false, why},
        {"SELECT * FROM dao_src_keyed", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, c.source);
        EXPECT_EQ(bool(rs.CanUpdate()), c.writes);
        EXPECT_EQ(U(rs.GetReadOnlyReason()), c.reason);
    }
    CDaoRecordset asked(&m_db);
    asked.Open(dbOpenDynaset, "SELECT * FROM dao_src_unkeyed", dbReadOnly);
    EXPECT_EQ(U(asked.GetReadOnlyReason()), "") << "a set asked to be read-only needs no reason";
}

// A table found writable at one opening is taken so by the next statement on
// it only while the file's catalog is unchanged: another program that puts a
// keyless source's table in its place is seen at once.
TEST_F(DaoOdbcSourceTest, ATableReplacedByAKeylessLinkIsSeenByTheNextStatement)
{
    CDaoTableDef local(&m_db);
    local.Create("t");
    local.CreateField("name", dbText, 20, 0);
    local.Append();
    m_db.Execute("INSERT INTO t (name) VALUES ('here')");
    {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, "SELECT * FROM t AS a1");
        ASSERT_TRUE(rs.CanUpdate());
        EXPECT_EQ(Text(rs.GetFieldValue(0)), "here");
    }
    {
        CDaoDatabase other;
        other.Open(m_path);
        other.DeleteTableDef("t");
        CDaoTableDef link(&other);
        link.Create("t", 0, "dao_src_unkeyed", m_connect.c_str());
        link.Append();
        other.Close();
    }
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "SELECT * FROM t AS a2");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(U(rs.GetReadOnlyReason()), "数据表“t”在数据源中没有主键，只能查看，不能添加、修改或删除记录。");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "loose");
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

} // namespace

namespace {

std::string DecimalText(const COleVariant& v)
{
    if (v.vt != VT_DECIMAL)
        return "vt" + std::to_string(v.vt);
    return FormatDecimal(v.decVal).ToUtf8();
}

} // namespace

// A server's bigint holds more digits than a double: read, and written back
// after an edit, each value stays exactly what it was.
TEST_F(DaoOdbcSourceTest, ABigintIsReadAndWrittenExactly)
{
    m_server->ExecDirect("CREATE TABLE dao_src_wide (id integer PRIMARY KEY, n bigint)");
    const char* values[] = {"9007199254740993", "-9223372036854775808", "9223372036854775807", "123"};
    for (int i = 0; i < 4; ++i)
        m_server->ExecDirect("INSERT INTO dao_src_wide VALUES (" + std::to_string(i) + ", " + values[i] + ")");
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, Sql("SELECT id, n", "dao_src_wide") + " ORDER BY id");
    for (int i = 0; i < 4; ++i, rs.MoveNext()) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(DecimalText(rs.GetFieldValue(1)), values[i]);
        // Written back as read, then one more: the server holds exactly that.
        DECIMAL next;
        ASSERT_TRUE(ParseDecimal(i == 1 ? "-9223372036854775807" : i == 2 ? "9223372036854775806" : "9007199254740995", next));
        rs.Edit();
        rs.SetFieldValue(1, COleVariant(next));
        rs.Update();
    }
    CDaoRecordset back(&m_db);
    back.Open(dbOpenSnapshot, Sql("SELECT n", "dao_src_wide") + " ORDER BY id");
    std::string all;
    for (; !back.IsEOF(); back.MoveNext())
        all += DecimalText(back.GetFieldValue(0)) + ";";
    EXPECT_EQ(all, "9007199254740995;-9223372036854775807;9223372036854775806;9007199254740995;");
}

namespace {

// What the server itself holds, as its own text.
std::string ServerText(OdbcConnection& server, const std::string& sql)
{
    OdbcStatement st(server);
    st.Check(Odbc().SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS),
             "SQLExecDirect");
    std::string out;
    if (SQL_SUCCEEDED(Odbc().SQLFetch(st.Handle())))
        st.GetText(1, out);
    return out;
}

} // namespace

// A server's numeric holds more digits than a double: each value shows exactly,
// survives an edit of another field of its row, and an edited one lands exactly.
TEST_F(DaoOdbcSourceTest, AWideNumericIsShownAndKeptExactly)
{
    m_server->ExecDirect("CREATE TABLE dao_src_wide (id integer PRIMARY KEY, name varchar(20), n numeric(30,10))");
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"12345678901234567890.1234567890", "12345678901234567890.1234567890"},
        {"-1234567890123456.7891000000", "-1234567890123456.7891000000"},
        {"0.1234567890", "0.123456789"},
        {"99999999999999999999.9999999999", "99999999999999999999.9999999999"}, // beyond 96 bits
    };
    for (int i = 0; i < 4; ++i)
        m_server->ExecDirect("INSERT INTO dao_src_wide VALUES (" + std::to_string(i) + ", 'a', " + cases[i].stored + ")");
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, Sql("SELECT id, name, n", "dao_src_wide") + " ORDER BY id");
    for (int i = 0; i < 4; ++i, rs.MoveNext()) {
        SCOPED_TRACE(cases[i].stored);
        const COleVariant v = rs.GetFieldValue(2);
        EXPECT_EQ(v.vt == VT_BSTR ? U(CString(v.bstrVal)) : DecimalText(v), cases[i].shown);
        rs.Edit();
        rs.SetFieldValue(1, COleVariant(CString("b")));
        rs.Update();
        const std::string row = " FROM dao_src_wide WHERE id = " + std::to_string(i);
        EXPECT_EQ(ServerText(*m_server, "SELECT name" + row), "b");
        EXPECT_EQ(ServerText(*m_server, "SELECT n::text" + row), cases[i].stored);
    }
    // An edited value lands with every digit.
    rs.MoveFirst();
    DECIMAL typed;
    ASSERT_TRUE(ParseDecimal("12345678901234567890.987654321", typed));
    rs.Edit();
    rs.SetFieldValue(2, COleVariant(typed));
    rs.Update();
    EXPECT_EQ(ServerText(*m_server, "SELECT n::text FROM dao_src_wide WHERE id = 0"), "12345678901234567890.9876543210");
}

// A row keyed by such a number is found again by its exact key.
TEST_F(DaoOdbcSourceTest, ARowKeyedByAWideNumericIsWritten)
{
    m_server->ExecDirect("CREATE TABLE dao_src_widekey (k numeric(25,5) PRIMARY KEY, name varchar(20))");
    m_server->ExecDirect("INSERT INTO dao_src_widekey VALUES (12345678901234567890.12345, 'a'), "
                         "(12345678901234567890.12346, 'a')");
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, Sql("SELECT k, name", "dao_src_widekey") + " ORDER BY k");
    rs.Edit();
    rs.SetFieldValue(1, COleVariant(CString("b")));
    rs.Update();
    EXPECT_EQ(ServerText(*m_server, "SELECT string_agg(k || '=' || name, ';' ORDER BY k) FROM dao_src_widekey"),
              "12345678901234567890.12345=b;12345678901234567890.12346=a");
}
