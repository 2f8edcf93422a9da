// The statements of trend charts as they reach the database: time buckets,
// record axes, conditions, clues, trend lines and given SQL with a filter.
#include "trend/TrendStatements.h"
#include "platform/dao/JetSqlTranslator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Checks the SQL built from a trend definition as whole strings, so spacing, brackets and clause
// order count as much as the fields. Small builders assemble a TrendQueryDefinition,
// BuildTrendStatements turns it into one or more statements, and tables of cases compare their
// texts in order. The texts from those tables also go through the Jet translator, which must take
// them without throwing; no database is opened. Chart condition, filter, trend lines and clues are
// separate parts of the definition, and much of what is tested is how they are bracketed and
// combined.
CString TrendG(const char* utf8) { return CString::FromUtf8(utf8); }
std::string TrendU(const CString& s) { return s.ToUtf8(); }

// Appends and does not clear, so a second call on the same list extends it.
void TrendFill(CStringArray& list, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        list.Add(TrendG(item));
}

// Sets the time axis only. Condition, filter, clues and lines keep their defaults until a wrapper
// or the test adds them.
TrendQueryDefinition TrendDateAxis(const char* table, const char* field, int granularity,
                              std::initializer_list<const char*> series, const char* aggregate)
{
    TrendQueryDefinition d;
    d.table = TrendG(table);
    d.dateAxis = TRUE;
    d.dateField = TrendG(field);
    d.granularity = granularity;
    TrendFill(d.yFields, series);
    d.aggregate = aggregate;
    return d;
}

std::vector<std::string> TrendTexts(const TrendQueryDefinition& d)
{
    std::vector<TrendStatement> statements;
    // EXPECT, not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. After a failure the comparison in the caller still runs and names the case.
    EXPECT_TRUE(BuildTrendStatements(d, statements));
    std::vector<std::string> texts;
    for (const TrendStatement& s : statements)
        texts.push_back(TrendU(s.Text()));
    return texts;
}

// The expected list holds one text per statement, in the order built, so a missing, extra or
// swapped statement fails the case too.
struct TrendStatementCase {
    const char* what;
    TrendQueryDefinition definition;
    std::vector<std::string> expected;
};

// Takes the definition by value and returns the changed copy, so builders can be nested within a
// case.
TrendQueryDefinition TrendWithWhere(TrendQueryDefinition d, const char* where)
{
    d.where = TrendG(where);
    return d;
}

// Clues and names are matched by position. A name may be empty, but it still takes its place in
// the list.
TrendQueryDefinition TrendWithClues(TrendQueryDefinition d, std::initializer_list<const char*> clues,
                               std::initializer_list<const char*> names)
{
    TrendFill(d.clues, clues);
    TrendFill(d.clueNames, names);
    return d;
}

// The aggregate is set either way, but shows only when grouped: the ungrouped case expects the
// bare 单价 with [产品名称], the grouped one Sum(单价) with GROUP BY 类别.
TrendQueryDefinition TrendRecords(const char* table, const char* series, const char* x, BOOL grouped)
{
    TrendQueryDefinition d;
    d.table = TrendG(table);
    d.yFields.Add(TrendG(series));
    d.xFields.Add(TrendG(x));
    d.groupByX = grouped;
    d.aggregate = "Sum";
    return d;
}

// The series "x" appears in none of the expected texts: a given SQL keeps its own column list.
TrendQueryDefinition TrendGiven(const char* sql, const char* filter)
{
    TrendQueryDefinition d;
    d.yFields.Add("x");
    d.sql = TrendG(sql);
    d.filter = TrendG(filter);
    return d;
}

} // namespace

