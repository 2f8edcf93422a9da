// Jet statements as the system composes and users type them, run against a
// small database: each row of the table gives the statement and its rows.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/JetSqlTranslator.h"

namespace {

// The tests below compare against the totals of these five people: ids 1 to 5, the wage missing
// for id 4 and the note for id 2. That gives 5 rows, 4 wages that are not null and 6 fields in the
// catalog, so a new row or field here changes their expected strings too.
class JetSqlTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("人员", {{"编号", dbLong}, {"姓名", dbText}, {"部门", dbText}, {"生日", dbDate}, {"工资", dbDouble}, {"备注", dbText}});
        // "乗" ends in the byte '\', "乚" in ']', "乕" in '[': no scan may split them.
        const char* rows[] = {
            "1, \"张三\", \"销售\", #1/7/1900#, 1200.5, \"O'Brien\"",
            "2, \"李四\", \"销售\", #12/31/2005 10:05:00#, 800, NULL",
            "3, \"王五\", \"乗务\", #3/15/2004#, 1500, \"a*b\"",
            "4, \"code7\", \"研发\", #7/4/1999#, NULL, \"100%\"",
            "5, \"Code8\", \"乚组\", #2/29/2000#, 950, \"乕x\"",
        };
        // The values stay in Jet form, with dates as #month/day/year#: #12/31/2005 10:05:00# can
        // be read no other way, while #1/7/1900# is January 7, as the Format row of the table
        // below confirms.
        for (const char* r : rows)
            Exec((std::string("INSERT INTO [人员] ([编号],[姓名],[部门],[生日],[工资],[备注]) VALUES (") + r + ")").c_str());
    }
};

// One statement and its whole result as text: '|' stands between columns, ';' ends each row, a
// null reads as NULL, and an empty string means no rows. "4;5;" is two rows of one column,
// "0|100%;" one row of two.
struct Case {
    const char* jet;
    const char* rows;
};

