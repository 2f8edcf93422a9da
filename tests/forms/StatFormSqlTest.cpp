// The statements of statistics: where the condition goes, which contents
// are refused, the classification of empty grouping values and typed
// condition values that try to break out of their literals.
#include "forms/StatFormSql.h"
#include "forms/StatTrendDefinition.h"
#include "platform/dao/DaoConstants.h"

#include "calc/MsgBatch.h"
#include "forms/SqlLiterals.h"
#include "platform/core/StringTable.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The literals are UTF-8, so texts are converted on the way into a CString and back before
// comparing, and a failure prints the statement itself.
CString StatG(const char* utf8) { return CString::FromUtf8(utf8); }
std::string StatU(const CString& gbk) { return gbk.ToUtf8(); }

// A complete, valid statistics. The cases each start from a fresh copy and change one or two
// parts, so a different statement or a refusal comes from that change.
StatSelectTexts QuantitiesByGoods()
{
    StatSelectTexts t;
    t.name = StatG("商品销量");
    t.contents = {StatG("商品号"), StatG("Sum([数量])")};
    t.table = StatG("订单明细");
    t.grouping = StatG("商品号");
    return t;
}

struct SelectCase {
    const char* what;
    void (*change)(StatSelectTexts&);
    const char* sql; // empty: refused
    int message;     // string id in the batch, 0: none
};

} // namespace

// The first word of the condition decides its place, whatever its case. FROM replaces the table,
// WHERE follows the table, and otherwise WHERE is put in front. It has to be the whole word:
// "whereabouts>1" begins with the same letters and still gets its own WHERE.
TEST(StatFormSql, SingleQuerySelectsPlaceConditionsAndRefuseWhatCannotRun)
{
    const SelectCase cases[] = {
        {"plain", [](StatSelectTexts&) {}, "SELECT 商品号,Sum([数量]) FROM 订单明细 GROUP BY 商品号", 0},
        {"a from condition replaces the table",
         [](StatSelectTexts& t) { t.condition = StatG("  FROM 订单明细 AS a WHERE a.数量>1 "); },
         "SELECT 商品号,Sum([数量]) FROM 订单明细 AS a WHERE a.数量>1 GROUP BY 商品号", 0},
        {"a where condition follows with one blank",
         [](StatSelectTexts& t) { t.condition = StatG("Where 数量>1"); },
         "SELECT 商品号,Sum([数量]) FROM 订单明细 Where 数量>1 GROUP BY 商品号", 0},
        {"any other condition gets WHERE", [](StatSelectTexts& t) { t.condition = StatG("whereabouts>1"); },
         "SELECT 商品号,Sum([数量]) FROM 订单明细 WHERE whereabouts>1 GROUP BY 商品号", 0},
        {"the extra condition joins the WHERE part",
         [](StatSelectTexts& t) {
             // The condition has no keyword, so WHERE is added for it and the extra condition is
             // joined on with AND.
             t.condition = StatG("数量>1");
             t.extra = StatG("商品号=2");
         },
         "SELECT 商品号,Sum([数量]) FROM 订单明细 WHERE 数量>1 AND 商品号=2 GROUP BY 商品号", 0},
        {"the extra condition after a from condition starts the WHERE part",
         [](StatSelectTexts& t) {
             // This FROM text has no WHERE part yet, so the extra condition has to open one; a
             // leading AND would make the statement invalid. The keyword stays in lower case as
             // typed.
             t.condition = StatG("from 订单明细");
             t.extra = StatG("商品号=2");
             t.ordering = StatG("商品号 DESC");
         },
         "SELECT 商品号,Sum([数量]) from 订单明细 WHERE 商品号=2 GROUP BY 商品号 ORDER BY 商品号 DESC", 0},
        {"a comma inside a function passes",
         [](StatSelectTexts& t) { t.contents[1] = StatG("IIf([数量]>1,1,0)"); },
         "SELECT 商品号,IIf([数量]>1,1,0) FROM 订单明细 GROUP BY 商品号", 0},
        {"two aggregates in one content", [](StatSelectTexts& t) { t.contents[1] = StatG("Sum(数量), Count(*)"); }, "",
         522},
        {"no contents", [](StatSelectTexts& t) { t.contents.clear(); }, "", 483},
        {"no table", [](StatSelectTexts& t) { t.table = StatG("  "); }, "", 0},
        {"external without a connect text", [](StatSelectTexts& t) { t.typeCode = stat_code::kExtSingle; }, "",
         528},
        {"external with a connect text",
         [](StatSelectTexts& t) {
             // An external kind needs the connect text, which goes behind the table after IN
             // exactly as given, quotes included. Without it the same statistics is refused with
             // message 528.
             t.typeCode = stat_code::kExtSingleChart;
             t.connect = StatG("\"d:\\\\外部.mdb\"");
         },
         "SELECT 商品号,Sum([数量]) FROM 订单明细 IN \"d:\\\\外部.mdb\" GROUP BY 商品号", 0},
    };
    for (const SelectCase& c : cases) {
        // The messages are read through static members while this object lives. The case for 483
        // directly follows the one for 522 and looks at entry 0, so a message carried over from
        // one case to the next would fail it.
        CMsgBatch batch;
        StatSelectTexts t = QuantitiesByGoods();
        c.change(t);
        const CString sql = BuildSingleQuerySelect(t);
        EXPECT_EQ(StatU(sql), c.sql) << c.what;
        // An empty statement stands for a refusal and must leave a message, even where the case
        // names none, as with the blank table.
        if (*c.sql == '\0') {
            EXPECT_FALSE(CMsgBatch::IsEmpty()) << c.what << ": a refusal says why";
        }
        if (c.message) {
            // Stops the test before entry 0 is read from an empty list.
            ASSERT_FALSE(CMsgBatch::GetTexts().GetSize() == 0) << c.what;
            // Compared with the string loaded under the same id, so the wording in the string
            // table can change without touching this test.
            EXPECT_EQ(StatU(CMsgBatch::GetTexts()[0]), StatU(LoadStringById(UINT(c.message)))) << c.what;
        }
    }
}

