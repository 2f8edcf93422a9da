// Statement planning: a statement's text worked out into the statements and
// the shape of a record set (a CursorPlan), kept by the connection.
#include "platform/dao/RecordCursor.h"

#include "platform/core/NumberParse.h"
#include "platform/dao/ColumnVariant.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetCatalog.h"
#include "platform/dao/QueryPlanLines.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <strings.h>
#include <functional>
#include <map>
#include <set>

namespace jet {

// A clause's tokens: a run of its own vector (the general path's split
// clauses) or of the whole statement's (a plain SELECT's, not copied).
struct TokenRun {
    const std::vector<SqlToken>* v = nullptr;
    size_t first = 0, last = 0;

    TokenRun() = default;
    TokenRun(const std::vector<SqlToken>& all, size_t from, size_t to) : v(&all), first(from), last(to) {}
    explicit TokenRun(const std::vector<SqlToken>& all) : TokenRun(all, 0, all.size()) {}
    size_t size() const { return last - first; }
    bool empty() const { return first >= last; }
    const SqlToken& operator[](size_t i) const { return (*v)[first + i]; }
};

// The clauses a keyset's texts are built from.
struct SelectRuns {
    TokenRun columns, from, where, orderBy, limit;
};

namespace {

std::string Q(const std::string& utf8) { return JetSqlTranslator::QuoteIdent(utf8); }

bool SameName(const std::string& a, const std::string& b) { return GbkOf(a).CompareNoCase(GbkOf(b)) == 0; }

SelectRuns RunsOf(const SelectParts& parts)
{
    return {TokenRun(parts.columns), TokenRun(parts.from), TokenRun(parts.where), TokenRun(parts.orderBy), TokenRun(parts.limit)};
}

// A plain SELECT's clauses in one walk over its tokens (it holds no
// parentheses). False, for the general split to deal with, unless FROM comes
// once, then WHERE and ORDER BY at most once each and in this order, and BY
// only after ORDER.
bool PlainRuns(const std::vector<SqlToken>& v, SelectRuns& r)
{
    const size_t none = v.size();
    size_t from = none, where = none, order = none;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i].kind != SqlToken::Keyword)
            continue;
        const std::string& w = v[i].text;
        size_t* at = w == "FROM" ? &from : w == "WHERE" ? &where : w == "ORDER" ? &order : nullptr;
        if (!at) {
            if (w == "BY" && i != order + 1)
                return false;
            continue;
        }
        if (*at != none || (at != &from && from == none) || (at == &where && order != none))
            return false;
        *at = i;
        if (at == &order && (i + 1 == v.size() || v[i + 1].kind != SqlToken::Keyword || v[i + 1].text != "BY"))
            return false;
    }
    if (from == none)
        return false;
    r.columns = TokenRun(v, 1, from);
    r.from = TokenRun(v, from + 1, std::min(where, order));
    if (where != none)
        r.where = TokenRun(v, where + 1, order);
    if (order != none)
        r.orderBy = TokenRun(v, order + 2, none);
    return true;
}

// Tables of a FROM clause that rows can be written back to, this file's own
// or another database's that can be written; false when the clause holds
// anything else (a sub-query, a view, a table that cannot be written).
// `ends`: the last token of each table's reference (its name or alias).
bool BaseTables(JetConnection& c, const TokenRun& from, CursorPlan& p, std::vector<size_t>& ends)
{
    bool expectTable = true;
    for (size_t i = 0; i < from.size(); ++i) {
        const SqlToken& t = from[i];
        if (t.kind == SqlToken::Open) {
            if (i + 1 < from.size() && from[i + 1].kind == SqlToken::Keyword && from[i + 1].text == "SELECT")
                return false;
            continue;
        }
        if (t.kind == SqlToken::Close)
            continue;
        if (t.kind == SqlToken::Comma || (t.kind == SqlToken::Keyword && t.text == "JOIN")) {
            expectTable = true;
            continue;
        }
        if (t.kind == SqlToken::Keyword && (t.text == "INNER" || t.text == "LEFT" || t.text == "RIGHT" || t.text == "OUTER"))
            continue;
        if (t.kind == SqlToken::Keyword && t.text == "ON") {
            int depth = 0;
            size_t k = i + 1;
            for (; k < from.size(); ++k) {
                const SqlToken& u = from[k];
                if (u.kind == SqlToken::Open)
                    ++depth;
                else if (u.kind == SqlToken::Close && --depth < 0)
                    break;
                else if (depth == 0 && (u.kind == SqlToken::Comma ||
                                        (u.kind == SqlToken::Keyword && (u.text == "INNER" || u.text == "LEFT" || u.text == "RIGHT" || u.text == "JOIN"))))
                    break;
            }
            i = k - 1;
            continue;
        }
        if (!expectTable)
            return false;
        ExternalTableRef external;
        if (t.kind == SqlToken::Group) {
            if (!c.FindExternalTable(t.text, external) || !external.writable)
                return false;
        } else if (t.kind != SqlToken::Ident) {
            return false;
        } else {
            if (i + 1 < from.size() && from[i + 1].kind == SqlToken::Op && from[i + 1].text == ".")
                return false;
            const CString name = GbkOf(t.text);
            if (!c.TableExists(name) || JetConnection::IsSystemTable(name))
                return false;
            p.readOnlyReason = c.ReadOnlyReason(name);
            if (!p.readOnlyReason.IsEmpty())
                return false;
            external.table = t.text;
        }
        std::string alias = external.table;
        if (i + 1 < from.size() && from[i + 1].kind == SqlToken::Keyword && from[i + 1].text == "AS" && i + 2 < from.size()) {
            alias = from[i + 2].text;
            i += 2;
        } else if (i + 1 < from.size() && from[i + 1].kind == SqlToken::Ident) {
            alias = from[i + 1].text;
            ++i;
        }
        p.baseTables.push_back(external.table);
        p.baseAliases.push_back(Q(alias));
        // Kept from the first table of another database on, this file's own
        // tables before it given empty places.
        if (!external.schema.empty() || !external.source.empty() || !p.baseSchemas.empty()) {
            p.baseSchemas.resize(p.baseTables.size() - 1);
            p.baseSources.resize(p.baseTables.size() - 1);
            p.baseSchemas.push_back(external.schema);
            p.baseSources.push_back(external.source);
        }
        ends.push_back(i);
        expectTable = false;
    }
    return !p.baseTables.empty();
}

