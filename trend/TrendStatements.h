// The statements of a trend chart: one per trend line and clue, each a
// SELECT text, a filter (the WHERE text without its keyword) and a sort
// (the ORDER BY list), as the project database opens them.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

#include <vector>

// What the statements of a chart depend on.
struct TrendQueryDefinition {
    CString table;
    BOOL plainTable = TRUE;
    CStringArray yFields;
    CString aggregate;
    BOOL groupByX = FALSE;
    CStringArray xFields;
    CString groupBy;
    BOOL dateAxis = FALSE;
    CString dateField;
    int granularity = 0;
    CString where;
    CString filter;
    CStringArray clues;
    CStringArray clueNames;
    CStringArray lines;
    // A whole SELECT given by the opener; when set it is run instead.
    CString sql;
    // A date axis leaves the records without a date out: they belong to no
    // point of time, and their empty bucket would stretch the axis.
    BOOL leaveUndatedOut = FALSE;
};

struct TrendStatement {
    CString select;
    CString filter;
    CString sort;
    // Trend line and clue of the statement (-1 for a given SQL).
    int line = -1;
    int clue = -1;
    // The statement as it reaches the database.
    CString Text() const;
};

// The time buckets of a date axis.
enum TrendGranularity {
    kTrendDay = 0,
    kTrendMonth,
    kTrendQuarter,
    kTrendYear,
    kTrendWeek,
    kTrendHour,
    kTrendMinute,
    kTrendSecond,
};

// The statements in query order: trend lines, within them clues (an empty
// clue list counts as one empty clue). FALSE when the select list is empty.
BOOL BuildTrendStatements(const TrendQueryDefinition& d, std::vector<TrendStatement>& out);
// The statement that counts the records a date axis leaves out for their
// empty date (under the condition, a trend line and a clue); empty without a
// date axis or with a given SQL.
CString TrendUndatedCountStatement(const TrendQueryDefinition& d);
// A given SQL with the extra condition joined to its WHERE, a GROUP BY of
// that WHERE (or of a SQL without WHERE) kept after it.
CString JoinTrendFilter(const CString& sql, const CString& filter);