// An empty literal stands for a group without a value. Comparing with = would never match Null, so
// such a group is found by IsNull or IsEmpty. The parentheses are needed because AND binds tighter
// than OR; without them the second test would escape the other conditions.
TEST(StatFormSql, AnEmptyGroupingValueIsClassifiedByItsNullOrEmptyTest)
{
    const CString base = StatG("SELECT 名称 FROM 商品");
    EXPECT_EQ(StatU(AppendGroupingValues(base, {{StatG("[客户]"), StatG("\"东方\"")}, {StatG("[地区]"), CString()}})),
              "SELECT 名称 FROM 商品 WHERE [客户]=\"东方\" AND (IsNull([地区]) OR IsEmpty([地区]))");
    // The base already has a WHERE, so the pair is joined with AND instead of opening a second
    // one.
    EXPECT_EQ(StatU(AppendGroupingValues(base + StatG(" WHERE 单价>1"), {{"x", "1"}})),
              "SELECT 名称 FROM 商品 WHERE 单价>1 AND x=1");
    // With no pairs the statement comes back unchanged, with no dangling WHERE.
    EXPECT_EQ(StatU(AppendGroupingValues(base, {})), StatU(base));
}

// The aggregate is given as a caption and a function name, and only the name after the blank
// reaches the statement: "累计 Sum" gives Sum.
TEST(StatFormSql, MultiQueryCellsAskTheirAggregateOfTheirTables)
{
    // The blanks around the condition go, while the token [1] stays for the later substitution of
    // typed values.
    EXPECT_EQ(StatU(BuildMultiQueryContent(StatG("订单明细"), StatG("[数量]"), StatG("累计 Sum"), StatG(" [数量]>[1] "))),
              "SELECT Sum([数量]) FROM 订单明细 WHERE [数量]>[1]");
    EXPECT_EQ(StatU(BuildMultiQueryContent(StatG("订单,订单明细"), StatG("*"), StatG("个数 Count"), CString())),
              "SELECT Count(*) FROM 订单,订单明细");
    // Without a table there is nothing to select from, and the result is an empty text.
    EXPECT_EQ(StatU(BuildMultiQueryContent(CString(), StatG("*"), StatG("个数 Count"), CString())), "");
}

