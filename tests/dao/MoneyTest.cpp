// Money in statements: sums, averages and arithmetic over currency fields come
// back as currency, exact to four decimals, typed so in the field infos.
#include "tests/dao/DaoTestSupport.h"
#include "tests/StoredFields.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/JetSqlTranslator.h"
#include "platform/dao/JetTyper.h"

#include <string>
#include <vector>

namespace {

// Runs SQL over a small table with a currency column and checks both the value that comes back and
// the type the field info reports. SetUp builds and fills that table through DAO before each test
// on the fixture, and the tests then add rows or stored queries of their own. Most reads go
// through Typed, which flattens one result column into a string to compare with a literal, while
// the write test looks at the value held in the file. The last test uses no database: it hands
// statements and ready-made tokens to the translator and the typer and checks column types and
// rewritten SQL.
class MoneyTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        CDaoTableDef td(&m_db);
        td.Create(G("账目"));
        // The order of these four fields matters: inserts without a column list fill them by
        // position, and a computed column placed after * is expected at index 4.
        td.CreateField(G("组"), dbText, 10, 0);
        td.CreateField(G("金额"), dbCurrency, 8, 0);
        td.CreateField(G("数量"), dbLong, 4, 0);
        td.CreateField(G("折扣"), dbDouble, 8, 0);
        // The fields have to be in the definition before it is appended, and the table has to be
        // appended before the inserts below can find it.
        td.Append();
        // Group a has two amounts whose sum is inexact in doubles. Group b pairs an amount with a
        // Null, so Count([金额]) gives 4 while Count(*) gives 5. Group c forces rounding:
        // 1234567.8901 * 0.1 is 123456.78901, expected back as 1234567890 ten-thousandths.
        const char* rows[] = {"\"a\", 0.1, 3, 0.5", "\"a\", 0.2, 1, 0.5", "\"b\", 0.7, 2, 0.25", "\"b\", NULL, 5, 1",
                              "\"c\", 1234567.8901, 1, 0.1"};
        for (const char* r : rows)
            Exec((std::string("INSERT INTO [账目] ([组],[金额],[数量],[折扣]) VALUES (") + r + ")").c_str());
    }

    // Type and value of one column of each row: "cy:3000" (ten-thousandths),
    // "r8:…", "i4:…", "null:<type>"; rows separated by ';'.
    std::string Typed(const char* utf8Sql, int column = 0, int type = dbOpenSnapshot)
    {
        CDaoRecordset rs(&m_db);
        rs.Open(type, G(utf8Sql));
        CDaoFieldInfo info;
        // Taken once, before any row is read, because the declared type must be known even when
        // the values turn out to be Null.
        rs.GetFieldInfo(column, info);
        std::string out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const COleVariant v = rs.GetFieldValue(column);
            char b[64];
            switch (v.vt) {
            case VT_CY: std::snprintf(b, sizeof b, "cy:%lld", (long long)v.cyVal.int64); break;
            // Seventeen significant digits tell any two doubles apart, so 0.3 / 2 shows as
            // 0.14999999999999999 and not as 0.15.
            case VT_R8: std::snprintf(b, sizeof b, "r8:%.17g", v.dblVal); break;
            case VT_I4: std::snprintf(b, sizeof b, "i4:%d", int(v.lVal)); break;
            // A Null variant carries no type of its own, so the field's declared type is printed;
            // "null:5" means Null in a dbCurrency column.
            case VT_NULL: std::snprintf(b, sizeof b, "null:%d", int(info.m_nType)); break;
            // Text lands here: VT_BSTR is 8, so a group name reads "vt8:a".
            default: std::snprintf(b, sizeof b, "vt%d:%s", int(v.vt), Text(v).c_str()); break;
            }
            // A value's type and its field's type agree.
            if (v.vt == VT_CY) {
                EXPECT_EQ(info.m_nType, dbCurrency) << utf8Sql;
            }
            out += std::string(out.empty() ? "" : ";") + b;
        }
        return out;
    }
};

// One statement with the string Typed should build from it; a case that leaves out the column
// reads the first one.
struct Case {
    const char* sql;
    const char* expected;
    int column = 0;
};

