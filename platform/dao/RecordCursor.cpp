#include "platform/dao/RecordCursor.h"

#include "platform/core/NumberParse.h"
#include "platform/dao/ColumnVariant.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetCatalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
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

void EncodeInto(int64_t v, std::string& s)
{
    char bytes[8];
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes, &v, sizeof bytes);
    } else {
        for (int i = 0; i < 8; ++i)
            bytes[i] = char((uint64_t(v) >> (8 * i)) & 0xFF);
    }
    if (s.size() != sizeof bytes)
        s.assign(sizeof bytes, '\0');
    std::memcpy(s.data(), bytes, sizeof bytes);
}

std::string Encode(int64_t v)
{
    std::string s;
    EncodeInto(v, s);
    return s;
}

int64_t Decode(const std::string& s)
{
    if (s.size() != 8)
        ThrowDaoError(daoerr::BadBookmark);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | uint8_t(s[size_t(i)]);
    return int64_t(v);
}

// Out of line, so that a move sets up no frame for the error's texts.
[[noreturn, gnu::cold, gnu::noinline]] void ThrowNoCurrentRecord() { ThrowDaoError(daoerr::NoCurrentRecord); }

void Step(JetConnection& c, sqlite3_stmt* st, const WriteContext& ctx = {})
{
    const int rc = c.StepWrite(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        c.Fail(sqlite3_extended_errcode(c.Handle()), ctx);
}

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

// The plan lines of a statement; a covering index walks in the same order as
// the index itself, so the word is left out.
std::vector<std::string> PlanOf(JetConnection& c, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind)
{
    std::vector<std::string> lines;
    Stmt st = c.Prepare("EXPLAIN QUERY PLAN " + sql, Guard::ReadOnly);
    bind(st.get());
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const unsigned char* d = sqlite3_column_text(st.get(), 3);
        std::string line = d ? reinterpret_cast<const char*>(d) : "";
        const size_t covering = line.find("COVERING ");
        if (covering != std::string::npos)
            line.erase(covering, 9);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Where base table `base`'s index hint goes in a keys-only statement.
void AppendHintMark(std::string& out, size_t base) { out.append(1, '\x01').append(std::to_string(base)).append(1, '\x01'); }

std::string HintMark(size_t base)
{
    std::string mark;
    AppendHintMark(mark, base);
    return mark;
}

// The hint that keeps a table of a rowid-only statement on the index (or
// table) the full one walks: SQLite would otherwise take the smallest
// covering index. Nothing for a table it looks up by rowid or an index it makes.
std::string HintFor(const std::vector<std::string>& plan, const std::string& alias)
{
    for (const std::string& line : plan) {
        size_t at = line.rfind("SCAN ", 0) == 0 ? 5 : line.rfind("SEARCH ", 0) == 0 ? 7 : std::string::npos;
        if (at == std::string::npos || line.compare(at, alias.size(), alias) != 0 ||
            (line.size() > at + alias.size() && line[at + alias.size()] != ' '))
            continue;
        if (line.find("AUTOMATIC", at) != std::string::npos || line.find("INTEGER PRIMARY KEY", at) != std::string::npos)
            return std::string();
        const size_t index = line.find("USING INDEX ", at);
        if (index == std::string::npos)
            return " NOT INDEXED";
        const size_t from = index + 12, to = line.find(' ', from);
        return " INDEXED BY " + JetSqlTranslator::QuoteIdent(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    return std::string();
}

bool UsesSort(const std::vector<std::string>& plan)
{
    for (const std::string& line : plan)
        if (line.find("TEMP B-TREE") != std::string::npos)
            return true;
    return false;
}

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

RecordCursor::~RecordCursor()
{
    if (!m_plan->fillSql.empty() && !m_fillIsRestart)
        m_c.GiveBackReader(m_plan->fillSql, std::move(m_fill));
    if (m_rowStmt)
        m_c.GiveBackReader(m_plan->RowSql(), std::move(m_rowStmt));
    m_c.RemoveReader(this);
    m_c.ReleaseWrites(this);
}

void RecordCursor::Park()
{
    EndWalk();
    // The read ends here; the next fetch reads on from the rows already taken.
    if (m_fill && !m_complete) {
        sqlite3_reset(m_fill.get());
        m_fillRowId = -1;
        m_parked = true;
    }
}

void RecordCursor::Claim(bool denyWrite)
{
    // An updatable set may not open on a table another set holds against writing.
    for (size_t b = 0; b < m_plan->baseTables.size(); ++b) {
        if (m_updatable)
            m_c.CheckWritable(m_plan->baseTables[b], this, BaseSource(b));
        if (denyWrite)
            m_c.DenyWrites(m_plan->baseTables[b], this, BaseSource(b));
    }
}

void RecordCursor::BindParams(sqlite3_stmt* st) const
{
    for (size_t i = 0; i < m_params.size(); ++i)
        BindVariant(st, int(i) + 1, m_params[i]);
}

void RecordCursor::BindFillParams(sqlite3_stmt* st) const
{
    BindParams(st);
    const std::vector<JetCell>& literals = Literals();
    for (size_t i = 0; i < literals.size(); ++i)
        BindCell(st, int(m_params.size() + i) + 1, literals[i]);
}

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

std::unique_ptr<RecordCursor> RecordCursor::OpenTable(JetConnection& c, const CString& table, bool readOnly)
{
    std::unique_ptr<RecordCursor> r(new RecordCursor(c));
    const TableMeta meta = c.TableInfo(table);
    r->m_at.kind = Kind::Table;
    auto plan = std::make_shared<CursorPlan>();
    plan->kind = Kind::Table;
    plan->tableName = meta.name;
    plan->baseTables = {Utf8Of(meta.name)};
    plan->baseAliases = {Q(Utf8Of(meta.name))};
    plan->baseSchemas = {std::string()};
    plan->baseSources = {std::string()};
    r->m_plan = std::move(plan);
    r->m_updatable = !readOnly && !c.IsReadOnly() && !(meta.attributes & dbSystemObject);
    Stmt probe = c.Prepare("SELECT * FROM " + Q(Utf8Of(meta.name)) + " LIMIT 0", Guard::ReadOnly);
    r->Describe(probe.get(), 0);
    for (Column& col : r->m_columns.Edit()) {
        col.base = 0;
        col.baseColumn = Utf8Of(col.info.m_strSourceField.IsEmpty() ? col.info.m_strName : col.info.m_strSourceField);
    }
    r->PrepareOrder();
    r->First();
    return r;
}

std::unique_ptr<RecordCursor> RecordCursor::OpenStatement(JetConnection& c, const CString& jetSql, Kind wanted, bool readOnly,
                                                          bool appendOnly, const std::vector<COleVariant>& params)
{
    // A statement opened again (forms, grids and lookups do, all the time) is
    // not translated and worked out again.
    const std::string count = std::to_string(params.size());
    std::string key;
    key.reserve(jetSql.GetLength() + 2 + count.size());
    key.append(jetSql.str()).append(1, '\x1f').append(1, char('0' + int(wanted))).append(count);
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
    // A whole number bound as a parameter, added to `values`.
    bool Bound(size_t i, std::vector<JetCell>& values) const
    {
        JetCell cell;
        if (m_v[i].kind != ScanToken::Number ||
            ParseInteger(std::string(Text(i)).c_str(), cell.i, INT64_MIN, INT64_MAX) != NumberParse::Ok)
            return false;
        cell.type = SQLITE_INTEGER;
        values.push_back(std::move(cell));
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
    if (!PlanPlainSelect(c, jetSql, scan, *plan))
        return nullptr;
    try {
        std::unique_ptr<RecordCursor> r = Instantiate(c, plan, false, readOnly, appendOnly, kNoParams);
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

bool RecordCursor::PlanPlainSelect(JetConnection& c, const CString& jetSql, const PlainSelectScan& scan, CursorPlan& p)
{
    const ScanRenderer r(jetSql.GetString(), scan.tokens);
    const size_t from = scan.from, where = scan.where, end = scan.tokens.size();
    // The table's name, its alias the last token before WHERE.
    const std::string table(r.Text(from + 1));
    const CString name(table.c_str()); // ASCII: the same in both encodings
    if (!c.TableExists(name) || JetConnection::IsSystemTable(name) || !c.ReadOnlyReason(name).IsEmpty())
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

// A kept plan gives no record set (nullptr) when the catalog changed since it
// was made: the statement is then worked out again.
std::unique_ptr<RecordCursor> RecordCursor::Instantiate(JetConnection& c, const JetConnection::Plan& plan, bool kept, bool readOnly,
                                                        bool appendOnly, const std::vector<COleVariant>& params,
                                                        const std::vector<JetCell>* values)
{
    const CursorPlan& p = *plan;
    if (p.parameters > params.size())
        ThrowDaoError(daoerr::TooFewParameters, CString::FromUtf8("参数不足。期待 ") +
                                                    CString(std::to_string(p.parameters - params.size())) + CString::FromUtf8("。"));
    for (const COleVariant& v : params)
        if (v.vt == VT_EMPTY)
            ThrowDaoError(daoerr::TooFewParameters);
    std::unique_ptr<RecordCursor> r(new RecordCursor(c));
    r->m_params = params;
    if (values) {
        r->m_literals = *values;
        r->m_ownLiterals = true;
    }
    r->m_at.kind = p.kind;
    r->m_updatable = p.kind == Kind::Dynaset && !readOnly && !c.IsReadOnly();
    if (!readOnly && !c.IsReadOnly())
        r->m_readOnlyReason = p.readOnlyReason;
    r->m_plan = plan;
    r->m_appendOnly = appendOnly;
    r->m_firstColumn = int(r->m_plan->baseTables.size());
    r->StartFill();
    // The first row is read before the catalog is: its read transaction then
    // serves the catalog lookups too.
    if (!appendOnly) {
        r->ReadHead();
        r->EnsureFetched(1);
    }
    // One look at the schema per opening, inside the read just begun.
    bool unchanged = false;
    const bool cache = c.CheckCatalog(unchanged);
    if (kept && !unchanged)
        return nullptr;
    const size_t count = size_t(std::max(0, sqlite3_column_count(r->m_fill.get()) - r->m_firstColumn));
    if (!cache)
        p.columns.reset();
    else if (!p.columns || p.columns->columns.size() != count)
        p.columns = c.KeptDescription(p.describeKey);
    if (p.columns && p.columns->columns.size() == count) {
        r->m_columns.Share(p.columns);
    } else {
        r->Describe(r->m_fill.get(), r->m_firstColumn);
        p.columns = std::make_shared<const KeptColumns>(r->m_columns.All());
        c.KeepDescription(p.describeKey, p.columns);
    }
    r->TypeFromStatement(p);
    if (appendOnly) {
        r->m_fill.reset();
        r->m_complete = true;
        r->m_at.state = State::Eof;
        return r;
    }
    r->First();
    return r;
}

// ---------------------------------------------------------------------------
// Keyset and snapshot

void RecordCursor::StartFill()
{
    m_walking = false;
    m_c.AddReader(this);
    m_parked = false;
    m_keys.Reset(m_at.kind == Kind::Dynaset ? m_plan->baseTables.size() : 0);
    m_rows.clear();
    m_appended.clear();
    // Sets cleared only when they hold anything: a set that opens holds
    // nothing, and clearing empties the buckets all the same.
    if (!m_appendedFirst.empty())
        m_appendedFirst.clear();
    if (!m_head.empty())
        m_head.clear();
    m_headMet = 0;
    if (!m_deleted.empty())
        m_deleted.clear();
    m_complete = false;
    m_skipped = 0;
    m_fillRowId = -1;
    m_maxVisited = -1;
    if (m_fill && !m_fillIsRestart)
        m_c.GiveBackReader(m_plan->fillSql, std::move(m_fill));
    m_fill = m_c.TakeReader(m_plan->fillSql);
    m_fillIsRestart = false;
    BindFillParams(m_fill.get());
}

// The fill statement ended (rc is not a row): done, or parked after a rollback.
void RecordCursor::EndOfFill(int rc)
{
    if (rc == SQLITE_DONE) {
        // Kept (reset, holding no lock) for the column descriptions.
        m_complete = true;
        m_fillRowId = -1;
        sqlite3_reset(m_fill.get());
    } else if (sqlite3_extended_errcode(m_c.Handle()) == SQLITE_ABORT_ROLLBACK) {
        // A rollback ended the read; read on from where it stood.
        m_parked = true;
        m_fillRowId = -1;
    } else {
        m_fill.reset();
        m_complete = true;
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    }
}

bool RecordCursor::EnsureFetched(int64_t count)
{
    if (count <= Fetched())
        return true;
    const size_t nBase = m_plan->baseTables.size();
    while (Fetched() < count && !m_complete) {
        if (m_parked) {
            ResumeFill();
            continue;
        }
        if (OneTableFill()) {
            while (m_keys.Rows() < count)
                if (!FetchNextKey())
                    break;
            continue;
        }
        sqlite3_stmt* st = m_fill.get();
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            EndOfFill(rc);
            continue;
        }
        ++m_skipped;
        if (m_at.kind == Kind::Snapshot) {
            std::vector<JetCell> row;
            const int n = sqlite3_column_count(st);
            row.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(ReadCell(st, i));
            m_rows.push_back(std::move(row));
        } else {
            const int64_t first = sqlite3_column_int64(st, 0);
            if (!m_appendedFirst.empty() && m_appendedFirst.count(first))
                continue; // added by this set: already at the end
            if (HeldInHead(first))
                continue;
            m_keyRow.resize(nBase);
            for (size_t b = 0; b < nBase; ++b)
                m_keyRow[b] = FillKey(b);
            m_keys.Add(m_keyRow.data());
        }
        m_fillRowId = Fetched() - 1;
    }
    return Fetched() >= count;
}

int64_t RecordCursor::FillKey(size_t base) const
{
    sqlite3_stmt* st = m_fill.get();
    return sqlite3_column_type(st, int(base)) == SQLITE_NULL ? INT64_MIN : sqlite3_column_int64(st, int(base));
}

// A read that a rollback or a write ended starts again. A keyset goes on after
// the last key it holds, as rows written behind the read since shift positions,
// not keys; when that row is gone, it takes the rows whose keys it does not hold
// yet. Snapshots hold no keys and go on after the rows they read.
void RecordCursor::ResumeFill()
{
    m_parked = false;
    const size_t nBase = m_plan->baseTables.size();
    if (m_at.kind == Kind::Snapshot) {
        if (!m_fillIsRestart)
            m_c.GiveBackReader(m_plan->fillSql, std::move(m_fill));
        m_fill = m_c.Prepare("SELECT * FROM (" + m_plan->fillSql + ") LIMIT -1 OFFSET " + std::to_string(m_skipped), Guard::ReadOnly);
        m_fillIsRestart = true;
        BindFillParams(m_fill.get());
        return;
    }
    sqlite3_stmt* st = m_fill.get();
    sqlite3_reset(st);
    if (m_keys.Empty())
        return; // nothing held: the read starts over
    if (!m_head.empty()) {
        m_headMet = 0;
        if (m_keys.Rows() == int64_t(m_head.size()))
            return; // only the first rows held: the full read starts over
        // The full read orders equal sort keys its own way: nothing marks
        // where it stood, so it takes every row it does not hold yet.
        TakeRowsNotHeld();
        return;
    }
    const std::vector<int64_t> last = m_keys.Row(m_keys.Rows() - 1);
    const auto atLast = [&] {
        for (size_t b = 0; b < nBase; ++b)
            if (FillKey(b) != last[b])
                return false;
        return true;
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (atLast()) {
            m_fillRowId = Fetched() - 1;
            return;
        }
    if (rc != SQLITE_DONE) {
        EndOfFill(rc);
        return;
    }
    TakeRowsNotHeld();
}

// The fill statement read again from its start for the rows whose keys the
// set does not hold yet.
void RecordCursor::TakeRowsNotHeld()
{
    const size_t nBase = m_plan->baseTables.size();
    sqlite3_stmt* st = m_fill.get();
    std::set<std::vector<int64_t>> held;
    for (int64_t k = 0; k < m_keys.Rows(); ++k)
        held.insert(m_keys.Row(k));
    sqlite3_reset(st);
    int rc;
    std::vector<int64_t> row(nBase);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (size_t b = 0; b < nBase; ++b)
            row[b] = FillKey(b);
        if (held.count(row) || (!m_appendedFirst.empty() && m_appendedFirst.count(row[0])))
            continue;
        m_keys.Add(row.data());
    }
    m_head.clear();
    EndOfFill(rc);
}

// A sorted set's first rows from the limited statement: SQLite keeps the
// first rows alone while it sorts, which is far quicker than the full sort.
// The full read, when a move needs it, passes over these keys once.
void RecordCursor::ReadHead()
{
    if (m_plan->headSql.empty() || m_at.kind != Kind::Dynaset)
        return;
    Stmt head = m_c.TakeReader(m_plan->headSql);
    sqlite3_stmt* st = head.get();
    BindFillParams(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int64_t key = sqlite3_value_int64(sqlite3_column_value(st, 0));
        m_keys.Add(key);
        m_head.insert(key);
    }
    sqlite3_reset(st);
    m_c.GiveBackReader(m_plan->headSql, std::move(head));
    if (rc != SQLITE_DONE) {
        m_keys.Truncate(0);
        m_head.clear();
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    }
    if (m_keys.Rows() < kHeadRows) {
        // The limited statement read them all.
        m_head.clear();
        m_complete = true;
        sqlite3_reset(m_fill.get());
    }
}

// A row of the full read whose key the limited statement gave.
bool RecordCursor::HeldInHead(int64_t key)
{
    if (m_head.empty() || !m_head.count(key))
        return false;
    // Once all are met, the rows read are the keys held again.
    if (++m_headMet == m_head.size())
        m_head.clear();
    return true;
}

// The common case (one table, nothing added yet): one step of the fill
// statement, one key. Nothing is skipped, so the rows read are the keys held.
// Every move on through a new set takes it: inline in this file's callers.
[[gnu::always_inline]] inline bool RecordCursor::FetchNextKey()
{
    sqlite3_stmt* st = m_fill.get();
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        EndOfFill(rc);
        return false;
    }
    m_keys.Add(sqlite3_column_int64(st, 0));
    m_skipped = m_keys.Rows();
    m_fillRowId = m_skipped - 1;
    return true;
}

void RecordCursor::FetchAll()
{
    // A long read of a one-table keyset goes on with the keys alone.
    if (!m_complete && !m_plan->KeysHead().empty() && m_at.kind == Kind::Dynaset && m_appendedFirst.empty() && m_head.empty()) {
        EnsureFetched(Fetched() + kRowsBeforeKeysOnly);
        if (!m_complete && FetchRestByKeys())
            return;
    }
    EnsureFetched(INT64_MAX);
}


// The rest of the keyset read by a statement that selects the rowid alone,
// when SQLite walks it exactly as the fill statement (same plan, no sort of
// its own): counting and MoveLast then decode no columns. It walks from the
// start and takes the keys after the last one read: rows written since the
// fill began (here or by this connection) shift positions, not keys. False
// when the plans differ or the last key is not met; the fill then reads on.
bool RecordCursor::FetchRestByKeys()
{
    if (m_keys.Empty())
        return false;
    const size_t nBase = m_plan->baseTables.size();
    const auto bind = [this](sqlite3_stmt* st) { BindFillParams(st); };
    Stmt keys;
    try {
        const std::vector<std::string> plan = PlanOf(m_c, m_plan->fillSql, bind);
        if (plan.empty() || UsesSort(plan))
            return false; // a sort may order equal keys differently
        std::string sql = m_plan->KeysHead() + m_plan->KeysTail();
        for (size_t b = 0; b < nBase; ++b) {
            const std::string mark = HintMark(b);
            const std::string& quoted = m_plan->baseAliases[b];
            sql.replace(sql.find(mark), mark.size(), HintFor(plan, quoted.substr(1, quoted.size() - 2)));
        }
        if (PlanOf(m_c, sql, bind) != plan)
            return false;
        keys = m_c.Prepare(sql, Guard::ReadOnly);
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    // Read while the fill still stands on its row: one read, so no other
    // connection's write comes between the two. The keys after the last one
    // held go straight into the keyset.
    sqlite3_stmt* st = keys.get();
    BindFillParams(st);
    const int64_t held = m_keys.Rows();
    const std::vector<int64_t> last = m_keys.Row(held - 1);
    const auto key = [st](size_t b) {
        sqlite3_value* v = sqlite3_column_value(st, int(b));
        return sqlite3_value_type(v) == SQLITE_NULL ? INT64_MIN : sqlite3_value_int64(v);
    };
    bool met = false;
    int rc;
    if (nBase == 1) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int64_t id = sqlite3_value_int64(sqlite3_column_value(st, 0));
            if (met)
                m_keys.Add(id);
            else
                met = id == last[0];
        }
    } else {
        std::vector<int64_t> row(nBase);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (met) {
                for (size_t b = 0; b < nBase; ++b)
                    row[b] = key(b);
                m_keys.Add(row.data());
                continue;
            }
            met = true;
            for (size_t b = 0; b < nBase && met; ++b)
                met = key(b) == last[b];
        }
    }
    if (rc != SQLITE_DONE) {
        m_keys.Truncate(held);
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    }
    if (!met)
        return false;
    // The fill statement has done its part.
    keys.reset();
    if (m_fill)
        sqlite3_reset(m_fill.get());
    m_fillRowId = -1;
    m_skipped = Fetched();
    m_complete = true;
    return true;
}

int64_t RecordCursor::LogicalIndex(int64_t id) const
{
    return id >= kAppendBase ? Fetched() + (id - kAppendBase) : id;
}

bool RecordCursor::ValidId(int64_t id)
{
    if (id >= kAppendBase)
        return (id - kAppendBase) < AppendedCount();
    return id >= 0 && EnsureFetched(id + 1);
}

int64_t RecordCursor::NextId(int64_t id)
{
    for (;;) {
        if (id < kAppendBase) {
            if (EnsureFetched(id + 2))
                id = id + 1;
            else if (AppendedCount() > 0)
                id = kAppendBase;
            else
                return -1;
        } else if (id - kAppendBase + 1 < AppendedCount()) {
            ++id;
        } else {
            return -1;
        }
        if (m_deleted.empty() || !m_deleted.count(id))
            return id;
    }
}

int64_t RecordCursor::PrevId(int64_t id)
{
    for (;;) {
        if (id == kAppendBase) {
            FetchAll();
            id = Fetched() - 1;
        } else {
            --id;
        }
        if (id < 0)
            return -1;
        if (!m_deleted.count(id))
            return id;
    }
}

std::vector<int64_t> RecordCursor::KeysOf(int64_t id) const
{
    if (id < kAppendBase)
        return m_keys.Row(id);
    const size_t nBase = m_plan->baseTables.size();
    const auto first = m_appended.begin() + long(size_t(id - kAppendBase) * nBase);
    return std::vector<int64_t>(first, first + long(nBase));
}

// A complete keyset of one table walked from its first record on inside a
// transaction (an export, a copy): the fill statement is read again alongside
// while its rows are the keys held, so each row is read where the walk stands
// instead of being looked up by its key. The transaction keeps what the walk
// reads as current as a lookup; a move elsewhere ends the walk.
void RecordCursor::FollowWithFill(int64_t id)
{
    if (!m_complete || m_at.kind != Kind::Dynaset || !m_fill || m_plan->baseTables.size() != 1)
        return;
    const bool next = m_walking ? id == m_fillRowId + 1 : id == 0;
    if (!next || id >= m_keys.Rows() || m_c.TransactionDepth() == 0) {
        EndWalk();
        return;
    }
    sqlite3_stmt* st = m_fill.get();
    m_walking = true;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == m_keys.Key(id, 0)) {
        m_fillRowId = id;
        return;
    }
    EndWalk();
}

void RecordCursor::EndWalk()
{
    if (!m_walking)
        return;
    m_walking = false;
    m_fillRowId = -1;
    sqlite3_reset(m_fill.get());
}

bool RecordCursor::LoadRow(int64_t id, std::vector<JetCell>& row)
{
    if (m_at.kind == Kind::Snapshot) {
        row = m_rows[size_t(id)];
        return true;
    }
    const size_t nBase = m_plan->baseTables.size();
    const int first = int(nBase);
    if (id == m_fillRowId && m_fill) {
        ReadCells(m_fill.get(), first, row);
        return true;
    }
    const std::vector<int64_t> key = KeysOf(id);
    if (!m_rowStmt)
        m_rowStmt = m_c.TakeReader(m_plan->RowSql());
    sqlite3_stmt* st = m_rowStmt.get();
    sqlite3_reset(st);
    BindParams(st);
    for (size_t b = 0; b < nBase; ++b) {
        if (key[b] == INT64_MIN)
            sqlite3_bind_null(st, int(m_params.size() + b + 1));
        else
            sqlite3_bind_int64(st, int(m_params.size() + b + 1), key[b]);
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(st);
        return false;
    }
    if (rc != SQLITE_ROW)
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    ReadCells(st, 0, row);
    sqlite3_reset(st);
    return true;
}

// ---------------------------------------------------------------------------
// Moves

void RecordCursor::First()
{
    if (m_at.kind == Kind::Table) {
        TableStep(true, false);
        return;
    }
    const int64_t id = NextId(-1);
    if (id < 0) {
        m_at.state = State::Eof;
        m_current = -1;
        m_empty = true;
        return;
    }
    SetCurrent(id);
}

void RecordCursor::Last()
{
    if (m_at.kind == Kind::Table) {
        TableStep(false, false);
        return;
    }
    FetchAll();
    const int64_t appended = AppendedCount();
    const int64_t id = PrevId(appended > 0 ? kAppendBase + appended : Fetched());
    if (id < 0) {
        m_at.state = State::Bof;
        m_current = -1;
        m_empty = true;
        return;
    }
    SetCurrent(id);
    m_maxVisited = Fetched() + appended - 1;
}

void RecordCursor::Next()
{
    if (m_at.state == State::Eof) [[unlikely]]
        ThrowNoCurrentRecord();
    if (m_at.kind == Kind::Table) {
        if (m_at.state == State::Bof)
            TableStep(true, false);
        else
            TableStep(true, true);
        return;
    }
    // Walking on through a keyset filled as it goes: one more row of the fill.
    if (m_at.state == State::On && m_current == m_fillRowId && m_deleted.empty() && !m_complete && !m_parked && OneTableFill() &&
        FetchNextKey()) {
        SetCurrent(m_current + 1);
        return;
    }
    const int64_t id = NextId(m_at.state == State::Bof ? -1 : m_current);
    if (id < 0) {
        EndWalk();
        m_at.state = State::Eof;
        return;
    }
    SetCurrent(id);
}

void RecordCursor::Prev()
{
    if (m_at.state == State::Bof) [[unlikely]]
        ThrowNoCurrentRecord();
    if (m_at.kind == Kind::Table) {
        if (m_at.state == State::Eof)
            TableStep(false, false);
        else
            TableStep(false, true);
        return;
    }
    int64_t from = m_current;
    if (m_at.state == State::Eof) {
        FetchAll();
        const int64_t appended = AppendedCount();
        from = appended > 0 ? kAppendBase + appended : Fetched();
    }
    const int64_t id = PrevId(from);
    if (id < 0) {
        m_at.state = State::Bof;
        return;
    }
    SetCurrent(id);
}

void RecordCursor::MoveBy(long rows)
{
    if (rows == 0) {
        if (m_at.state != State::On)
            ThrowDaoError(daoerr::NoCurrentRecord);
        ReadCurrentAgain();
        return;
    }
    if (m_at.state != State::On && ((rows > 0 && m_at.state == State::Eof) || (rows < 0 && m_at.state == State::Bof)))
        ThrowDaoError(daoerr::NoCurrentRecord);
    // A long move in a keyset jumps, as long as no row of it was deleted here.
    if (m_at.kind != Kind::Table && m_deleted.empty() && m_current >= 0 && m_current < kAppendBase && m_at.state == State::On) {
        const int64_t target = m_current + rows;
        if (target < 0) {
            m_at.state = State::Bof;
            return;
        }
        if (EnsureFetched(target + 1)) {
            SetCurrent(target);
            return;
        }
    }
    for (long i = 0; i < (rows > 0 ? rows : -rows); ++i) {
        if (rows > 0) {
            Next();
            if (m_at.state == State::Eof)
                return;
        } else {
            Prev();
            if (m_at.state == State::Bof)
                return;
        }
    }
}

// The fill statement holds its row as it was when stepped: a row read again
// (after this set wrote it, or on request) is read by its key.
void RecordCursor::ReadCurrentAgain()
{
    EndWalk();
    m_at.rowLoaded = false;
    if (m_current == m_fillRowId)
        m_fillRowId = -1;
}

bool RecordCursor::CurrentDeleted() const { return m_at.state == State::On && m_at.currentDeleted; }

long RecordCursor::Count()
{
    if (m_at.kind == Kind::Table)
        return TableCount(false);
    long visited = long(m_maxVisited + 1);
    long gone = 0;
    for (int64_t id : m_deleted)
        if (LogicalIndex(id) <= m_maxVisited)
            ++gone;
    return visited - gone;
}

long RecordCursor::KnownCount(long atLeast)
{
    if (m_at.kind == Kind::Table)
        return TableCount(false);
    if (atLeast >= kAllRecords)
        FetchAll(); // all of them, the quick way
    else
        EnsureFetched(int64_t(atLeast) + int64_t(m_deleted.size()));
    const int64_t appended = AppendedCount();
    return long(Fetched() + appended - int64_t(m_deleted.size()));
}

long RecordCursor::Position()
{
    if (m_at.state != State::On)
        return -1;
    if (m_at.kind == Kind::Table)
        return TableCount(true);
    return long(LogicalIndex(m_current));
}

void RecordCursor::SetPosition(long position)
{
    if (position < 0)
        ThrowDaoError(daoerr::NoCurrentRecord);
    if (m_at.kind == Kind::Table) {
        TableStep(true, false);
        for (long i = 0; i < position && m_at.state == State::On; ++i)
            TableStep(true, true);
        if (m_at.state != State::On)
            ThrowDaoError(daoerr::NoCurrentRecord);
        return;
    }
    if (EnsureFetched(position + 1)) {
        SetCurrent(position);
        return;
    }
    const int64_t k = position - Fetched();
    if (k < AppendedCount()) {
        SetCurrent(kAppendBase + k);
        return;
    }
    ThrowDaoError(daoerr::NoCurrentRecord);
}

std::string RecordCursor::Bookmark() const
{
    if (m_at.state != State::On)
        ThrowDaoError(daoerr::NoCurrentRecord);
    return Encode(m_at.kind == Kind::Table ? m_rowid : m_current);
}

void RecordCursor::GoTo(const std::string& bookmark)
{
    const int64_t id = Decode(bookmark);
    if (m_at.kind == Kind::Table) {
        sqlite3_stmt* st = m_byRowid.get();
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, id);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            sqlite3_reset(st);
            if (rc == SQLITE_DONE)
                ThrowDaoError(daoerr::RecordDeleted);
            m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
        }
        LoadTableRow(st);
        sqlite3_reset(st);
        return;
    }
    if (!ValidId(id))
        ThrowDaoError(daoerr::BadBookmark);
    SetCurrent(id);
    // Going to a record shows what it holds now, also after a statement
    // changed it while the fill statement stood on it.
    ReadCurrentAgain();
    if (m_deleted.count(id))
        m_at.currentDeleted = true;
}

const std::vector<JetCell>& RecordCursor::Row()
{
    if (m_at.state != State::On)
        ThrowDaoError(daoerr::NoCurrentRecord);
    if (m_at.currentDeleted)
        ThrowDaoError(daoerr::RecordDeleted);
    if (!m_at.rowLoaded)
        LoadCurrentRow();
    if (m_rowGone)
        ThrowDaoError(daoerr::RecordDeleted);
    return m_row;
}

void RecordCursor::LoadCurrentRow()
{
    if (m_at.kind == Kind::Table) {
        sqlite3_stmt* st = m_byRowid.get();
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, m_rowid);
        const int rc = sqlite3_step(st);
        m_rowGone = rc != SQLITE_ROW;
        if (rc == SQLITE_ROW)
            LoadTableRow(st);
        sqlite3_reset(st);
    } else {
        m_rowGone = !LoadRow(m_current, m_row);
    }
    m_at.rowLoaded = true;
    // A table changed under the set reads with fewer columns: those missing read as Null.
    if (!m_rowGone && m_row.size() < m_columns.size())
        m_row.resize(m_columns.size());
    if (!m_rowGone)
        TypeComputedColumns();
}