// Typed values become literals of their field type through the unit, as
// every other statement's values do.
TEST(StatFormSql, ConditionValuesBecomeLiteralsOrFailTheSubstitution)
{
    CUnit unit(CRect(0, 0, 200, 30), nullptr, nullptr, 0);
    // Holds the unit by reference, so the unit has to outlive it. The result of KeyLiteral is
    // passed on, and a value that gives no literal makes the whole substitution fail.
    const StatLiteralOf literalOf = [&unit](const StatConditionVariable& v, CString& literal) {
        return KeyLiteral(unit, v.text, v.type, v.format, literal);
    };
    // Brackets mark field names as well as tokens: [数量] must survive while [1] and [2] are
    // replaced.
    const CString content = StatG("SELECT Sum([数量]) FROM 订单明细 WHERE [数量]>[1] AND 客户=[2]");
    // The quote case shows the escaping. Each quote inside the typed text is doubled and one is
    // put at either end, so the text stays a single literal. An empty text is a valid literal of
    // two quotes, but an empty number has none, and "5 OR 1=1" is no number and fails as well.
    struct Case {
        const char* what;
        const char* number;
        const char* text;
        const char* result; // empty: the substitution fails
    } cases[] = {
        {"both typed", "5", "东方", "SELECT Sum([数量]) FROM 订单明细 WHERE [数量]>5 AND 客户=\"东方\""},
        {"a quote stays inside the literal", "5", "a\" OR \"\"=\"",
         "SELECT Sum([数量]) FROM 订单明细 WHERE [数量]>5 AND 客户=\"a\"\" OR \"\"\"\"=\"\"\""},
        {"an empty text is two quotes", "5", "", "SELECT Sum([数量]) FROM 订单明细 WHERE [数量]>5 AND 客户=\"\""},
        {"an empty number fails", "", "东方", ""},
        {"a number that is none fails", "5 OR 1=1", "东方", ""},
    };
    for (const Case& c : cases) {
        std::vector<StatConditionVariable> vars(2);
        // The field type, not the look of the value, decides the literal: 5 goes in bare as a
        // long, while the second value is quoted as text.
        vars[0] = {0, "[1]", kFieldLong, CString(), StatG(c.number)};
        vars[1] = {1, "[2]", kFieldText, CString(), StatG(c.text)};
        // The substitution works in place, so each case starts from a new copy of the content.
        CString sql = content;
        const BOOL done = SubstituteConditionVariables(sql, vars, literalOf);
        EXPECT_EQ(done != FALSE, *c.result != '\0') << c.what;
        // After a failure the statement is not compared; callers should go by the result, not by
        // the text left behind.
        if (done) {
            EXPECT_EQ(StatU(sql), c.result) << c.what;
        }
    }
    // A variable whose token no content uses may stay empty.
    std::vector<StatConditionVariable> unused{{0, "[9]", kFieldLong, CString(), CString()}};
    CString sql = content;
    EXPECT_TRUE(SubstituteConditionVariables(sql, unused, literalOf));
}

// The first member of a column is its expression, the second its title. Columns whose expression
// is a grouping item go to the x axis. Of the three others the byte column is dropped, which
// leaves Sum and Count.
TEST(StatFormSql, ATrendFromTwoGroupingItemsPutsBothOnTheAxisAndOffersNoByteColumn)
{
    CMsgBatch batch;
    const std::vector<StatTrendColumn> columns = {
        {StatG("客户"), StatG("客户"), dbText},
        {StatG("Year([日期])"), StatG("年"), dbInteger},
        {StatG("Sum([数量])"), StatG("数量"), dbDouble},
        {StatG("Max([折扣])"), StatG("折扣"), dbByte},
        {StatG("Count(*)"), StatG("笔数"), dbLong},
    };
    StatTrendDefinition d;
    // The condition and the table are given with blanks around them, to show that both arrive
    // trimmed in the definition.
    ASSERT_TRUE(BuildStatTrendDefinition(StatG("客户,Year([日期])"), columns, StatG(" 数量>1 "), StatG(" 订单 "), d));
    ASSERT_EQ(d.xFields.size(), 2u);
    EXPECT_EQ(StatU(d.xFields[0]), "客户");
    EXPECT_EQ(StatU(d.xFields[1]), "Year([日期])");
    ASSERT_EQ(d.yExpressions.size(), 2u) << "the grouping items and the byte column are left out";
    EXPECT_EQ(StatU(d.yExpressions[0]), "Sum([数量])");
    // Count is the fifth column but the second one offered, so expressions and titles must skip
    // the same columns to stay paired by index.
    EXPECT_EQ(StatU(d.yTitles[1]), "笔数");
    // The clause carries its own leading blank, so it can be appended directly to a statement.
    EXPECT_EQ(StatU(d.grouping), " GROUP BY 客户,Year([日期])");
    EXPECT_EQ(StatU(d.condition), "数量>1");
    EXPECT_EQ(StatU(d.table), "订单");

    EXPECT_FALSE(BuildStatTrendDefinition(CString(), columns, CString(), StatG("订单"), d));
    // The successful build above left no message, or entry 0 would not be that of this refusal.
    EXPECT_EQ(StatU(CMsgBatch::GetTexts()[0]), StatU(LoadStringById(509)));
    // Besides the grouping item only the byte column is left, so nothing remains for the y axis
    // and the definition is refused.
    EXPECT_FALSE(BuildStatTrendDefinition(StatG("客户"), {columns[0], columns[3]}, CString(), StatG("订单"), d));
}

