/*
 * Both functions work from one static table of "|"-joined lists, so what is offered and what is
 * accepted cannot drift apart. A numeric value type takes the first list of its row; the text and
 * date types share the second.
 */
#include "project/TriggerResults.h"

namespace {

struct ResultRow {
    const char* operation;
    const char* numeric;
    const char* other;
};

// Results separated by "|".
const ResultRow kRows[] = {
    {"添加", "加添加值|减添加值|等于添加值", "等于添加值"},
    {"更改", "加变化量|减变化量|等于变化量|等于新值", "等于新值"},
    {"删除", "减删除值|加删除值|等于删除值|最大值|最小值", "等于删除值|NULL或空"},
};

void Split(const char* list, CStringArray& out)
{
    CString all = CString::FromUtf8(list);
    // The end of the text serves as the last bar, so "a|b" gives two entries and at then passes
    // the length and ends the loop.
    for (int at = 0; at <= all.GetLength();) {
        int bar = all.Find('|', at);
        if (bar < 0)
            bar = all.GetLength();
        out.Add(all.Mid(at, bar - at));
        at = bar + 1;
    }
}

} // namespace

void GetFirstTriggerResults(const CString& operation, const CString& valueType, CStringArray& results)
{
    results.RemoveAll();
    const bool numeric = valueType == CString::FromUtf8("数值类型字段");
    if (!numeric && valueType != CString::FromUtf8("文本类型字段") && valueType != CString::FromUtf8("日期类型字段"))
        return;
    for (const ResultRow& row : kRows)
        if (operation == CString::FromUtf8(row.operation))
            Split(numeric ? row.numeric : row.other, results);
}

BOOL IsFirstTriggerResultAccepted(const CString& operation, const CString& valueType, const CString& result)
{
    CStringArray offered;
    GetFirstTriggerResults(operation, valueType, offered);
    if (offered.GetSize() == 0)
        return FALSE;
    // Reached only for a known operation and value type; any other pair has already been refused.
    if (result == CString::FromUtf8("最大值") || result == CString::FromUtf8("最小值"))
        return TRUE;
    for (int i = 0; i < offered.GetSize(); ++i)
        if (offered[i] == result)
            return TRUE;
    return FALSE;
}