TEST_F(MoneyTest, AggregatesAndArithmeticOverCurrencyComeBackAsCurrency)
{
    // Amounts are in ten-thousandths. For group a, [金额]*[数量] is 0.1*3 and 0.2*1, hence 3000 and
    // 2000, and [金额]+[金额]-0.05 is 0.15 and 0.35. CCur rounds 2/3 to 0.6667. An aggregate over no
    // rows still returns one row, so those cases expect "null:5" and not an empty string.
    const Case cases[] = {
        // 0.1 + 0.2 added as doubles is 0.30000000000000004
        {"SELECT Sum([金额]) FROM [账目] WHERE [组]='a'", "cy:3000"},
        {"SELECT Avg([金额]) FROM [账目] WHERE [组]='a'", "cy:1500"},
        {"SELECT Min([金额]), Max([金额]) FROM [账目] WHERE [组]='a'", "cy:1000"},
        {"SELECT Min([金额]), Max([金额]) FROM [账目] WHERE [组]='a'", "cy:2000", 1},
        {"SELECT [组], Sum([金额]) AS 合计 FROM [账目] GROUP BY [组] ORDER BY [组]", "cy:3000;cy:7000;cy:12345678901", 1},
        // Null rows are left out; no rows at all give Null
        {"SELECT Avg([金额]) FROM [账目] WHERE [组]='b'", "cy:7000"},
        {"SELECT Sum([金额]) FROM [账目] WHERE [组]='x'", "null:5"},
        {"SELECT Avg(金额) FROM 账目 WHERE 组='x'", "null:5"},
        // currency with integers and doubles stays currency; division gives a double
        {"SELECT [金额]*[数量] FROM [账目] WHERE [组]='a' ORDER BY [数量] DESC", "cy:3000;cy:2000"},
        {"SELECT Sum([金额]*[数量]) FROM [账目] WHERE [组]='a'", "cy:5000"},
        {"SELECT [金额]*[折扣] FROM [账目] WHERE [组]='c'", "cy:1234567890"},
        {"SELECT [金额]+[金额]-0.05 FROM [账目] WHERE [组]='a' ORDER BY 1", "cy:1500;cy:3500"},
        {"SELECT -[金额] FROM [账目] WHERE [组]='b' AND [数量]=2", "cy:-7000"},
        {"SELECT [金额]/[金额] FROM [账目] WHERE [组]='a' AND [数量]=1", "r8:1"},
        {"SELECT Sum([金额])/2 FROM [账目] WHERE [组]='a'", "r8:0.14999999999999999"},
        {"SELECT Count([金额]) FROM [账目]", "i4:4"},
        {"SELECT CCur([数量]/3) FROM [账目] WHERE [组]='b' AND [数量]=2", "cy:6667"},
        // the exact sum inside the statement too
        {"SELECT [组] FROM [账目] GROUP BY [组] HAVING Sum([金额])=0.3", "vt8:a"},
        {"SELECT Sum(x.[金额]) FROM [账目] AS x WHERE x.[组] IN ('a','b')", "cy:10000"},
        {"SELECT Count(*) FROM [账目] WHERE (SELECT Sum([金额]) FROM [账目] WHERE [组]='a')=0.3", "i4:5"},
        // * and t.* before or after computed columns
        {"SELECT *, [金额]*3 AS 三倍 FROM [账目] WHERE [组]='a' AND [数量]=3", "cy:3000", 4},
        {"SELECT [金额]*3, [账目].* FROM [账目] WHERE [组]='a' AND [数量]=3", "cy:3000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Typed(c.sql, c.column), c.expected) << c.sql;
}

TEST_F(MoneyTest, CrossTabValuesAndParametersAreCurrency)
{
    // Leaving out group c leaves the [折扣] values 0.25, 0.5 and 1, which become columns 1, 2 and 3
    // after the group name. Column 2 is therefore 0.5, where a sums to 0.3 and b has nothing; the
    // empty cell must still be typed as currency.
    EXPECT_EQ(Typed("TRANSFORM Sum([金额]) SELECT [组] FROM [账目] WHERE [组]<>'c' GROUP BY [组] PIVOT [折扣]", 2),
              "cy:3000;null:5");
    // Column 1 is the 0.25 pivot, filled only by b's 0.7, so here the Null comes in the first row.
    EXPECT_EQ(Typed("TRANSFORM Sum([金额]) SELECT [组] FROM [账目] WHERE [组]<>'c' GROUP BY [组] PIVOT [折扣]", 1),
              "null:5;cy:7000");
    // A dynaset asked for is a snapshot here; the same types either way.
    EXPECT_EQ(Typed("SELECT Sum([金额]) FROM [账目] WHERE [组]='a'", 0, dbOpenDynaset), "cy:3000");
    CDaoQueryDef q(&m_db);
    q.Create(CString(), G("PARAMETERS 加价 Currency; SELECT [金额]+加价 FROM [账目] WHERE [组]='a' ORDER BY 1"));
    // 1000 ten-thousandths is 0.1. ORDER BY 1 puts the row with 0.1 first, so the value read below
    // is 0.1 + 0.1, or 2000.
    q.SetParamValue(G("加价"), COleVariant(COleCurrency::FromAmount(1000)));
    CDaoRecordset rs(&m_db);
    rs.Open(&q, dbOpenSnapshot);
    const COleVariant v = rs.GetFieldValue(0);
    EXPECT_EQ(v.vt, VT_CY);
    EXPECT_EQ(v.cyVal.int64, 2000);
}

TEST_F(MoneyTest, AManyRowSumIsExact)
{
    // 16,384 × 0.01 added as doubles is 163.83999999999597; as money 163.84.
    Exec("INSERT INTO [账目] ([组],[金额]) VALUES ('d', 0.01)");
    // Each pass copies every row of the group and so doubles it: one row becomes 2^14 = 16,384
    // after 14 passes.
    for (int i = 0; i < 14; ++i)
        Exec("INSERT INTO [账目] ([组],[金额]) SELECT [组],[金额] FROM [账目] WHERE [组]='d'");
    EXPECT_EQ(Typed("SELECT [组] FROM [账目] WHERE [组]='d' GROUP BY [组] HAVING Sum([金额])=163.84"), "vt8:d");
    EXPECT_EQ(Typed("SELECT Avg([金额]) FROM [账目] WHERE [组]='d'"), "cy:100");
}

TEST_F(MoneyTest, ASumBeyondTheCurrencyRangeIsAnOverflow)
{
    // Currency tops out near 922,337,203,685,477, so each amount fits by itself and the inserts
    // succeed; only their total of 1.8E15 is out of range, which pins the error on Sum.
    Exec("INSERT INTO [账目] ([组],[金额]) VALUES ('e', 900000000000000)");
    Exec("INSERT INTO [账目] ([组],[金额]) VALUES ('e', 900000000000000)");
    EXPECT_EQ(DaoErrorOf([&] { Typed("SELECT Sum([金额]) FROM [账目] WHERE [组]='e'"); }), daoerr::NumericOverflow);
}

TEST_F(MoneyTest, StoredQueriesKeepTheirMoneyTypes)
{
    CDaoQueryDef q(&m_db);
    q.Create(G("组合计"), G("SELECT [组], Sum([金额]) AS 合计, Count(*) AS 笔数 FROM [账目] GROUP BY [组]"));
    q.Append();
    q.Close();
    // Through the query's view: by name, with *, and in expressions over its columns.
    for (const char* sql : {"组合计", "SELECT * FROM [组合计] ORDER BY [组]", "SELECT q.* FROM [组合计] AS q ORDER BY q.[组]"}) {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, G(sql));
        CDaoFieldInfo info;
        rs.GetFieldInfo(1, info);
        EXPECT_EQ(info.m_nType, dbCurrency) << sql;
        // Only the first row is read, which is group a with 0.1 + 0.2, so all three ways of
        // opening the query must give 3000.
        const COleVariant v = rs.GetFieldValue(1);
        EXPECT_EQ(v.vt, VT_CY) << sql;
        EXPECT_EQ(v.cyVal.int64, 3000) << sql;
    }
    // Sums the three group totals: 3000 + 7000 + 12345678901.
    EXPECT_EQ(Typed("SELECT Sum([合计]) FROM [组合计]"), "cy:12345688901");
    EXPECT_EQ(Typed("SELECT [合计]*2 FROM [组合计] WHERE [组]='a'"), "cy:6000");
}

// Money a statement writes is kept to four decimals, as a record's write
// keeps it: 8.8 * 1.1 is the double 9.680000000000001, stored as 9.68 and
// found by the 9.68 shown. A double keeps what the statement gives it.
TEST_F(MoneyTest, StatementsWriteMoneyToFourDecimals)
{
    // Same columns in the same order as 账目, so SELECT * lines up by position, but 金额 is a double
    // here. The unrounded product survives in this table, and any rounding seen later comes from
    // the write into 账目.
    MakeTable("来源", {{"组", dbText}, {"金额", dbDouble}, {"数量", dbLong}, {"折扣", dbDouble}});
    const double product = 8.8 * 1.1;
    // If the product were already equal to 9.68, the cases below would pass without any rounding,
    // so the test stops here.
    ASSERT_NE(product, 9.68) << "the double the rounding is about";
    // The double nearest to 9.68, as the file holds it.
    const char* const k968 = "real 9.6799999999999997 (40235c28f5c28f5c)";
    struct WriteCase {
        const char* statement; // writes group 'd'
        const char* money;     // its 金额 in the file afterwards
    };
    // The cases reach the currency column by different routes: SET, a column list in either order,
    // text, plain position, and SELECT with DISTINCT, * or UNION. Null and the integer 3 have
    // nothing to round and are expected in the file as they are.
    const WriteCase cases[] = {
        {"UPDATE [账目] SET [金额] = [金额] * 1.1 WHERE [组] = 'd'", k968},
        {"UPDATE 账目 SET 数量 = 数量 + 1, 金额 = 金额 * 1.1, 折扣 = 折扣 WHERE 组 = 'd'", k968},
        {"UPDATE [账目] SET [金额] = Null WHERE [组] = 'd'", "null"},
        {"UPDATE [账目] SET [金额] = 3 WHERE [组] = 'd'", "integer 3"},
        {"INSERT INTO [账目] ([组], [金额]) VALUES ('d', 8.8 * 1.1)", k968},
        {"INSERT INTO [账目] ([金额], [组]) VALUES ('9.680000000000001', 'd')", k968},
        {"INSERT INTO [账目] VALUES ('d', 8.8 * 1.1, 1, 0.5)", k968},
        {"INSERT INTO [账目] ([组], [金额]) SELECT 'd', [金额] FROM [来源]", k968},
        {"INSERT INTO [账目] SELECT DISTINCT 'd', [金额], [数量], [折扣] FROM [来源]", k968},
        {"INSERT INTO [账目] SELECT * FROM [来源] WHERE [组] = 'd'", k968},
        {"INSERT INTO [账目] SELECT * FROM [来源] WHERE [组] = 'd' UNION SELECT * FROM [来源] WHERE [组] = 'x'",
         k968},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.statement);
        // Both tables are reset on each pass, so the row checked comes from this case alone. The
        // last pass leaves one row in 来源 and a 'd' row in 账目, which the checks after the loop rely
        // on.
        Exec("DELETE FROM [账目] WHERE [组] = 'd'");
        Exec("DELETE FROM [来源]");
        Exec("INSERT INTO [来源] VALUES ('d', 8.8 * 1.1, 1, 0.5)");
        // True when the statement starts with UPDATE. Such a case needs an existing row with 8.8
        // to work on, while an INSERT case has to bring its own.
        if (std::string(c.statement).rfind("UPDATE", 0) == 0)
            Exec("INSERT INTO [账目] VALUES ('d', 8.8, 1, 0.5)");
        Exec(c.statement);
        // Reads by file path and not through m_db, so the check sees the stored number itself and
        // not a value converted to currency on the way out.
        const std::string stored =
            StoredFields(U(m_path), "SELECT 金额 FROM 账目 WHERE 组 = 'd' COLLATE BINARY").front();
        EXPECT_EQ(stored, c.money);
        if (std::string(c.money) == k968) {
            EXPECT_EQ(Rows("SELECT [组] FROM [账目] WHERE [金额] = 9.68"), "d;") << "found by its shown value";
        }
    }
    EXPECT_EQ(Rows("SELECT Count(*) FROM [来源] WHERE [金额] = 8.8 * 1.1"), "1;") << "a double keeps every digit";
    EXPECT_EQ(Rows("SELECT Count(*) FROM [来源] WHERE [金额] = 9.68"), "0;");
    // 1E16 is beyond the currency range, so a write reports the same overflow as a sum does.
    EXPECT_EQ(DaoErrorOf([&] { Exec("UPDATE [账目] SET [金额] = 1E16 WHERE [组] = 'd'"); }), daoerr::NumericOverflow);
}