// Several rows pin down rules where a plain SQL reading would differ. Halves round to the even
// neighbour: CInt(2.5) is 2 and CInt(3.5) is 4. Int(-2.5) goes down to -3 while Fix(-2.5) cuts to
// -2. InStr ignores case and counts characters, so "丙" in "甲乙丙" is at 3. The & operator takes a
// null as empty text, whereas + with a null gives null.
TEST_F(JetSqlTest, StatementsGiveTheirRows)
{
    const Case cases[] = {
        // names, literals, dates, booleans
        {"SELECT [编号] FROM [人员] WHERE [姓名]=\"张三\"", "1;"},
        {"SELECT 编号 FROM 人员 WHERE 姓名='李四'", "2;"},
        {"SELECT [编号] FROM [人员]WHERE [备注]=\"O'Brien\"", "1;"},
        {"SELECT [编号] FROM [人员] WHERE [生日]=#12/31/2005 10:05:00#", "2;"},
        {"SELECT [编号] FROM [人员] WHERE [生日]<#1/1/1901# ORDER BY 1", "1;"},
        {"SELECT TRUE, FALSE, True=-1 FROM [人员] WHERE [编号]=1", "-1|0|1;"},
        {"SELECT [人员].[编号] FROM [人员] WHERE [人员]![部门]=\"乗务\"", "3;"},
        {"SELECT [编号] FROM [人员] WHERE [部门]=\"乚组\"", "5;"},
        // LIKE with the engine's wildcards; % and _ match themselves
        {"SELECT [编号] FROM [人员] WHERE [姓名] LIKE \"张*\"", "1;"},
        {"SELECT [编号] FROM [人员] WHERE [姓名] LIKE \"code#\" ORDER BY 1", "4;5;"},
        {"SELECT [编号] FROM [人员] WHERE [姓名] LIKE \"?四\"", "2;"},
        {"SELECT [编号] FROM [人员] WHERE [姓名] LIKE \"[a-c]ode*\" ORDER BY 1", "4;5;"},
        {"SELECT [编号] FROM [人员] WHERE [姓名] LIKE \"[!c]*\" ORDER BY 1", "1;2;3;"},
        {"SELECT [编号] FROM [人员] WHERE [备注] LIKE \"100%\"", "4;"},
        {"SELECT [编号] FROM [人员] WHERE [备注] LIKE \"1%\"", ""},
        {"SELECT [编号] FROM [人员] WHERE [备注] LIKE \"a[*]b\"", "3;"},
        {"SELECT [编号] FROM [人员] WHERE [备注] LIKE \"乕*\"", "5;"},
        {"SELECT [编号] FROM [人员] WHERE [部门] LIKE \"乗*\"", "3;"},
        // operators
        {"SELECT [姓名] & \"-\" & [备注] FROM [人员] WHERE [编号]=2", "李四-;"},
        {"SELECT 7 Mod 3, 7 \\ 2, 2 ^ 3, -2 ^ 2, 10 - 2 * 3 \\ 2 FROM [人员] WHERE [编号]=1", "1|3|8|-4|7;"},
        {"SELECT 7 / 2, 1 + 3 / 2 * 2, 9 / 2 / 3, 7 Mod 5 / 2, -[编号] / 4 FROM [人员] WHERE [编号]=1", "3.5|4|1.5|1|-0.25;"},
        {"SELECT 1 + 2 & \"x\" FROM [人员] WHERE [编号]=1", "3x;"},
        {"SELECT [姓名] + [部门], 10 - 2 + 3, 2 + 3 * 4, [工资] + 1, 1 + \"2\", [编号] FROM [人员] WHERE [编号] + 1 = 2", "张三销售|11|14|1201.5|3|1;"},
        {"SELECT [姓名] + [备注] FROM [人员] WHERE [编号]=2", "NULL;"},
        {"SELECT [编号] FROM [人员] WHERE [工资] Is Null", "4;"},
        {"SELECT [编号] FROM [人员] WHERE [工资] Is Not Null AND [工资] Between 900 And 1300 ORDER BY 1", "1;5;"},
        {"SELECT [编号] FROM [人员] WHERE [编号] In (2, 4) ORDER BY 1", "2;4;"},
        {"SELECT [编号] FROM [人员] WHERE [部门] <> \"销售\" ORDER BY 1", "3;4;5;"},
        {"SELECT TOP 2 [编号] FROM [人员] ORDER BY [编号] DESC", "5;4;"},
        {"SELECT [编号] FROM [人员] WHERE [编号] = (SELECT TOP 1 [编号] FROM [人员] ORDER BY [工资] DESC)", "3;"},
        // date functions
        {"SELECT Year([生日]), Month([生日]), Day([生日]) FROM [人员] WHERE [编号]=2", "2005|12|31;"},
        {"SELECT Hour([生日]), Minute([生日]), Second([生日]) FROM [人员] WHERE [编号]=2", "10|5|0;"},
        {"SELECT Datepart(\"q\",[生日]), DatePart(\"ww\",[生日]), DatePart(\"w\",[生日]), DatePart(\"y\",[生日]) FROM [人员] WHERE [编号]=2", "4|53|7|365;"},
        {"SELECT Datediff(\"ww\",#1/7/1900#,[生日]) FROM [人员] WHERE [编号]=3", "5436;"},
        {"SELECT DateDiff(\"d\", #1/1/2000#, #3/1/2000#), DateDiff(\"m\", #12/31/1999#, #1/1/2000#), DateDiff(\"yyyy\", #12/31/1999#, #1/1/2000#) FROM [人员] WHERE [编号]=1", "60|1|1;"},
        {"SELECT Format(DateAdd(\"m\", 1, #1/31/2004#), \"yyyy-mm-dd\"), Format(DateAdd(\"d\", -1, #3/1/2000#), \"yyyy-mm-dd\") FROM [人员] WHERE [编号]=1", "2004-02-29|2000-02-29;"},
        {"SELECT Format([生日], \"yyyy年m月d日\"), Format([工资], \"#,##0.00\"), Format(0.256, \"0.0%\") FROM [人员] WHERE [编号]=1", "1900年1月7日|1,200.50|25.6%;"},
        {"SELECT [编号] FROM [人员] WHERE Year([生日]) = Year(Date()) - Year(Date()) + 2000", "5;"},
        // text functions
        {"SELECT Left([姓名],1), Right(\"abcdef\",2), Mid(\"甲乙丙丁\",2,2), Len([姓名]) FROM [人员] WHERE [编号]=1", "张|ef|乙丙|2;"},
        {"SELECT \"[\" & Trim(\"  x  \") & \"|\" & LTrim(\" y\") & \"|\" & RTrim(\"z \") & \"]\", UCase(\"ab张\"), LCase(\"CD\") FROM [人员] WHERE [编号]=1", "[x|y|z]|AB张|cd;"},
        {"SELECT InStr(\"abcabc\", \"C\"), InStr(4, \"abcabc\", \"b\"), InStr(\"甲乙丙\", \"丙\") FROM [人员] WHERE [编号]=1", "3|5|3;"},
        {"SELECT IIf([工资]>1000, \"高\", \"低\") FROM [人员] WHERE [工资] Is Not Null ORDER BY [编号]", "高;低;高;低;"},
        {"SELECT Nz([工资], 0), Nz([备注], \"无\") FROM [人员] WHERE [编号]=4", "0|100%;"},
        {"SELECT Val(\" 12.5abc\"), Val(\"x\"), Str(5), CStr(12.5), CInt(2.5), CInt(3.5), CLng(\"42\"), CDbl(\"1.25\") FROM [人员] WHERE [编号]=1", "12.5|0| 5|12.5|2|4|42|1.25;"},
        {"SELECT Format(CDate(\"2001-02-03\"), \"yyyy/mm/dd\"), CCur(1.23456), CBool(5), CBool(0) FROM [人员] WHERE [编号]=1", "2001/02/03|1.2346|-1|0;"},
        {"SELECT [编号] FROM [人员] WHERE (IsNull([工资]) OR IsEmpty([工资])) ORDER BY 1", "4;"},
        {"SELECT Abs(-3), Int(-2.5), Fix(-2.5), Round(2.5), Round(3.5), Round(1.2345, 2), Sgn(-7), Sqr(16) FROM [人员] WHERE [编号]=1", "3|-3|-2|2|4|1.23|-1|4;"},
        // aggregates
        {"SELECT [部门], Count(*), Sum([工资]) FROM [人员] GROUP BY [部门] HAVING Count(*) > 1", "销售|2|2000.5;"},
        {"SELECT Round(StDev([工资]), 4), Round(Var([工资]), 2), Round(StDevP([工资]), 4), Round(VarP([工资]), 2) FROM [人员] WHERE [编号] In (1, 2)", "283.1963|80200.12|200.25|40100.06;"},
        {"SELECT Min([姓名]), Max([编号]), Avg([编号]) FROM [人员]", "code7|5|3;"},
    };
    // The statements only read, so the rows of the table do not depend on each other's order. The
    // checks are EXPECT, not ASSERT, so one failing statement does not hide the others.
    for (const Case& c : cases) {
        std::string got;
        CString error;
        const long code = DaoErrorOf([&] { got = Rows(c.jet); }, &error);
        // The code is checked apart from the rows because a refused statement leaves got empty,
        // which would otherwise pass for a statement that expects no rows, such as LIKE "1%".
        EXPECT_EQ(code, 0) << c.jet << " → " << U(error);
        EXPECT_EQ(got, c.rows) << c.jet;
    }
}