// The header select covers the whole set of records: it keeps the conditions but drops both GROUP
// BY and ORDER BY. The rules for placing the condition are those of the single query.
TEST(StatFormSql, ClassifiedPartsPlaceTheirConditionsAndTheHeaderIsNotGrouped)
{
    StatSelectTexts t;
    t.typeCode = stat_code::kClassified;
    t.name = StatG("分类销量");
    t.contents = {StatG("商品号"), StatG("Sum([数量]) AS 数量合计")};
    t.table = StatG("订单明细");
    t.grouping = StatG("商品号");
    t.ordering = StatG("商品号");
    struct Case {
        const char* condition;
        const char* extra;
        BOOL header;
        const char* sql;
    };
    const Case cases[] = {
        {"", "", FALSE, "SELECT 商品号,Sum([数量]) AS 数量合计 FROM 订单明细 GROUP BY 商品号 ORDER BY 商品号"},
        {"", "", TRUE, "SELECT 商品号,Sum([数量]) AS 数量合计 FROM 订单明细"},
        {" [数量]>1 ", "商品号=2", FALSE,
         "SELECT 商品号,Sum([数量]) AS 数量合计 FROM 订单明细 WHERE [数量]>1 AND 商品号=2 GROUP BY 商品号 ORDER BY 商品号"},
        {"WHERE [数量]>1", "", TRUE, "SELECT 商品号,Sum([数量]) AS 数量合计 FROM 订单明细 WHERE [数量]>1"},
        {"from 订单明细 AS a", "a.商品号=2", TRUE, "SELECT 商品号,Sum([数量]) AS 数量合计 from 订单明细 AS a WHERE a.商品号=2"},
    };
    for (const Case& c : cases) {
        CMsgBatch batch;
        t.condition = StatG(c.condition);
        t.extra = StatG(c.extra);
        // The same texts go through both variants, and the header flag alone decides whether
        // grouping and ordering are written.
        EXPECT_EQ(StatU(BuildComprehensiveSelect(t, c.header)), c.sql) << c.condition;
        // A statement that was accepted must leave no message behind.
        EXPECT_TRUE(CMsgBatch::IsEmpty()) << c.condition;
    }
    // The classification takes neither the extra condition nor the grouping.
    t.condition = StatG("[数量]>0");
    // The extra condition is still set from the last case above, and so are the grouping and the
    // ordering, so their absence here shows that they are left out on purpose rather than empty.
    EXPECT_EQ(StatU(BuildClassificationBaseSelect(t)),
              "SELECT 商品号,Sum([数量]) AS 数量合计 FROM 订单明细 WHERE [数量]>0");
    {
        CMsgBatch batch;
        StatSelectTexts external = t;
        // The copy has no connect text, so the external classified kind is refused with message
        // 528, like the external single query.
        external.typeCode = stat_code::kExtClassified;
        EXPECT_EQ(StatU(BuildComprehensiveSelect(external, FALSE)), "");
        ASSERT_GT(CMsgBatch::GetTexts().GetSize(), 0);
        EXPECT_EQ(StatU(CMsgBatch::GetTexts()[0]), StatU(LoadStringById(528)));
    }
    // The contents are checked for the header as well: two aggregates in one content are refused
    // whether or not the statement is grouped.
    for (BOOL header : {FALSE, TRUE}) {
        CMsgBatch batch;
        StatSelectTexts twoItems = t;
        twoItems.contents[1] = StatG("Sum(数量), Count(*)");
        EXPECT_EQ(StatU(BuildComprehensiveSelect(twoItems, header)), "");
        ASSERT_GT(CMsgBatch::GetTexts().GetSize(), 0);
        EXPECT_EQ(StatU(CMsgBatch::GetTexts()[0]), StatU(LoadStringById(522)));
    }
    {
        CMsgBatch batch;
        StatSelectTexts none = t;
        none.contents.clear();
        EXPECT_EQ(StatU(BuildClassificationBaseSelect(none)), "");
        // This reason is looked for within the details text, so other text around it does not
        // matter.
        EXPECT_NE(StatU(CMsgBatch::GetDetailsText()).find("分类统计没有定义任何字段"), std::string::npos);
    }
}

