/*
 * Turns the texts of a statistics definition into SELECT statements and runs none of them. The
 * contents become the select list, then the source adds FROM and WHERE, and the tail adds the
 * extra condition, grouping and ordering. The builders return an empty string when a part is
 * refused, so callers test the result for emptiness before using it. A classification is built in
 * stages: the base select first, then the row's grouping values as conditions, and GROUP BY and
 * ORDER BY last. The remaining helpers take grouping, alias, variable and choice texts apart, or
 * write values as literals.
 */
#include "forms/StatFormSql.h"

#include "calc/MsgBatch.h"
#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"
#include "calc/VariantText.h"
#include "forms/SqlLiterals.h"
#include "platform/dao/DaoConstants.h"
#include "platform/core/StringTable.h"

#include <cstring>
#include <string>

namespace {

constexpr UINT IDS_SQL_STAT_INCOMPLETE = 483;  // "统计设置不完整。"
constexpr UINT IDS_SQL_STAT_MANY_ITEMS = 522;  // "一个单元不能对应多个字段或多个统计计算。"
constexpr UINT IDS_SQL_STAT_NO_CONNECT = 528;  // "连接外部数据库的字串为空。"
constexpr int kSqlTextVariableType = 0;
constexpr int kSqlExternalBit = 0x400;
// Clears 0x400 and the whole low byte, so a kind compares equal whether or not its data lies in an
// external database.
constexpr int kSqlKindMask = 0xFB00; // the kind without its chart and external bits

CString SqlU8(const char* text) { return CString::FromUtf8(text); }

// The word at the text's start in any letter case, followed by a blank.
bool SqlStartsWithWord(const CString& text, const char* word)
{
    const int length = int(std::char_traits<char>::length(word));
    // The length test comes first so that text[length] exists. Only a blank ends the word: "from"
    // alone, or "from" before a tab, does not match.
    if (text.GetLength() < length + 1 || text[length] != ' ')
        return false;
    CString head = text.Left(length);
    head.MakeLower();
    // The head was lowered, so `word` has to be passed in lower case.
    return head == word;
}

CString SqlSingleQueryLines(const CString& name)
{
    return SqlU8("当前统计类型: 单一查询统计\r\n") + SqlU8("当前统计名: ") + name + "\r\n";
}

} // namespace

BOOL IsSingleQueryStatCode(int code) { return (code & kSqlKindMask) == stat_code::kSingle; }
BOOL IsMultiQueryStatCode(int code) { return (code & kSqlKindMask) == stat_code::kMulti; }
BOOL IsClassifiedStatCode(int code) { return (code & kSqlKindMask) == stat_code::kClassified; }
BOOL IsExternalStatCode(int code) { return (code & kSqlExternalBit) != 0; }
// Compares the whole code, unlike the kind tests above, because the mask would remove what tells a
// chart from its plain kind.
BOOL IsChartStatCode(int code) { return code == stat_code::kSingleChart || code == stat_code::kMultiChart; }

BOOL IsSingleSqlItem(const CString& text)
{
    // A comma separates items only when the text before it is balanced. In "Sum(a),b" the part
    // "Sum(a)" is complete, so there are two items; in "IIf(a,b)" the part "IIf(a" is still open
    // and the comma belongs to the call.
    for (int at = text.Find(','); at >= 0; at = text.Find(',', at + 1))
        if (IsSqlBalanced(text.Left(at)))
            return FALSE;
    return TRUE;
}

