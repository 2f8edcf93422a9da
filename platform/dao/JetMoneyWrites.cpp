/*
 * Makes values written to currency columns by an UPDATE or INSERT pass through jet_money, by
 * editing the statement's tokens in place. The entry point at the end asks the field source for
 * the table's column types and leaves the statement alone when no column is currency. Otherwise
 * one of two passes, by statement kind, collects the token ranges of the affected values without
 * changing anything, and only then is each range folded into a single token. An INSERT whose
 * SELECT list cannot be matched to columns by place is nested whole in a common table instead.
 */
#include "platform/dao/JetMoneyWrites.h"

#include "platform/dao/DaoConstants.h"

#include <strings.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace jet {
namespace {

using FieldTypes = std::vector<std::pair<std::string, short>>;
using Range = std::pair<size_t, size_t>; // tokens [first, last)

constexpr char kRound[] = "jet_money";
// The rows of an INSERT … SELECT whose list cannot be taken item by item.
constexpr char kWrittenRows[] = "jet_written";

bool IsKeyword(const SqlToken& t, const char* word) { return t.kind == SqlToken::Keyword && t.text == word; }

// Names compare without regard to ASCII case; a name not among the fields counts as not currency,
// so its value stays as written.
bool IsMoney(const FieldTypes& fields, const std::string& name)
{
    for (const auto& field : fields)
        if (field.second == dbCurrency && strcasecmp(field.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

bool HasMoney(const FieldTypes& fields)
{
    for (const auto& field : fields)
        if (field.second == dbCurrency)
            return true;
    return false;
}

// The parenthesis that closes the one at `open`; v.size() for none.
size_t CloseOf(const std::vector<SqlToken>& v, size_t open)
{
    // `open` must index an opening parenthesis, which takes depth to 1; on another token depth is
    // still 0 and that index itself comes back.
    int depth = 0;
    for (size_t i = open; i < v.size(); ++i) {
        depth += v[i].kind == SqlToken::Open ? 1 : v[i].kind == SqlToken::Close ? -1 : 0;
        if (depth == 0)
            return i;
    }
    return v.size();
}

// Where the item that starts at `first` ends: at a comma or one of `stops`
// outside parentheses, or at `last`.
size_t ItemEnd(const std::vector<SqlToken>& v, size_t first, size_t last, std::initializer_list<const char*> stops = {})
{
    // Depth keeps the comma of f(a, 2) or the WHERE of a nested SELECT from ending the item.
    int depth = 0;
    for (size_t i = first; i < last; ++i) {
        const SqlToken& t = v[i];
        if (t.kind == SqlToken::Open)
            ++depth;
        else if (t.kind == SqlToken::Close)
            --depth;
        else if (depth == 0 && t.kind == SqlToken::Comma)
            return i;
        else if (depth == 0)
            for (const char* stop : stops)
                if (IsKeyword(t, stop))
                    return i;
    }
    return last;
}

// The comma-separated items of [first, last).
std::vector<Range> Items(const std::vector<SqlToken>& v, size_t first, size_t last)
{
    // Items of x , y at tokens 4 to 6 are {4,5} and {6,7}. Two commas in a row give an empty
    // range, a trailing comma gives none.
    std::vector<Range> items;
    for (size_t at = first; at < last;) {
        const size_t end = ItemEnd(v, at, last);
        items.emplace_back(at, end);
        at = end + 1;
    }
    return items;
}

// Each range becomes one token: the value passed through jet_money.
void Wrap(std::vector<SqlToken>& v, std::vector<Range> ranges)
{
    // Ranges must be ascending and disjoint, and are replaced from the last back because each
    // replacement shrinks the vector. With {5,8} and {9,12}, folding the first one first would
    // move the second to {7,10}.
    for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) {
        if (r->first >= r->second)
            continue;
        const std::string value = JetSqlTranslator::Render(v, r->first, r->second);
        v.erase(v.begin() + long(r->first), v.begin() + long(r->second));
        v.insert(v.begin() + long(r->first), SqlToken{SqlToken::Group, std::string(kRound) + "(" + value + ")", ""});
    }
}

// UPDATE t SET a = …, b = … [WHERE …]
void RoundUpdate(std::vector<SqlToken>& v, const FieldTypes& fields)
{
    // Without a SET the index ends past the vector, the loop below is not entered and nothing is
    // wrapped.
    size_t at = 0;
    while (at < v.size() && !IsKeyword(v[at], "SET"))
        ++at;
    std::vector<Range> values;
    for (++at; at < v.size();) {
        // Only the first = after the column is the assignment. In a = b = 1 the value is b = 1,
        // since the search resumes after the item's end.
        size_t equals = at;
        while (equals < v.size() && !(v[equals].kind == SqlToken::Op && v[equals].text == "="))
            ++equals;
        if (equals >= v.size())
            break;
        const size_t end = ItemEnd(v, equals + 1, v.size(), {"WHERE", "ORDER", "LIMIT", "FROM"});
        if (equals > at && v[equals - 1].kind == SqlToken::Ident && IsMoney(fields, v[equals - 1].text))
            values.emplace_back(equals + 1, end);
        // Anything but a comma ends the assignments, so an = in the WHERE clause is not taken for
        // one.
        if (end >= v.size() || v[end].kind != SqlToken::Comma)
            break;
        at = end + 1;
    }
    Wrap(v, std::move(values));
}

// The written columns' ranges among the items; false when a list holds a
// star or a UNION, whose columns are not known by place.
bool MoneyItems(const std::vector<SqlToken>& v, const std::vector<Range>& items, const std::vector<bool>& money,
                std::vector<Range>& out)
{
    // Items pair with columns by place, so the counts must agree. On false, `out` may already hold
    // some ranges and must not be used.
    if (items.size() != money.size())
        return false;
    for (size_t k = 0; k < items.size(); ++k) {
        // A star is a wildcard only at the start of an item or after a dot; the product a * b and
        // Count(*) pass.
        for (size_t i = items[k].first; i < items[k].second; ++i)
            if (v[i].kind == SqlToken::Op && v[i].text == "*" && (i == items[k].first || v[i - 1].text == "."))
                return false;
        if (money[k])
            out.push_back(items[k]);
    }
    return true;
}

// SELECT … as the rows of a common table, read again with the money columns rounded.
void RoundSelectAsWhole(std::vector<SqlToken>& v, size_t select, const std::vector<bool>& money)
{
    // For money {false, true} the names are jet_written_1, jet_written_2 and the list is
    // jet_written_1, jet_money(jet_written_2). Naming the columns here makes the outer list
    // independent of what the inner SELECT calls them.
    std::string names, list;
    for (size_t k = 0; k < money.size(); ++k) {
        const std::string name = std::string(kWrittenRows) + "_" + std::to_string(k + 1);
        names += (k ? ", " : "") + name;
        list += (k ? ", " : "") + (money[k] ? std::string(kRound) + "(" + name + ")" : name);
    }
    const std::string rows = std::string("WITH ") + kWrittenRows + "(" + names + ") AS ("
                             + JetSqlTranslator::Render(v, select, v.size()) + ") SELECT " + list + " FROM "
                             + kWrittenRows;
    v.erase(v.begin() + long(select), v.end());
    v.push_back({SqlToken::Group, rows, ""});
}

// INSERT INTO t [(a, b)] VALUES (…) or SELECT …
void RoundInsert(std::vector<SqlToken>& v, const FieldTypes& fields)
{
    // Tokens 0 to 2 are INSERT, INTO and the table; a column list, if there is one, opens at 3.
    constexpr size_t kColumns = 3;
    std::vector<bool> money;
    size_t at = kColumns;
    if (at < v.size() && v[at].kind == SqlToken::Open) {
        const size_t close = CloseOf(v, at);
        for (const Range& item : Items(v, at + 1, close))
            money.push_back(item.second == item.first + 1 && IsMoney(fields, v[item.first].text));
        at = close + 1;
    } else {
        // With no column list, values go by place, so the field source has to deliver the fields
        // in the table's column order.
        for (const auto& field : fields)
            money.push_back(field.second == dbCurrency);
    }
    bool any = false;
    for (bool m : money)
        any = any || m;
    if (!any || at >= v.size())
        return;
    std::vector<Range> values;
    if (IsKeyword(v[at], "VALUES")) {
        // Nothing is wrapped until every row has matched, so one row that does not fit leaves the
        // whole statement as it was.
        for (size_t row = at + 1; row < v.size() && v[row].kind == SqlToken::Open;) {
            const size_t close = CloseOf(v, row);
            if (!MoneyItems(v, Items(v, row + 1, close), money, values))
                return;
            row = close + 1;
            if (row < v.size() && v[row].kind == SqlToken::Comma)
                ++row;
        }
        Wrap(v, std::move(values));
        return;
    }
    if (!IsKeyword(v[at], "SELECT"))
        return;
    // In INSERT INTO t (a, b) SELECT DISTINCT x, y the SELECT is token 8, so the list starts at 10
    // and its items are {10,11} and {12,13}.
    const SelectParts parts = JetSqlTranslator::SplitSelect(std::vector<SqlToken>(v.begin() + long(at), v.end()));
    const size_t first = at + 1 + (parts.distinct ? 1 : 0);
    if (!parts.hasUnion && MoneyItems(v, Items(v, first, first + parts.columns.size()), money, values))
        Wrap(v, std::move(values));
    else
        RoundSelectAsWhole(v, at, money);
}

} // namespace

void JetMoneyWrites::Round(Translation& t, const JetSqlTranslator::FieldSource& fields)
{
    std::vector<SqlToken>& v = t.tokens;
    // The size checks come first because the table name is read at index 1 for UPDATE and 2 for
    // INSERT.
    const bool update = t.kind == StatementKind::Update && v.size() > 1 && v[1].kind == SqlToken::Ident;
    const bool insert = t.kind == StatementKind::Insert && v.size() > 3 && IsKeyword(v[1], "INTO")
                        && v[2].kind == SqlToken::Ident;
    if (!fields || !(update || insert))
        return;
    FieldTypes types;
    if (!fields(v[update ? 1 : 2].text, types) || !HasMoney(types))
        return;
    if (update)
        RoundUpdate(v, types);
    else
        RoundInsert(v, types);
}

} // namespace jet