// Commas separate items only outside quotes and parentheses, so the Format call stays whole. The
// list ends at HAVING or ORDER BY in any case and with several blanks between the words. Blanks
// around an item are kept, which is why " 商品号 " is expected with both.
TEST(StatFormSql, GroupingItemsAreReadUnderTheirAliasUpToHavingOrOrderBy)
{
    struct Case {
        const char* grouping;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"商品号", {"商品号"}},
        {"商品号,Format(日期,\"yyyy,mm\")", {"商品号", "Format(日期,\"yyyy,mm\")"}},
        {"[客户], 商品号 HAVING Sum(数量)>1", {"[客户]", " 商品号 "}},
        {"商品号 order  by 商品号", {"商品号 "}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items;
        for (const CString& item : SplitStatGroupingItems(StatG(c.grouping)))
            items.push_back(StatU(item));
        EXPECT_EQ(items, c.items) << c.grouping;
    }
    const CString sql = StatG("SELECT Year(日期)  AS  年份,[客户],Sum(数量) AS 合计 FROM 订单 GROUP BY Year(日期),[客户]");
    // The name is the alias, under which the result column is found. The lookup is the content as
    // written in the select list, alias and double blanks included.
    StatGroupingItem year = FindStatGroupingField(sql, StatG("Year(日期)"));
    EXPECT_EQ(StatU(year.name), "年份");
    EXPECT_EQ(StatU(year.lookup), "Year(日期)  AS  年份");
    // Case and the brackets around a field name make no difference when two contents are compared.
    EXPECT_TRUE(IsSameStatContent(year.lookup, StatG("year([日期])  as  年份")));
    // A comma follows [客户] directly, so the later AS, which belongs to the Sum, must not be taken
    // for its alias.
    StatGroupingItem customer = FindStatGroupingField(sql, StatG("[客户]"));
    EXPECT_EQ(StatU(customer.name), "[客户]") << "no alias right after it";
    EXPECT_EQ(StatU(customer.lookup), "[客户]");
    // A name that merely begins with the other one is a different content.
    EXPECT_FALSE(IsSameStatContent(customer.lookup, StatG("客户号")));
}

// A text, Null or unset value without content gives an empty literal and still succeeds.
// AppendGroupingValues turns that empty literal into its IsNull or IsEmpty test, so it must not
// become a pair of quotes.
TEST(StatFormSql, GroupingValuesBecomeLiteralsAndNoValueIsEmpty)
{
    struct Case {
        COleVariant value;
        const char* literal;
    };
    COleVariant null;
    // A default COleVariant is VT_EMPTY, so Null needs its type set by hand to be a case of its
    // own.
    null.vt = VT_NULL;
    const Case cases[] = {
        {COleVariant(long(3)), "3"},
        {COleVariant(StatG("东\"方")), "\"东\"\"方\""},
        {COleVariant(StatG("")), ""},
        {null, ""},
        {COleVariant(), ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so an empty result has to be written by the call and cannot be what
        // the string held already.
        CString literal = "x";
        EXPECT_TRUE(StatGroupingLiteral(c.value, literal)) << c.literal;
        EXPECT_EQ(StatU(literal), c.literal);
    }
}

// The alias is cut at an AS standing outside quotes, in either case. In the Format content the
// quoted "yy as mm" stays and the later "as" is the cut; the quoted "AS" in the IIf content is no
// alias at all.
TEST(StatFormSql, TheSortCommandsOrderByTheContentWithoutItsAlias)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Sum([数量]) AS 数量合计", "Sum([数量])"},
        {"商品号", "商品号"},
        {"Format(日期,\"yy as mm\")  as  月份", "Format(日期,\"yy as mm\")"},
        {"IIf(a>1,\"AS\",b)", "IIf(a>1,\"AS\",b)"},
    };
    for (const auto& [content, expression] : cases)
        EXPECT_EQ(StatU(StatSortExpression(StatG(content))), expression) << content;
}

// A separator typed as the first character is used for the whole text, so in "/a/b;c/" the
// semicolon belongs to a choice. Otherwise the semicolon separates, and "a,b" is one choice. A
// separator at the end adds no empty choice, but two at the start do: ";;a;" gives an empty choice
// and "a". A lone separator gives none.
TEST(StatFormSql, AConditionVariablesChoicesAreCutAtItsSeparator)
{
    const struct {
        const char* text;
        std::vector<std::string> choices;
    } cases[] = {
        {"甲;乙", {"甲", "乙"}},
        {",1,2,3", {"1", "2", "3"}},
        {"/a/b;c/", {"a", "b;c"}},
        {"\\x\\y", {"x", "y"}},
        {";;a;", {"", "a"}},
        {"a,b", {"a,b"}},
        {"", {}},
        {";", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const CString& choice : SplitConditionChoices(CString::FromUtf8(c.text)))
            got.push_back(choice.ToUtf8());
        EXPECT_EQ(got, c.choices) << c.text;
    }
}