namespace {

// "SELECT " and the contents joined by ","; empty when a content holds two
// items, with 522 and `detail` followed by that content.
CString StatSelectList(const std::vector<CString>& contents, const CString& detail)
{
    CString sql = "SELECT ";
    for (size_t i = 0; i < contents.size(); ++i) {
        if (!IsSingleSqlItem(contents[i])) {
            CMsgBatch::AddStringId(IDS_SQL_STAT_MANY_ITEMS);
            CMsgBatch::AddDetail(detail + contents[i]);
            return CString();
        }
        sql += (i ? "," : "") + contents[i];
    }
    return sql;
}

// The FROM and WHERE parts: a condition beginning with "from " is the whole
// FROM clause and the table text is not used; else the table, the other
// database of an external statistics, and the condition. FALSE, with the
// reason in the batch (`noTable` without a table), when they cannot be made.
bool AppendStatSource(CString& sql, const StatSelectTexts& t, const CString& noTable, bool* hasWhere)
{
    *hasWhere = false;
    // Trimmed first, so leading blanks cannot hide "from" or "where" and a condition of blanks
    // counts as none.
    CString condition = t.condition;
    condition.Trim();
    if (SqlStartsWithWord(condition, "from")) {
        sql += " " + condition;
        return true;
    }
    CString table = t.table;
    table.Trim();
    if (table.IsEmpty()) {
        CMsgBatch::AddText(noTable);
        return false;
    }
    sql += " FROM " + table;
    if (IsExternalStatCode(t.typeCode)) {
        if (t.connect.IsEmpty()) {
            CMsgBatch::AddStringId(IDS_SQL_STAT_NO_CONNECT);
            return false;
        }
        if (CheckOdbcTableSpec(t.connect))
            return false;
        // The IN clause belongs to FROM, so it has to be written before any WHERE.
        sql += " IN " + t.connect;
    }
    if (!condition.IsEmpty()) {
        // A condition may bring its own keyword: "where a=1" is taken as it is, while "a=1" gets "
        // WHERE " in front. The flag tells the tail to continue with AND.
        sql += SqlStartsWithWord(condition, "where") ? " " + condition : " WHERE " + condition;
        *hasWhere = true;
    }
    return true;
}

// Appends in the order SQL demands: conditions, GROUP BY, ORDER BY. With `grouped` false both last
// clauses are left out, though the extra condition still applies.
void AppendStatTail(CString& sql, const StatSelectTexts& t, bool hasWhere, bool grouped)
{
    if (!t.extra.IsEmpty())
        sql += (hasWhere ? " AND " : " WHERE ") + t.extra;
    if (!grouped)
        return;
    if (!t.grouping.IsEmpty())
        sql += " GROUP BY " + t.grouping;
    if (!t.ordering.IsEmpty())
        sql += " ORDER BY " + t.ordering;
}

// "SELECT " with the contents and the source; empty, with 483 and `lines`
// followed by `noContents` (UTF-8) without contents, or the reason a
// content or the source gives.
CString StatSelectFrom(const StatSelectTexts& t, const CString& lines, const char* noContents, const CString& noTable,
                       bool* hasWhere)
{
    // Checked before the list is built, because StatSelectList returns "SELECT " for no contents,
    // and that would pass the emptiness test below.
    if (t.contents.empty()) {
        CMsgBatch::AddStringId(IDS_SQL_STAT_INCOMPLETE);
        CMsgBatch::AddDetail(lines + SqlU8(noContents));
        return CString();
    }
    CString sql = StatSelectList(t.contents, lines + SqlU8("此单元的\"统计内容\"为: "));
    // A refused source may already have added " FROM " and the table to `sql`, so the partial text
    // is dropped and an empty string returned.
    if (sql.IsEmpty() || !AppendStatSource(sql, t, noTable, hasWhere))
        return CString();
    return sql;
}

CString SqlClassificationLines(const CString& name)
{
    return SqlU8("当前统计类型: 综合分类统计之分类统计\r\n") + SqlU8("当前统计名: ") + name + "\r\n";
}

// Without case and without brackets.
CString SqlPlainContent(const CString& text)
{
    CString plain = text;
    plain.Remove('[');
    plain.Remove(']');
    plain.MakeUpper();
    return plain;
}

} // namespace

CString BuildSingleQuerySelect(const StatSelectTexts& t)
{
    bool hasWhere = false;
    CString sql = StatSelectFrom(t, SqlSingleQueryLines(t.name), "原因: 此统计没有定义任何字段或统计单元。",
                                 LoadStringById(IDS_SQL_STAT_INCOMPLETE) + SqlU8("原因是：\n统计定义中没有指定数据表。"),
                                 &hasWhere);
    // The tail must not be added to a failed select: it would make the empty result non-empty and
    // hide the failure from the caller.
    if (!sql.IsEmpty())
        AppendStatTail(sql, t, hasWhere, true);
    return sql;
}

CString BuildComprehensiveSelect(const StatSelectTexts& t, BOOL header)
{
    CString sql = StatSelectList(t.contents, SqlU8("该单元内容: "));
    bool hasWhere = false;
    if (sql.IsEmpty() || !AppendStatSource(sql, t, LoadStringById(IDS_SQL_STAT_INCOMPLETE), &hasWhere))
        return CString();
    // The header's statement is not grouped or ordered, as its form shows a single row.
    AppendStatTail(sql, t, hasWhere, !header);
    return sql;
}

