// A plain one-table SELECT skips the general translation: it must give the
// same SQL, the same plan and the same rows as the general path, and every
// statement the general path would rewrite must stay off it.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/JetSqlTranslator.h"
#include "platform/dao/RecordCursor.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class PlainSelectTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("T", {{"id", dbLong}, {"name", dbText}, {"d", dbDate}});
        MakeTable("U", {{"id", dbLong}});
        MakeTable("客户", {{"编号", dbLong}, {"名称", dbText}, {"单 价", dbDouble}});
        Exec("INSERT INTO T (id, name, d) VALUES (1, 'b', #2020-01-02#)");
        Exec("INSERT INTO T (id, name, d) VALUES (2, 'a''b', #2021-03-04#)");
        Exec("INSERT INTO T (id, name) VALUES (3, 'c')");
        Exec("INSERT INTO U (id) VALUES (2)");
        Exec("INSERT INTO 客户 (编号, 名称, [单 价]) VALUES (1, '张三', 1.5)");
        Exec("INSERT INTO 客户 (编号, 名称, [单 价]) VALUES (2, '李四', 2.25)");
        Exec("INSERT INTO 客户 (编号, 名称, [单 价]) VALUES (3, '王五', 3)");
        CDaoQueryDef q(&m_db);
        q.Create(G("前两个"), G("SELECT * FROM T WHERE id < 3"));
        q.Append();
    }

    jet::JetConnection& Conn() { return *m_db.Connection(); }
    void ExpectSameAsGeneral(const std::string& sql, bool open);
    bool Scanned(const char* utf8Sql)
    {
        jet::CursorPlan p;
        return jet::RecordCursor::PlanPlainSelect(Conn(), G(utf8Sql), p);
    }
    std::string MovesAndWrites(const char* sql);
    int m_plain = 0;   // statements the plain path took
    int m_scanned = 0; // of those, statements planned in one pass

    static std::string Tokens(const jet::Translation& t)
    {
        std::string out;
        for (const jet::SqlToken& k : t.tokens)
            out += std::to_string(int(k.kind)) + ":" + k.text + "/" + k.qualifierHint + " ";
        return out;
    }

    static std::string PlanText(const jet::CursorPlan& p)
    {
        std::string out = std::to_string(int(p.kind)) + "\n" + p.fillSql + "\n" + p.RowSql() + "\n" + p.KeysHead() + "\n" + p.KeysTail() +
                          "\n" + p.headSql + "\n" + p.describeKey + "\n" + p.starOfSource + "\n" + U(p.tableName) + "\n" +
                          std::to_string(p.parameters) + " " + std::to_string(p.columnTypes.size()) + " " + std::to_string(p.keep);
        for (const std::string& b : p.baseTables)
            out += " t:" + b;
        for (const std::string& a : p.baseAliases)
            out += " a:" + a;
        for (const jet::JetCell& c : p.literals)
            out += " l:" + std::to_string(c.type) + "," + std::to_string(c.i) + "," + std::to_string(c.d) + "," + c.s;
        return out;
    }
};

