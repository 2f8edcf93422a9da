#include "forms/StatFormSql.h"

#include "calc/MsgBatch.h"
#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"
#include "platform/core/StringTable.h"

#include <string>

namespace {

constexpr UINT IDS_SQL_STAT_INCOMPLETE = 483;  // "统计设置不完整。"
constexpr UINT IDS_SQL_STAT_MANY_ITEMS = 522;  // "一个单元不能对应多个字段或多个统计计算。"
constexpr UINT IDS_SQL_STAT_NO_CONNECT = 528;  // "连接外部数据库的字串为空。"
constexpr int kSqlTextVariableType = 0;
constexpr int kSqlExternalBit = 0x400;
constexpr int kSqlKindMask = 0xFB00; // the kind without its chart and external bits

CString SqlU8(const char* text) { return CString::FromUtf8(text); }

// The word at the text's start in any letter case, followed by a blank.
bool SqlStartsWithWord(const CString& text, const char* word)
{
    const int length = int(std::char_traits<char>::length(word));
    if (text.GetLength() < length + 1 || text[length] != ' ')
        return false;
    CString head = text.Left(length);
    head.MakeLower();
    return head == word;
}

CString SqlSingleQueryLines(const CString& name)
{
    return SqlU8("当前统计类型: 单一查询统计\r\n") + SqlU8("当前统计名: ") + name + "\r\n";
}

} // namespace

BOOL IsSingleQueryStatCode(int code) { return (code & kSqlKindMask) == stat_code::kSingle; }
BOOL IsMultiQueryStatCode(int code) { return (code & kSqlKindMask) == stat_code::kMulti; }
BOOL IsExternalStatCode(int code) { return (code & kSqlExternalBit) != 0; }
BOOL IsChartStatCode(int code) { return code == stat_code::kSingleChart || code == stat_code::kMultiChart; }

BOOL IsSingleSqlItem(const CString& text)
{
    for (int at = text.Find(','); at >= 0; at = text.Find(',', at + 1))
        if (IsSqlBalanced(text.Left(at)))
            return FALSE;
    return TRUE;
}

CString BuildSingleQuerySelect(const StatSelectTexts& t)
{
    if (t.contents.empty()) {
        CMsgBatch::AddStringId(IDS_SQL_STAT_INCOMPLETE);
        CMsgBatch::AddDetail(SqlSingleQueryLines(t.name) + SqlU8("原因: 此统计没有定义任何字段或统计单元。"));
        return CString();
    }
    CString sql = "SELECT ";
    for (size_t i = 0; i < t.contents.size(); ++i) {
        if (!IsSingleSqlItem(t.contents[i])) {
            CMsgBatch::AddStringId(IDS_SQL_STAT_MANY_ITEMS);
            CMsgBatch::AddDetail(SqlSingleQueryLines(t.name) + SqlU8("此单元的\"统计内容\"为: ") + t.contents[i]);
            return CString();
        }
        sql += (i ? "," : "") + t.contents[i];
    }
    CString condition = t.condition;
    condition.Trim();
    bool hasWhere = false;
    if (SqlStartsWithWord(condition, "from")) {
        // The condition holds the whole FROM clause: the table text is not used.
        sql += " " + condition;
    } else {
        CString table = t.table;
        table.Trim();
        if (table.IsEmpty()) {
            CMsgBatch::AddText(LoadStringById(IDS_SQL_STAT_INCOMPLETE) + SqlU8("原因是：\n统计定义中没有指定数据表。"));
            return CString();
        }
        sql += " FROM " + table;
        if (IsExternalStatCode(t.typeCode)) {
            if (t.connect.IsEmpty()) {
                CMsgBatch::AddStringId(IDS_SQL_STAT_NO_CONNECT);
                return CString();
            }
            if (CheckOdbcTableSpec(t.connect))
                return CString();
            sql += " IN " + t.connect;
        }
        if (!condition.IsEmpty()) {
            sql += SqlStartsWithWord(condition, "where") ? " " + condition : " WHERE " + condition;
            hasWhere = true;
        }
    }
    if (!t.extra.IsEmpty())
        sql += (hasWhere ? " AND " : " WHERE ") + t.extra;
    if (!t.grouping.IsEmpty())
        sql += " GROUP BY " + t.grouping;
    if (!t.ordering.IsEmpty())
        sql += " ORDER BY " + t.ordering;
    return sql;
}

CString BuildMultiQueryContent(const CString& tables, const CString& content, const CString& function,
                               const CString& condition)
{
    if (tables.IsEmpty() || content.IsEmpty())
        return CString();
    // "累计 Sum": the aggregate is the word after the blank.
    CString aggregate = function;
    aggregate.Trim();
    const int blank = aggregate.ReverseFind(' ');
    if (blank >= 0)
        aggregate = aggregate.Mid(blank + 1);
    CString sql = "SELECT " + (aggregate.IsEmpty() ? content : aggregate + "(" + content + ")") + " FROM " + tables;
    CString where = condition;
    where.Trim();
    if (!where.IsEmpty())
        sql += " WHERE " + where;
    return sql;
}

CString AppendGroupingValues(const CString& select, const std::vector<StatGroupingValue>& values)
{
    if (values.empty())
        return select;
    CString sql = select + (select.Find("WHERE ") < 0 ? " WHERE " : " AND ");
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

BOOL SubstituteConditionVariables(CString& content, const std::vector<StatConditionVariable>& variables,
                                  const StatLiteralOf& literalOf)
{
    for (const StatConditionVariable& v : variables) {
        if (v.token.IsEmpty() || content.Find(v.token) < 0)
            continue;
        CString literal;
        if (v.text.IsEmpty() && v.type != kSqlTextVariableType)
            return FALSE;
        if (!literalOf(v, literal))
            return FALSE;
        content.Replace(v.token, literal);
    }
    return TRUE;
}