const std::vector<JetCell>& RecordCursor::StoredRow()
{
    std::vector<JetCell> read = Row();
    // An open read would give the file as it was when the read began.
    m_c.ParkOpenReads();
    ReadCurrentAgain();
    LoadCurrentRow();
    // Gone meanwhile: the write that follows says so (3167).
    if (m_rowGone) {
        m_row = std::move(read);
        m_rowGone = false;
    }
    return m_row;
}

void RecordCursor::ValueOffFill(size_t column, COleVariant& out)
{
    const short type = m_columns[column].info.m_nType;
    // A snapshot's row is read from the copy kept.
    if (type != 0 && m_at.state == State::On && !m_at.rowLoaded && !m_at.currentDeleted && m_at.kind == Kind::Snapshot) {
        CellToVariant(m_rows[size_t(m_current)][column], type, out);
        return;
    }
    CellToVariant(Row()[column], type, out);
}


// Computed columns the engine types as currency (sums of money and the like),
// which SQLite cannot tell from their values.
void RecordCursor::TypeFromStatement(const CursorPlan& p)
{
    const size_t pivots = std::min(m_plan->pivotColumns, m_columns.size());
    const size_t listed = m_columns.size() - pivots;
    auto set = [&](size_t column, short type) {
        if (type > 0 && m_columns[column].info.m_nType == 0) {
            CDaoFieldInfo& info = m_columns.Edit()[column].info;
            info.m_nType = type;
            info.m_lSize = FieldSizeOf(type);
        }
    };
    for (size_t k = listed; k < m_columns.size(); ++k)
        set(k, p.transformType);
    // Items before the first * and after the last one are known by position.
    // "SELECT * FROM query": the query's view gives its columns' types in order.
    if (!p.starOfSource.empty()) {
        JetConnection::FieldTypes fields;
        if (std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.info.m_nType == 0; }) &&
            m_c.TypedFields(p.starOfSource, fields) && fields.size() == listed)
            for (size_t k = 0; k < listed; ++k)
                set(k, fields[k].second);
        return;
    }
    const std::vector<short>& items = p.columnTypes;
    size_t front = 0;
    while (front < items.size() && items[front] != Translation::kExpands)
        ++front;
    const size_t stars = size_t(std::count(items.begin(), items.end(), Translation::kExpands));
    if (stars == 0 ? items.size() != listed : items.size() - stars > listed)
        return; // the list was not understood: the values type the columns
    for (size_t k = 0; k < front; ++k)
        set(k, items[k]);
    for (size_t k = items.size(), col = listed; k > front && col > 0 && items[k - 1] != Translation::kExpands; --k, --col)
        set(col - 1, items[k - 1]);
}