TEST_F(PlainSelectTest, GivesTheGeneralPathsStatementPlanAndRows)
{
    const char* statements[] = {
        "SELECT * FROM T",
        "select * from t where id > 1 order by name desc",
        "SELECT id, name FROM T WHERE name = 'a''b' OR id <= 1 ORDER BY id",
        "SELECT [T].[name] AS [the name], d FROM [T] WHERE NOT id <> 2",
        "SELECT * FROM T AS a7 WHERE a7.id > 0",
        "SELECT x.* FROM T x WHERE x.id >= 2 AND x.name < 'z' ORDER BY x.id DESC, x.name ASC",
        "SELECT * FROM [客户] WHERE [名称] <> '张三'",
        "SELECT c.名称, c.[单 价] FROM 客户 AS c WHERE c.[单 价] > 1.5 ORDER BY c.编号",
        "SELECT * FROM 前两个 ORDER BY id DESC", // a stored query
        "SELECT * FROM T WHERE id > 1.5e0",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        jet::Translation plain;
        ASSERT_TRUE(jet::JetSqlTranslator::TranslatePlainSelect(G(sql), plain));
        jet::Translation general = Conn().TranslateStatement(G(sql));
        EXPECT_EQ(Tokens(plain), Tokens(general));
        EXPECT_EQ(plain.Sql(), general.Sql());
        EXPECT_EQ(int(plain.kind), int(general.kind));
        EXPECT_EQ(plain.columnTypes, general.columnTypes);
        for (jet::CursorKind kind : {jet::CursorKind::Dynaset, jet::CursorKind::Snapshot})
            EXPECT_EQ(PlanText(jet::RecordCursor::MakePlan(Conn(), plain, kind, {})),
                      PlanText(jet::RecordCursor::MakePlan(Conn(), general, kind, {})));
        // A trailing semicolon keeps a statement off the plain path; the
        // general path reads it as the same statement.
        const std::string generalSql = std::string(sql) + ";";
        ASSERT_FALSE(jet::JetSqlTranslator::TranslatePlainSelect(G(generalSql.c_str()), plain));
        const std::string rows = Rows(sql, dbOpenDynaset);
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(rows, Rows(generalSql.c_str(), dbOpenDynaset));
        EXPECT_EQ(rows, Rows(sql, dbOpenDynaset)) << "opened again: its plan kept";
        EXPECT_EQ(rows, Rows(sql, dbOpenDynaset)) << "opened again from the kept plan";
    }
}

// Plans and outcomes of both paths for one statement: the plain path's plan
// must equal the general one's, and opening the statement as typed (plain
// path) and with an end mark (general path) must give the same rows or error.
void PlainSelectTest::ExpectSameAsGeneral(const std::string& sql, bool open)
{
    SCOPED_TRACE(sql);
    jet::Translation plain;
    jet::CursorPlan scanned;
    const bool oneTable = jet::RecordCursor::PlanPlainSelect(Conn(), G(sql.c_str()), scanned);
    if (!jet::JetSqlTranslator::TranslatePlainSelect(G(sql.c_str()), plain)) {
        EXPECT_FALSE(oneTable) << "planned in one pass, yet not plain";
        return;
    }
    ++m_plain;
    jet::Translation general;
    long generalError = DaoErrorOf([&] { general = Conn().TranslateStatement(G(sql.c_str())); });
    if (oneTable) {
        ++m_scanned;
        EXPECT_EQ(generalError, 0);
    }
    if (generalError == 0) {
        EXPECT_EQ(plain.Sql(), general.Sql());
        if (oneTable) {
            jet::Translation t = general; // MakePlan binds its values
            EXPECT_EQ(PlanText(scanned), PlanText(jet::RecordCursor::MakePlan(Conn(), t, jet::CursorKind::Dynaset, {})));
        }
        for (jet::CursorKind kind : {jet::CursorKind::Dynaset, jet::CursorKind::Snapshot}) {
            std::string plainPlan, generalPlan;
            const long plainError = DaoErrorOf([&] { plainPlan = PlanText(jet::RecordCursor::MakePlan(Conn(), plain, kind, {})); });
            generalError = DaoErrorOf([&] { generalPlan = PlanText(jet::RecordCursor::MakePlan(Conn(), general, kind, {})); });
            EXPECT_EQ(plainError, generalError);
            EXPECT_EQ(plainPlan, generalPlan);
        }
    }
    if (!open)
        return;
    std::string plainRows, generalRows;
    const long plainError = DaoErrorOf([&] { plainRows = Rows(sql.c_str(), dbOpenDynaset); });
    generalError = DaoErrorOf([&] { generalRows = Rows((sql + ";").c_str(), dbOpenDynaset); });
    EXPECT_EQ(plainError, generalError);
    EXPECT_EQ(plainRows, generalRows);
}

