/*
 * Turns a trend definition into SELECT statements, one for each pairing of trend line and clue, or
 * a single one when the definition brings its own SQL. Small helpers write the column lists, the
 * FROM clause and the conditions; BuildTrendStatements sorts them into the parts of a
 * TrendStatement, and Text joins those parts. The parts have no place for a grouping, so it
 * travels at the end of the filter, or of the select when there is no filter. A separate statement
 * counts the records without a date.
 */
#include "trend/TrendStatements.h"

#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"

#include <algorithm>

namespace {

const char kTrendWeekOrigin[] = "#1/7/1900#";

// Splits `text` at its first top-level GROUP BY (searched in any case):
// `before` and the text after the keywords; FALSE when there is none.
BOOL TrendSplitAtGroupBy(const CString& text, CString& before, CString& grouping)
{
    // The search runs on an upper-case copy, but the cuts are made in the original at the same
    // offsets, so names and literals keep their case.
    CString upper = text;
    upper.MakeUpper();
    int length = 0;
    const int at = FindTopLevelKeywordPair(upper, "GROUP", "BY", 0, &length);
    if (at < 0)
        return FALSE;
    before = text.Left(at);
    grouping = text.Mid(at + length);
    return TRUE;
}

CString TrendJoinedBy(const CStringArray& items, const char* before, const char* after, const char* separator)
{
    CString out;
    for (int i = 0; i < items.GetSize(); ++i) {
        if (i > 0)
            out += separator;
        out += before + items[i] + after;
    }
    return out;
}

// The bucket columns of a date axis, each separated by a comma.
CString TrendDateBucketColumns(int granularity, const CString& field)
{
    // The parenthesis closes the one that each function name below opens.
    const CString d = "[" + field + "])";
    if (granularity == kTrendWeek)
        return CString("Datediff(\"ww\",") + kTrendWeekOrigin + "," + d;
    if (granularity == kTrendQuarter)
        return "Year(" + d + ",Datepart(\"q\"," + d + " ";
    if (granularity == kTrendYear)
        return "Year(" + d + " ";
    CString columns = "Year(" + d + ",Month(" + d;
    static const char* const kFiner[] = {"Day(", "Hour(", "Minute(", "Second("};
    // A granularity out of range (a damaged definition) counts as seconds.
    const int finer = granularity == kTrendMonth ? 0
                      : granularity == kTrendDay ? 1
                                                 : std::clamp(granularity - kTrendHour + 2, 1, 4);
    // For minutes 6 - 5 + 2 = 3, so Day, Hour and Minute follow Year and Month. Going from coarse
    // to fine lets the same text sort the buckets by time.
    for (int i = 0; i < finer; ++i)
        columns += CString(",") + kFiner[i] + d;
    return columns + " ";
}

struct TrendColumnLists {
    CString select;
    CString grouping;
    CString order;
};

// The select list after the series, the grouping clause and the order list.
TrendColumnLists TrendXColumnLists(const TrendQueryDefinition& d)
{
    TrendColumnLists lists;
    if (d.dateAxis) {
        // One text serves all three clauses, because a grouped query may select only aggregates
        // and the expressions it groups by.
        lists.select = lists.order = TrendDateBucketColumns(d.granularity, d.dateField);
        lists.grouping = " GROUP BY " + lists.select;
    } else if (!d.plainTable) {
        lists.select = TrendJoinedBy(d.xFields, "", " ", ",");
        // This grouping is appended as it stands, so it must bring its own GROUP BY keywords and
        // leading blank.
        lists.grouping = d.groupBy;
        lists.order = TrendJoinedBy(d.xFields, "", "", ",");
    } else if (d.groupByX) {
        lists.select = lists.order = TrendJoinedBy(d.xFields, "", "", ",");
        lists.grouping = " GROUP BY " + lists.select;
    } else {
        // Single field names get brackets here; the typed list above goes in as written.
        lists.select = TrendJoinedBy(d.xFields, "[", "] ", ",");
        lists.order = TrendJoinedBy(d.xFields, "[", "]", ",");
    }
    return lists;
}

CString TrendSeriesColumns(const TrendQueryDefinition& d)
{
    const BOOL aggregated = d.dateAxis || d.groupByX;
    CString out;
    // The series come before the x columns, and CTrendView::GetBucketLabel relies on that order.
    // The comma after each one leads on to the x list.
    for (int i = 0; i < d.yFields.GetSize(); ++i)
        out += aggregated ? d.aggregate + "(" + d.yFields[i] + ")," : d.yFields[i] + ",";
    return out;
}

// Week buckets of a comparison count from 1 January of the clue's year.
void TrendCountWeeksFromClueYear(const TrendQueryDefinition& d, int clue, TrendStatement& s)
{
    if (!d.dateAxis || d.granularity != kTrendWeek || d.clueNames.GetSize() != d.clues.GetSize() ||
        clue >= d.clueNames.GetSize() || d.clueNames[clue].IsEmpty())
        return;
    const CString origin = "#1/1/" + d.clueNames[clue] + "#";
    // The name goes into a date literal, so it has to be a year: 2023 gives #1/1/2023#. The
    // grouping sits in the select or in the filter, so all three parts change together; otherwise
    // the grouped expression would no longer match the selected one.
    s.select.Replace(kTrendWeekOrigin, origin);
    s.sort.Replace(kTrendWeekOrigin, origin);
    s.filter.Replace(kTrendWeekOrigin, origin);
}

CString TrendClueAt(const TrendQueryDefinition& d, int clue) { return clue < d.clues.GetSize() ? d.clues[clue] : CString(); }

CString TrendFromClause(const TrendQueryDefinition& d)
{
    return d.plainTable ? " FROM [" + d.table + "] " : " FROM " + d.table + " ";
}

CString TrendDateField(const TrendQueryDefinition& d) { return "[" + d.dateField + "]"; }

// The person's condition and the filter, joined.
CString TrendBaseCondition(const TrendQueryDefinition& d)
{
    if (d.filter.IsEmpty())
        return d.where;
    // The parentheses keep an OR in either condition from reaching past the AND.
    return d.where.IsEmpty() ? d.filter : "(" + d.where + ") AND (" + d.filter + ")";
}

// " AND ((a) OR (b))" for conditions of which a record meets any; empty when
// there are none or one is empty (it takes every record).
CString TrendAnyOf(const CStringArray& conditions)
{
    CString any;
    for (int i = 0; i < conditions.GetSize(); ++i) {
        if (conditions[i].IsEmpty())
            return CString();
        any += (i > 0 ? " OR (" : "(") + conditions[i] + ")";
    }
    return any.IsEmpty() ? any : " AND (" + any + ")";
}

} // namespace

