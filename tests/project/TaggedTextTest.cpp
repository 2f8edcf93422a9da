// The small languages inside definition texts, and SQL value lists run on a
// real project database.
#include "db/SqlTextScan.h"
#include "project/TaggedText.h"
#include "platform/core/StringList.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace design_model;

namespace {

std::vector<std::string> Entries(const CStringList* list)
{
    std::vector<std::string> out;
    // GetNext returns the entry at the position and moves on; the position is null after the last
    // entry, which ends the loop.
    for (POSITION p = list->GetHeadPosition(); p;)
        out.push_back(U(list->GetNext(p)));
    return out;
}

} // namespace

// The tag is cut out together with its content, and the blanks at both ends of the text and of the
// parameter are dropped. The blank in front of the tag remains, hence "订单.日期 , 客户". Without an
// opening tag followed by a closing one, both text and parameter stay as they were.
TEST(TaggedText, ParameterIsCutOutOfTheText)
{
    struct Case {
        const char* text;
        const char* result;
        const char* parameter;
    } cases[] = {
        {" 订单.日期 <P> 起始日期 </P>, 客户 ", "订单.日期 , 客户", "起始日期"},
        {"<P>x</P>", "", "x"},
        {"字段 <P>只有开头", "字段 <P>只有开头", "unchanged"},
        {"字段 </P> 只有结尾 <P>", "字段 </P> 只有结尾 <P>", "unchanged"},
    };
    for (const Case& c : cases) {
        CString parameter = "unchanged";
        EXPECT_EQ(U(SplitParameterText(G(c.text), parameter)), c.result) << c.text;
        EXPECT_EQ(U(parameter), c.parameter) << c.text;
    }
}

// The second part runs from the opening tag to the end of the item, so a following AS stays with
// the list, and the field keeps its trailing blank. <IPL> and <IPLC> are closed by their own tags
// alone.
TEST(TaggedText, InputListSplitsOnlyWithItsClosingTag)
{
    struct Case {
        const char* item;
        const char* field;
        const char* list;
    } cases[] = {
        {"地区<IPL>华北,华南</IPL> AS 区", "地区", "<IPL>华北,华南</IPL> AS 区"},
        {"地区 <IPLC>甲,乙</IPLC>", "地区 ", "<IPLC>甲,乙</IPLC>"},
        {"地区<IPL>华北,华南", "地区<IPL>华北,华南", ""},
        {"地区<IPL>a</IPLC>", "地区<IPL>a</IPLC>", ""},
        {"地区", "地区", ""},
    };
    for (const Case& c : cases) {
        // The old content shows that an item without a list empties the output, whereas
        // SplitParameterText leaves its parameter untouched.
        CString list = "old";
        EXPECT_EQ(U(SplitInputList(G(c.item), list)), c.field) << c.item;
        EXPECT_EQ(U(list), c.list) << c.item;
    }
}

TEST(TaggedText, CommasInsideInputListsDoNotSeparateFields)
{
    const CString text = G("A<IPL>1,2,3</IPL>,B<IPLC>x,y</IPLC> AS 乙,C");
    std::vector<int> commas;
    // The search resumes one past the comma found. That place lies outside any list, so the scan
    // can start there without knowing what came before.
    for (int at = FindConditionSeparator(text, 0); at >= 0; at = FindConditionSeparator(text, at + 1))
        commas.push_back(at);
    // The text has five commas; three of them lie between list tags, which leaves two that
    // separate fields.
    ASSERT_EQ(commas.size(), 2u);
    EXPECT_EQ(U(text.Left(commas[0])), "A<IPL>1,2,3</IPL>");
    EXPECT_EQ(U(text.Mid(commas[0] + 1, commas[1] - commas[0] - 1)), "B<IPLC>x,y</IPLC> AS 乙");
    EXPECT_EQ(FindConditionSeparator(G("无逗号"), 0), -1);
}