void RecordCursor::TypeComputedColumns()
{
    // Columns computed by the engine take the type of their first value.
    if (m_allTyped)
        return;
    bool all = true;
    for (size_t i = 0; i < m_columns.size() && i < m_row.size(); ++i) {
        if (m_columns[i].info.m_nType != 0)
            continue;
        if (m_row[i].IsNull()) {
            all = false;
            continue;
        }
        CDaoFieldInfo& info = m_columns.Edit()[i].info;
        switch (m_row[i].type) {
        case SQLITE_INTEGER: info.m_nType = dbLong; break;
        case SQLITE_FLOAT: info.m_nType = dbDouble; break;
        case SQLITE_TEXT: info.m_nType = dbText; info.m_lSize = 255; break;
        default: info.m_nType = dbLongBinary; break;
        }
        if (info.m_lSize == 0)
            info.m_lSize = FieldSizeOf(info.m_nType);
    }
    m_allTyped = all && m_row.size() >= m_columns.size();
}

// ---------------------------------------------------------------------------
// Writes

void RecordCursor::NewRow(EditBuffer& edit)
{
    const std::vector<Column>& columns = m_columns.All();
    const size_t n = columns.size();
    std::vector<JetCell>& row = edit.values;
    row.resize(n);
    edit.dirty.resize(n);
    // Walked by pointer: filling a cell leaves every vector as it is.
    JetCell* cells = row.data();
    char* dirty = edit.dirty.data();
    const Column* cols = columns.data();
    for (size_t i = 0; i < n; ++i) {
        cells[i].Clear();
        const Column& col = cols[i];
        // Most fields start null: only an autonumber or a default fills one.
        const bool filled =
            col.base >= 0 && ((col.info.m_lAttributes & dbAutoIncrField) || !col.info.m_strDefaultValue.IsEmpty());
        dirty[i] = filled ? FillNewCell(col, cells[i]) : 0;
    }
}