TEST_F(PlainSelectTest, EveryCombinationOfPlainClausesGivesTheGeneralPlan)
{
    const char* lists[] = {"*", "x.*", "id, name", "[id] AS [编 号], x.name AS n", "name, id, name"};
    const char* tables[] = {"T", "[T]", "t"};
    const char* aliases[] = {"", " x", " AS x", " AS [x]"};
    const char* wheres[] = {"", " WHERE id > 1", " WHERE x.name = 'a''b' OR NOT [id] <> 3", " WHERE name >= '' AND id <= 2.5",
                            " WHERE nosuch = 1"};
    const char* orders[] = {"", " ORDER BY id", " ORDER BY x.name DESC, 1 ASC", " ORDER BY n"};
    for (const char* list : lists)
        for (const char* table : tables)
            for (const char* alias : aliases)
                for (const char* where : wheres)
                    for (const char* order : orders) {
                        std::string sql = std::string("SELECT ") + list + " FROM " + table + alias + where + order;
                        ExpectSameAsGeneral(sql, true);
                    }
    EXPECT_GT(m_plain, 500);
    EXPECT_GT(m_scanned, 50);
}

TEST_F(PlainSelectTest, ClausesOutOfPlaceGiveTheGeneralPlanAndError)
{
    // Plain in their words, but not in their order: the general split deals
    // with them, and opening them fails as it does on the general path.
    const char* statements[] = {
        "SELECT * FROM T ORDER id",
        "SELECT * FROM T WHERE id > 1 ORDER id",
        "SELECT * FROM T WHERE id > 1 WHERE id < 3",
        "SELECT * FROM T ORDER BY id WHERE id > 1",
        "SELECT * FROM T ORDER BY id ORDER BY name",
        "SELECT * FROM T WHERE id BY 2",
        "SELECT * FROM T ORDER BY BY id",
        "SELECT * FROM T ORDER BY",
        "SELECT * FROM T WHERE",
        "SELECT FROM T",
    };
    for (const char* sql : statements)
        ExpectSameAsGeneral(sql, true);
    EXPECT_EQ(m_plain, int(std::size(statements)));
}

TEST_F(PlainSelectTest, ShuffledStatementsGiveTheGeneralPlan)
{
    // Statements made of plain words in any order (a fixed seed): whichever
    // the plain path takes must give the general path's plan and outcome.
    const char* words[] = {"SELECT", "*", "id", "name", "x", "T", "U", "[单 价]", "客户", ".", ",", "AS", "FROM", "WHERE",
                           "ORDER", "BY", "ASC", "DESC", "AND", "OR", "NOT", "=", "<", ">=", "<>", "1", "2.5", "'a''b'",
                           "007", "x.id", "id>", "<=2", "1e3", ".5", "_u"};
    const char* heads[] = {"SELECT * FROM T", "SELECT id FROM T x", "SELECT x.* FROM T AS x", "SELECT * FROM 客户"};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int k = 0; k < 3000; ++k) {
        std::string sql = heads[next(4)];
        for (uint32_t n = next(9); n > 0; --n)
            sql.append(" ").append(words[next(sizeof words / sizeof *words)]);
        ExpectSameAsGeneral(sql, k % 10 == 0);
    }
    EXPECT_GT(m_plain, 300);
    EXPECT_GT(m_scanned, 100);
}