TEST(TrendStatements, EachKindOfAxisGivesItsStatement)
{
    // Spaces are part of the expectation: without a condition two of them stand before GROUP BY,
    // after a condition one. Where a given SQL has its own WHERE, both conditions are bracketed
    // before the AND, so an OR inside either could not change the meaning of the other.
    const TrendStatementCase cases[] = {
        {"day buckets without condition: the grouping follows the SELECT text",
         TrendDateAxis("销售", "日期", kTrendDay, {"金额"}, "Sum"),
         {"SELECT Sum(金额),Year([日期]),Month([日期]),Day([日期])  FROM [销售]  GROUP BY "
          "Year([日期]),Month([日期]),Day([日期])  ORDER BY Year([日期]),Month([日期]),Day([日期]) "}},
        {"month buckets with a condition: the grouping ends the filter",
         TrendWithWhere(TrendDateAxis("销售", "日期", kTrendMonth, {"金额", "数量"}, "Sum"), "(地区='华东')"),
         {"SELECT Sum(金额),Sum(数量),Year([日期]),Month([日期])  FROM [销售]  WHERE (地区='华东') GROUP BY "
          "Year([日期]),Month([日期])  ORDER BY Year([日期]),Month([日期]) "}},
        {"quarter buckets without condition",
         TrendDateAxis("销售", "d", kTrendQuarter, {"金额"}, "Avg"),
         {"SELECT Avg(金额),Year([d]),Datepart(\"q\",[d])  FROM [销售]  GROUP BY Year([d]),Datepart(\"q\",[d])  "
          "ORDER BY Year([d]),Datepart(\"q\",[d]) "}},
        {"second buckets take all six parts",
         TrendDateAxis("t", "d", kTrendSecond, {"v"}, "Max"),
         {"SELECT Max(v),Year([d]),Month([d]),Day([d]),Hour([d]),Minute([d]),Second([d])  FROM [t]  GROUP BY "
          "Year([d]),Month([d]),Day([d]),Hour([d]),Minute([d]),Second([d])  ORDER BY "
          "Year([d]),Month([d]),Day([d]),Hour([d]),Minute([d]),Second([d]) "}},
        {"week buckets of a comparison count from 1 January of each clue's year",
         TrendWithClues(TrendDateAxis("气象", "日期", kTrendWeek, {"温度"}, "Avg"),
                   {"(Year([日期])=2024)", "(Year([日期])=2025)"}, {"2024", "2025"}),
         {"SELECT Avg(温度),Datediff(\"ww\",#1/1/2024#,[日期]) FROM [气象]  WHERE (Year([日期])=2024) GROUP BY "
          "Datediff(\"ww\",#1/1/2024#,[日期]) ORDER BY Datediff(\"ww\",#1/1/2024#,[日期])",
          "SELECT Avg(温度),Datediff(\"ww\",#1/1/2025#,[日期]) FROM [气象]  WHERE (Year([日期])=2025) GROUP BY "
          "Datediff(\"ww\",#1/1/2025#,[日期]) ORDER BY Datediff(\"ww\",#1/1/2025#,[日期])"}},
        {"one point per record", TrendRecords("产品", "单价", "产品名称", FALSE),
         {"SELECT 单价,[产品名称]  FROM [产品]  ORDER BY [产品名称]"}},
        {"records grouped by a typed x list", TrendRecords("产品", "单价", "类别", TRUE),
         {"SELECT Sum(单价),类别 FROM [产品]  GROUP BY 类别 ORDER BY 类别"}},
        {"a given SQL with a filter joins the filter to its WHERE",
         TrendGiven("SELECT 月份, Sum(金额) AS 合计 FROM 销售 WHERE 地区='华东' GROUP BY 月份 ORDER BY 月份", "年度=2001"),
         {"SELECT 月份, Sum(金额) AS 合计 FROM 销售 WHERE (地区='华东' ) AND (年度=2001)  GROUP BY  月份 ORDER BY 月份"}},
        {"a given SQL with a filter and no WHERE runs with the filter as its WHERE",
         TrendGiven("SELECT 月份, Sum(金额) FROM 销售 GROUP BY 月份 ORDER BY 月份", "年度=2001"),
         {"SELECT 月份, Sum(金额) FROM 销售 WHERE 年度=2001 GROUP BY  月份 ORDER BY 月份"}},
        {"a given SQL without filter runs as it stands", TrendGiven("SELECT a, b FROM t WHERE a>1", ""),
         {"SELECT a, b FROM t WHERE a>1"}},
    };
    for (const TrendStatementCase& c : cases) {
        const std::vector<std::string> texts = TrendTexts(c.definition);
        EXPECT_EQ(texts, c.expected) << c.what;
        for (const std::string& text : texts) {
            // A new translator for each text, so nothing kept from an earlier statement can
            // influence the result.
            jet::JetSqlTranslator translator;
            EXPECT_NO_THROW(translator.Translate(TrendG(text.c_str()))) << c.what << ": " << text;
        }
    }
}

TEST(TrendStatements, TrendLinesEachGetAQueryPerClueBehindTheCondition)
{
    TrendQueryDefinition d = TrendWithWhere(TrendDateAxis("销售", "日期", kTrendYear, {"金额"}, "Sum"), "(金额>0)");
    // Condition and filter are joined first and bracketed as a unit, (((金额>0)) AND (x=1)); the
    // trend line and then the clue are added behind it with AND.
    d.filter = "x=1";
    TrendFill(d.lines, {"(客户='甲')", "(客户='乙')"});
    std::vector<TrendStatement> statements;
    // Fatal, as is the size check, because the lines below index into the vector.
    ASSERT_TRUE(BuildTrendStatements(d, statements));
    ASSERT_EQ(statements.size(), 2u) << "no clue counts as one empty clue";
    EXPECT_EQ(TrendU(statements[0].filter), " (((金额>0)) AND (x=1)) AND (客户='甲') GROUP BY Year([日期]) ");
    EXPECT_EQ(TrendU(statements[1].filter), " (((金额>0)) AND (x=1)) AND (客户='乙') GROUP BY Year([日期]) ");
    EXPECT_EQ(statements[1].line, 1);

    TrendFill(d.clues, {"(Year([日期])=2024)", "(Year([日期])=2025)"});
    // The vector still holds the two statements of the first call. Four afterwards, not six, shows
    // that the call replaces its contents.
    ASSERT_TRUE(BuildTrendStatements(d, statements));
    ASSERT_EQ(statements.size(), 4u) << "lines times clues";
    EXPECT_EQ(TrendU(statements[3].filter),
              " (((金额>0)) AND (x=1)) AND (客户='乙') AND (Year([日期])=2025) GROUP BY Year([日期]) ");
}