// Stops after the source and ignores extra, grouping and ordering. The row's grouping values still
// have to join the WHERE part, which must precede GROUP BY; AppendGroupingValues and then
// AppendClassificationOrder complete the statement for each row.
CString BuildClassificationBaseSelect(const StatSelectTexts& t)
{
    bool hasWhere = false;
    return StatSelectFrom(t, SqlClassificationLines(t.name), "原因: 分类统计没有定义任何字段或统计单元。",
                          LoadStringById(IDS_SQL_STAT_INCOMPLETE), &hasWhere);
}

std::vector<CString> SplitStatGroupingItems(const CString& grouping)
{
    // Keywords are looked for in an upper-case copy, while the items are cut from the original at
    // the same positions and keep their letter case.
    CString upper = grouping;
    upper.MakeUpper();
    int end = -1;
    // The grouping text may carry a HAVING or ORDER BY part, which is no grouping item. For "a, b
    // HAVING Sum(c)>1" the keyword stands at 5, so the list is "a, b " and the items are "a" and "
    // b ".
    if (!FindTopLevelKeyword(upper, "HAVING", &end) || end < 0) {
        int length = 0;
        end = FindTopLevelKeywordPair(upper, "ORDER", "BY", 0, &length);
    }
    const CString list = end >= 0 ? grouping.Left(end) : grouping;
    std::vector<CString> items;
    int start = 0;
    for (int at = list.Find(','); at >= 0; at = list.Find(',', at + 1))
        if (IsSqlBalanced(list.Left(at))) {
            items.push_back(list.Mid(start, at - start));
            start = at + 1;
        }
    const CString last = list.Mid(start);
    CString trimmed = last;
    trimmed.Trim();
    // Tested trimmed but stored untrimmed, like the other items. A blank remainder, as after a
    // closing comma or for an empty grouping, adds no item.
    if (!trimmed.IsEmpty())
        items.push_back(last);
    return items;
}

// Finds the alias the select list gives a grouping item. `name` is what the recordset field is
// read by; `lookup` is compared with the column contents. For "SELECT Year(d) AS y,Sum(q) FROM t"
// and "Year(d)", found at 7, the name is "y" and the lookup "Year(d) AS y".
StatGroupingItem FindStatGroupingField(const CString& sql, const CString& item)
{
    StatGroupingItem found;
    found.item = item;
    CString wanted = item;
    wanted.Trim();
    // Without an alias the trimmed item serves as both name and lookup, and every early return
    // below relies on this.
    found.name = found.lookup = wanted;
    int at = -1;
    if (wanted.IsEmpty() || !FindTopLevelKeyword(sql, wanted, &at) || at < 0)
        return found;
    const int after = at + wanted.GetLength();
    CString upper = sql.Mid(after);
    upper.MakeUpper();
    int as = -1;
    if (!FindTopLevelKeyword(upper, "AS", &as) || as < 0)
        return found;
    CString between = upper.Left(as);
    between.Trim();
    // Text before the AS means the alias belongs to a later column: for "a" in "SELECT a,b AS c"
    // it is ",b".
    if (!between.IsEmpty())
        return found;
    // `as` counts from `after`, so both are added, plus 2 for the length of "AS".
    int start = after + as + 2;
    while (start < sql.GetLength() && sql[start] == ' ')
        ++start;
    int end = start;
    while (end < sql.GetLength() && sql[end] != ' ' && sql[end] != ',')
        ++end;
    if (end == start)
        return found;
    found.name = sql.Mid(start, end - start);
    found.lookup = sql.Mid(at, end - at);
    return found;
}

// Drops the alias and keeps the expression: "Sum(q) AS total" gives "Sum(q)". Content without an
// alias comes back unchanged.
CString StatSortExpression(const CString& content)
{
    CString upper = content;
    upper.MakeUpper();
    int as = -1;
    if (!FindTopLevelKeyword(upper, "AS", &as) || as < 0)
        return content;
    CString expression = content.Left(as);
    expression.TrimRight();
    return expression;
}

// Ignores case and square brackets, so "[Qty]" equals "qty"; blanks still count.
BOOL IsSameStatContent(const CString& a, const CString& b) { return SqlPlainContent(a) == SqlPlainContent(b); }

// Has to run after AppendGroupingValues, since no condition can be added to WHERE once GROUP BY is
// written.
CString AppendClassificationOrder(const CString& select, const CString& grouping, const CString& ordering)
{
    CString sql = select;
    if (!grouping.IsEmpty())
        sql += " GROUP BY " + grouping;
    if (!ordering.IsEmpty())
        sql += " ORDER BY " + ordering;
    return sql;
}