TEST_F(JetSqlTest, ActionStatementsReportTheirRows)
{
    // Both assignments apply to the two people of one department: 1200.5 and 800 become 1300.5 and
    // 900, and the old note, null for one of them, is replaced by the joined text.
    Exec("UPDATE [人员] SET [工资]=[工资]+100, [备注]=\"调\" & \"整\" WHERE [部门]=\"销售\"");
    EXPECT_EQ(m_db.GetRecordsAffected(), 2);
    EXPECT_EQ(Rows("SELECT [工资], [备注] FROM [人员] WHERE [部门]=\"销售\" ORDER BY [编号]"), "1300.5|调整;900|调整;");
    // Jet allows a column list after DELETE, either * or the table's name with .*, and both must
    // remove whole rows. Ids 4 and 5 go here and id 3 below, which leaves two of the five.
    Exec("DELETE * FROM [人员] WHERE [编号] > 3");
    EXPECT_EQ(m_db.GetRecordsAffected(), 2);
    Exec("DELETE [人员].* FROM [人员] WHERE [编号] = 3");
    EXPECT_EQ(Rows("SELECT Count(*) FROM [人员]"), "2;");
}

TEST_F(JetSqlTest, ValuesNeverLeaveTheirLiteral)
{
    // A quote inside a value ends nothing: the whole text is one value.
    Exec("INSERT INTO [人员] ([编号],[姓名]) VALUES (9, \"x\"\"); DELETE FROM [人员]; --'\")");
    // The doubled quote in the statement is stored as one quote, and the rest, up to the closing
    // quote, stays text. The last ';' of the expected string ends the row and is not part of the
    // value.
    EXPECT_EQ(Rows("SELECT [姓名] FROM [人员] WHERE [编号]=9"), "x\"); DELETE FROM [人员]; --';");
    // Five people from the fixture and the one added: had the DELETE inside the value run, the
    // count would be lower.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [人员]"), "6;");
}

