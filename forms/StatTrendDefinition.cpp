/*
 * Turns the texts and columns of a grouped statistics into the parts of a trend chart. The
 * grouping is cut into horizontal-axis fields first, because the columns are then checked against
 * them to choose the vertical-axis expressions. On FALSE the result may be partly filled.
 */
#include "forms/StatTrendDefinition.h"

#include "calc/MsgBatch.h"
#include "platform/dao/DaoConstants.h"
#include "units/FieldType.h"

#include <algorithm>

namespace {

constexpr UINT IDS_TREND_TREND_NO_GROUPING = 509; // "本单一查询统计没有分组，不能建立走势图。"
const char kTrendNoVerticalColumn[] = "没有可以作为纵坐标的列，不能创建走势图。";

} // namespace

BOOL BuildStatTrendDefinition(const CString& grouping, const std::vector<StatTrendColumn>& columns,
                              const CString& condition, const CString& table, StatTrendDefinition& out)
{
    out = StatTrendDefinition();
    if (grouping.IsEmpty()) {
        CMsgBatch::AddStringId(IDS_TREND_TREND_NO_GROUPING);
        return FALSE;
    }
    // For "A,B" the comma at 1 gives "A" and moves from to 2; no further comma is found, so the
    // rest, "B", ends the loop.
    for (int from = 0;;) {
        const int comma = grouping.Find(',', from);
        out.xFields.push_back(comma < 0 ? grouping.Mid(from) : grouping.Mid(from, comma - from));
        if (comma < 0)
            break;
        from = comma + 1;
    }
    for (const StatTrendColumn& c : columns) {
        const bool groupingItem = std::find(out.xFields.begin(), out.xFields.end(), c.content) != out.xFields.end();
        if (c.daoType == dbByte || !IsNumericDaoType(c.daoType) || groupingItem)
            continue;
        // Expression and title are added together, so one index serves both lists.
        out.yExpressions.push_back(c.content);
        out.yTitles.push_back(c.title);
    }
    if (out.yExpressions.empty()) {
        CMsgBatch::AddText(CString::FromUtf8(kTrendNoVerticalColumn));
        return FALSE;
    }
    out.condition = condition;
    out.condition.Trim();
    out.grouping = " GROUP BY " + grouping;
    out.table = table;
    out.table.Trim();
    return TRUE;
}