char RecordCursor::FillNewCell(const Column& col, JetCell& cell)
{
    if ((col.info.m_lAttributes & dbAutoIncrField) && col.info.m_nType == dbLong) {
        cell.type = SQLITE_INTEGER;
        const size_t b = size_t(col.base);
        cell.i = NextAutoNumber(m_c, GbkOf(m_plan->baseTables[b]), GbkOf(col.baseColumn),
                                b < m_plan->baseSchemas.size() ? m_plan->baseSchemas[b] : std::string());
    } else if (!col.info.m_strDefaultValue.IsEmpty()) {
        CString expr = col.info.m_strDefaultValue;
        expr.Trim();
        if (expr.GetLength() > 0 && expr[0] == '=')
            expr = expr.Mid(1);
        try {
            Stmt st = m_c.Prepare("SELECT " + JetSqlTranslator::Render(m_c.TranslateExpression(expr)), Guard::ReadOnly);
            if (sqlite3_step(st.get()) == SQLITE_ROW) {
                JetCell raw = ReadCell(st.get(), 0);
                JetCell typed;
                if (VariantToCell(CellToVariant(raw, 0), col.info.m_nType, 0, typed) == 0)
                    cell = typed;
            }
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    // The autonumber shown now is the one stored.
    return (col.info.m_lAttributes & dbAutoIncrField) && !cell.IsNull();
}

const std::string& RecordCursor::BaseSource(size_t b) const
{
    static const std::string own;
    return b < m_plan->baseSources.size() ? m_plan->baseSources[b] : own;
}

void RecordCursor::CheckTablesWritable()
{
    for (size_t b = 0; b < m_plan->baseTables.size(); ++b)
        m_c.CheckWritable(m_plan->baseTables[b], this, BaseSource(b));
}

const RecordCursor::InsertText& RecordCursor::MakeInsertText(size_t b, const std::vector<char>& dirty)
{
    if (m_insertTexts.size() <= b)
        m_insertTexts.resize(b + 1);
    InsertText& text = m_insertTexts[b];
    std::string cols, marks;
    std::vector<size_t> bound;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].base != int(b) || !dirty[i])
            continue;
        cols += (bound.empty() ? "" : ", ") + Q(m_columns[i].baseColumn);
        marks += (bound.empty() ? "?" : ", ?");
        bound.push_back(i);
    }
    std::string sql = !bound.empty() ? "INSERT INTO " + m_plan->BaseTarget(b) + " (" + cols + ") VALUES (" + marks + ")"
                                     : "INSERT INTO " + m_plan->BaseTarget(b) + " DEFAULT VALUES";
    WriteContext ctx{WriteContext::Insert, m_plan->baseTables[b]};
    // Prepared before anything is kept: a failed preparation keeps nothing.
    text.st = m_c.Prepare(sql, Guard::Action, ctx);
    text.sql = std::move(sql);
    text.ctx = std::move(ctx);
    text.bound = std::move(bound);
    text.dirty = dirty;
    return text;
}