// Base table b lives in the schema SQLite names for a column (null: main).
bool SameSchema(const CursorPlan& p, size_t b, const char* schema)
{
    const std::string own = b < p.baseSchemas.size() ? p.baseSchemas[b] : std::string();
    return (own.empty() ? std::string("main") : own) == (schema ? schema : "main");
}

bool AnyExternal(const CursorPlan& p)
{
    return std::any_of(p.baseSchemas.begin(), p.baseSchemas.end(), [](const std::string& s) { return !s.empty(); });
}

// Every column of one table of this file is described by the table alone:
// its alias, its WHERE and its order change no column. Marked apart from
// the shapes of other statements (DescribeShape).
std::string StarShape(const std::string& table) { return "\x02*" + table; }

// SQLite literal of a stored value (for the pivot values of a cross tab).
std::string CellLiteral(const JetCell& c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return std::to_string(c.i);
    case SQLITE_FLOAT: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", c.d);
        return buf;
    }
    case SQLITE_TEXT: return JetSqlTranslator::QuoteLiteral(c.s);
    default: return "NULL";
    }
}

std::string CellText(const JetCell& c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return std::to_string(c.i);
    case SQLITE_FLOAT: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", c.d);
        return buf;
    }
    case SQLITE_NULL: return "<>";
    default: return c.s;
    }
}

// The aggregate of a cross tab restricted to one pivot value: every aggregate
// call's argument becomes CASE WHEN pivot IS value THEN argument END.
std::string PivotAggregate(const std::vector<SqlToken>& agg, const std::string& pivot, const std::string& value)
{
    std::vector<SqlToken> out;
    for (size_t i = 0; i < agg.size(); ++i) {
        out.push_back(agg[i]);
        if (agg[i].kind != SqlToken::Func || i + 1 >= agg.size() || agg[i + 1].kind != SqlToken::Open)
            continue;
        int depth = 0;
        size_t close = i + 1;
        for (; close < agg.size(); ++close) {
            if (agg[close].kind == SqlToken::Open)
                ++depth;
            else if (agg[close].kind == SqlToken::Close && --depth == 0)
                break;
        }
        std::string arg = JetSqlTranslator::Render(agg, i + 2, close);
        if (arg == "*")
            arg = "1";
        std::string distinct;
        if (arg.compare(0, 9, "DISTINCT ") == 0) {
            distinct = "DISTINCT ";
            arg = arg.substr(9);
        }
        out.push_back({SqlToken::Group, "(" + distinct + "CASE WHEN (" + pivot + ") IS " + value + " THEN " + arg + " END)", ""});
        i = close;
    }
    return JetSqlTranslator::Render(out);
}

// The parameter of a WHERE value, the n-th (from 1) after the statement's
// own `first`: bare while none comes before, as SQLite numbers it the same
// then and keeps no name for it.
std::string ValueParameter(size_t first, size_t n) { return first == 0 ? std::string("?") : "?" + std::to_string(first + n); }

// The literal values of the top-level WHERE clause become parameters from
// ?first+1 on, so that statements that differ only in their values share one
// compiled statement: forms, grids and lookups open the same statement with
// other values again and again. Left alone when a sub-query of the clause
// orders, groups or limits (a number there may be a column position).
void BindWhereLiterals(std::vector<SqlToken>& v, size_t first, std::vector<JetCell>& values)
{
    size_t where = v.size(), end = v.size();
    int depth = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].kind == SqlToken::Open)
            ++depth;
        else if (v[i].kind == SqlToken::Close)
            --depth;
        if (depth != 0 || v[i].kind != SqlToken::Keyword)
            continue;
        if (where == v.size() && v[i].text == "WHERE") {
            where = i;
        } else if (where < v.size() && (v[i].text == "GROUP" || v[i].text == "HAVING" || v[i].text == "ORDER" ||
                                         v[i].text == "UNION" || v[i].text == "LIMIT")) {
            end = i;
            break;
        }
    }
    for (size_t i = where + 1; i < end; ++i)
        if (v[i].kind == SqlToken::Keyword &&
            (v[i].text == "ORDER" || v[i].text == "GROUP" || v[i].text == "LIMIT" || v[i].text == "TOP" || v[i].text == "UNION"))
            return;
    for (size_t i = where + 1; i < end; ++i) {
        SqlToken& t = v[i];
        if (t.kind != SqlToken::Literal || t.text == "NULL")
            continue;
        JetCell cell;
        if (t.text[0] == '\'') {
            cell.type = SQLITE_TEXT;
            cell.s = t.qualifierHint;
        } else if (t.text.find_first_of(".eE") == std::string::npos) {
            if (ParseInteger(t.text.c_str(), cell.i, INT64_MIN, INT64_MAX) != NumberParse::Ok)
                continue;
            cell.type = SQLITE_INTEGER;
        } else {
            if (ParseDouble(t.text.c_str(), cell.d) != NumberParse::Ok)
                continue;
            cell.type = SQLITE_FLOAT;
        }
        values.push_back(std::move(cell));
        t = SqlToken{SqlToken::Param, ValueParameter(first, values.size()), std::string()};
    }
}