// TRUE with an empty literal means the group has no value, which AppendGroupingValues turns into a
// test for missing values. FALSE means that no literal could be made.
BOOL StatGroupingLiteral(const COleVariant& value, CString& literal)
{
    literal.Empty();
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return TRUE;
    const CString text = VariantToText(value);
    if (text.IsEmpty())
        return TRUE;
    // The literal's form follows the variant's type; whatever is not text, date or boolean is
    // written as a number.
    const short type = value.vt == VT_BSTR ? short(dbText)
                       : value.vt == VT_DATE ? short(dbDate)
                       : value.vt == VT_BOOL ? short(dbBoolean)
                                             : short(dbDouble);
    return CellValueLiteral(text, value, type, literal);
}

CString BuildMultiQueryContent(const CString& tables, const CString& content, const CString& function,
                               const CString& condition)
{
    if (tables.IsEmpty() || content.IsEmpty())
        return CString();
    // "累计 Sum": the aggregate is the word after the blank.
    CString aggregate = function;
    // Trimmed before the last blank is sought, as a trailing blank would otherwise leave an empty
    // aggregate.
    aggregate.Trim();
    const int blank = aggregate.ReverseFind(' ');
    if (blank >= 0)
        aggregate = aggregate.Mid(blank + 1);
    // Content "q", function "Sum" and tables "t" give "SELECT Sum(q) FROM t"; without a function
    // the bare content is selected.
    CString sql = "SELECT " + (aggregate.IsEmpty() ? content : aggregate + "(" + content + ")") + " FROM " + tables;
    CString where = condition;
    where.Trim();
    if (!where.IsEmpty())
        sql += " WHERE " + where;
    return sql;
}

CString AppendGroupingValues(const CString& select, const std::vector<StatGroupingValue>& values)
{
    // There are no values when no grouping item constrains the lines or the classification is
    // listed alone; the select then stays unrestricted.
    if (values.empty())
        return select;
    CString sql = select + (select.Find("WHERE ") < 0 ? " WHERE " : " AND ");
    // Items "a" with literal 5 and "b" with an empty one give a=5 AND (IsNull(b) OR IsEmpty(b)).
    // The brackets keep the OR from taking in the neighbouring conditions.
    for (size_t i = 0; i < values.size(); ++i) {
        const StatGroupingValue& v = values[i];
        if (i)
            sql += " AND ";
        // An empty value matches rows with no value, which "=" never does.
        if (v.literal.IsEmpty())
            sql += "(IsNull(" + v.item + ") OR IsEmpty(" + v.item + "))";
        else
            sql += v.item + "=" + v.literal;
    }
    return sql;
}

// Works on `content` in place. After FALSE it may already hold the literals of earlier variables,
// so the caller should use it only on TRUE.
BOOL SubstituteConditionVariables(CString& content, const std::vector<StatConditionVariable>& variables,
                                  const StatLiteralOf& literalOf)
{
    for (const StatConditionVariable& v : variables) {
        // A variable whose token does not occur is passed over, so its missing value cannot fail
        // the substitution.
        if (v.token.IsEmpty() || content.Find(v.token) < 0)
            continue;
        CString literal;
        // Only a text variable may be empty; for other types an empty entry ends the substitution.
        if (v.text.IsEmpty() && v.type != kSqlTextVariableType)
            return FALSE;
        if (!literalOf(v, literal))
            return FALSE;
        content.Replace(v.token, literal);
    }
    return TRUE;
}

// A leading separator character chooses the separator and is removed: ",a;b,c" gives "a;b" and
// "c". Otherwise ";" separates, so "a,b;c" gives "a,b" and "c".
std::vector<CString> SplitConditionChoices(const CString& text)
{
    static const char kSeparators[] = ",/;\\";
    CString rest = text;
    char separator = ';';
    if (!rest.IsEmpty() && std::strchr(kSeparators, rest[0])) {
        separator = rest[0];
        rest = rest.Mid(1);
    }
    std::vector<CString> choices;
    for (int at = rest.Find(separator); at >= 0; at = rest.Find(separator)) {
        choices.push_back(rest.Left(at));
        rest = rest.Mid(at + 1);
    }
    // A closing separator adds no empty choice, but an empty one in the middle is kept: "a;;b"
    // gives three.
    if (!rest.IsEmpty())
        choices.push_back(rest);
    return choices;
}