TEST_F(PlainSelectTest, StatementsTheTranslatorRewritesTakeTheGeneralPath)
{
    const char* statements[] = {
        "SELECT * FROM T WHERE id = 1 + 1",               // arithmetic, typed and rewritten
        "SELECT id * 2 FROM T",                           // arithmetic
        "SELECT * FROM T WHERE id = -1",                  // sign
        "SELECT * FROM T WHERE id / 2 = 1",               // division rewritten
        "SELECT name & 'x' FROM T",                       // concatenation
        "SELECT Left(name, 1) FROM T",                    // function
        "SELECT Count(*) FROM T",                         // aggregate
        "SELECT * FROM T WHERE name LIKE 'a*'",           // pattern rewritten
        "SELECT TOP 2 * FROM T",                          // TOP
        "SELECT DISTINCT name FROM T",                    // DISTINCT
        "SELECT DISTINCTROW name FROM T",                 // dropped word
        "SELECT * FROM T WHERE d = #2020-01-02#",         // date literal
        "SELECT * FROM T WHERE id = TRUE",                // boolean literal
        "SELECT * FROM T WHERE name IS NULL",             // NULL
        "SELECT * FROM T WHERE id MOD 2 = 1",             // operator word
        "SELECT * FROM T WHERE id != 1",                  // operator rewritten
        "SELECT * FROM T WHERE T!id = 1",                 // qualifier rewritten
        "SELECT * FROM T, U",                             // two tables
        "SELECT * FROM T INNER JOIN U ON T.id = U.id",    // join
        "SELECT * FROM T WHERE id IN (SELECT id FROM U)", // subquery
        "SELECT * FROM (SELECT * FROM T)",                // derived table
        "SELECT * FROM T IN 'other.mdb'",                 // another database
        "SELECT * FROM T UNION SELECT * FROM T",          // union
        "SELECT name FROM T GROUP BY name",               // grouping
        "PARAMETERS p Long; SELECT * FROM T WHERE id = p", // parameters
        "SELECT * FROM T WHERE id = ?",                   // placeholder
        "SELECT * FROM T;",                               // end mark
        "SELECT * FROM T AS",                             // unfinished
        "SELECT * FROM",                                  // no table
        "SELECT 1",                                       // no FROM
        "UPDATE T SET id = 1",                            // not a SELECT
        "SELECT * FROM T WHERE name = 'unended",          // lexer error
    };
    for (const char* sql : statements) {
        jet::Translation t;
        EXPECT_FALSE(jet::JetSqlTranslator::TranslatePlainSelect(G(sql), t)) << sql;
        EXPECT_FALSE(Scanned(sql)) << sql;
    }
}

TEST_F(PlainSelectTest, StatementsOffTheOnePassPlanGiveTheirRows)
{
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT id FROM T WHERE id > 1 ORDER BY id DESC", "3;2;"},                  // sorted
        {"SELECT [id] FROM T WHERE id = 2", "2;"},                                   // bracketed name
        {"SELECT id FROM T WHERE name = 'c'", "3;"},                                 // text literal
        {"SELECT id FROM T WHERE id > 1.5", "2;3;"},                                 // fraction
        {"SELECT id FROM T WHERE id < 1e1 AND id > 2", "3;"},                        // exponent
        {"SELECT 编号 FROM 客户 WHERE 编号 > 2", "3;"},                              // other characters
        {"SELECT T.id FROM T INNER JOIN U ON T.id = U.id", "2;"},                    // join
        {"SELECT Count(*) FROM T WHERE id > 1", "2;"},                               // aggregate
        {"SELECT id FROM T WHERE id = 1 + 1", "2;"},                                 // arithmetic
        {"SELECT id FROM T WHERE d = #2021-03-04#", "2;"},                           // date literal
        {"SELECT id FROM T WHERE id =< 1", "1;"},                                    // operator rewritten
        {"SELECT id FROM 前两个 WHERE id > 1", "2;"},                                // a stored query
        {"SELECT id FROM Q1 AS q WHERE q.id > 1", "2;"},                             // one of a name like a table's
    };
    CDaoQueryDef stored(&m_db);
    stored.Create("Q1", "SELECT * FROM T WHERE id < 3");
    stored.Append();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_FALSE(Scanned(c.sql));
        EXPECT_EQ(Rows(c.sql, dbOpenDynaset), c.rows);
    }
    // Parameters: the statement goes the general way and binds them.
    CDaoQueryDef q(&m_db);
    q.Create(G("参数"), G("PARAMETERS p Long; SELECT id FROM T WHERE id > p"));
    q.SetParamValue(G("p"), COleVariant(LONG(2)));
    CDaoRecordset rs(&m_db);
    rs.Open(&q, dbOpenDynaset);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetFieldValue(0).lVal, 3);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