// Tokens first..last of v rendered after what out holds, set apart from it
// as AppendRendered sets its tokens apart.
void AppendRun(std::string& out, const TokenRun& v, size_t first, size_t last)
{
    if (first >= last)
        return;
    const auto isDot = [](const SqlToken& t) { return t.kind == SqlToken::Op && t.text == "."; };
    const SqlToken& t = v[first];
    const bool glued = first > 0 && (isDot(t) || isDot(v[first - 1]) || t.kind == SqlToken::Comma || t.kind == SqlToken::Close ||
                                     v[first - 1].kind == SqlToken::Open ||
                                     (t.kind == SqlToken::Open && v[first - 1].kind == SqlToken::Func));
    if (first > 0 && !glued)
        out += ' ';
    JetSqlTranslator::AppendRendered(out, *v.v, v.first + first, v.first + last);
}

// `quoted`, as Q writes a name, names `name` (letters of either case alike);
// compared in place, as every qualifier of a statement opened for the first
// time is.
bool QuotesName(const std::string& quoted, const std::string& name)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (quoted.size() < name.size() + 2 || quoted.front() != '"')
        return false;
    size_t k = 1;
    for (char c : name) {
        if (k >= quoted.size() || fold(quoted[k]) != fold(c))
            return false;
        ++k;
        if (c == '"' && (k >= quoted.size() || quoted[k++] != '"'))
            return false;
    }
    return k + 1 == quoted.size() && quoted[k] == '"';
}

// The key a keyset's columns are described under: its select list and FROM
// clause with the tables' aliases numbered. What an alias is called changes
// no column (a qualified column is named by its own name, an expression by
// its position), so statements that differ only in their aliases share one
// description. `size`: about its length (room made at once).
std::string DescribeShape(const SelectRuns& parts, const std::vector<std::string>& aliases, size_t size)
{
    // Each statement opened for the first time is described: the tokens are
    // rendered as they stand, each alias by its number, no token list copied.
    const auto appendNumbered = [&aliases](std::string& out, const TokenRun& v, bool from) {
        size_t done = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const SqlToken& t = v[i];
            if (t.kind != SqlToken::Ident)
                continue;
            const bool qualifier = i + 1 < v.size() && v[i + 1].kind == SqlToken::Op && v[i + 1].text == ".";
            // In FROM, the name after a table (with or without AS) is its alias.
            const bool naming = from && i > 0 &&
                                (v[i - 1].kind == SqlToken::Ident || (v[i - 1].kind == SqlToken::Keyword && v[i - 1].text == "AS"));
            if (!qualifier && !naming)
                continue;
            for (size_t a = 0; a < aliases.size(); ++a)
                if (QuotesName(aliases[a], t.text)) {
                    AppendRun(out, v, done, i);
                    const bool glued = i > 0 && (v[i - 1].kind == SqlToken::Open || (v[i - 1].kind == SqlToken::Op && v[i - 1].text == "."));
                    if (i > 0 && !glued)
                        out += ' ';
                    out.append("\x01").append(std::to_string(a));
                    done = i + 1;
                    break;
                }
        }
        AppendRun(out, v, done, v.size());
    };
    // Marked apart from the statement texts other sets are described under.
    std::string shape;
    shape.reserve(size);
    shape.append("\x02SELECT ");
    appendNumbered(shape, parts.columns, false);
    shape.append(" FROM ");
    appendNumbered(shape, parts.from, true);
    return shape;
}

} // namespace

