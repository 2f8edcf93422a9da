// What a trend chart made from a single-query statistics is defined by: its
// grouping items along the horizontal axis, its numeric statistic columns
// as the vertical-axis expressions, and the query parts it reads.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct StatTrendDefinition {
    std::vector<CString> xFields;
    std::vector<CString> yExpressions;
    std::vector<CString> yTitles;
    CString condition;
    CString grouping;
    CString table;
    CString title, saveName, extraCondition, tip;
};

// A statistic content with its column's title and the DAO type its result
// column has.
struct StatTrendColumn {
    CString content;
    CString title;
    short daoType = 0;
};

// The definition from the statistics' grouping, columns and texts; FALSE,
// with the reason in the message batch, without a grouping or without a
// numeric column that is not a grouping item (a byte column never is one).
BOOL BuildStatTrendDefinition(const CString& grouping, const std::vector<StatTrendColumn>& columns,
                              const CString& condition, const CString& table, StatTrendDefinition& out);