// Moves, bookmarks, an edit and a delete on a set, with rows changed by
// another program between the moves; the log of what the set shows.
std::string PlainSelectTest::MovesAndWrites(const char* sql)
{
    Exec("DELETE FROM T");
    for (int id = 1; id <= 80; ++id)
        Exec(("INSERT INTO T (id, d) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ")").c_str());
    std::string log;
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G(sql));
    const auto show = [&] {
        std::string row;
        const long error = DaoErrorOf([&] { row = Text(rs.GetFieldValue("id")) + "|" + Text(rs.GetFieldValue("d")); });
        log += (error ? "error " + std::to_string(error) : row) + ";";
    };
    const auto move = [&](int steps) {
        for (; steps > 0; --steps)
            rs.MoveNext();
        for (; steps < 0; ++steps)
            rs.MovePrev();
        show();
    };
    show();
    move(1);
    const COleVariant second = rs.GetBookmark();
    move(1);
    rs.Edit();
    rs.SetFieldValue("name", COleVariant(G("edited")));
    rs.Update();
    move(3);
    rs.Delete(); // 6
    // Written by the database meanwhile, not through the set.
    Exec("UPDATE T SET d = 100 WHERE id IN (1, 4, 7)");
    Exec("DELETE FROM T WHERE id IN (2, 5)");
    move(-1); // 5, gone
    move(-1); // 4, changed
    move(-2); // 2, gone
    move(-1); // 1, changed
    move(6);  // 7, changed and not read before
    rs.SetBookmark(second);
    show();
    move(1); // 3
    move(3); // 6, deleted through the set
    rs.MoveLast();
    log += std::to_string(rs.GetRecordCount()) + ";";
    show();
    log += Rows("SELECT name FROM T WHERE id = 3");
    log += Rows("SELECT Count(*) FROM T");
    return log;
}

TEST_F(PlainSelectTest, MovesOverRowsChangedMeanwhileShowTheRowsAsTheyAre)
{
    const char* sql = "SELECT * FROM T AS a WHERE a.id > 0";
    ASSERT_TRUE(Scanned(sql));
    // Gone rows read as 3167, changed ones with their new values, the row
    // deleted through the set is passed over, the edit is stored.
    const std::string expected = "1|1;2|2;3|3;6|6;error 3167;4|100;error 3167;1|100;8|8;error 3167;3|3;7|100;79;80|80;edited;77;";
    EXPECT_EQ(MovesAndWrites(sql), expected);
    // The same on the general path (an end mark keeps the statement off the others).
    EXPECT_EQ(MovesAndWrites("SELECT * FROM T AS a WHERE a.id > 0;"), expected);
}

// The values of a WHERE clause are bound in their order, on both paths, in
// every kind of set, and after the parameters of a stored query.
TEST_F(PlainSelectTest, WhereValuesAreBoundInTheirOrder)
{
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT id FROM T WHERE id > 1 AND id < 3", "2;"},
        {"SELECT id FROM T AS x WHERE x.id < 3 AND x.id > 1 OR x.id = 3", "2;3;"},
        {"SELECT id FROM T WHERE id < 3 AND name <> 'b' AND id > 0", "2;"}, // a text between the numbers
        {"SELECT id FROM T WHERE id >= 2 AND id <= 3 ORDER BY id DESC", "3;2;"},
    };
    for (const Case& c : cases)
        for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
            EXPECT_EQ(Rows(c.sql, type), c.rows) << c.sql << " " << type;
            EXPECT_EQ(Rows((std::string(c.sql) + ";").c_str(), type), c.rows) << c.sql << " " << type;
        }
    CDaoQueryDef q(&m_db);
    // A value before the parameter in the text: numbered after it all the same.
    q.Create(G("从某号起"), G("PARAMETERS [起] Long; SELECT id FROM T WHERE id < 3 AND id >= [起] AND id <> 1"));
    q.Append();
    for (int type : {dbOpenDynaset, dbOpenSnapshot}) {
        q.SetParamValue(G("起"), COleVariant(LONG(1)));
        CDaoRecordset rs(&m_db);
        rs.Open(&q, type);
        std::string rows;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows += Text(rs.GetFieldValue(0)) + ";";
        EXPECT_EQ(rows, "2;") << type;
    }
}