TEST_F(JetSqlTest, RejectedStatementsRaiseTheirCodes)
{
    struct Bad {
        const char* sql;
        long code;
    };
    // The codes tell the kinds of failure apart: 3075 for text that cannot be parsed, including a
    // date with month 13, 3142 for a second statement after the semicolon, 3061 for an unknown
    // column, 3078 for an unknown table and 3085 for an unknown function.
    const Bad bad[] = {
        {"SELECT [编号] FROM [人员", 3075},                  // bracket never closed
        {"SELECT * FROM [人员] WHERE [姓名]=\"张三", 3075},    // literal never closed
        {"SELECT * FROM [人员] WHERE (", 3075},
        {"SELECT * FROM [人员] WHERE [生日]=#13/45/2000#", 3075},
        {"PARAMETERS [起始] DateTime, [名称] Text (50", 3075}, // size never closed
        {"SELECT * FROM [人员]; DELETE FROM [人员]", 3142},
        {"SELECT [不存在] FROM [人员]", 3061},                 // unknown names are parameters
        {"SELECT * FROM [没有的表]", 3078},
        {"SELECT NoSuchFunction(1) FROM [人员]", 3085},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(DaoErrorOf([&] { Rows(b.sql); }), b.code) << b.sql;
    // The DELETE behind the semicolon must not have run, nor may the SELECT before it have let it
    // through: all five rows are still there.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [人员]"), "5;");
}

// Typed text may end in half a Chinese character, and a text may nest far
// deeper than any statement: each is translated or refused at once.
TEST_F(JetSqlTest, CutCharactersAndDeepNestingAreTranslatedOrRefusedAtOnce)
{
    jet::JetSqlTranslator translator;
    // A name cut after the lead byte of its last character is no valid name:
    // the database would read another one.
    for (const CString& cut : {CString("\xA4"), G("SELECT [编号] FROM [人员] WHERE [姓名]=张") + CString("\xC8")}) {
        CString text;
        EXPECT_EQ(DaoErrorOf(
                      [&] {
                          CDaoRecordset rs(&m_db);
                          rs.Open(dbOpenSnapshot, cut);
                      },
                      &text),
                  3125)
            << cut.str();
        // The code alone would not show why the statement was refused, so the message must also
        // say that the name is not valid.
        EXPECT_NE(U(text).find("不是有效的名称"), std::string::npos) << U(text);
    }

    // Wraps inner in depth pairs of parentheses: nested(2, "1") is "((1))".
    auto nested = [](int depth, const char* inner) {
        return std::string(size_t(depth), '(') + inner + std::string(size_t(depth), ')');
    };
    EXPECT_EQ(Rows(("SELECT " + nested(80, "[编号] + 1") + " FROM [人员] WHERE [编号]=2").c_str()), "3;");
    // A depth of 1000 is still translated and 1001 is refused below, so the two checks together
    // fix the limit exactly. The run against the database above stays at 80.
    EXPECT_EQ(translator.Translate(CString(nested(1000, "1 + 2 * 3"))).tokens.size(), 2001u);
    for (const std::string& text : {nested(1001, "1"), "SELECT " + nested(100000, "1") + " FROM [人员]"}) {
        try {
            translator.Translate(CString(text));
            ADD_FAILURE() << "translated " << text.size() << " bytes";
        } catch (const jet::TranslateError& e) {
            // Depth must end in an ordinary syntax error that a caller can catch. With 100000
            // levels, a parser that recursed without a limit could exhaust the stack, which no
            // catch would handle.
            EXPECT_EQ(e.code, 3075);
        }
    }
    // Signs before a value are as many as the text holds.
    const std::string signs = "SELECT 2 ^ " + std::string(200000, '-') + "1 FROM [人员]";
    // The 200000 signs are far more than the nesting limit, so signs must not count towards it.
    EXPECT_NO_THROW(translator.Translate(CString(signs)));
}

TEST_F(JetSqlTest, RecordSetsOpenOnlyReadingStatements)
{
    // A record set never runs an action statement, an attach or a pragma.
    const char* refused[] = {
        "DELETE FROM [人员]",
        "UPDATE [人员] SET [工资]=0",
        "ATTACH DATABASE 'x.db' AS x",
        "PRAGMA writable_schema=1",
    };
    // Only refusal matters here, not the particular code, so any value but 0 passes.
    for (const char* sql : refused)
        EXPECT_NE(DaoErrorOf([&] { Rows(sql); }), 0) << sql;
    // Action statements cannot reach the schema or the catalog either.
    for (const char* sql : {"UPDATE sqlite_master SET sql=''", "DELETE FROM _jet_fields", "UPDATE [_jet_tables] SET [attributes]=0"})
        EXPECT_NE(DaoErrorOf([&] { Exec(sql); }), 0) << sql;
    // Id 4 has no wage, so 4 is the untouched state: the UPDATE would have made it 5 and the
    // DELETE 0.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [人员] WHERE [工资] Is Not Null"), "4;");
    // Reading the catalog is allowed although writing to it is not. The six fields of the table
    // are still listed, so the DELETE on _jet_fields had no effect.
    EXPECT_EQ(Rows("SELECT Count(*) FROM _jet_fields WHERE table_name='人员'"), "6;");
}

TEST_F(JetSqlTest, CrossTabByDepartmentRegionAndMonth)
{
    MakeTable("销售", {{"部门", dbText}, {"地区", dbText}, {"月份", dbLong}, {"年份", dbLong}, {"金额", dbDouble}});
    // The first two records share department, region and month, so their amounts must add up to
    // 150 in one cell. The 1999 record is left out by the WHERE clause of the first statement but
    // is there for the last one, which has no WHERE.
    const char* rows[] = {
        "\"一部\", \"北京\", 1, 2000, 100", "\"一部\", \"北京\", 1, 2000, 50", "\"一部\", \"北京\", 2, 2000, 70",
        "\"一部\", \"上海\", 3, 2000, 30",  "\"二部\", \"北京\", 2, 2000, 20", "\"二部\", \"北京\", 2, 1999, 999",
    };
    for (const char* r : rows)
        Exec((std::string("INSERT INTO [销售] ([部门],[地区],[月份],[年份],[金额]) VALUES (") + r + ")").c_str());
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenSnapshot, G("TRANSFORM Sum(金额) SELECT 部门,地区 FROM 销售 WHERE 年份=2000 GROUP BY 部门,地区 PIVOT 月份"));
    // Two grouping fields plus one column for each month found, 1, 2 and 3. The column names are
    // the pivoted values as text.
    ASSERT_EQ(rs.GetFieldCount(), 5);
    CDaoFieldInfo info;
    const char* names[] = {"部门", "地区", "1", "2", "3"};
    for (int i = 0; i < 5; ++i) {
        rs.GetFieldInfo(i, info);
        EXPECT_EQ(U(info.m_strName), names[i]);
    }
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(Rows("TRANSFORM Sum(金额) SELECT 部门,地区 FROM 销售 WHERE 年份=2000 GROUP BY 部门,地区 PIVOT 月份"),
              "二部|北京|NULL|20|NULL;一部|北京|150|70|NULL;一部|上海|NULL|NULL|30;"); // GBK order: 二 before 一
    // A fixed IN list decides the columns: 2001 appears although no record has it, and 1999 is
    // dropped although one does. An empty cell is 0 for Count, where Sum above gives NULL.
    EXPECT_EQ(Rows("TRANSFORM Count(*) SELECT 部门 FROM 销售 GROUP BY 部门 PIVOT 年份 IN (2000, 2001)"), "二部|1|0;一部|4|0;");
}

