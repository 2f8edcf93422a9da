/*
 * Runs formula texts through the evaluator and compares both the tagged result and the flag
 * Evaluate returns. The plain function tests need no database, just a form that supplies the [2]
 * and [9] operands. The fixture builds a temporary database with a small Orders table and hands an
 * open record set to the evaluator, which gives lookups something to query and field names a
 * current record to read.
 */
#include "tests/calc/CalcTestSupport.h"

#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {

// The tag goes in front of the value, so int 2 and double 2 are told apart. Currency prints as its
// raw integer, scaled by 10000: 2.5 is "cy:25000". A date prints its tag alone, which lets
// getcurrenttime() be checked without knowing the clock.
std::string Show(const CFormulaValue& v)
{
    char buf[64];
    switch (v.m_nTag) {
    case FV_INT: std::snprintf(buf, sizeof buf, "int:%d", v.m_nInt); return buf;
    case FV_DOUBLE: std::snprintf(buf, sizeof buf, "double:%.10g", v.m_dbl); return buf;
    case FV_CURRENCY: std::snprintf(buf, sizeof buf, "cy:%lld", (long long)v.m_cy); return buf;
    case FV_DATE: return "date";
    case FV_TEXT: return "text:" + U(v.m_text);
    default: return "none";
    }
}

// Value and flag are separate expectations: a lookup that finds nothing gives "none" with 1, while
// a failed step gives 0 and may leave a value behind.
struct Case {
    const char* formula;
    const char* expected;
    int ok; // what Evaluate returns
};

} // namespace

TEST(FormulaFunctions, TableOfResults)
{
    TestCalcForm form;
    form.texts[2] = "3";
    // Raw 25000 is the amount 2.5. Against it the int 3 is treated as money, so max(3,[9]) comes
    // back as cy:30000 and not int:3.
    form.values[9] = COleVariant(COleCurrency::FromAmount(25000));
    // totalminutes(0.0006944444) multiplies out to 0.999999936, which ten digits would still show,
    // so double:1 holds only if the function rounds its result.
    const Case cases[] = {
        {"STRLEN(\"abc\")", "int:3", 1},
        {"strlen(\"abc\")", "int:3", 1},
        {"strLen(\"abc\")", "int:3", 1},
        {"strlen(\"中文\")", "int:4", 1}, // bytes
        {"大于(2,1)", "int:1", 1},
        {"小于等于(2,1)", "int:0", 1},
        {"equal(\"a\",\"a\")", "int:1", 1},
        {"largerthan(\"a\",1)", "none", 0}, // cannot compare: the step fails
        {"max(2,2.5)", "double:2.5", 1},
        {"max(3,[9])", "cy:30000", 1},
        {"min(3,[9])", "cy:25000", 1},
        {"min(4,4)", "int:4", 1},
        {"leftstr(\"abcdef\",2)", "text:ab", 1},
        {"rightstr(\"abcdef\",10)", "text:abcdef", 1},
        {"midstr(\"abcdef\",2,3)", "text:cde", 1},
        {"midstr(\"abc\",3,1)", "text:", 1},
        {"leftstr(inttostr(1234),[2]-1)", "text:12", 1}, // the count comes off the stack first
        {"leftstr(12,2)", "text:", 1},
        {"dbltostr(2.5,2)", "text:2.50", 1},
        {"dbltostr(3,0)", "text:3", 1},
        {"dbltostr(2.5,-1)", "text:", 1},
        {"inttostr(2.5)", "text:", 1},
        {"strtoint(\"42x\")+1", "int:43", 1},
        {"strtodbl(\"1.25\")*2", "double:2.5", 1},
        {"totalhours(1.5)", "double:36", 1},
        {"totalminutes(0.0006944444)", "double:1", 1},
        {"totalseconds(1)", "double:86400", 1},
        {"totaldays(2)", "double:2", 1},
        {"int(2.7)", "int:2", 1},
        {"int(-2.7)", "int:-2", 1},
        {"int([9])", "int:2", 1},
        {"int(7)", "int:7", 1},
        {"sin(0)", "double:0", 1},
        {"cos(0)+1", "double:2", 1},
        {"year(\"x\")", "text:x", 0}, // the step fails; the argument was already copied
        {"year(45352.5)", "int:2024", 1},
        {"month(45352.5)*100+day(45352.5)", "int:301", 1},
        {"hour(45352.5)", "int:12", 1},
        {"getcurrenttime()", "date", 1},
        {"getvalfrom(\"T\",\"F\",\"1=1\")", "none", 0}, // needs a record set
        {"getreccount(\"T\",\"\")", "none", 1},        // nothing looked up without one
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a flag left unwritten fails the comparison.
        int ok = -1;
        const CFormulaValue v = EvalFormula(c.formula, &form, &ok);
        EXPECT_EQ(Show(v), c.expected) << c.formula;
        EXPECT_EQ(ok, c.ok) << c.formula;
    }
}