// The names are the raw left sides: brackets and table prefixes stay, and an unbracketed name
// keeps its trailing blank. Commas inside IIF(...) or a quoted text do not start a new assignment.
// UPDATE with a table may precede SET, and the clause may stand in parentheses.
TEST(TaggedText, SetClauseNamesTheAssignedFields)
{
    struct Case {
        const char* clause;
        bool ok;
        std::vector<std::string> names;
    } cases[] = {
        {"SET [数量] = [数量] + 1, 单价 = IIF(a, 1, 2), [订单].[金额] = 0", true, {"[数量]", "单价 ", "[订单].[金额]"}},
        {"(SET [数量] = 1, 单价 = 2)", true, {"[数量]", "单价 "}},
        {"UPDATE 订单 set 备注 = \"a,b\", 数量 = 1", true, {"备注 ", "数量 "}},
        {"SET 数量 = (1)), 单价 = 2", false, {"数量 "}},
        {"SET [数量 = 1", false, {}},
        {"SET [数量] + 1", false, {}},
        {"数量 = 1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        CStringArray names;
        EXPECT_EQ(ParseSetClauseFields(G(c.clause), names) != FALSE, c.ok) << c.clause;
        // A failed parse can leave names behind: "SET 数量 = (1)), 单价 = 2" fails at the extra
        // parenthesis after 数量 was added. A caller has to go by the result and not by the list.
        EXPECT_EQ(Utf8(names), c.names) << c.clause;
    }
}

// A GBK character whose trail byte is "]" (0x5D) is no bracket.
TEST(TaggedText, SqlScansStepOverDoubleByteCharacters)
{
    // Read byte by byte, 0x5D would close the name and leave the real "]" over. The casts are
    // needed because 0x81 does not fit a signed char in a braced list.
    const char withTrail5D[] = {'[', char(0x81), char(0x5D), ']', '\0'}; // one character, then "]"
    EXPECT_TRUE(IsSqlBalanced(CString(withTrail5D)));
    EXPECT_FALSE(IsSqlBalanced(G("a)(")));
    EXPECT_TRUE(IsSqlBalanced(G("'[' (\"]\")")));
    int at = 0;
    EXPECT_TRUE(FindTopLevelKeyword(G("IIF(A AS B) AS 名称"), "AS", &at));
    // The AS at 6 lies inside the parentheses and is passed over; the one at 12 is at the top
    // level.
    EXPECT_EQ(at, 12);
    // The letters AS inside BASE are not a word of their own. A failed search sets the position to
    // -1, so an older hit does not survive.
    EXPECT_FALSE(FindTopLevelKeyword(G("BASE"), "AS", &at));
    EXPECT_EQ(at, -1);
}

// Quotes inside a bracketed name and brackets inside a literal are
// characters; a doubled closer stays inside.
TEST(TaggedText, SqlScansReadNamesAndLiteralsAsTheEngineDoes)
{
    // In the third case "]]" is a bracket within the name, so the name ends at the third "]" and
    // WHERE is at 14. In the fifth the doubled quote keeps the first WHERE inside the literal, and
    // the one at 19 counts. An unclosed parenthesis or a stray "]" hides a later WHERE.
    struct Case {
        const char* text;
        bool balanced;
        int where; // of the top-level WHERE; -1 for none
    };
    const Case cases[] = {
        {"SET [it's]=1 WHERE a=1", true, 13},
        {"SET [a\"b]=1 WHERE a=1", true, 12},
        {"SET [a]]'b]=1 WHERE a=1", true, 14},
        {"SET a='x[' WHERE a=1", true, 11},
        {"SET a=\"it\"\" WHERE\" WHERE a=1", true, 19},
        {"SET a=(1 WHERE a=1", false, -1},
        {"SET a=] WHERE a=1", false, -1},
        {"SET [a WHERE b]=1", true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSqlBalanced(G(c.text)) != FALSE, c.balanced) << c.text;
        int at = 0;
        EXPECT_EQ(FindTopLevelKeyword(G(c.text), "WHERE", &at) != FALSE, c.where >= 0) << c.text;
        EXPECT_EQ(at, c.where) << c.text;
        if (c.where >= 0) {
            // The part in front of the keyword has to be balanced too, so that a statement can be
            // split there into pieces that can be read separately.
            EXPECT_TRUE(IsSqlBalanced(G(c.text).Left(c.where))) << c.text;
        }
    }
    EXPECT_FALSE(IsSqlBalanced(G("[it's")));
    EXPECT_TRUE(IsSqlBalanced(G("[it's]")));
}

// One pass over the text: a long statement with many quoted keywords is
// scanned in about the time of its length.
TEST(TaggedText, TopLevelKeywordsAreFoundInOnePass)
{
    CString text = "SELECT a FROM t WHERE ";
    // A round adds 14 characters, so the text gets about 7000 quoted keywords. A scan that began
    // again from the start at each of them would take quadratic time.
    while (text.GetLength() < 96 * 1024)
        text += "b = \"FROM\" OR ";
    text += "c = 1";
    int at = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(FindTopLevelKeyword(text, "WHERE", &at));
    // ORDER does not occur as a word, so this search has to go through the text to its end, past
    // all the ORs that begin like it.
    EXPECT_FALSE(FindTopLevelKeyword(text, "ORDER", &at));
    // The steady clock is not moved by changes of the system time. A full second for eleven
    // searches leaves room for slow machines while still catching quadratic growth.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

class SqlChoiceList : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "地区", {{"代码", dbText}, {"名称", dbText}, {"人口", dbLong}});
            Exec(db, "INSERT INTO 地区 VALUES ('01', '华北', 100)");
            Exec(db, "INSERT INTO 地区 VALUES ('02', '华南', 200)");
        });
    }
    std::unique_ptr<CStringList> Run(std::initializer_list<const char*> entries)
    {
        CStringList list;
        for (const char* e : entries)
            list.AddTail(G(e));
        // The result is a new list that the caller owns, so it goes straight into a unique_ptr. It
        // outlives the local list of entries.
        return std::unique_ptr<CStringList>(doc.LoadSqlChoiceList(&list, nullptr, nullptr));
    }
};