void RecordCursor::Insert(const std::vector<JetCell>& values, const std::vector<char>& dirty)
{
    EndWalk(); // a row read alongside may be the one written
    CheckTablesWritable();
    const size_t nBase = m_plan->baseTables.size();
    // Filled in place: an assign is a call of its own, record after record.
    m_insertKeys.resize(nBase);
    std::fill(m_insertKeys.begin(), m_insertKeys.end(), INT64_MIN);
    // One INSERT is atomic by itself; the rows of a joined set go in together.
    const bool together = nBase > 1;
    if (together)
        m_c.BeginWriteGroup();
    try {
        for (size_t b = 0; b < nBase; ++b) {
            const InsertText& text = InsertTextOf(b, dirty);
            if (text.bound.empty() && nBase > 1)
                continue;
            sqlite3_stmt* st = text.st.get();
            // The record's cells stay as they are until the step is done, and
            // every parameter is bound again before the next. Walked by
            // pointer: binding leaves both vectors as they are.
            const size_t* bound = text.bound.data();
            const JetCell* cells = values.data();
            for (size_t k = 0, n = text.bound.size(); k < n; ++k)
                BindCell(st, int(k) + 1, cells[bound[k]], true);
            Step(m_c, st, text.ctx);
            sqlite3_reset(st);
            m_insertKeys[b] = sqlite3_last_insert_rowid(m_c.Handle());
        }
        if (together)
            m_c.EndWriteGroup();
    } catch (...) {
        for (auto& text : m_insertTexts)
            sqlite3_reset(text.st.get());
        if (together)
            m_c.UndoWriteGroup();
        throw;
    }
    if (m_at.kind == Kind::Table) {
        EncodeInto(m_insertKeys[0], m_lastModified);
        return;
    }
    const int64_t id = kAppendBase + int64_t(m_appended.size() / std::max<size_t>(1, nBase));
    for (const int64_t key : m_insertKeys)
        m_appended.push_back(key);
    // Only a fill still to come can meet the row again.
    if (!m_complete)
        m_appendedFirst.insert(m_insertKeys[0]);
    EncodeInto(id, m_lastModified);
}

