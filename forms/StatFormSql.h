// The statements a statistics runs: the grouped SELECT of a single-query
// statistics, the query of each cell of a multi-query statistics, the
// classification condition of a grouped row and the substitution of typed
// condition values. Failures go to the message batch and give an empty text.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

// Statistics type codes: single-query, multi-query, classified; 0x10 a
// chart, 0x400 the tables of another database.
namespace stat_code {
constexpr int kSingle = 0x2100;
constexpr int kSingleChart = 0x2110;
constexpr int kExtSingle = 0x2500;
constexpr int kExtSingleChart = 0x2510;
constexpr int kMulti = 0x2200;
constexpr int kMultiChart = 0x2210;
constexpr int kExtMulti = 0x2600;
constexpr int kExtMultiChart = 0x2610;
constexpr int kClassified = 0x2300;
constexpr int kExtClassified = 0x2700;
} // namespace stat_code

BOOL IsSingleQueryStatCode(int code);
BOOL IsMultiQueryStatCode(int code);
BOOL IsClassifiedStatCode(int code);
BOOL IsExternalStatCode(int code);
// Only 0x2110 and 0x2210 draw a chart beside their rows.
BOOL IsChartStatCode(int code);

// No comma stands at top level: every comma has an unbalanced text before it.
BOOL IsSingleSqlItem(const CString& text);

// What the SELECT of a single-query statistics is made of.
struct StatSelectTexts {
    int typeCode = stat_code::kSingle;
    CString name;
    std::vector<CString> contents;
    CString table;
    CString condition;
    CString grouping;
    CString ordering;
    CString connect;
    // A condition the opener adds, joined to the WHERE part.
    CString extra;
};

// The grouped SELECT; empty, with the reason in the batch, when the
// definition is incomplete or a content holds two items.
CString BuildSingleQuerySelect(const StatSelectTexts& texts);

// The SELECT of a classified statistics' header (no grouping or ordering)
// or of its comprehensive rows, with the part's condition in `condition`.
// Empty, with the reason in the batch, when a content holds two items or
// the source cannot be made.
CString BuildComprehensiveSelect(const StatSelectTexts& texts, BOOL header);
// The classification's SELECT before a row's grouping values: its contents
// over the source its condition gives; no extra condition.
CString BuildClassificationBaseSelect(const StatSelectTexts& texts);

// The comprehensive grouping text up to its HAVING or ORDER BY part, cut at
// its top-level commas; the items are not trimmed.
std::vector<CString> SplitStatGroupingItems(const CString& grouping);
// A grouping item, the name its value is read under from the comprehensive
// rows (the alias "item AS name" gives it in `sql`, else the item itself)
// and the content text a unit shows it with.
struct StatGroupingItem {
    CString item;
    CString name;
    CString lookup;
};
StatGroupingItem FindStatGroupingField(const CString& sql, const CString& item);
// Equal without regard to letter case and brackets.
BOOL IsSameStatContent(const CString& a, const CString& b);
CString AppendClassificationOrder(const CString& select, const CString& grouping, const CString& ordering);
// The literal of a grouping value read from the rows; empty for no value
// (Null or an empty text). FALSE when the value has no literal.
BOOL StatGroupingLiteral(const COleVariant& value, CString& literal);

// What the sort commands order by: the content without its alias part
// ("Sum([数量]) AS 合计" orders by "Sum([数量])").
CString StatSortExpression(const CString& content);

// The query of a multi-query cell: its function over its content on its
// tables, with its condition. The function is kept as chosen ("累计 Sum"):
// the word after the blank is the aggregate. Empty without a table or content.
CString BuildMultiQueryContent(const CString& tables, const CString& content, const CString& function,
                               const CString& condition);

// A classification row's grouping values appended to its SELECT: item =
// literal, or, for an empty literal, the item's null-or-empty test.
struct StatGroupingValue {
    CString item;
    CString literal;
};
CString AppendGroupingValues(const CString& select, const std::vector<StatGroupingValue>& values);

// A condition variable of a multi-query statistics: the token "[n]" its
// unit number makes, the field type its value has, and the text typed.
struct StatConditionVariable {
    int column = 0;
    CString token;
    int type = 0;
    CString format;
    CString text;
};
// The literal of a typed value by its field type; FALSE when it is none.
using StatLiteralOf = std::function<BOOL(const StatConditionVariable&, CString&)>;
// Every token in `content` replaced by its variable's literal. FALSE when a
// token in use has no literal: an empty non-text value, or a value that is
// no value of its type.
BOOL SubstituteConditionVariables(CString& content, const std::vector<StatConditionVariable>& variables,
                                  const StatLiteralOf& literalOf);

// The choices of a condition variable's input list: a first character of
// ",", "/", ";" or "\\" is the separator and is dropped, else ";" is; each
// piece between separators is a choice (an empty one too), and a rest
// after the last separator unless it is empty.
std::vector<CString> SplitConditionChoices(const CString& text);