// The typing alone, on a statement's tokens: names through FROM and aliases,
// unknown names and clashes stay untyped, and depth costs no stack.
TEST(JetTyper, TypesTheSelectListAndRewritesMoneyAggregates)
{
    // Stands in for the database's table definitions. Price is currency in T but double in U,
    // which makes an unqualified Price ambiguous when both are joined; returning false marks a
    // name as no table.
    const jet::JetTyper::FieldSource fields = [](const std::string& table, jet::JetTyper::FieldList& out) {
        if (table == "T")
            out = {{"Price", dbCurrency}, {"Qty", dbLong}, {"Rate", dbDouble}, {"Name", dbText}};
        else if (table == "U")
            out = {{"Price", dbDouble}, {"Other", dbCurrency}};
        else
            return false;
        return true;
    };
    // The types list has one entry per select item: dbCurrency for money, 0 for anything else or
    // unknown, and kExpands for a * whose column count is not settled here.
    struct Row {
        const char* jet;
        std::vector<short> types;
        const char* sqlHas; // a text the SQLite statement holds
    };
    const short C = dbCurrency, X = jet::Translation::kExpands;
    // Long and double columns also give 0, since only money is marked. Nz and IIf stay at 0 even
    // with a Price argument, and a UNION gives no list at all. A subquery's aggregate is rewritten
    // although the outer column, Qty, is not money.
    const Row rows[] = {
        {"SELECT Sum(Price) FROM T", {C}, "jet_cysum(\"Price\")"},
        {"SELECT sum(price) AS s, AVG(t.Price) FROM T", {C, C}, "jet_cyavg("},
        {"SELECT Price*2, Price/2, Price\\2, Price^2, -Price, Price+Qty, Price&'x', Price*Rate FROM T",
         {C, 0, 0, 0, C, C, 0, C}, ""},
        {"SELECT CCur(Qty), Round(Price, 2), Abs(-Price), Nz(Price, 0), IIf(Qty>1, Price, 0), Count(Price), Sum(Qty) FROM T",
         {C, C, C, 0, 0, 0, 0}, ""},
        {"SELECT DISTINCT TOP 5 Max(Price), Name FROM T GROUP BY Name", {C, 0}, ""},
        {"SELECT *, b.Other*2, a.* FROM T AS a, U b", {X, C, X}, ""},
        {"SELECT Sum(Price) FROM T, U", {0}, "Sum(\"Price\")"},            // Price in both: unknown
        {"SELECT Sum(T.Price) FROM T, U", {C}, "jet_cysum"},
        {"SELECT Sum(Price) FROM V", {0}, "Sum("},                         // not a table
        {"SELECT Qty FROM T WHERE Qty > (SELECT Avg(Price) FROM T)", {0}, "jet_cyavg"},
        {"SELECT Price FROM T UNION SELECT Rate FROM T", {}, ""},
        {"SELECT Price*(Qty+(1)) FROM T WHERE Name IN ('a','b') AND Qty BETWEEN 1 AND 2", {C}, ""},
    };
    for (const Row& r : rows) {
        jet::JetSqlTranslator tr;
        tr.SetFieldSource(fields);
        const jet::Translation t = tr.Translate(CString(r.jet));
        EXPECT_EQ(t.columnTypes, r.types) << r.jet;
        EXPECT_NE(t.Sql().find(r.sqlHas), std::string::npos) << r.jet << " → " << t.Sql();
    }
    jet::JetSqlTranslator tr;
    tr.SetFieldSource(fields);
    const jet::Translation cross = tr.Translate(CString("TRANSFORM Sum(Price) SELECT Name FROM T GROUP BY Name PIVOT Qty"));
    // The type of the pivoted values is reported apart from columnTypes, which here covers just
    // the row heading Name.
    EXPECT_EQ(cross.transformType, dbCurrency);
    EXPECT_EQ(cross.columnTypes, std::vector<short>{0});

    // 200,000 levels of parentheses: linear, no recursion.
    constexpr int kDepth = 200000;
    // The tokens are built by hand and passed straight to the typer, so this measures its handling
    // of depth without the translator.
    std::vector<jet::SqlToken> v;
    v.push_back({jet::SqlToken::Keyword, "SELECT", ""});
    for (int i = 0; i < kDepth; ++i)
        v.push_back({jet::SqlToken::Open, "(", ""});
    v.push_back({jet::SqlToken::Ident, "Price", ""});
    for (int i = 0; i < kDepth; ++i)
        v.push_back({jet::SqlToken::Close, ")", ""});
    // Multiplying after the last parenthesis means the currency type of Price has to be carried
    // out through every level for the whole item to come out as currency.
    v.push_back({jet::SqlToken::Op, "*", ""});
    v.push_back({jet::SqlToken::Literal, "2", ""});
    v.push_back({jet::SqlToken::Keyword, "FROM", ""});
    v.push_back({jet::SqlToken::Ident, "T", ""});
    jet::Translation deep;
    jet::JetTyper::Type(v, deep, fields);
    EXPECT_EQ(deep.columnTypes, std::vector<short>{C});
}

} // namespace
