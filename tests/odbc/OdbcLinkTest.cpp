/*
 * Runs linked tables against a live PostgreSQL server and compares what SQLite sees through the
 * link with what the server holds. A test creates its table on the server, links it into the local
 * database, then works through the link and checks the result from the server's side. This covers
 * conditions and sorting sent to the server, writes and transactions, error codes, lost
 * connections, table names and the catalog. The last test needs no server and only classifies
 * connect strings.
 */
#include "tests/odbc/PgFixture.h"

#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcDataSources.h"
#include "platform/odbc/OdbcError.h"

#include <gmock/gmock.h>

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds a shared sample table to the fixture; tests that need another key or other columns create
// their own under the same m_table name.
class OdbcLinkTest : public PgFixture {
protected:
    // Call it before Link(), which needs the table to exist. The serial key numbers the rows 1 to
    // 3, and the third has NULL in amount, born and active so that tests can see how NULL is
    // compared, sorted and read.
    void MakeCustomers()
    {
        // The quotes around MixedCase keep its capitals; PostgreSQL folds unquoted names to lower
        // case.
        Server("CREATE TABLE " + m_table + " (id serial PRIMARY KEY, name varchar(20) NOT NULL, "
               "amount numeric(10,2), born date, active boolean, note text, pic bytea, \"MixedCase\" integer)");
        Server("INSERT INTO " + m_table + " (name, amount, born, active, note, \"MixedCase\") VALUES "
               "('张三', 12.50, '2005-12-31', true, '备注一', 1), "
               "('李四', 7.25, '1900-01-07', false, NULL, 2), "
               "('王五', NULL, NULL, NULL, '第三', 3)");
    }
};

// Plan() shows which conditions and sorting reach the server, and Rows() shows that the answer is
// right either way. Both are needed, since a condition kept local gives the same rows and one
// wrongly sent could lose some.
TEST_F(OdbcLinkTest, LinkedTableReadsWithConditionsAndOrderPushedDown)
{
    MakeCustomers();
    Link();
    // Types as the dao layer sees them.
    std::vector<std::string> types;
    for (const LinkColumn& c : LinkedTableColumns(m_db, "main", "link"))
        types.push_back(c.name.ToUtf8() + ":" + std::to_string(c.daoType) + ":" + std::to_string(c.size));
    // Each entry is name:type:size. varchar(20) becomes type 10 with size 20, while unbounded text
    // becomes the memo type 12 with size 0.
    EXPECT_THAT(types, ElementsAre("id:4:4", "name:10:20", "amount:20:16", "born:8:8", "active:1:1", "note:12:0",
                                   "pic:11:0", "MixedCase:4:4"));

    // Values arrive in DAO form: the date 2005-12-31 as day 38717 and true as -1.
    EXPECT_THAT(Rows("SELECT name, amount, born, active, note, \"MixedCase\" FROM link WHERE id = 1"),
                ElementsAre("张三|12.5|38717.0|-1|备注一|1"));
    EXPECT_THAT(Plan("SELECT name FROM link WHERE id = 2"), HasSubstr("WHERE \"id\" = ?"));
    // Numbers and dates compare on the server; text order stays with SQLite's collation.
    EXPECT_THAT(Plan("SELECT name FROM link WHERE amount > 8 AND born <= 40000"),
                HasSubstr("WHERE \"amount\" > ? AND \"born\" <= ?"));
    EXPECT_THAT(Plan("SELECT name FROM link WHERE name > 'a'"), Not(HasSubstr("\"name\" >")));
    // The server would compare exactly and drop rows that match only when case is ignored, so this
    // equality has to stay local.
    EXPECT_THAT(Plan("SELECT name FROM link WHERE name = 'a' COLLATE NOCASE"), Not(HasSubstr("\"name\" =")));
    EXPECT_THAT(Rows("SELECT id FROM link WHERE name = '张三' COLLATE NOCASE"), ElementsAre("1"));
    EXPECT_THAT(Plan("SELECT name FROM link WHERE note IS NULL"), HasSubstr("\"note\" IS NULL"));
    EXPECT_THAT(Rows("SELECT name FROM link WHERE amount > 8"), ElementsAre("张三"));
    // 1900-01-07 is day 8, the only date below 9; the NULL date matches nothing.
    EXPECT_THAT(Rows("SELECT name FROM link WHERE born < 9"), ElementsAre("李四"));
    EXPECT_THAT(Rows("SELECT name FROM link WHERE name = '王五'"), ElementsAre("王五"));
    EXPECT_THAT(Rows("SELECT name FROM link WHERE active = -1"), ElementsAre("张三"));
    // Comparing with NULL is never true, so even the row whose amount is NULL stays out.
    EXPECT_THAT(Rows("SELECT name FROM link WHERE amount = NULL"), ElementsAre());
    // A value the server would read otherwise stays a local condition, with SQLite's answer.
    EXPECT_THAT(Rows("SELECT count(*) FROM link WHERE id < 'x'"), ElementsAre("3"));

    std::string ordered = Plan("SELECT id FROM link ORDER BY amount DESC");
    // SQLite sorts NULL below every value, so descending order puts it last, whereas PostgreSQL
    // would put it first by default. Without NULLS LAST the server's order would differ from the
    // one SQLite expects.
    EXPECT_THAT(ordered, HasSubstr("ORDER BY \"amount\" DESC NULLS LAST"));
    // No temporary B-tree means SQLite takes the server's order and doesn't sort again.
    EXPECT_THAT(ordered, Not(HasSubstr("TEMP B-TREE")));
    EXPECT_THAT(Rows("SELECT id FROM link ORDER BY amount DESC"), ElementsAre("1", "2", "3"));
    EXPECT_THAT(Rows("SELECT id FROM link ORDER BY amount"), ElementsAre("3", "2", "1"));
    EXPECT_THAT(Plan("SELECT id FROM link ORDER BY name"), HasSubstr("TEMP B-TREE"));

    // The stored declaration never holds the password.
    std::string pwd = m_connect.substr(m_connect.find("PWD=") + 4);
    pwd = pwd.substr(0, pwd.find(';'));
    // Every string contains the empty one, so an empty password would make the search below
    // meaningless.
    ASSERT_FALSE(pwd.empty());
    for (const std::string& sql : Rows("SELECT sql FROM sqlite_master"))
        EXPECT_THAT(sql, Not(HasSubstr(pwd)));
}