namespace {

// SQLite reads and sorts every row before the first one comes out.
bool SortsEveryRow(JetConnection& c, const std::string& sql)
{
    try {
        return UsesSort(PlanOf(c, sql, [](sqlite3_stmt*) {}));
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

// An ORDER BY that names no column of the select list (its alias or its
// position): it orders the same rows the same way with another select list.
bool OrdersBySourcesOnly(const SelectRuns& parts)
{
    std::vector<std::string> aliases;
    for (size_t i = 0; i + 1 < parts.columns.size(); ++i)
        if (parts.columns[i].kind == SqlToken::Keyword && parts.columns[i].text == "AS")
            aliases.push_back(parts.columns[i + 1].text);
    for (size_t i = 0; i < parts.orderBy.size(); ++i) {
        const SqlToken& t = parts.orderBy[i];
        if (t.kind == SqlToken::Literal || t.kind == SqlToken::Param)
            return false;
        if (t.kind == SqlToken::Ident && t.qualifierHint.empty())
            for (const std::string& alias : aliases)
                if (SameName(alias, t.text))
                    return false;
    }
    return true;
}

} // namespace

void RecordCursor::Describe(sqlite3_stmt* st, int first)
{
    std::vector<Column>& columns = m_columns.Fresh();
    int expr = 1000;
    const int n = sqlite3_column_count(st);
    columns.reserve(size_t(std::max(0, n - first)));
    // Columns come table by table: the table's facts are looked up once per run.
    std::string lastTable, lastSchema;
    CString lastTableGbk;
    int lastBase = -1;
    int tableRuns = 0;
    size_t nextField = 0;
    const std::vector<CDaoFieldInfo>* fields = nullptr;
    std::vector<CDaoFieldInfo> attached;
    for (int i = first; i < n; ++i) {
        Column& col = columns.emplace_back();
        const char* name = sqlite3_column_name(st, i);
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        const char* schema = sqlite3_column_database_name(st, i);
        if (table && origin) {
            // A run is one table of one database: another database's table of
            // the same name starts a run of its own.
            if (!fields || lastTable != table || lastSchema != (schema ? schema : "")) {
                const bool main = !schema || std::strcmp(schema, "main") == 0;
                lastTable = table;
                lastSchema = schema ? schema : "";
                lastTableGbk = GbkOf(lastTable);
                ++tableRuns;
                // Another database's table: typed as its own catalog says.
                if (!main)
                    attached = m_c.AttachedFields(schema, lastTableGbk);
                fields = main ? &m_c.FieldsView(lastTableGbk) : &attached;
                nextField = 0;
                lastBase = -1;
                for (size_t b = 0; b < m_plan->baseTables.size(); ++b)
                    if (SameName(m_plan->baseTables[b], lastTable) && SameSchema(*m_plan, b, schema)) {
                        lastBase = int(b);
                        break;
                    }
            }
            const CString originName = GbkOf(origin);
            // Most columns follow the table's own order: try the next field first.
            const CDaoFieldInfo* match = nullptr;
            if (nextField < fields->size() && (*fields)[nextField].m_strName.CompareNoCase(originName) == 0)
                match = &(*fields)[nextField];
            for (size_t k = 0; !match && k < fields->size(); ++k)
                if ((*fields)[k].m_strName.CompareNoCase(originName) == 0)
                    match = &(*fields)[k];
            if (match) {
                col.info = *match;
                nextField = size_t(match - fields->data()) + 1;
            }
            col.info.m_strName = GbkOf(name ? name : "");
            col.info.m_strSourceTable = lastTableGbk;
            col.info.m_strSourceField = originName;
            if (lastBase >= 0) {
                col.base = lastBase;
                col.baseColumn = origin;
            }
        } else {
            const std::string nm = name ? name : "";
            col.info.m_strName = GbkOf(nm);
            if (nm.find_first_of("(\" +-*/'") != std::string::npos)
                col.info.m_strName = CString("Expr") + CString(std::to_string(expr++));
        }
        if (col.info.m_lCollatingOrder == 0)
            col.info.m_lCollatingOrder = dbSortGeneral;
    }
    // Equal names of a join are told apart by their table, as the engine names them.
    for (size_t i = 0; tableRuns > 1 && i < columns.size(); ++i)
        for (size_t k = i + 1; k < columns.size(); ++k)
            if (columns[i].info.m_strName.CompareNoCase(columns[k].info.m_strName) == 0 &&
                !columns[i].info.m_strSourceTable.IsEmpty() && !columns[k].info.m_strSourceTable.IsEmpty() &&
                columns[i].info.m_strSourceTable.CompareNoCase(columns[k].info.m_strSourceTable) != 0) {
                columns[i].info.m_strName = columns[i].info.m_strSourceTable + "." + columns[i].info.m_strSourceField;
                columns[k].info.m_strName = columns[k].info.m_strSourceTable + "." + columns[k].info.m_strSourceField;
            }
}

namespace {

std::vector<short> TypesOf(const std::vector<Column>& columns)
{
    std::vector<short> types(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        types[i] = columns[i].info.m_nType;
    return types;
}

} // namespace

KeptColumns::KeptColumns(std::vector<Column> described) : columns(std::move(described)), types(TypesOf(columns)) {}

short ColumnList::TypeAfterChange(size_t column) const
{
    m_ownTypes = TypesOf(All());
    m_types = m_ownTypes.data();
    m_typeCount = m_ownTypes.size();
    return column < m_typeCount ? m_types[column] : kNoColumn;
}

std::string CursorPlan::BaseTarget(size_t b) const
{
    const std::string table = Q(baseTables[b]);
    return b < baseSchemas.size() && !baseSchemas[b].empty() ? Q(baseSchemas[b]) + "." + table : table;
}

const std::string& CursorPlan::RowSql() const
{
    MakeKeyTexts();
    return m_rowSql;
}

const std::string& CursorPlan::KeysHead() const
{
    MakeKeyTexts();
    return m_keysHead;
}

const std::string& CursorPlan::KeysTail() const
{
    MakeKeyTexts();
    return m_keysTail;
}

void CursorPlan::MakeKeyTexts() const
{
    if (m_keyTextsMade || kind != CursorKind::Dynaset)
        return;
    m_keyTextsMade = true;
    const FillParts& at = fillParts;
    const size_t nBase = baseAliases.size();
    m_rowSql.append("SELECT ").append(fillSql, at.columns, at.clauses - at.columns).append(" WHERE ");
    for (size_t b = 0; b < nBase; ++b)
        m_rowSql.append(b ? " AND " : "")
            .append(baseAliases[b])
            .append(nBase == 1 ? ".rowid = ?" : ".rowid IS ?")
            .append(std::to_string(at.keyParamsAfter + b + 1));
    if (!at.keysOnly)
        return;
    // The keys without the comma after them, then FROM with each table marked
    // where its index hint goes.
    m_keysHead.append(fillSql, 0, at.columns - 2);
    size_t copied = at.from;
    for (size_t b = 0; b < at.hintAt.size(); ++b) {
        AppendHintMark(m_keysHead.append(fillSql, copied, at.hintAt[b] - copied), b);
        copied = at.hintAt[b];
    }
    m_keysHead.append(fillSql, copied, at.clauses - copied);
    m_keysTail.assign(fillSql, at.clauses, std::string::npos);
}

std::unique_ptr<RecordCursor> RecordCursor::OpenStatement(JetConnection& c, const CString& jetSql, Kind wanted, bool readOnly,
                                                          bool appendOnly, const std::vector<COleVariant>& params)
{
    // A statement opened again (forms, grids and lookups do, all the time) is
    // not translated and worked out again.
    char count[24];
    const size_t digits = size_t(std::to_chars(count, count + sizeof count, params.size()).ptr - count);
    std::string key;
    key.reserve(jetSql.GetLength() + 2 + digits);
    key.append(jetSql.str()).append(1, '\x1f').append(1, char('0' + int(wanted))).append(count, digits);
    if (JetConnection::Plan known = c.KeptPlan(key))
        if (std::unique_ptr<RecordCursor> r = Instantiate(c, known, true, readOnly, appendOnly, params))
            return r;
    const auto start = [&](JetConnection::Plan plan) {
        std::unique_ptr<RecordCursor> r = Instantiate(c, plan, false, readOnly, appendOnly, params);
        if (plan->keep)
            c.KeepPlan(std::move(key), std::move(plan));
        return r;
    };
    const auto open = [&](Translation& t) { return start(std::make_shared<const CursorPlan>(MakePlan(c, t, wanted, params))); };
    // A plain one-table SELECT skips the general translation; the simplest
    // are read and worked out in one pass. A name SQLite does not know may be
    // a parameter the person is asked for: that, and any other failure, is
    // left to the general path, which reports it.
    if (wanted == Kind::Dynaset && params.empty())
        if (std::unique_ptr<RecordCursor> r = OpenPlainSelect(c, jetSql, key, readOnly, appendOnly))
            return r;
    Translation plain;
    if (JetSqlTranslator::TranslatePlainSelect(jetSql, plain)) {
        try {
            return open(plain);
        } catch (CException* e) {
            e->Delete();
        }
    }
    return c.WithParameters(jetSql, open);
}

CursorPlan RecordCursor::MakePlan(JetConnection& c, Translation& t, Kind wanted, const std::vector<COleVariant>& params)
{
    CursorPlan p;
    p.parameters = t.parameters.size();
    p.columnTypes = t.columnTypes;
    p.transformType = t.transformType;
    if (t.kind == StatementKind::Transform) {
        // Pass one: the pivot values; pass two: one column per value. The
        // columns follow the data, so the plan is not kept.
        const SelectParts parts = JetSqlTranslator::SplitSelect(t.tokens);
        const std::string pivot = JetSqlTranslator::Render(t.pivot);
        std::vector<std::string> values, headings;
        if (!t.pivotFixedValues.empty()) {
            for (const auto& v : t.pivotFixedValues) {
                values.push_back(JetSqlTranslator::Render(v));
                std::string h = JetSqlTranslator::Render(v);
                if (h.size() >= 2 && h.front() == '\'')
                    h = h.substr(1, h.size() - 2);
                headings.push_back(h);
            }
        } else {
            std::string sql = "SELECT DISTINCT " + pivot + " FROM " + JetSqlTranslator::Render(parts.from);
            if (!parts.where.empty())
                sql += " WHERE " + JetSqlTranslator::Render(parts.where);
            sql += " ORDER BY 1";
            Stmt st = c.Prepare(sql, Guard::ReadOnly);
            for (size_t i = 0; i < params.size(); ++i)
                BindVariant(st.get(), int(i) + 1, params[i]);
            int rc;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                const JetCell cell = ReadCell(st.get(), 0);
                values.push_back(CellLiteral(cell));
                headings.push_back(CellText(cell));
            }
            if (rc != SQLITE_DONE)
                c.Fail(sqlite3_extended_errcode(c.Handle()));
        }
        std::string sql = "SELECT " + JetSqlTranslator::Render(parts.columns);
        for (size_t i = 0; i < values.size(); ++i)
            sql += ", " + PivotAggregate(t.transformAggregate, pivot, values[i]) + " AS " + Q(headings[i]);
        sql += " FROM " + JetSqlTranslator::Render(parts.from);
        if (!parts.where.empty())
            sql += " WHERE " + JetSqlTranslator::Render(parts.where);
        if (!parts.groupBy.empty())
            sql += " GROUP BY " + JetSqlTranslator::Render(parts.groupBy);
        if (!parts.having.empty())
            sql += " HAVING " + JetSqlTranslator::Render(parts.having);
        sql += " ORDER BY " + JetSqlTranslator::Render(parts.orderBy.empty() ? parts.groupBy : parts.orderBy);
        p.kind = Kind::Snapshot;
        p.fillSql = sql;
        p.describeKey = sql;
        p.pivotColumns = values.size();
        return p;
    }
    if (t.kind != StatementKind::Select)
        ThrowDaoError(daoerr::InvalidOperation, CString::FromUtf8("只能在选择查询上打开记录集。"));
    p.keep = true;
    BindWhereLiterals(t.tokens, params.size(), p.literals);
    // A plain SELECT's clauses are runs of its own tokens, split in one walk.
    SelectRuns runs;
    if (t.plain && PlainRuns(t.tokens, runs)) {
        PlanSelect(c, t, runs, wanted == Kind::Dynaset, params.size(), p);
        return p;
    }
    const SelectParts parts = JetSqlTranslator::SplitSelect(t.tokens);
    const bool keyable = wanted == Kind::Dynaset && !parts.distinct && parts.groupBy.empty() && parts.having.empty() &&
                         !parts.hasAggregate && !parts.hasUnion;
    PlanSelect(c, t, RunsOf(parts), keyable, params.size(), p);
    return p;
}

namespace {

using ScanToken = PlainSelectScan::Token;

// A scanned statement's tokens rendered as AppendRendered renders the
// tokens TranslatePlainSelect gives it: names quoted, keywords in capitals,
// no blank on either side of a dot or before a comma.
class ScanRenderer {
public:
    ScanRenderer(const char* text, const std::vector<ScanToken>& tokens) : m_text(text), m_v(tokens) {}

    std::string_view Text(size_t i) const { return std::string_view(m_text + m_v[i].at, m_v[i].size); }
    bool IsDot(size_t i) const { return m_v[i].kind == ScanToken::Op && m_v[i].size == 1 && m_text[m_v[i].at] == '.'; }
    // A name that qualifies a column ("x" of "x.id").
    bool Qualifies(size_t i, size_t last) const { return m_v[i].kind == ScanToken::Ident && i + 1 < last && IsDot(i + 1); }

    void Space(std::string& out, size_t i, size_t first) const
    {
        if (i > first && !IsDot(i) && !IsDot(i - 1) && m_v[i].kind != ScanToken::Comma)
            out += ' ';
    }
    void Token(std::string& out, size_t i) const
    {
        const std::string_view text = Text(i);
        switch (m_v[i].kind) {
        case ScanToken::Ident: // ASCII names hold no quote
            out += '"';
            out.append(text);
            out += '"';
            break;
        case ScanToken::Keyword: {
            const size_t at = out.size();
            out.append(text);
            for (size_t k = at; k < out.size(); ++k)
                if (out[k] >= 'a' && out[k] <= 'z')
                    out[k] = char(out[k] - 32);
            break;
        }
        default: out.append(text); break;
        }
    }
    void Run(std::string& out, size_t first, size_t last) const
    {
        for (size_t i = first; i < last; ++i) {
            Space(out, i, first);
            Token(out, i);
        }
    }
    // As Run, the whole numbers bound as parameters (BindWhereLiterals; a
    // plain SELECT has none of its own).
    void BoundRun(std::string& out, size_t first, size_t last, std::vector<JetCell>& values) const
    {
        for (size_t i = first; i < last; ++i) {
            Space(out, i, first);
            if (Bound(i, values))
                out.append(ValueParameter(0, values.size()));
            else
                Token(out, i);
        }
    }
    // The key a statement's plan is kept by beside its text: the text, each
    // value BoundRun binds a mark; those values in `values`.
    void Shape(std::string& out, size_t where, std::vector<JetCell>& values) const
    {
        out.assign("\x03");
        size_t copied = 0;
        for (size_t i = where + 1; i < m_v.size(); ++i)
            if (Bound(i, values)) {
                out.append(m_text + copied, m_v[i].at - copied).append(1, '\x1e');
                copied = m_v[i].at + m_v[i].size;
            }
        const size_t end = m_v.empty() ? copied : m_v.back().at + m_v.back().size;
        out.append(m_text + copied, end - copied);
    }
    // As Run, each name that stands for the table's alias (a qualifier, or
    // the alias given in FROM) written as its number (DescribeShape).
    void NumberedRun(std::string& out, size_t first, size_t last, std::string_view alias, bool from) const
    {
        for (size_t i = first; i < last; ++i) {
            Space(out, i, first);
            const bool naming = from && i > first && (m_v[i - 1].kind == ScanToken::Ident || m_v[i - 1].kind == ScanToken::Keyword);
            const std::string_view text = Text(i);
            if ((Qualifies(i, last) || (naming && m_v[i].kind == ScanToken::Ident)) && text.size() == alias.size() &&
                strncasecmp(text.data(), alias.data(), alias.size()) == 0)
                out.append("\x01" "0", 2);
            else
                Token(out, i);
        }
    }

private:
    // A whole number bound as a parameter, added to `values`. Asked of every
    // token after WHERE, twice: a scanned number is digits alone, read in
    // place (bound while it fits, as ParseInteger takes it).
    bool Bound(size_t i, std::vector<JetCell>& values) const
    {
        if (m_v[i].kind != ScanToken::Number)
            return false;
        uint64_t n = 0;
        for (const char ch : Text(i)) {
            const unsigned digit = unsigned(ch - '0');
            if (n > (uint64_t(INT64_MAX) - digit) / 10)
                return false;
            n = n * 10 + digit;
        }
        JetCell& cell = values.emplace_back();
        cell.type = SQLITE_INTEGER;
        cell.i = int64_t(n);
        return true;
    }

    const char* m_text;
    const std::vector<ScanToken>& m_v;
};

} // namespace

// A plain SELECT not kept by its text. One with WHERE values (bound as
// parameters) is kept by its shape too, so that a statement differing only
// in those values is not worked out again. Null when the statement is
// not plain, or fails on this path (the general path then reports it).
std::unique_ptr<RecordCursor> RecordCursor::OpenPlainSelect(JetConnection& c, const CString& jetSql, std::string& key, bool readOnly,
                                                            bool appendOnly)
{
    // Every new statement is scanned: its tokens go where the last one's went.
    thread_local PlainSelectScan scan;
    if (!JetSqlTranslator::ScanPlainSelect(jetSql, scan))
        return nullptr;
    const JetConnection::OpeningRead read(c);
    std::string shape;
    shape.reserve(size_t(jetSql.GetLength()) + 8);
    thread_local std::vector<JetCell> values; // copied by a set whose plan was kept
    values.clear();
    ScanRenderer(jetSql.GetString(), scan.tokens).Shape(shape, scan.where, values);
    static const std::vector<COleVariant> kNoParams;
    if (!values.empty())
        if (JetConnection::Plan known = c.KeptPlan(shape))
            if (std::unique_ptr<RecordCursor> r = Instantiate(c, known, true, readOnly, appendOnly, kNoParams, &values))
                return r;
    auto plan = std::make_shared<CursorPlan>();
    bool asLastChecked = false;
    if (!PlanPlainSelect(c, jetSql, scan, *plan, &asLastChecked))
        return nullptr;
    try {
        std::unique_ptr<RecordCursor> r = Instantiate(c, plan, asLastChecked, readOnly, appendOnly, kNoParams);
        if (!r) { // the catalog changed since: planned again on it as it is
            plan = std::make_shared<CursorPlan>();
            if (!PlanPlainSelect(c, jetSql, scan, *plan))
                return nullptr;
            r = Instantiate(c, plan, false, readOnly, appendOnly, kNoParams);
        }
        if (plan->keep) {
            if (!values.empty())
                c.KeepPlan(std::move(shape), plan);
            c.KeepPlan(std::move(key), std::move(plan));
        }
        return r;
    } catch (CException* e) {
        e->Delete();
    }
    return nullptr;
}

bool RecordCursor::PlanPlainSelect(JetConnection& c, const CString& jetSql, CursorPlan& p)
{
    PlainSelectScan scan;
    return JetSqlTranslator::ScanPlainSelect(jetSql, scan) && PlanPlainSelect(c, jetSql, scan, p);
}

namespace {

// `name` is a table of this file whose rows can be written back. A kept
// answer (kept only for a table) saves the looks at the schema and at the
// catalog, which would begin a read before the set's own.
bool WritableTable(JetConnection& c, const CString& name, bool* asLastChecked)
{
    CString reason;
    if (asLastChecked && c.KeptReadOnlyReason(name, reason) && reason.IsEmpty())
        return *asLastChecked = true;
    return c.TableExists(name) && c.ReadOnlyReason(name).IsEmpty();
}

} // namespace

bool RecordCursor::PlanPlainSelect(JetConnection& c, const CString& jetSql, const PlainSelectScan& scan, CursorPlan& p,
                                   bool* asLastChecked)
{
    const ScanRenderer r(jetSql.GetString(), scan.tokens);
    const size_t from = scan.from, where = scan.where, end = scan.tokens.size();
    // The table's name, its alias the last token before WHERE.
    const std::string table(r.Text(from + 1));
    const CString name(table.c_str()); // ASCII: the same in both encodings
    if (JetConnection::IsSystemTable(name) || !WritableTable(c, name, asLastChecked))
        return false;
    const std::string_view alias = where - 1 > from + 1 ? r.Text(where - 1) : r.Text(from + 1);
    p.kind = Kind::Dynaset;
    p.keep = true;
    p.tableName = name;
    p.baseTables.push_back(table);
    p.baseAliases.push_back(Q(std::string(alias)));
    const bool star = from == 1 ? r.Text(0) == "*" : from == 3 && r.IsDot(1) && r.Text(2) == "*";
    // As PlanSelect builds it.
    std::string& sql = p.fillSql;
    CursorPlan::FillParts& at = p.fillParts;
    sql.reserve(size_t(jetSql.GetLength()) + 32 + 3 * end);
    sql.append("SELECT +rowid, ");
    at.columns = sql.size();
    r.Run(sql, 0, from);
    at.from = sql.size();
    sql.append(" FROM ");
    r.Run(sql, from + 1, where);
    at.hintAt.push_back(sql.size());
    at.clauses = sql.size();
    if (where < end)
        r.BoundRun(sql.append(" WHERE "), where + 1, end, p.literals);
    at.keysOnly = true;
    if (star) {
        p.starOfSource = table;
        p.describeKey = StarShape(table);
        return true;
    }
    std::string& shape = p.describeKey;
    shape.reserve(at.clauses - at.columns + 16);
    shape.append("\x02SELECT ");
    r.NumberedRun(shape, 0, from, alias, false);
    shape.append(" FROM ");
    r.NumberedRun(shape, from + 1, where, alias, true);
    return true;
}

// The texts of a SELECT's plan; `keyable`: a keyset may serve it, when its
// tables allow.
void RecordCursor::PlanSelect(JetConnection& c, const Translation& t, const SelectRuns& parts, bool keyable, size_t paramCount,
                              CursorPlan& p)
{
    // "SELECT * FROM query" (or q.*): typed by the query's view.
    const TokenRun& f = parts.from;
    const TokenRun& l = parts.columns;
    const bool star = (l.size() == 1 && l[0].kind == SqlToken::Op && l[0].text == "*") ||
                      (l.size() == 3 && l[1].kind == SqlToken::Op && l[1].text == "." && l[2].text == "*");
    if (star && !f.empty() && f[0].kind == SqlToken::Ident &&
        (f.size() == 1 || (f.size() == 2 && f[1].kind == SqlToken::Ident) ||
         (f.size() == 3 && f[1].kind == SqlToken::Keyword && f[1].text == "AS" && f[2].kind == SqlToken::Ident)))
        p.starOfSource = f[0].text;
    std::vector<size_t> ends;
    if (!keyable || !BaseTables(c, parts.from, p, ends)) {
        p.baseTables.clear();
        p.baseAliases.clear();
        p.baseSchemas.clear();
        p.baseSources.clear();
        p.kind = Kind::Snapshot;
        p.fillSql = t.Sql();
        p.describeKey = p.fillSql;
        return;
    }
    p.kind = Kind::Dynaset;
    // The fill statement built in one buffer, its parts' places noted for
    // the texts made from it later. The keys are expressions (+rowid, the
    // same value), not columns: SQLite then works out no table, origin and
    // declared type for them, a good part of what the extra column costs each
    // statement opened for the first time. One table's rowid goes
    // unqualified: the same value, resolved with less work.
    std::string& sql = p.fillSql;
    CursorPlan::FillParts& at = p.fillParts;
    size_t room = 32 + 24 * p.baseAliases.size();
    for (const TokenRun* run : {&parts.columns, &parts.from, &parts.where, &parts.orderBy, &parts.limit})
        for (size_t i = 0; i < run->size(); ++i)
            room += (*run)[i].text.size() + 3; // quoted, set apart
    sql.reserve(room);
    sql.append("SELECT ");
    if (p.baseAliases.size() == 1)
        sql.append("+rowid, ");
    else
        for (const std::string& alias : p.baseAliases)
            sql.append("+").append(alias).append(".rowid, ");
    at.columns = sql.size();
    AppendRun(sql, parts.columns, 0, parts.columns.size());
    at.from = sql.size();
    sql.append(" FROM ");
    // Each table's index hint goes after its name or alias.
    at.hintAt = std::move(ends);
    size_t rendered = 0;
    for (size_t& end : at.hintAt) {
        AppendRun(sql, parts.from, rendered, end + 1);
        rendered = end + 1;
        end = sql.size();
    }
    AppendRun(sql, parts.from, rendered, parts.from.size());
    at.clauses = sql.size();
    if (!parts.where.empty())
        AppendRun(sql.append(" WHERE "), parts.where, 0, parts.where.size());
    if (!parts.orderBy.empty())
        AppendRun(sql.append(" ORDER BY "), parts.orderBy, 0, parts.orderBy.size());
    if (!parts.limit.empty())
        AppendRun(sql.append(" LIMIT "), parts.limit, 0, parts.limit.size());
    at.keyParamsAfter = paramCount;
    at.keysOnly = parts.limit.empty();
    p.describeKey = !p.starOfSource.empty() && p.baseTables.size() == 1 && !AnyExternal(p)
                        ? StarShape(p.baseTables[0])
                        : DescribeShape(parts, p.baseAliases, at.clauses - at.columns + 16);
    if (p.baseTables.size() == 1 && parts.limit.empty() && !parts.orderBy.empty() && SortsEveryRow(c, p.fillSql)) {
        // The keys alone when the order allows: the sort then holds small
        // records (the rows are read by key when shown).
        const std::string limit = " LIMIT " + std::to_string(kHeadRows);
        const std::string keysOnly = sql.substr(0, at.columns - 2) + sql.substr(at.from) + limit;
        p.headSql = OrdersBySourcesOnly(parts) && SortsEveryRow(c, keysOnly) ? keysOnly : p.fillSql + limit;
    }
    // Another database's table has no definition in this file's catalog.
    if (p.baseTables.size() == 1 && !AnyExternal(p))
        p.tableName = GbkOf(p.baseTables[0]);
}

} // namespace jet