TEST(FormulaFunctions, LookupFunctionIgnoresCaseOfLatinLettersOnly)
{
    int args = -1;
    EXPECT_EQ(CFormulaEval::LookupFunction(G("GetRecCount"), &args), 352);
    EXPECT_EQ(args, 2);
    EXPECT_EQ(CFormulaEval::LookupFunction(G("大于等于"), &args), 289);
    EXPECT_EQ(CFormulaEval::LookupFunction(G("suminpage"), &args), -1);
    EXPECT_EQ(args, 0);
}

class FormulaLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.Create(CString::FromQString(m_dir.filePath("lookup.mdb")));
        CDaoTableDef td(&m_db);
        td.Create("Orders");
        td.CreateField("Item", dbText, 50, 0);
        td.CreateField("Qty", dbLong, 0, 0);
        td.Append();
        const struct {
            const char* item;
            int qty;
        } rows[] = {{"bolt", 1}, {"nut", 6}, {"gear", 7}, {"axle", 8}, {"pin", 3}};
        for (const auto& r : rows)
            m_db.Execute(FormatString("INSERT INTO Orders (Item, Qty) VALUES (\"%s\", %d)", r.item, r.qty), dbFailOnError);
        m_current = std::make_unique<CDaoRecordset>(&m_db);
        m_current->Open(dbOpenDynaset, "SELECT * FROM Orders");
    }
    void TearDown() override
    {
        m_current->Close();
        m_current.reset();
        m_db.Close();
    }
    CFormulaValue Run(const char* formula, int* ok = nullptr)
    {
        return EvalFormula(formula, nullptr, ok, 1, m_current.get());
    }
    // Counts by walking a record set of its own, which leaves the position of m_current alone and
    // reads the table as it stands now.
    int CountRows()
    {
        CDaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, "SELECT * FROM Orders");
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++n;
        rs.Close();
        return n;
    }

    // Declared first and so destroyed last, when the database file inside it is no longer in use.
    QTemporaryDir m_dir;
    CDaoDatabase m_db;
    std::unique_ptr<CDaoRecordset> m_current;
};

TEST_F(FormulaLookupTest, CountsAreTrueCountsAndValuesNeedExactlyOneRecord)
{
    // Quantities above 5 are 6, 7 and 8, hence 3; below 7 they are 1, 6 and 3, also 3. Single
    // values come back as text even from the numeric Qty field, which is why the last case needs
    // strtoint before doubling 8 to 16.
    const Case cases[] = {
        {"getreccount(\"Orders\",\"Qty>5\")", "int:3", 1}, // SELECT * FROM Orders WHERE Qty>5
        {"getreccount(\"Orders\",\"\")", "int:5", 1},
        {"getreccount(\"Orders\",\"Qty>100\")", "int:0", 1},
        {"getreccountbysql(\"SELECT Item FROM Orders WHERE Qty<7\")", "int:3", 1},
        {"getvalfrom(\"Orders\",\"Item\",\"Qty=7\")", "text:gear", 1},
        {"getvalfrom(\"Orders\",\"Item\",\"Qty>5\")", "none", 1}, // two or more: no value
        {"getvalbysql(\"SELECT Qty FROM Orders WHERE Item='nut'\")", "text:6", 1},
        {"getvalbysql(\"SELECT Qty FROM NoSuchTable\")", "none", 1}, // the error is swallowed
        {"strtoint(getvalfrom(\"Orders\",\"Qty\",\"Item='axle'\"))*2", "int:16", 1},
    };
    for (const Case& c : cases) {
        int ok = -1;
        EXPECT_EQ(Show(Run(c.formula, &ok)), c.expected) << c.formula;
        EXPECT_EQ(ok, c.ok) << c.formula;
    }
}