// Writes go through the link and are read back with ServerValue(), which shows what other sessions
// can see. Rows() reads through the link and so sees changes not yet committed.
TEST_F(OdbcLinkTest, WritesByKeyAndForwardsTransactions)
{
    MakeCustomers();
    Link();
    const std::string name2 = "SELECT name FROM " + m_table + " WHERE id = 2";

    ASSERT_EQ(Exec("UPDATE link SET name = '李四改' WHERE id = 2"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue(name2), "李四改");
    EXPECT_EQ(ServerValue("SELECT amount FROM " + m_table + " WHERE id = 2"), "7.25"); // untouched columns stay

    // A rolled back change never reaches other sessions and is gone afterwards.
    ASSERT_EQ(Exec("BEGIN; UPDATE link SET name = '回滚' WHERE id = 2"), SQLITE_OK) << m_error;
    // The link sees its own open change, while the next check shows that the server hasn't
    // published it.
    EXPECT_THAT(Rows("SELECT name FROM link WHERE id = 2"), ElementsAre("回滚"));
    EXPECT_EQ(ServerValue(name2), "李四改");
    ASSERT_EQ(Exec("ROLLBACK"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue(name2), "李四改");

    // Savepoints: the inner part undone, the outer kept.
    ASSERT_EQ(Exec("BEGIN; UPDATE link SET amount = 1 WHERE id = 1; SAVEPOINT s; "
                   "UPDATE link SET amount = 2 WHERE id = 2; ROLLBACK TO s; RELEASE s; COMMIT"), SQLITE_OK) << m_error;
    // The column has two decimals, so 1 reads back as 1.00.
    EXPECT_EQ(ServerValue("SELECT amount FROM " + m_table + " WHERE id = 1"), "1.00");
    EXPECT_EQ(ServerValue("SELECT amount FROM " + m_table + " WHERE id = 2"), "7.25");

    // Three deep, the innermost undone; then a link first written two levels down,
    // undone by rolling back to the outer level.
    const std::string amounts = "SELECT string_agg(coalesce(amount::text, '-'), ',' ORDER BY id) FROM " + m_table;
    ASSERT_EQ(Exec("BEGIN; UPDATE link SET amount = 10 WHERE id = 1; SAVEPOINT a; UPDATE link SET amount = 20 WHERE id = 2; "
                   "SAVEPOINT b; UPDATE link SET amount = 30 WHERE id = 3; ROLLBACK TO b; RELEASE b; RELEASE a; COMMIT"),
              SQLITE_OK) << m_error;
    // Rolling back to b undoes only the 30, so row 3 is still NULL, shown as a dash; the 10 and 20
    // made before b are committed.
    EXPECT_EQ(ServerValue(amounts), "10.00,20.00,-");
    ASSERT_EQ(Exec("CREATE TABLE local (x integer); BEGIN; INSERT INTO local VALUES (1); SAVEPOINT a; SAVEPOINT b; "
                   "UPDATE link SET amount = 99 WHERE id = 1; RELEASE b; ROLLBACK TO a; COMMIT"), SQLITE_OK) << m_error;
    // The 99 was written after both savepoints were set. Releasing b merges it into a, so rolling
    // back to a must remove it, while the local row inserted before a stays.
    EXPECT_EQ(ServerValue(amounts), "10.00,20.00,-");
    EXPECT_THAT(Rows("SELECT count(*) FROM local"), ElementsAre("1"));

    // Insert takes the server's serial key; delete by key; dates and Booleans go back as the server's types.
    ASSERT_EQ(Exec("INSERT INTO link (name, born, active) VALUES ('赵六', 38717.5, -1)"), SQLITE_OK) << m_error;
    // MakeCustomers() used keys 1 to 3, so the server hands out 4, and the link must pass that on
    // as SQLite's last rowid.
    EXPECT_EQ(sqlite3_last_insert_rowid(m_db), 4);
    // The column is a plain date, so the half day in 38717.5 is dropped, and -1 is stored as true.
    EXPECT_EQ(ServerValue("SELECT born::text || ' ' || active::text FROM " + m_table + " WHERE id = 4"), "2005-12-31 true");
    ASSERT_EQ(Exec("DELETE FROM link WHERE name = '赵六'"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue("SELECT count(*) FROM " + m_table), "3");
}

// PostgreSQL refuses further commands in a transaction after an error until it is rolled back, at
// least to a savepoint. A failed write must therefore be undone on its own, or the earlier change
// to row 3 would be lost too.
TEST_F(OdbcLinkTest, ServerErrorsCarryDaoCodesAndLeaveTheTransactionUsable)
{
    MakeCustomers();
    Link();
    ASSERT_EQ(Exec("BEGIN"), SQLITE_OK);
    ASSERT_EQ(Exec("UPDATE link SET name = 'x' WHERE id = 3"), SQLITE_OK) << m_error;
    // Key 1 is already taken, so this is a duplicate key, which has its own code, 3022.
    EXPECT_NE(Exec("UPDATE link SET id = 1 WHERE id = 2"), SQLITE_OK);
    auto dup = OdbcError::ParseLinkMessage(m_error.c_str());
    ASSERT_TRUE(dup) << m_error;
    EXPECT_EQ(dup->DaoCode(), 3022);
    // The column is NOT NULL. This violation gets the general code 3146, and reaching it also
    // shows that the failure before it didn't block the transaction.
    EXPECT_NE(Exec("UPDATE link SET name = NULL WHERE id = 2"), SQLITE_OK);
    auto bad = OdbcError::ParseLinkMessage(m_error.c_str());
    ASSERT_TRUE(bad) << m_error;
    EXPECT_EQ(bad->DaoCode(), 3146);
    EXPECT_FALSE(bad->Text().IsEmpty());
    // The earlier change survives the failures and commits.
    ASSERT_EQ(Exec("COMMIT"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue("SELECT name FROM " + m_table + " WHERE id = 3"), "x");
}

// The unique check is deferred, so the duplicate code passes at UPDATE and is refused only at
// COMMIT. The local insert in the same transaction must then vanish as well, or the two databases
// would disagree.
TEST_F(OdbcLinkTest, CommitRefusedByTheServerIsReportedAndUndoneLocally)
{
    // A bigint key serves as the rowid too.
    Server("CREATE TABLE " + m_table + " (id bigint PRIMARY KEY, code integer UNIQUE DEFERRABLE INITIALLY DEFERRED)");
    Server("INSERT INTO " + m_table + " VALUES (1, 10), (2, 20)");
    Link();
    ASSERT_EQ(Exec("CREATE TABLE local (x integer)"), SQLITE_OK);
    ASSERT_EQ(Exec("BEGIN; INSERT INTO local VALUES (1); UPDATE link SET code = 10 WHERE id = 2"), SQLITE_OK) << m_error;
    EXPECT_NE(Exec("COMMIT"), SQLITE_OK);
    auto e = OdbcError::ParseLinkMessage(m_error.c_str());
    ASSERT_TRUE(e) << m_error;
    EXPECT_EQ(e->DaoCode(), 3022);
    // The result is ignored, as the failed COMMIT may already have ended the transaction.
    Exec("ROLLBACK");
    EXPECT_THAT(Rows("SELECT count(*) FROM local"), ElementsAre("0"));
    EXPECT_EQ(ServerValue("SELECT code FROM " + m_table + " WHERE id = 2"), "20");
    // The link goes on working afterwards.
    EXPECT_THAT(Rows("SELECT rowid FROM link ORDER BY id"), ElementsAre("1", "2"));
    ASSERT_EQ(Exec("UPDATE link SET code = 30 WHERE id = 2"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue("SELECT code FROM " + m_table + " WHERE id = 2"), "30");
}

TEST_F(OdbcLinkTest, LinkReconnectsAfterTheServerDroppedItsConnection)
{
    MakeCustomers();
    Link();
    // Makes the link open its connection before the test looks it up.
    ASSERT_THAT(Rows("SELECT count(*) FROM link"), ElementsAre("3"));
    // The pooled connection the link uses, by its connect string.
    auto linkConn = OdbcConnection::Get(CString(m_connect));
    std::string pid;
    {
        // The inner block ends the statement before the connection it was built on is released.
        OdbcStatement st(*linkConn);
        st.Check(SQLExecDirect(st.Handle(), reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT pg_backend_pid()")), SQL_NTS), "pid");
        ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(st.Handle())));
        st.GetText(1, pid);
    }
    // Drops the test's own hold, so it doesn't keep the dead connection in use.
    linkConn.reset();
    ASSERT_EQ(ServerValue("SELECT pg_terminate_backend(" + pid + ")"), "1");
    // The first use meets the lost connection and says so; the next one reconnects.
    std::vector<std::string> first;
    sqlite3_stmt* st = nullptr;
    // A returned row is accepted here too. If the step gives anything else, its message must be a
    // link error with code 3146.
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM link WHERE id = 1", -1, &st, nullptr) == SQLITE_OK) {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            // Read before sqlite3_finalize, since later calls on the database can replace the
            // message.
            auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(m_db));
            ASSERT_TRUE(e) << sqlite3_errmsg(m_db);
            EXPECT_EQ(e->DaoCode(), 3146);
        }
        sqlite3_finalize(st);
    }
    EXPECT_THAT(Rows("SELECT name FROM link WHERE id = 1"), ElementsAre("张三"));
    ASSERT_EQ(Exec("UPDATE link SET name = '重连' WHERE id = 1"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue("SELECT name FROM " + m_table + " WHERE id = 1"), "重连");
}

// The server folds an unquoted name; the project keeps the spelling it was
// given. The link reads and writes the table the catalog names.
TEST_F(OdbcLinkTest, ATableNameTheServerFoldedLinksByTheCatalogsName)
{
    // The name the server really stores: it folds the unquoted B in the CREATE below to b.
    const std::string folded = m_table + "_货品b";
    // Clears a table left by a run that stopped before the drops at the end.
    Server("DROP TABLE IF EXISTS " + folded);
    Server("CREATE TABLE " + m_table + "_货品B (id integer PRIMARY KEY, name varchar(10))");
    Server("INSERT INTO " + folded + " VALUES (1, '甲')");
    // Asks with the capital B, so the link has to find the stored name through the catalog.
    CreateOdbcLinkedTable(m_db, "main", "goods", CString(m_connect), CString::FromUtf8("public." + m_table + "_货品B"));
    EXPECT_THAT(Rows("SELECT name FROM goods"), ElementsAre("甲"));
    ASSERT_EQ(Exec("UPDATE goods SET name = '乙' WHERE id = 1"), SQLITE_OK) << m_error;
    EXPECT_EQ(ServerValue("SELECT name FROM " + folded + " WHERE id = 1"), "乙");

    // Two tables whose names differ only in case: neither is guessed.
    const std::string lower = "\"" + m_table + "_ab\"", upper = "\"" + m_table + "_AB\"";
    Server("CREATE TABLE " + lower + " (id integer PRIMARY KEY)");
    Server("CREATE TABLE " + upper + " (id integer PRIMARY KEY)");
    std::string shown;
    try {
        // The name ending in _Ab equals neither table exactly but matches both when case is
        // ignored, so choosing one would be a guess.
        CreateOdbcLinkedTable(m_db, "main", "twice", CString(m_connect), CString("public." + m_table + "_Ab"));
    } catch (const OdbcError& e) {
        shown = e.Text().ToUtf8();
    }
    // The tables are dropped before the message is checked. If nothing was raised, shown is still
    // empty and the check fails.
    Server("DROP TABLE " + folded);
    Server("DROP TABLE " + lower);
    Server("DROP TABLE " + upper);
    EXPECT_THAT(shown, AllOf(StartsWith("表名 '" + m_table + "_Ab' 不明确：数据源中有只是大小写不同的表 "),
                             HasSubstr("'" + m_table + "_ab'"), HasSubstr("'" + m_table + "_AB'")));
}

// Without a primary key a row can't be singled out for writing, so the link only reads. Once the
// server has a key, a new link to the same table can write, even though the key is text and not a
// number.
TEST_F(OdbcLinkTest, TableWithoutKeyIsReadOnlyAndRowsKeyedByTextWork)
{
    Server("CREATE TABLE " + m_table + " (code varchar(10), qty integer, tag char(4))");
    Server("INSERT INTO " + m_table + " VALUES ('a', 1, 'x'), ('b', 2, 'y')");
    Link("nokey");
    EXPECT_THAT(Rows("SELECT code, qty FROM nokey ORDER BY code"), ElementsAre("a|1", "b|2"));
    // A fixed-width column equals its unpadded text, as on the server.
    EXPECT_THAT(Rows("SELECT code, tag FROM nokey WHERE tag = 'y'"), ElementsAre("b|y   "));
    EXPECT_NE(Exec("UPDATE nokey SET qty = 5"), SQLITE_OK);
    auto e = OdbcError::ParseLinkMessage(m_error.c_str());
    ASSERT_TRUE(e) << m_error;
    EXPECT_EQ(e->DaoCode(), 3027);
    EXPECT_EQ(e->Text().ToUtf8(), "不能更新。数据库或对象为只读（链接表没有主键）");

    Server("ALTER TABLE " + m_table + " ADD PRIMARY KEY (code)");
    // Links again under another name, so that the link is set up with the key in place.
    Link("keyed");
    ASSERT_EQ(Exec("UPDATE keyed SET qty = qty + 10 WHERE code = 'b'"), SQLITE_OK) << m_error;
    // Rows found by rowid, as a dynaset re-reads them.
    auto ids = Rows("SELECT rowid FROM keyed WHERE code = 'b'");
    ASSERT_EQ(ids.size(), 1u);
    // The rowid from one statement must find the same row in the next, although the key is text; 2
    // + 10 gives 12.
    EXPECT_THAT(Rows("SELECT qty FROM keyed WHERE rowid = " + ids[0]), ElementsAre("12"));
}

// Creating a link must raise the error at once. FAIL() leaves the test by returning, so the catch
// blocks don't swallow it.
TEST_F(OdbcLinkTest, BadLinksReportTheirErrors)
{
    // Unknown remote table.
    try {
        CreateOdbcLinkedTable(m_db, "main", "x", CString(m_connect), "public.no_such_table");
        FAIL() << "linked a missing table";
    } catch (const OdbcError& e) {
        EXPECT_EQ(e.DaoCode(), 3078);
    }
    // A wrong password: the driver's text, never the password itself.
    std::string wrong = m_connect.substr(0, m_connect.find("PWD=")) + "PWD=wrong-pass-4711;DSN=" + std::getenv("ORVANE_TEST_PG_DSN");
    try {
        CreateOdbcLinkedTable(m_db, "main", "y", CString(wrong), "public.t");
        FAIL() << "connected with a wrong password";
    } catch (const OdbcError& e) {
        EXPECT_EQ(e.DaoCode(), 3146);
        // Message text can reach users and logs, so the password tried must not be in it.
        EXPECT_THAT(e.Text().ToUtf8(), Not(HasSubstr("wrong-pass-4711")));
        EXPECT_FALSE(e.Text().IsEmpty());
    }
}

TEST_F(OdbcLinkTest, CatalogListsOwnerQualifiedTablesKeysAndTheDataSource)
{
    MakeCustomers();
    auto tables = ListOdbcTables(CString(m_connect));
    bool found = false;
    for (const auto& t : tables)
        found = found || t.name.str() == "public." + m_table;
    EXPECT_TRUE(found);
    // The table is given with its owner, but key columns come back as bare names.
    auto key = ListOdbcPrimaryKey(CString(m_connect), CString("public." + m_table));
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0], CString("id"));
    // The table name works without its owner too; the sample table has eight columns.
    EXPECT_EQ(ListOdbcColumns(CString(m_connect), CString(m_table)).size(), 8u);

    const char* dsn = std::getenv("ORVANE_TEST_PG_DSN");
    // Checked before use, since the variable may be unset and dsn would then be null.
    ASSERT_TRUE(dsn);
    bool listed = false;
    for (const auto& ds : ListOdbcDataSources())
        listed = listed || (ds.name == CString(dsn) && ds.description == CString("Orvane PostgreSQL"));
    EXPECT_TRUE(listed);
    EXPECT_EQ(OdbcDriverDescription(dsn), CString("Orvane PostgreSQL"));
    // An unknown source gives an empty description, not an error.
    EXPECT_TRUE(OdbcDriverDescription("no such source").IsEmpty());
}

// A connect text without the ODBC prefix means an Access file. The others share one connect
// string, so only the driver description can tell them apart; the Sybase one also contains
// "Server", so that word alone must not decide for SQL Server. PostgreSQL has no kind of its own
// and falls to Other.
TEST(OdbcServerKind, FromConnectAndDriverDescription)
{
    struct Case {
        const char* connect;
        const char* driver;
        OdbcServerKind kind;
    };
    const Case cases[] = {
        {"d:\\a.mdb", "", OdbcServerKind::AccessFile},
        {"ODBC;;;;DSN=a", "SQL Server", OdbcServerKind::SqlServer},
        {"ODBC;;;;DSN=a", "Oracle in OraHome", OdbcServerKind::Oracle},
        {"ODBC;;;;DSN=a", "Adaptive Server Sybase", OdbcServerKind::Sybase},
        {"ODBC;;;;DSN=a", "IBM DB2 ODBC", OdbcServerKind::Db2},
        {"ODBC;;;;DSN=a", "PostgreSQL Unicode", OdbcServerKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OdbcServerKindOf(c.connect, c.driver), c.kind) << c.driver;
}