void RecordCursor::UpdateCurrent(const std::vector<JetCell>& values, const std::vector<char>& dirty)
{
    EndWalk(); // a row read alongside may be the one written
    CheckTablesWritable();
    Row();
    const size_t nBase = m_plan->baseTables.size();
    std::vector<int64_t> key(nBase);
    if (m_at.kind == Kind::Table) {
        key[0] = m_rowid;
    } else {
        key = KeysOf(m_current);
    }
    m_c.BeginWriteGroup();
    try {
        for (size_t b = 0; b < nBase; ++b) {
            std::string sets;
            std::vector<const JetCell*> binds;
            for (size_t i = 0; i < m_columns.size(); ++i) {
                if (m_columns[i].base != int(b) || !dirty[i])
                    continue;
                sets += (binds.empty() ? "" : ", ") + Q(m_columns[i].baseColumn) + " = ?";
                binds.push_back(&values[i]);
            }
            if (binds.empty())
                continue;
            if (key[b] == INT64_MIN)
                ThrowDaoError(daoerr::NotUpdatable);
            WriteContext ctx{WriteContext::Update, m_plan->baseTables[b]};
            Stmt st = m_c.Prepare("UPDATE " + m_plan->BaseTarget(b) + " SET " + sets + " WHERE rowid = ?", Guard::Action, ctx);
            for (size_t k = 0; k < binds.size(); ++k)
                BindCell(st.get(), int(k) + 1, *binds[k]);
            sqlite3_bind_int64(st.get(), int(binds.size()) + 1, key[b]);
            Step(m_c, st.get(), ctx);
            if (sqlite3_changes(m_c.Handle()) == 0)
                ThrowDaoError(daoerr::RecordDeleted);
        }
        m_c.EndWriteGroup();
    } catch (...) {
        m_c.UndoWriteGroup();
        throw;
    }
    m_lastModified = Bookmark();
    ReadCurrentAgain();
    if (m_at.kind == Kind::Table) {
        // A changed key moves the record within the index order.
        Row();
    }
}