// The list must hold a single entry that begins with <SQL>, blanks aside, and has its closing tag;
// text after that tag is ignored. Two columns are joined by a line break and the third is dropped,
// giving "01\n华北".
TEST_F(SqlChoiceList, RecordsGiveTheirFirstTwoColumns)
{
    MessageRecorder quiet;
    struct Case {
        std::vector<const char*> entries;
        std::vector<std::string> rows; // empty: no list
        bool list;
    } cases[] = {
        {{"<SQL>SELECT 代码, 名称, 人口 FROM 地区 ORDER BY 代码</SQL>"}, {"01\n华北", "02\n华南"}, true},
        {{"   <SQL>SELECT 名称 FROM 地区 ORDER BY 代码</SQL> 其后不计"}, {"华北", "华南"}, true},
        {{"x<SQL>SELECT 名称 FROM 地区</SQL>"}, {}, false},
        {{"<SQL>SELECT 名称 FROM 地区</SQL>", "第二项"}, {}, false},
        {{"<SQL>SELECT 名称 FROM 无此表</SQL>"}, {}, false},
        {{"<SQL>SELECT 名称 FROM 地区"}, {}, false},
    };
    for (const Case& c : cases) {
        CStringList list;
        for (const char* e : c.entries)
            list.AddTail(G(e));
        std::unique_ptr<CStringList> rows(doc.LoadSqlChoiceList(&list, nullptr, nullptr));
        // An entry that is no query and a query that fails both give null and no exception. The
        // check stops at a mismatch, since the rows below are compared only when there is a list.
        ASSERT_EQ(rows != nullptr, c.list) << c.entries[0];
        if (rows) {
            EXPECT_EQ(Entries(rows.get()), c.rows) << c.entries[0];
        }
    }
    // Without an open database nothing is run.
    delete doc.DetachDatabase();
    // This query gives rows while the database is open, so the null is due to the missing
    // database. DetachDatabase hands the database over, hence the delete.
    EXPECT_EQ(Run({"<SQL>SELECT 名称 FROM 地区</SQL>"}), nullptr);
}

// One list (or none) and one typing flag per input text of the extra-condition dialog.
TEST(InputConditions, EachTextGivesItsListAndWhetherOthersMayBeTyped)
{
    // Items are separated by semicolons and empty ones count: "北京;上海;" has three, and an empty
    // pair of tags has one. Only a complete <IPLC> pair forbids typing; without its closing tag
    // the text gives no list and typing is free. A query is passed on as an item and not run.
    const struct {
        const char* input;
        std::vector<const char*> list;
        int free;
    } cases[] = {
        {"<IPLC>甲;乙</IPLC>", {"甲", "乙"}, 0},
        {"<IPL>;x</IPL>", {"", "x"}, 1},
        {"<IPL>a", {}, 1},
        {"<IPLC>男", {}, 1},
        {"", {}, 1},
        {"<IPL>北京;上海;</IPL>", {"北京", "上海", ""}, 1},
        {"<IPL><SQL>SELECT 名称 FROM 部门</SQL></IPL>", {"<SQL>SELECT 名称 FROM 部门</SQL>"}, 1},
        {"<IPL></IPL>", {""}, 1},
    };
    CStringArray inputs;
    for (const auto& c : cases)
        inputs.Add(CString::FromUtf8(c.input));
    std::vector<std::vector<CString>> lists;
    std::vector<int> freeEntry;
    ParseInputConditions(inputs, lists, freeEntry);
    // Both results run parallel to the inputs, an input without a list having an empty one. The
    // loop below uses one index for all three, so a wrong size has to stop the test here.
    ASSERT_EQ(lists.size(), std::size(cases));
    ASSERT_EQ(freeEntry.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::vector<std::string> got;
        for (const CString& item : lists[i])
            got.push_back(item.ToUtf8());
        EXPECT_EQ(got, std::vector<std::string>(cases[i].list.begin(), cases[i].list.end())) << cases[i].input;
        EXPECT_EQ(freeEntry[i], cases[i].free) << cases[i].input;
    }
}
