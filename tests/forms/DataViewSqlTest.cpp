// The data view's SQL texts: master SELECTs, the tables of typed SELECTs and
// the key equalities of detail SELECTs, with names and values that try to
// break out of their brackets and quotes.
#include "forms/DataViewSql.h"
#include "platform/dao/JetSqlTranslator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CString SqlGbk(const char* utf8) { return CString::FromUtf8(utf8); }
std::string SqlUtf8(const CString& gbk) { return gbk.ToUtf8(); }

CStringArray Names(std::initializer_list<const char*> utf8)
{
    CStringArray names;
    for (const char* n : utf8)
        names.Add(SqlGbk(n));
    return names;
}

std::vector<std::string> Texts(const CStringArray& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); ++i)
        out.push_back(SqlUtf8(names[i]));
    return out;
}

// The statement reads as SQL: it translates for the engine.
bool Translates(const CString& sql)
{
    try {
        jet::JetSqlTranslator translator;
        (void)translator.Translate(sql).Sql();
        return true;
    } catch (const jet::TranslateError&) {
        return false;
    }
}

TEST(DataViewSql, ATableRequestSelectsItsBoundFieldsWithTheConditionRule)
{
    const struct {
        std::vector<const char*> fields;
        const char* table;
        const char* condition;
        const char* sql;
    } cases[] = {
        {{"a", "b"}, "T", "", "SELECT [a],[b] FROM [T]"},
        {{"a", "b"}, "T", "[a]>1", "SELECT [a],[b] FROM [T] WHERE [a]>1"},
        {{"a"}, "T", " where [a]>1", "SELECT [a] FROM [T] where [a]>1"},
        {{"a"}, "T", "WHERE [a]>1 ORDER BY [a]", "SELECT [a] FROM [T]WHERE [a]>1 ORDER BY [a]"},
        // "WHERE" inside a literal or a name is no keyword of the condition.
        {{"a"}, "T", "[a]=\"WHERE x\"", "SELECT [a] FROM [T] WHERE [a]=\"WHERE x\""},
        {{"订单.订单号", "客户"}, "订单", "", "SELECT [订单].[订单号],[客户] FROM [订单]"},
        {{}, "T", "", "SELECT  FROM [T]"},
        // A "]" in a name stays inside its brackets.
        {{"a]b"}, "T]x", "", "SELECT [a]]b] FROM [T]]x]"},
    };
    for (const auto& c : cases) {
        CStringArray fields;
        for (const char* f : c.fields)
            fields.Add(SqlGbk(f));
        EXPECT_EQ(SqlUtf8(BuildTableSelect(fields, SqlGbk(c.table), SqlGbk(c.condition))), c.sql) << c.condition;
    }
}

// A saved query's own statement keeps its condition and order behind the
// bound fields; without one the request's condition follows the table.
TEST(DataViewSql, ATableRequestWithItsOwnStatementKeepsItFromFromOn)
{
    const struct {
        const char* condition;
        const char* own;
        const char* sql;
    } cases[] = {
        {"[a]>1", "", "SELECT [T].[a],[T].[b] FROM [T] WHERE [a]>1"},
        {"[a]>1", "SELECT * FROM [T] WHERE [a]>1 ORDER BY [b]",
         "SELECT [T].[a],[T].[b] FROM [T] WHERE [a]>1 ORDER BY [b]"},
        // A statement without FROM cannot be taken: the condition rule stands.
        {"", "SELECT 1", "SELECT [T].[a],[T].[b] FROM [T]"},
        // "from" inside a name is no keyword.
        {"", "SELECT [x from y] FROM [T] WHERE [a]=1", "SELECT [T].[a],[T].[b] FROM [T] WHERE [a]=1"},
    };
    for (const auto& c : cases) {
        const CString sql = BuildTableRequestSelect(Names({"T.a", "T.b"}), "T", SqlGbk(c.condition), SqlGbk(c.own));
        EXPECT_EQ(SqlUtf8(sql), c.sql) << c.own;
        EXPECT_TRUE(Translates(sql)) << c.own;
    }
}

TEST(DataViewSql, ATypedSelectNamesItsSourceTables)
{
    const struct {
        const char* sql;
        std::vector<std::string> tables;
        int single;
    } cases[] = {
        {"SELECT * FROM [A], [B] WHERE [A].[k]=[B].[k]", {"A", "B"}, 0},
        {"SELECT [x] FROM [订单]", {"订单"}, 1},
        {"select x from 订单 where y=1", {"订单"}, 1},
        // A comma inside the brackets is part of the name.
        {"SELECT * FROM [A,B]", {"A,B"}, 1},
        // Clauses after the list are no tables.
        {"SELECT * FROM [A] ORDER BY [x]", {"A"}, 1},
        {"SELECT [k], Count(*) FROM [A] GROUP BY [k] HAVING Count(*)>1", {"A"}, 1},
        // " FROM " or " WHERE " inside a bracketed name is no keyword.
        {"SELECT [x FROM y] FROM [T WHERE z]", {"TWHEREz"}, 1},
        // 乗 is 0x81 0x5C: its trail byte is read with its lead byte.
        {"SELECT * FROM [乗 WHERE ], [乗]", {"乗WHERE", "乗"}, 0},
        {"SELECT 1", {}, 1},
    };
    for (const auto& c : cases) {
        CStringArray tables;
        int single = -1;
        ParseSourceTables(SqlGbk(c.sql), tables, &single);
        EXPECT_EQ(Texts(tables), c.tables) << c.sql;
        EXPECT_EQ(single, c.tables.empty() ? -1 : c.single) << c.sql;
    }
}