void RecordCursor::DeleteCurrent()
{
    EndWalk(); // a row read alongside may be the one written
    CheckTablesWritable();
    Row();
    const size_t nBase = m_plan->baseTables.size();
    int64_t rowid = m_rowid;
    size_t base = 0;
    if (m_at.kind != Kind::Table) {
        const std::vector<int64_t> k = KeysOf(m_current);
        // A joined row is removed from the last table it draws on (the "many" side).
        base = nBase - 1;
        while (base > 0 && k[base] == INT64_MIN)
            --base;
        rowid = k[base];
    }
    WriteContext ctx{WriteContext::Delete, m_plan->baseTables[base]};
    Stmt st = m_c.Prepare("DELETE FROM " + m_plan->BaseTarget(base) + " WHERE rowid = ?", Guard::Action, ctx);
    sqlite3_bind_int64(st.get(), 1, rowid);
    Step(m_c, st.get(), ctx);
    if (sqlite3_changes(m_c.Handle()) == 0)
        ThrowDaoError(daoerr::RecordDeleted);
    if (m_at.kind != Kind::Table)
        m_deleted.insert(m_current);
    m_at.currentDeleted = true;
}

void RecordCursor::Requery()
{
    if (m_at.kind == Kind::Table) {
        m_lastModified.clear();
        TableStep(true, false);
        return;
    }
    StartFill();
    m_lastModified.clear();
    if (!m_appendOnly)
        ReadHead();
    if (m_appendOnly) {
        m_fill.reset();
        m_complete = true;
        m_at.state = State::Eof;
        return;
    }
    First();
}

} // namespace jet