TEST(TrendStatements, AnAxisWithoutColumnsGivesNoStatement)
{
    // Neither a date axis nor an x field is set, so there is a series to select but nothing to
    // plot it against.
    TrendQueryDefinition d;
    d.table = "t";
    d.yFields.Add("v");
    std::vector<TrendStatement> statements;
    EXPECT_FALSE(BuildTrendStatements(d, statements)) << "a SELECT ending in a comma would be refused";
    EXPECT_TRUE(statements.empty());
}

// A date axis over records without a date: their count is asked under the
// chart's condition, any of its trend lines and any of its clues, and the
// statements then leave them out; nothing of the kind without a date axis.
TEST(TrendStatements, RecordsWithoutADateAreCountedAndLeftOutOfADateAxis)
{
    auto day = [] { return TrendDateAxis("销售", "日期", kTrendDay, {"金额"}, "Sum"); };
    auto lines = [] {
        TrendQueryDefinition d = TrendWithWhere(TrendDateAxis("销售", "日期", kTrendYear, {"金额"}, "Sum"), "(金额>0)");
        d.filter = "x=1";
        TrendFill(d.lines, {"(客户='甲')", "(客户='乙')"});
        return d;
    };
    // The count is one query for the whole chart, so the lines are joined with OR, whereas each
    // statement carries only its own line. An empty clue matches everything, so the OR over the
    // clues drops out of the count, while the statement for 2024 keeps its clue. An empty count
    // and an empty list mark the cases without a date axis.
    struct {
        const char* what;
        TrendQueryDefinition definition;
        const char* count;
        std::vector<std::string> leftOut;
    } cases[] = {
        {"a day axis", day(), "SELECT Count(*) FROM [销售] WHERE [日期] Is Null",
         {"SELECT Sum(金额),Year([日期]),Month([日期]),Day([日期])  FROM [销售]  WHERE [日期] Is Not Null GROUP BY "
          "Year([日期]),Month([日期]),Day([日期])  ORDER BY Year([日期]),Month([日期]),Day([日期]) "}},
        {"a condition, a filter and trend lines", lines(),
         "SELECT Count(*) FROM [销售] WHERE [日期] Is Null AND (((金额>0)) AND (x=1)) AND (((客户='甲')) OR "
         "((客户='乙')))",
         {"SELECT Sum(金额),Year([日期])  FROM [销售]  WHERE  ((((金额>0)) AND (x=1)) AND [日期] Is Not Null) AND "
          "(客户='甲') GROUP BY Year([日期])  ORDER BY Year([日期]) ",
          "SELECT Sum(金额),Year([日期])  FROM [销售]  WHERE  ((((金额>0)) AND (x=1)) AND [日期] Is Not Null) AND "
          "(客户='乙') GROUP BY Year([日期])  ORDER BY Year([日期]) "}},
        {"an empty clue takes every record", TrendWithClues(day(), {"(Year([日期])=2024)", ""}, {"", ""}), "SELECT Count(*) FROM [销售] WHERE [日期] Is Null",
         {"SELECT Sum(金额),Year([日期]),Month([日期]),Day([日期])  FROM [销售]  WHERE [日期] Is Not Null AND "
          "(Year([日期])=2024) GROUP BY Year([日期]),Month([日期]),Day([日期])  ORDER BY "
          "Year([日期]),Month([日期]),Day([日期]) ",
          "SELECT Sum(金额),Year([日期]),Month([日期]),Day([日期])  FROM [销售]  WHERE [日期] Is Not Null GROUP BY "
          "Year([日期]),Month([日期]),Day([日期])  ORDER BY Year([日期]),Month([日期]),Day([日期]) "}},
        {"records on an x axis", TrendRecords("产品", "单价", "产品名称", FALSE), "", {}},
        {"a given SQL", TrendGiven("SELECT a, b FROM t", ""), "", {}},
    };
    // Not const, because the loop switches leaveUndatedOut on in the case itself.
    for (auto& c : cases) {
        // Asked before leaveUndatedOut is set, so the count is checked on the definition as the
        // case builds it.
        EXPECT_EQ(TrendU(TrendUndatedCountStatement(c.definition)), c.count) << c.what;
        // Without a date axis there is no left-out form to compare, and the empty count text is
        // not handed to the translator.
        if (c.leftOut.empty())
            continue;
        c.definition.leaveUndatedOut = TRUE;
        const std::vector<std::string> texts = TrendTexts(c.definition);
        EXPECT_EQ(texts, c.leftOut) << c.what;
        for (const std::string& text : texts) {
            jet::JetSqlTranslator translator;
            EXPECT_NO_THROW(translator.Translate(TrendG(text.c_str()))) << c.what << ": " << text;
        }
        jet::JetSqlTranslator translator;
        // The expected literal can stand in for the built text here, since the two were compared
        // above.
        EXPECT_NO_THROW(translator.Translate(TrendG(c.count))) << c.what;
    }
}