TEST(DataViewSql, ATrailByteThatLooksLikeABracketOrABlankDoesNotCutTheList)
{
    // GBK characters whose trail bytes are "[" (0x5B), "]" (0x5D) and "W".
    const CString name = CString("\x81\x5B") + "T" + CString("\x81\x5D") + CString("\x81W");
    CStringArray tables;
    int single = -1;
    ParseSourceTables("SELECT * FROM " + name + ", [B]", tables, &single);
    ASSERT_EQ(tables.GetSize(), 2);
    EXPECT_EQ(tables[0], name);
    EXPECT_EQ(single, 0);
}

TEST(DataViewSql, KeyEqualitiesQuoteTheMasterValuesAndEndOnANull)
{
    COleVariant quoted(CString("O'Brien \" ] x"));
    COleVariant number(long(1001));
    COleVariant empty(CString(""));
    COleVariant null;
    null.vt = VT_NULL;
    const struct {
        std::vector<COleVariant> values;
        std::vector<const char*> keys;
        BOOL built;
        const char* text;
    } cases[] = {
        {{number}, {"订单号"}, TRUE, "[订单明细].[订单号]=1001"},
        {{quoted, number}, {"客户", "订单号"}, TRUE,
         "[订单明细].[客户]=\"O'Brien \"\" ] x\" AND [订单明细].[订单号]=1001"},
        {{empty}, {"客户"}, TRUE, "[订单明细].[客户]=\"\""},
        // A Null key selects nothing: the detail shows no records.
        {{number, null}, {"a", "b"}, FALSE, ""},
        // Fewer detail keys than master keys are never read past their end.
        {{number, number}, {"a"}, FALSE, ""},
        {{}, {"a"}, FALSE, ""},
    };
    for (const auto& c : cases) {
        CStringArray keys;
        for (const char* k : c.keys)
            keys.Add(SqlGbk(k));
        CString text = "stale";
        EXPECT_EQ(BuildKeyEqualities(SqlGbk("订单明细"), keys, c.values, text), c.built) << c.text;
        EXPECT_EQ(SqlUtf8(text), c.text);
        if (c.built) {
            EXPECT_TRUE(Translates("SELECT * FROM [订单明细] WHERE " + text)) << SqlUtf8(text);
        }
    }
}

TEST(DataViewSql, ARelationPairsItsDetailKeysWithEveryMasterKey)
{
    const CStringArray relation = Names({"订单的明细", "订单", "订单明细", "订单号", "单号", "版本", "版"});
    const struct {
        int masterKeys;
        BOOL paired;
        std::vector<std::string> keys;
    } cases[] = {
        {1, TRUE, {"单号", "版"}},
        {2, TRUE, {"单号", "版"}},
        {3, FALSE, {}}, // the relation names fewer fields than the master has keys
        {0, FALSE, {}}, // a master without key fields
    };
    for (const auto& c : cases) {
        CStringArray keys;
        EXPECT_EQ(PairDetailKeys(relation, c.masterKeys, keys), c.paired) << c.masterKeys;
        EXPECT_EQ(Texts(keys), c.keys);
    }
    CStringArray keys;
    EXPECT_FALSE(PairDetailKeys(Names({"r", "a"}), 1, keys)) << "a short row";
}

TEST(DataViewSql, AnExternalSelectListsTheMainTableFieldsOfTheirTables)
{
    ExternalSelectParts parts;
    parts.fieldNames = Names({"订单.订单号", "订单.客户", "商品.名称", "备注"});
    parts.mainTableFlags = {1, 1, 0, 1};
    parts.inPath = "\"d:\\old.mdb\"";
    CStringArray tables;
    int single = -1;
    unsigned message = 1;
    EXPECT_EQ(SqlUtf8(BuildExternalSelectText(parts, tables, &single, &message)),
              "SELECT [订单].[订单号],[订单].[客户],[备注] FROM [订单] IN \"d:\\old.mdb\" ");
    EXPECT_EQ(Texts(tables), std::vector<std::string>{"订单"});
    EXPECT_EQ(single, 1);
    EXPECT_EQ(message, 0u);

    parts.condition = SqlGbk("[客户]=\"x\"");
    EXPECT_EQ(SqlUtf8(BuildExternalSelectText(parts, tables, &single, &message)),
              "SELECT [订单].[订单号],[订单].[客户],[备注] FROM [订单] IN \"d:\\old.mdb\"  WHERE [客户]=\"x\"");

    const struct {
        std::vector<const char*> names;
        unsigned message;
    } refused[] = {{{}, 496}, {{"订单.订单号", ""}, 497}};
    for (const auto& r : refused) {
        ExternalSelectParts p;
        for (const char* n : r.names) {
            p.fieldNames.Add(SqlGbk(n));
            p.mainTableFlags.push_back(1);
        }
        EXPECT_TRUE(BuildExternalSelectText(p, tables, &single, &message).IsEmpty());
        EXPECT_EQ(message, r.message);
        EXPECT_EQ(tables.GetSize(), 0);
    }
}

TEST(DataViewSql, StartsWithWhereWantsTheWordAndABlank)
{
    const struct {
        const char* text;
        int starts;
    } cases[] = {{"where x", 1}, {"WhErE ", 1}, {"where", 0}, {" where x", 0}, {"wherex y", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StartsWithWhere(c.text), c.starts) << c.text;
}

} // namespace