// Statements that differ only in their WHERE values share one kept plan:
// each still reads the rows of its own values, opened in turns again and
// again, and after the table changed under the kept plan.
TEST_F(PlainSelectTest, StatementsDifferingInTheirValuesReadTheirOwnRows)
{
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT id FROM T WHERE id > 0", "1;2;3;"},
        {"SELECT id FROM T WHERE id > 1", "2;3;"},
        {"SELECT id FROM T WHERE id > 2", "3;"},
        {"select id from T where id>3", ""},
        {"SELECT id FROM T WHERE id > 0 AND id < 3", "1;2;"},
        {"SELECT id FROM T WHERE id > 1 AND id < 4", "2;3;"},
        {"SELECT id FROM T WHERE id > 2 AND id < 2", ""},
        // Too wide for a bound whole number: kept in the text.
        {"SELECT id FROM T WHERE id < 99999999999999999999", "1;2;3;"},
        {"SELECT id FROM T WHERE id > 99999999999999999999", ""},
        {"SELECT id FROM T AS x WHERE x.id = 2", "2;"},
        {"SELECT id FROM T AS x WHERE x.id = 3", "3;"},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(Rows(c.sql, dbOpenDynaset), c.rows) << c.sql << " round " << round;
    Conn().Exec("ALTER TABLE T ADD COLUMN extra INTEGER");
    Conn().Exec("INSERT INTO T (id, extra) VALUES (4, 40)");
    EXPECT_EQ(Rows("SELECT id, extra FROM T WHERE id > 3", dbOpenDynaset), "4|40;");
    EXPECT_EQ(Rows("SELECT id, extra FROM T WHERE id > 2", dbOpenDynaset), "3|NULL;4|40;");
}

// An opening reads the catalog and its first rows in one read of the file
// and lets go of it with its set: a row another program writes meanwhile does
// not stop the set's own edit, and neither a closed set nor a failed opening
// leaves the file read.
TEST_F(PlainSelectTest, AnOpeningsReadEndsWithItsSet)
{
    CDaoDatabase other;
    other.Open(m_path);
    const auto reading = [&] { return sqlite3_txn_state(Conn().Handle(), "main") != SQLITE_TXN_NONE; };
    const char* const statements[] = {"SELECT * FROM T AS a1 WHERE a1.id > 0", "SELECT * FROM T AS a2 WHERE a2.id > 0"};
    int written = 0;
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        {
            CDaoRecordset rs(&m_db);
            rs.Open(dbOpenDynaset, G(sql));
            ASSERT_EQ(rs.GetFieldValue("id").lVal, 1);
            other.Execute(G(("INSERT INTO U (id) VALUES (" + std::to_string(10 + ++written) + ")").c_str()), dbFailOnError);
            EXPECT_EQ(DaoErrorOf([&] {
                rs.Edit();
                rs.SetFieldValue("name", COleVariant(G(sql)));
                rs.Update();
            }),
                      0);
        }
        EXPECT_FALSE(reading());
        EXPECT_EQ(Rows("SELECT name FROM T WHERE id = 1"), std::string(sql) + ";");
    }
    EXPECT_EQ(Rows("SELECT id FROM U"), "2;11;12;");
    EXPECT_EQ(Rows("SELECT id, d FROM T WHERE id > 1"), "2|44259;3|NULL;");
    EXPECT_EQ(DaoErrorOf([&] { Rows("SELECT * FROM T AS x WHERE x.id > nian", dbOpenDynaset); }), 3061);
    EXPECT_FALSE(reading());
    other.Close();
}

// A field another program adds to a table is seen by the next opening, as
// the catalog describes it, whether the statement is new, kept, or differs
// from a kept one in a value.
TEST_F(PlainSelectTest, OpeningsSeeAFieldAnotherProgramAdded)
{
    const char* const statements[] = {"SELECT * FROM T AS k WHERE k.id > 1", "SELECT * FROM T AS k WHERE k.id > 2",
                                      "SELECT * FROM T AS n WHERE n.id > 1"};
    // The fields, and the type and size of the last.
    const auto fields = [&](const char* sql) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, G(sql));
        CDaoFieldInfo last;
        rs.GetFieldInfo(rs.GetFieldCount() - 1, last);
        return std::to_string(rs.GetFieldCount()) + " " + std::to_string(last.m_nType) + " " + std::to_string(last.m_lSize);
    };
    for (int round = 0; round < 3; ++round) // kept from the second opening on
        for (const char* sql : statements)
            ASSERT_EQ(fields(sql), "3 8 8") << sql;
    {
        CDaoDatabase other; // closed with the scope
        other.Open(m_path);
        CDaoTableDef table(&other);
        table.Open(G("T"));
        table.CreateField(G("extra"), dbText, 20, 0);
    }
    for (const char* sql : {statements[0], statements[1], "SELECT * FROM T AS m WHERE m.id > 1"})
        EXPECT_EQ(fields(sql), "4 10 20") << sql;
}