TEST_F(FormulaLookupTest, ALookupRunsOneReadStatementOnly)
{
    for (const char* formula : {"getvalbysql(\"SELECT Qty FROM Orders WHERE Qty=7; DELETE FROM Orders\")",
                                "getreccountbysql(\"DELETE FROM Orders\")",
                                "getreccount(\"Orders\",\"Qty>5; DROP TABLE Orders\")"}) {
        const CFormulaValue v = Run(formula);
        EXPECT_EQ(v.m_nTag, FV_NONE) << formula;
    }
    // An empty result alone would not prove that nothing was deleted, so the five rows are counted
    // after the last formula.
    EXPECT_EQ(CountRows(), 5);
}

TEST_F(FormulaLookupTest, NamesReadTheCurrentRecord)
{
    m_current->MoveFirst();
    m_current->MoveNext(); // nut, 6
    // Brackets are optional around a field name, and the fields keep their types: Qty is 6, so
    // [Qty]*2 is the int 12.
    const Case cases[] = {
        {"[Qty]*2", "int:12", 1},
        {"Qty+1", "int:7", 1},
        {"[Item]+\"s\"", "text:nuts", 1},
    };
    for (const Case& c : cases) {
        int ok = -1;
        EXPECT_EQ(Show(Run(c.formula, &ok)), c.expected) << c.formula;
    }
    // A field the record does not have: the record set's exception reaches the caller.
    CFormulaEval e(nullptr, 1);
    // Compiling does not look the field up; the missing name matters when Evaluate reads the
    // record.
    ASSERT_GE(e.Compile("[Missing]+1"), 0);
    e.SetRecordset(m_current.get());
    CFormulaValue v;
    bool thrown = false;
    try {
        e.Evaluate(&v);
    } catch (CException* ex) {
        // The exception arrives as a pointer, and the catcher has to free it.
        ex->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST_F(FormulaLookupTest, MoneySumsAndAveragesComeBackExact)
{
    CDaoTableDef td(&m_db);
    td.Create("Prices");
    td.CreateField("Item", dbText, 50, 0);
    td.CreateField("Price", dbCurrency, 8, 0);
    td.Append();
    for (const char* row : {"'nut', 0.1", "'nut', 0.2", "'bolt', 0.7"})
        m_db.Execute(CString("INSERT INTO Prices (Item, Price) VALUES (") + row + ")", dbFailOnError);
    // The sum is exactly 0.3 and the average 0.15, and three times the sum stays 0.9. The HAVING
    // case compares for equality: nut matches, bolt with 0.7 does not, so one row is counted; a
    // sum in doubles would match none.
    const Case cases[] = {
        // as doubles 0.1 + 0.2 is 0.30000000000000004
        {"getvalbysql(\"SELECT Sum(Price) FROM Prices WHERE Item='nut'\")", "text:0.3", 1},
        {"getvalbysql(\"SELECT Avg(Price) FROM Prices WHERE Item='nut'\")", "text:0.15", 1},
        {"getvalbysql(\"SELECT Sum(Price)*3 FROM Prices WHERE Item='nut'\")", "text:0.9", 1},
        {"getreccountbysql(\"SELECT Item FROM Prices GROUP BY Item HAVING Sum(Price)=0.3\")", "int:1", 1},
    };
    for (const Case& c : cases) {
        int ok = -1;
        EXPECT_EQ(Show(Run(c.formula, &ok)), c.expected) << c.formula;
        EXPECT_EQ(ok, c.ok) << c.formula;
    }
}