CString TrendUndatedCountStatement(const TrendQueryDefinition& d)
{
    // The count applies only to a date axis whose statements are built from the definition;
    // otherwise the text is empty.
    if (!d.dateAxis || !d.sql.IsEmpty())
        return CString();
    CString where = TrendDateField(d) + " Is Null";
    const CString base = TrendBaseCondition(d);
    if (!base.IsEmpty())
        where += " AND (" + base + ")";
    return "SELECT Count(*)" + TrendFromClause(d) + "WHERE " + where + TrendAnyOf(d.lines) + TrendAnyOf(d.clues);
}

CString TrendStatement::Text() const
{
    CString text = select;
    if (!filter.IsEmpty())
        text += " WHERE " + filter;
    if (!sort.IsEmpty())
        text += " ORDER BY " + sort;
    return text;
}

CString JoinTrendFilter(const CString& sql, const CString& filter)
{
    if (filter.IsEmpty())
        return sql;
    CString rest = sql, where, order;
    // Without a WHERE the GROUP BY is left at the end of rest, with one at the end of where.
    // Either way it is cut off, together with any HAVING, and put back behind the joined
    // condition. Spacing aside, "SELECT a FROM t GROUP BY a" with the filter b=1 becomes "SELECT a
    // FROM t WHERE b=1 GROUP BY a".
    SplitSqlClauses(rest, where, order);
    CString grouping;
    if (where.IsEmpty()) {
        // A GROUP BY without WHERE stays behind the WHERE that is added.
        CString before;
        if (TrendSplitAtGroupBy(rest, before, grouping)) {
            before.TrimRight();
            rest = before;
        }
        where = filter;
    } else {
        CString condition;
        if (TrendSplitAtGroupBy(where, condition, grouping))
            where = condition;
        where = "(" + where + ")" + " AND (" + filter + ") ";
    }
    CString text = rest + " WHERE " + where;
    if (!grouping.IsEmpty())
        text += " GROUP BY " + grouping;
    if (!order.IsEmpty())
        text += " ORDER BY " + order;
    return text;
}

BOOL BuildTrendStatements(const TrendQueryDefinition& d, std::vector<TrendStatement>& out)
{
    out.clear();
    const int clueCount = d.clues.GetSize() > 0 ? int(d.clues.GetSize()) : 1;
    if (!d.sql.IsEmpty()) {
        TrendStatement s;
        // The SQL keeps its own conditions and order inside select; filter and sort stay empty, so
        // Text adds nothing.
        s.select = JoinTrendFilter(d.sql, d.filter);
        out.push_back(s);
        return TRUE;
    }
    const TrendColumnLists lists = TrendXColumnLists(d);
    // Without x columns there is nothing to plot against, and out stays empty.
    if (lists.select.IsEmpty())
        return FALSE;
    const CString select = "SELECT " + TrendSeriesColumns(d) + lists.select + TrendFromClause(d);
    CString base = TrendBaseCondition(d);
    if (d.dateAxis && d.leaveUndatedOut) {
        const CString dated = TrendDateField(d) + " Is Not Null";
        base = base.IsEmpty() ? dated : "(" + base + ") AND " + dated;
    }

    const int lineCount = d.lines.GetSize() > 0 ? int(d.lines.GetSize()) : 1;
    for (int line = 0; line < lineCount; ++line) {
        for (int clue = 0; clue < clueCount; ++clue) {
            TrendStatement s;
            s.select = select;
            s.sort = lists.order;
            s.line = d.lines.GetSize() > 0 ? line : -1;
            s.clue = clue;
            const CString clueText = TrendClueAt(d, clue);
            if (d.lines.GetSize() > 0) {
                s.filter = base.IsEmpty() ? CString() : " (" + base + ") AND ";
                s.filter += d.lines[line];
                if (!clueText.IsEmpty())
                    s.filter += (s.filter.IsEmpty() ? "" : " AND ") + clueText;
                s.filter += lists.grouping;
            } else if (!base.IsEmpty()) {
                s.filter = base + (clueText.IsEmpty() ? "" : " AND ") + clueText + lists.grouping;
            } else if (!clueText.IsEmpty()) {
                s.filter = clueText + lists.grouping;
            } else {
                // Text writes WHERE whenever the filter has text, so a grouping put there alone
                // would read WHERE GROUP BY.
                s.select += lists.grouping;
            }
            TrendCountWeeksFromClueYear(d, clue, s);
            out.push_back(s);
        }
    }
    return TRUE;
}