TEST_F(JetSqlTest, TablesOfAnotherDatabaseThroughIn)
{
    // The tables and their rows exist only in this second file, so the results can come from
    // nowhere but the database the IN clause names.
    CDaoDatabase other;
    const CString otherPath = PathOf("other.mdb");
    other.Create(otherPath);
    CDaoTableDef td(&other);
    td.Create(G("外表"));
    td.CreateField(G("值"), dbLong, 4, 0);
    td.Append();
    CDaoTableDef prices(&other);
    prices.Create(G("外价"));
    prices.CreateField(G("价"), dbLong, 4, 0);
    prices.Append();
    other.Execute(G("INSERT INTO [外表] ([值]) VALUES (42)"));
    other.Execute(G("INSERT INTO [外价] ([价]) VALUES (7)"));
    other.Close();
    const std::string sql = "SELECT [值] FROM [外表] IN \"" + U(otherPath) + "\"";
    EXPECT_EQ(Rows(sql.c_str()), "42;");
    // The clause names the database of every table the list names.
    const std::string both = "SELECT [外表].[值],[外价].[价] FROM [外表],[外价] IN \"" + U(otherPath) + "\"";
    // Each table holds one row, so the unrestricted join of the two gives a single row.
    EXPECT_EQ(Rows(both.c_str()), "42|7;");
}

} // namespace