// A table dropped, by another program or through this connection, is missed
// by the next statement of a new shape as a table never made is, though the
// connection found it before.
TEST_F(PlainSelectTest, ADroppedTableIsMissedByTheNextStatement)
{
    const auto failure = [&](const std::string& sql) {
        CDaoRecordset rs(&m_db);
        try {
            rs.Open(dbOpenDynaset, G(sql.c_str()));
        } catch (CDaoException* e) {
            const long code = e->m_pErrorInfo ? long(e->m_pErrorInfo->m_lErrorCode) : 0;
            e->Delete();
            return code;
        }
        return 0L;
    };
    const long never = failure("SELECT * FROM Nowhere AS c WHERE c.id > 0");
    ASSERT_NE(never, 0L);
    const auto byAnotherProgram = [&](const char* table) {
        CDaoDatabase other; // closed with the scope
        other.Open(m_path);
        other.DeleteTableDef(G(table));
    };
    const auto here = [&](const char* table) { m_db.DeleteTableDef(G(table)); };
    const std::function<void(const char*)> droppers[] = {byAnotherProgram, here};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "another program" : "this connection");
        const std::string table = "D" + std::to_string(k);
        MakeTable(table.c_str(), {{"id", dbLong}});
        ASSERT_EQ(failure("SELECT * FROM " + table + " AS a WHERE a.id > 0"), 0L);
        droppers[k](table.c_str());
        EXPECT_EQ(failure("SELECT * FROM " + table + " AS b WHERE b.id > 0"), never);
        EXPECT_EQ(failure("SELECT * FROM T AS d" + table + " WHERE d" + table + ".id > 0"), 0L);
    }
}

// A long read goes on with keys alone, its statement bound with the values
// of its own text, not those of the text its plan was kept for.
TEST_F(PlainSelectTest, LongReadsOfKeptShapesCountTheirOwnRows)
{
    MakeTable("B", {{"id", dbLong}});
    Conn().Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) INSERT INTO B(id) SELECT i FROM n");
    for (int round = 0; round < 2; ++round)
        for (int after : {0, 10, 4000, 2500}) {
            SCOPED_TRACE(std::to_string(after) + " round " + std::to_string(round));
            CDaoRecordset rs(&m_db);
            rs.Open(dbOpenDynaset, G(("SELECT id FROM B WHERE id > " + std::to_string(after)).c_str()));
            EXPECT_EQ(Text(rs.GetFieldValue(0)), std::to_string(after + 1));
            rs.MoveLast();
            EXPECT_EQ(rs.GetRecordCount(), 5000 - after);
            EXPECT_EQ(Text(rs.GetFieldValue(0)), "5000");
        }
}

TEST_F(PlainSelectTest, UnknownNameStillAsksForItsParameter)
{
    // Plain in form, but the name is no column: the general path finds the
    // implicit parameter and reports it missing, as before.
    struct Case {
        const char* sql;
        const char* name;
        bool scanned; // planned in one pass, failing when it runs
    };
    const Case cases[] = {{"SELECT * FROM T WHERE 年份 = 2", "年份", false}, {"SELECT * FROM T AS x WHERE x.id > nian", "nian", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        jet::Translation t;
        ASSERT_TRUE(jet::JetSqlTranslator::TranslatePlainSelect(G(c.sql), t));
        EXPECT_EQ(Scanned(c.sql), c.scanned);
        EXPECT_EQ(DaoErrorOf([&] { Rows(c.sql, dbOpenDynaset); }), 3061);
        // Given, the parameter is bound.
        CDaoQueryDef q(&m_db);
        q.Create(G(c.name), G(c.sql));
        q.SetParamValue(G(c.name), COleVariant(LONG(2)));
        CDaoRecordset rs(&m_db);
        rs.Open(&q, dbOpenDynaset);
        EXPECT_FALSE(rs.IsEOF());
    }
}

} // namespace
