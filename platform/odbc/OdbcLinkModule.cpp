/*
 * Implements the SQLite virtual table module behind linked ODBC tables. BestIndex chooses the
 * conditions, order and columns the server can handle and stores them as a Plan under the text it
 * passes on as idxStr; Filter finds that plan, builds and runs the statement, and Next reads each
 * row into the cursor for Column and Rowid. Rowids stand for primary key values, so Update can
 * turn one back into a WHERE clause. Driver calls on a connection are made under its mutex, since
 * links share connections, and exceptions are turned into SQLite error text before they reach
 * SQLite.
 */
#include "platform/odbc/OdbcLinkModule.h"

#include "platform/core/NumberParse.h"
#include "platform/odbc/LinkValue.h"
#include "platform/odbc/OdbcLibrary.h"
#include "platform/odbc/OdbcParam.h"
#include "platform/odbc/OdbcRemoteTable.h"
#include "platform/odbc/SqlText.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// A condition pushed to the server: column (−1 = rowid) and SQLite's operator code.
struct Condition {
    int column;
    unsigned char op;
    bool serverOnly; // SQLite does not check it again
};

struct Plan {
    std::vector<Condition> conditions; // in argv order for those taking a value
    std::vector<std::pair<int, bool>> order; // column, descending
    // Table column numbers in ascending order; result column i + 1 of the statement holds table
    // column selected[i].
    std::vector<int> selected;         // columns fetched
};

// One open link. SQLite sees only the base part, and Vt casts its pointer back to this type.
struct OdbcVtab : sqlite3_vtab {
    sqlite3* db = nullptr;
    CString connect; // as stored, without the password
    std::shared_ptr<OdbcConnection> conn;
    OdbcRemoteTable table;
    std::string sqlName;
    int intKey = -1; // the sole integer key column: rowid = its value
    bool readOnly = false;
    // Keyed by PlanText. Entries are not removed while the link is open, and map nodes do not
    // move, so a cursor may keep a pointer to its plan.
    std::map<std::string, Plan> plans;
    // Rowids of rows keyed otherwise: serialised key ⇄ number.
    std::unordered_map<std::string, sqlite3_int64> rowidOfKey;
    // The key values of rowid r are at index r - 1; it grows together with rowidOfKey.
    std::vector<std::vector<LinkValue>> keyOfRowid;
};

struct OdbcCursor : sqlite3_vtab_cursor {
    // Declared before the statement so that it is destroyed after it: the handle must be freed
    // while its connection still exists.
    std::shared_ptr<OdbcConnection> conn; // the statement's, kept while it lives
    std::unique_ptr<OdbcStatement> st;
    OdbcParams params;
    const Plan* plan = nullptr;
    // Indexed by table column, not by result column; columns that were not fetched are Null.
    std::vector<LinkValue> row;
    bool eof = true;
    sqlite3_int64 rowid = 0;
    // Row counter that serves as the rowid when the table has no primary key.
    sqlite3_int64 ordinal = 0;
};

OdbcVtab* Vt(sqlite3_vtab* v) { return static_cast<OdbcVtab*>(v); }

// The link's connection; a lost one is replaced when no transaction depends on it.
OdbcConnection& Conn(OdbcVtab* vt)
{
    // During a transaction the lost connection is kept, so that later writes fail instead of
    // landing on a new connection outside that transaction. Get supplies the password, which the
    // stored text lacks.
    if (vt->conn->Broken() && !vt->conn->InTransaction())
        vt->conn = OdbcConnection::Get(vt->connect);
    return *vt->conn;
}
OdbcCursor* Cur(sqlite3_vtab_cursor* c) { return static_cast<OdbcCursor*>(c); }

int Fail(sqlite3_vtab* vt, const OdbcError& e)
{
    // SQLite frees zErrMsg itself, so the text must come from its allocator, and an earlier
    // message is freed here first.
    sqlite3_free(vt->zErrMsg);
    vt->zErrMsg = sqlite3_mprintf("%s", e.LinkMessage().c_str());
    // A duplicate key is reported as a constraint failure, so SQLite treats it like a violation in
    // a local table.
    return e.DaoCode() == OdbcCode::DuplicateKey ? SQLITE_CONSTRAINT : SQLITE_ERROR;
}

// Runs a callback, turning thrown errors into SQLite ones.
template <class F>
int Guard(sqlite3_vtab* vt, F f)
{
    // SQLite is C code and cannot pass C++ exceptions through, so callbacks that may throw run
    // inside this function.
    try {
        return f();
    } catch (const OdbcError& e) {
        return Fail(vt, e);
    } catch (const std::exception& e) {
        return Fail(vt, OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8(e.what())));
    }
}

bool IsTextual(int daoType)
{
    return daoType == LinkType::Text || daoType == LinkType::Memo || daoType == LinkType::LongBinary;
}

bool IsIntegral(int daoType)
{
    return daoType == LinkType::Long || daoType == LinkType::Integer || daoType == LinkType::Byte;
}

// ---- reading cells -------------------------------------------------------------

// Digits a double holds for certain.
constexpr int kDoubleDigits = 15;

// Significant digits of a plain decimal text; an exponent counts as too many.
int SignificantDigits(const std::string& t)
{
    // Zero makes ReadNumberText go on to its double conversion.
    if (t.find_first_of("eE") != std::string::npos)
        return 0;
    const size_t first = t.find_first_of("123456789");
    if (first == std::string::npos)
        return 0;
    size_t last = t.find_last_of("123456789");
    int n = 0;
    // Counts from the first to the last nonzero digit, zeros between them included: "-0.01020"
    // gives 3 and "1200" gives 2.
    for (size_t i = first; i <= last; ++i)
        n += t[i] >= '0' && t[i] <= '9';
    return n;
}

LinkValue ReadNumberText(OdbcStatement& st, int n, bool currency)
{
    std::string t;
    if (!st.GetText(n, t))
        return {};
    // Keeps only the characters of a number, so a currency sign or grouping is dropped:
    // "$1,234.50" becomes "1234.50".
    std::string clean;
    for (char c : t)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
            clean += c;
    char* end = nullptr;
    if (!currency) {
        errno = 0;
        long long i = std::strtoll(clean.c_str(), &end, 10);
        // Taken as an integer only when the whole text was consumed and fits 64 bits. "42"
        // qualifies; "42.00" stops at the point and goes on below.
        if (end && *end == '\0' && !clean.empty() && errno != ERANGE)
            return LinkValue::Int(i);
    }
    // Beyond a double's digits the server's own text crosses, exactly.
    if (!currency && SignificantDigits(clean) > kDoubleDigits)
        return LinkValue::Text(std::move(clean));
    double d = TextToDouble(clean.c_str());
    // Currency has four decimals, so the noise of the binary conversion is rounded away: 1.23456
    // becomes 1.2346.
    if (currency)
        d = std::round(d * 10000.0) / 10000.0;
    return LinkValue::Real(d);
}

// n is the position in the result, counted from 1, while col describes the table column found
// there.
LinkValue ReadCell(OdbcStatement& st, int n, const OdbcRemoteColumn& col)
{
    SQLHSTMT h = st.Handle();
    SQLLEN ind = 0;
    switch (col.column.daoType) {
    case LinkType::Boolean: {
        std::string t;
        if (!st.GetText(n, t))
            return {};
        // Drivers spell Booleans differently, so the first character decides: "1", "t" and "Y" are
        // true, as is "-1", while "0", "f", "-0" and empty text are false. True is stored as -1.
        bool on = !t.empty() && (std::strchr("1tTyY", t[0]) || (t[0] == '-' && t.size() > 1 && t[1] != '0'));
        return LinkValue::Int(on ? -1 : 0);
    }
    case LinkType::Byte:
    case LinkType::Integer:
    case LinkType::Long: {
        SQLBIGINT v = 0;
        st.Check(Odbc().SQLGetData(h, SQLUSMALLINT(n), SQL_C_SBIGINT, &v, 0, &ind), "SQLGetData");
        return ind == SQL_NULL_DATA ? LinkValue() : LinkValue::Int(v);
    }
    case LinkType::Single:
    case LinkType::Double: {
        double v = 0;
        st.Check(Odbc().SQLGetData(h, SQLUSMALLINT(n), SQL_C_DOUBLE, &v, 0, &ind), "SQLGetData");
        return ind == SQL_NULL_DATA ? LinkValue() : LinkValue::Real(v);
    }
    case LinkType::Decimal:
        return ReadNumberText(st, n, false);
    case LinkType::Currency:
        return ReadNumberText(st, n, true);
    case LinkType::Date: {
        if (col.sqlType == SQL_TYPE_TIME || col.sqlType == SQL_TIME) {
            SQL_TIME_STRUCT t{};
            st.Check(Odbc().SQLGetData(h, SQLUSMALLINT(n), SQL_C_TYPE_TIME, &t, sizeof t, &ind), "SQLGetData");
            if (ind == SQL_NULL_DATA)
                return {};
            // A time without a date becomes a fraction of a day: 18:00:00 is 64800 / 86400 = 0.75.
            return LinkValue::Real((t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0);
        }
        SQL_TIMESTAMP_STRUCT t{};
        st.Check(Odbc().SQLGetData(h, SQLUSMALLINT(n), SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &ind), "SQLGetData");
        if (ind == SQL_NULL_DATA)
            return {};
        // The fraction field counts billionths of a second.
        return LinkValue::Real(OleDateFromParts(t.year, t.month, t.day, t.hour, t.minute,
                                                t.second + t.fraction / 1e9));
    }
    case LinkType::LongBinary: {
        std::string b;
        return st.GetBinary(n, b) ? LinkValue::Blob(std::move(b)) : LinkValue();
    }
    default: {
        std::string t;
        return st.GetText(n, t) ? LinkValue::Text(std::move(t)) : LinkValue();
    }
    }
}

// Builds a map key in which different key values cannot run together. Each value starts with its
// kind, so integer 1 differs from text "1", and text carries its length, so ("ab", "c") and ("a",
// "bc") differ.
std::string SerialiseKey(const std::vector<LinkValue>& key)
{
    std::string out;
    for (const LinkValue& v : key) {
        out += char('0' + int(v.kind));
        switch (v.kind) {
        case LinkValue::Kind::Integer: out += std::to_string(v.i); break;
        // The raw bytes keep the exact value, which a decimal rendering could round.
        case LinkValue::Kind::Real: out.append(reinterpret_cast<const char*>(&v.r), sizeof v.r); break;
        case LinkValue::Kind::Null: break;
        default: out += std::to_string(v.s.size()) + ":" + v.s; break;
        }
        out += '\x1f';
    }
    return out;
}

// Gives a row its rowid: the key value itself for a sole integer key, otherwise a number
// remembered for the key. The row must hold its key columns, which is why BestIndex selects them
// in every plan.
sqlite3_int64 RowidFor(OdbcVtab* vt, const std::vector<LinkValue>& row)
{
    if (vt->intKey >= 0) {
        const LinkValue& v = row[size_t(vt->intKey)];
        return v.kind == LinkValue::Kind::Integer ? v.i : 0;
    }
    std::vector<LinkValue> key;
    for (int k : vt->table.primaryKey)
        key.push_back(row[size_t(k)]);
    std::string s = SerialiseKey(key);
    // The new number is used only if the key is not in the map yet. The first key gets 1, and
    // reading the same row again returns its old number, so a rowid stays valid while the link is
    // open.
    auto [it, added] = vt->rowidOfKey.emplace(s, sqlite3_int64(vt->keyOfRowid.size() + 1));
    if (added)
        vt->keyOfRowid.push_back(std::move(key));
    return it->second;
}

// ---- SQL text ------------------------------------------------------------------

const char* OperatorText(unsigned char op)
{
    // A null result marks an operator that is not sent to the server; Pushable relies on it.
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ: return " = ?";
    case SQLITE_INDEX_CONSTRAINT_GT: return " > ?";
    case SQLITE_INDEX_CONSTRAINT_GE: return " >= ?";
    case SQLITE_INDEX_CONSTRAINT_LT: return " < ?";
    case SQLITE_INDEX_CONSTRAINT_LE: return " <= ?";
    case SQLITE_INDEX_CONSTRAINT_ISNULL: return " IS NULL";
    case SQLITE_INDEX_CONSTRAINT_ISNOTNULL: return " IS NOT NULL";
    default: return nullptr;
    }
}

bool TakesValue(unsigned char op)
{
    return op != SQLITE_INDEX_CONSTRAINT_ISNULL && op != SQLITE_INDEX_CONSTRAINT_ISNOTNULL;
}

std::string SelectList(const OdbcVtab* vt, const Plan& plan)
{
    std::string out;
    for (int c : plan.selected) {
        if (!out.empty())
            out += ", ";
        out += vt->conn->Quote(vt->table.columns[size_t(c)].nameUtf8);
    }
    return out;
}

std::string OrderClause(const OdbcVtab* vt, const Plan& plan)
{
    std::string out;
    for (auto [c, desc] : plan.order) {
        out += out.empty() ? " ORDER BY " : ", ";
        out += vt->conn->Quote(vt->table.columns[size_t(c)].nameUtf8);
        out += desc ? " DESC" : "";
        // SQLite puts Nulls first; say so where the server could differ.
        if (vt->conn->IsPostgreSql())
            out += desc ? " NULLS LAST" : " NULLS FIRST";
    }
    return out;
}

// The statement a plan sends when every condition binds: shown in query plans.
std::string PlanText(const OdbcVtab* vt, const Plan& plan)
{
    // The text is also the plan's key in the map, so whatever distinguishes two plans has to
    // appear in it. A rowid condition appears here as "rowid"; Filter replaces it with the real
    // key columns.
    std::string sql = "SELECT " + SelectList(vt, plan) + " FROM " + vt->sqlName;
    std::string where;
    for (const Condition& c : plan.conditions) {
        where += where.empty() ? " WHERE " : " AND ";
        where += c.column < 0 ? std::string("rowid") : vt->conn->Quote(vt->table.columns[size_t(c.column)].nameUtf8);
        where += OperatorText(c.op);
    }
    return sql + where + OrderClause(vt, plan);
}

// ---- module callbacks ----------------------------------------------------------

int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** err)
{
    // SQLite passes the module, schema and table names first, so the arguments of the declaration
    // start at argv[3]. The error texts use the "ODBC<code>:" form that ParseLinkMessage reads.
    if (argc < 5) {
        *err = sqlite3_mprintf("ODBC3146:odbc(connect, table) expected");
        return SQLITE_ERROR;
    }
    try {
        auto vt = std::make_unique<OdbcVtab>();
        // Clears only SQLite's base part; the C++ members have already been constructed.
        std::memset(static_cast<sqlite3_vtab*>(vt.get()), 0, sizeof(sqlite3_vtab));
        vt->db = db;
        vt->connect = CString::FromUtf8(SqlUnquoted(argv[3]));
        vt->conn = OdbcConnection::Get(vt->connect);
        vt->table = OdbcRemoteTable::Describe(*vt->conn, SqlUnquoted(argv[4]));
        vt->sqlName = vt->table.SqlName(*vt->conn);
        vt->readOnly = argc > 5 && SqlUnquoted(argv[5]) == "readonly";
        if (vt->table.primaryKey.size() == 1) {
            const LinkColumn& key = vt->table.columns[size_t(vt->table.primaryKey[0])].column;
            // The key can be the rowid when it is a whole number of at most 19 digits, the length
            // of the largest 64-bit integer. Other keys are numbered by RowidFor.
            if (IsIntegral(key.daoType) || (key.daoType == LinkType::Decimal && key.scale == 0 && key.precision <= 19))
                vt->intKey = vt->table.primaryKey[0];
        }
        // Declares the columns in the order of table.columns, so the column numbers SQLite uses
        // later index that vector directly.
        std::string decl = "CREATE TABLE x(";
        for (size_t i = 0; i < vt->table.columns.size(); ++i) {
            const auto& c = vt->table.columns[i];
            decl += (i ? ", " : "") + SqlQuoted(c.nameUtf8, '"') + " " + c.column.DeclaredType();
            if (c.column.required)
                decl += " NOT NULL";
        }
        decl += ")";
        if (sqlite3_declare_vtab(db, decl.c_str()) != SQLITE_OK) {
            *err = sqlite3_mprintf("ODBC3146:%s", sqlite3_errmsg(db));
            return SQLITE_ERROR;
        }
        *out = vt.release();
        return SQLITE_OK;
    } catch (const OdbcError& e) {
        *err = sqlite3_mprintf("%s", e.LinkMessage().c_str());
        return SQLITE_ERROR;
    }
}

int Disconnect(sqlite3_vtab* v)
{
    // Gives up the link's reference to the connection; the pool or other links may still hold
    // theirs.
    delete Vt(v);
    return SQLITE_OK;
}

bool Pushable(const OdbcVtab* vt, int column, unsigned char op)
{
    if (!OperatorText(op))
        return false;
    // A rowid means something to the server only through the key values behind it, and numbers
    // given out by RowidFor follow no server order, so ranges stay local.
    if (column < 0) // rowid: equality on a keyed table only
        return op == SQLITE_INDEX_CONSTRAINT_EQ && !vt->table.primaryKey.empty();
    int type = vt->table.columns[size_t(column)].column.daoType;
    // Null tests compare no values, so they are pushed for every column type.
    if (!TakesValue(op))
        return true;
    if (type == LinkType::LongBinary || type == LinkType::Memo)
        return false;
    // Text orders by the server's collation, not ours: only equality goes down.
    if (type == LinkType::Text)
        return op == SQLITE_INDEX_CONSTRAINT_EQ;
    return true;
}

// Order the server can give exactly as SQLite would: no text (collations differ),
// no Booleans (−1 sorts before 0), Nulls placed explicitly or impossible.
bool OrderPushable(const OdbcVtab* vt, const sqlite3_index_info* info)
{
    // The answer covers the whole ORDER BY: one unsuitable term leaves all the sorting to SQLite,
    // because orderByConsumed cannot be set for a part.
    if (info->nOrderBy == 0)
        return false;
    for (int i = 0; i < info->nOrderBy; ++i) {
        int c = info->aOrderBy[i].iColumn;
        if (c < 0)
            return false;
        const LinkColumn& col = vt->table.columns[size_t(c)].column;
        if (IsTextual(col.daoType) || col.daoType == LinkType::Boolean)
            return false;
        // Without an explicit NULLS clause, which is written for PostgreSQL only, the place of
        // Nulls depends on the server, so the column must be one that holds none.
        if (!col.required && !vt->conn->IsPostgreSql())
            return false;
    }
    return true;
}

// Called while SQLite prepares a statement, possibly several times with different usable
// constraints. It sends nothing to the server: it records a plan and returns an estimate for
// SQLite to compare.
int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info)
{
    OdbcVtab* vt = Vt(v);
    Plan plan;
    double cost = 1e6, rows = 1e6;
    bool unique = false;
    int argv = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        // An unusable constraint depends on a table that comes later in the join order, so its
        // value is not known yet.
        if (!c.usable || !Pushable(vt, c.iColumn, c.op))
            continue;
        // A comparison under a collation of our own (case folded, GBK order) stays local.
        const char* coll = sqlite3_vtab_collation(info, i);
        if (c.iColumn >= 0 && IsTextual(vt->table.columns[size_t(c.iColumn)].column.daoType) && coll &&
            sqlite3_stricmp(coll, "BINARY") != 0)
            continue;
        // SQLite checks again, except text equality: the server's reading rules there
        // (a CHAR column compares equal without its padding, which it returns).
        bool serverOnly = c.iColumn >= 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ &&
                          vt->table.columns[size_t(c.iColumn)].column.daoType == LinkType::Text;
        plan.conditions.push_back({c.iColumn, c.op, serverOnly});
        // argvIndex counts from 1 and skips the Null tests: for a = ?, b IS NULL, c > ? the values
        // arrive as argument 1 and 2. Filter walks the conditions in the same order.
        if (TakesValue(c.op))
            info->aConstraintUsage[i].argvIndex = ++argv;
        info->aConstraintUsage[i].omit = serverOnly;
        // Equality on one column of a composite key does not make a row unique, so the key must
        // have a single column.
        bool keyEq = c.op == SQLITE_INDEX_CONSTRAINT_EQ &&
                     (c.iColumn < 0 || (vt->table.primaryKey.size() == 1 && vt->table.primaryKey[0] == c.iColumn));
        if (keyEq)
            unique = true;
        // Rough guesses from a million rows: an equality and a range together leave 1e6 / 20 / 3,
        // about 16667.
        cost /= c.op == SQLITE_INDEX_CONSTRAINT_EQ ? 20 : 3;
        rows /= c.op == SQLITE_INDEX_CONSTRAINT_EQ ? 20 : 3;
    }
    if (unique) {
        cost = 10;
        rows = 1;
        info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
    }
    if (OrderPushable(vt, info)) {
        for (int i = 0; i < info->nOrderBy; ++i)
            plan.order.emplace_back(info->aOrderBy[i].iColumn, info->aOrderBy[i].desc != 0);
        // Tells SQLite not to sort again, so the ORDER BY sent must match its own order exactly.
        info->orderByConsumed = 1;
    }
    // Fetch only the columns the statement reads, plus the key behind the rowid.
    int n = int(vt->table.columns.size());
    std::vector<bool> want(size_t(n), false);
    // colUsed has 64 bits, and the highest stands for every column from number 63 on. If column 70
    // is read, bit 63 is set and all columns from 63 up are fetched.
    for (int c = 0; c < n; ++c)
        want[size_t(c)] = (info->colUsed & (sqlite3_uint64(1) << std::min(c, 63))) != 0;
    for (int k : vt->table.primaryKey)
        want[size_t(k)] = true;
    for (int c = 0; c < n; ++c)
        if (want[size_t(c)])
            plan.selected.push_back(c);
    // A statement such as COUNT(*) on a table without a key reads no column, but the SELECT list
    // cannot be empty.
    if (plan.selected.empty())
        plan.selected.push_back(0);
    std::string text = PlanText(vt, plan);
    // An existing plan with the same text is kept, not replaced, because cursors may point to it.
    vt->plans.emplace(text, std::move(plan));
    // SQLite frees this string, as the flag below asks, so it comes from its allocator.
    info->idxStr = sqlite3_mprintf("%s", text.c_str());
    info->needToFreeIdxStr = 1;
    info->estimatedCost = cost;
    info->estimatedRows = sqlite3_int64(rows);
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    // Nothing is sent to the server until Filter. SQLite fills in the base part of the cursor.
    auto* c = new OdbcCursor();
    *out = c;
    return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cur)
{
    OdbcCursor* c = Cur(cur);
    if (c->st) {
        // Freeing the handle is a driver call, so it takes the mutex. The lock ends before the
        // cursor is deleted, since that may release the last reference to the connection owning
        // the mutex.
        std::lock_guard lock(c->conn->Mutex());
        c->st.reset();
    }
    delete c;
    return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cur)
{
    OdbcCursor* c = Cur(cur);
    OdbcVtab* vt = Vt(cur->pVtab);
    return Guard(cur->pVtab, [&] {
        std::lock_guard lock(c->conn->Mutex());
        SQLRETURN rc = Odbc().SQLFetch(c->st->Handle());
        if (rc == SQL_NO_DATA) {
            c->eof = true;
            // Frees the server's cursor as soon as the rows run out; the handle stays for another
            // Filter.
            c->st->Close();
            return SQLITE_OK;
        }
        c->st->Check(rc, "SQLFetch");
        const Plan& plan = *c->plan;
        // Starts again from Nulls so that no value of the previous row remains.
        c->row.assign(vt->table.columns.size(), LinkValue());
        // Cells are read from left to right, because many drivers allow SQLGetData only in
        // ascending column order.
        for (size_t i = 0; i < plan.selected.size(); ++i) {
            int col = plan.selected[i];
            c->row[size_t(col)] = ReadCell(*c->st, int(i) + 1, vt->table.columns[size_t(col)]);
        }
        // Without a primary key the rowid is just the row's position in this scan and cannot be
        // used to find the row again.
        c->rowid = vt->table.primaryKey.empty() ? ++c->ordinal : RowidFor(vt, c->row);
        return SQLITE_OK;
    });
}

// Appends the conditions of a rowid: the key values behind it.
bool KeyConditions(OdbcVtab* vt, sqlite3_value* v, std::string& where, OdbcParams& params)
{
    // Text that reads as an integer, such as '5', is accepted. Anything else cannot be a rowid,
    // and false tells the caller that no row matches.
    if (sqlite3_value_numeric_type(v) != SQLITE_INTEGER)
        return false;
    sqlite3_int64 id = sqlite3_value_int64(v);
    std::vector<LinkValue> key;
    if (vt->intKey >= 0) {
        key.push_back(LinkValue::Int(id));
    } else {
        // Only numbers already given out by RowidFor have a key behind them.
        if (id < 1 || size_t(id) > vt->keyOfRowid.size())
            return false;
        key = vt->keyOfRowid[size_t(id - 1)];
    }
    for (size_t i = 0; i < key.size(); ++i) {
        const auto& col = vt->table.columns[size_t(vt->table.primaryKey[i])];
        where += where.empty() ? " WHERE " : " AND ";
        where += vt->conn->Quote(col.nameUtf8);
        // A comparison "= NULL" would match no row, so a Null key part needs its own test and
        // takes no parameter.
        if (key[i].kind == LinkValue::Kind::Null) {
            where += " IS NULL";
            continue;
        }
        params.push_back(OdbcParam::ForKey(col.column, key[i]));
        where += " = ?";
    }
    return true;
}

// Starts or restarts a scan, once per outer row in a join. It turns the plan and the argument
// values into a statement, runs it and moves to the first row.
int Filter(sqlite3_vtab_cursor* cur, int, const char* idxStr, int argc, sqlite3_value** argv)
{
    OdbcCursor* c = Cur(cur);
    OdbcVtab* vt = Vt(cur->pVtab);
    return Guard(cur->pVtab, [&] {
        OdbcConnection& conn = Conn(vt);
        // Conn may have replaced a lost connection. The old statement belongs to the old one, so
        // it is freed under that one's mutex before the reference is changed.
        if (c->conn.get() != &conn) {
            if (c->st) {
                std::lock_guard old(c->conn->Mutex());
                c->st.reset();
            }
            c->conn = vt->conn;
        }
        std::lock_guard lock(conn.Mutex());
        auto it = vt->plans.find(idxStr ? idxStr : "");
        if (it == vt->plans.end())
            throw OdbcError(OdbcCode::OdbcCallFailed, "unknown plan");
        c->plan = &it->second;
        c->params.clear();
        c->ordinal = 0;
        c->eof = false;
        std::string where;
        int arg = 0;
        for (const Condition& cond : c->plan->conditions) {
            // Takes the next argument only for operators with a value, in step with the numbering
            // made by BestIndex.
            sqlite3_value* v = TakesValue(cond.op) && arg < argc ? argv[arg++] : nullptr;
            if (v && sqlite3_value_type(v) == SQLITE_NULL) {
                c->eof = true; // a comparison with Null holds for no row
                return SQLITE_OK;
            }
            if (cond.column < 0) {
                // A rowid that no key stands behind matches nothing, so the query is not sent at
                // all.
                if (!KeyConditions(vt, v, where, c->params)) {
                    c->eof = true;
                    return SQLITE_OK;
                }
                continue;
            }
            const auto& col = vt->table.columns[size_t(cond.column)];
            std::optional<OdbcParam> p;
            // No parameter means the value cannot be expressed for this column. Leaving the
            // condition out only returns more rows, which SQLite then filters; a serverOnly
            // condition has no such second check, so the result is empty instead.
            if (v && !(p = OdbcParam::ForCompare(col.column, v))) {
                if (cond.serverOnly) { // a blob never equals text
                    c->eof = true;
                    return SQLITE_OK;
                }
                continue; // stays with SQLite's own check
            }
            where += where.empty() ? " WHERE " : " AND ";
            where += vt->conn->Quote(col.nameUtf8) + OperatorText(cond.op);
            if (p)
                c->params.push_back(*p);
        }
        // Built again, not taken from the plan's text, because conditions may have been dropped
        // and a rowid expanded into key columns.
        std::string sql = "SELECT " + SelectList(vt, *c->plan) + " FROM " + vt->sqlName + where + OrderClause(vt, *c->plan);
        if (!c->st)
            c->st = std::make_unique<OdbcStatement>(conn);
        else
            c->st->Close();
        SQLHSTMT h = c->st->Handle();
        c->st->Check(Odbc().SQLPrepare(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS), "SQLPrepare");
        SQLUSMALLINT n = 0;
        // Binding waits until the list is complete: ODBC keeps the addresses of bound values until
        // SQLExecute, and a growing vector would move them.
        for (OdbcParam& p : c->params)
            c->st->Check(p.Bind(h, ++n), "SQLBindParameter");
        c->st->Check(Odbc().SQLExecute(h), "SQLExecute");
        // With the query running and eof still false, Next is called after the lock is released to
        // fetch the first row; the early exits above set eof and skip it.
        return SQLITE_OK;
    }) == SQLITE_OK ? (c->eof ? SQLITE_OK : Next(cur)) : SQLITE_ERROR;
}

int Eof(sqlite3_vtab_cursor* cur)
{
    return Cur(cur)->eof;
}

int Column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int n)
{
    OdbcCursor* c = Cur(cur);
    // Columns an UPDATE does not set go unwritten: the server keeps whatever another
    // user stored there meanwhile.
    if (sqlite3_vtab_nochange(ctx))
        return SQLITE_OK;
    c->row[size_t(n)].Result(ctx);
    return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out)
{
    *out = Cur(cur)->rowid;
    return SQLITE_OK;
}

// Runs one write, inside a server savepoint when the caller holds a transaction open,
// so a failed write leaves it usable (the caller may fix the row and retry). A lone
// statement needs none: its failure rolls the whole server transaction back.
void Write(OdbcVtab* vt, const std::string& sql, OdbcParams& params, sqlite3_int64* rowid, bool returnsKey)
{
    OdbcConnection& conn = *vt->conn;
    bool guard = conn.InTransaction() && conn.HasSavepoints() && !sqlite3_get_autocommit(vt->db);
    if (guard)
        conn.ExecDirect("SAVEPOINT orvane_write");
    // The statement lives inside this block, so its handle is freed before the savepoint is rolled
    // back or released.
    try {
        OdbcStatement st(conn);
        SQLHSTMT h = st.Handle();
        st.Check(Odbc().SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS), "SQLPrepare");
        SQLUSMALLINT n = 0;
        for (OdbcParam& p : params)
            st.Check(p.Bind(h, ++n), "SQLBindParameter");
        SQLRETURN rc = Odbc().SQLExecute(h);
        // A write that matches no row, for example one already deleted by another user, is not an
        // error.
        if (rc != SQL_NO_DATA)
            st.Check(rc, "SQLExecute");
        // Reads the key that INSERT … RETURNING sends back. If none can be read, the rowid set by
        // the caller stays.
        if (returnsKey && rowid && SQL_SUCCEEDED(Odbc().SQLFetch(h))) {
            SQLBIGINT v = 0;
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(Odbc().SQLGetData(h, 1, SQL_C_SBIGINT, &v, 0, &ind)) && ind != SQL_NULL_DATA)
                *rowid = v;
        }
    } catch (...) {
        // Undoes this write alone; the earlier work of the transaction remains, and the driver's
        // error goes on to the caller.
        if (guard)
            conn.ExecDirect("ROLLBACK TO SAVEPOINT orvane_write");
        throw;
    }
    if (guard)
        conn.ExecDirect("RELEASE SAVEPOINT orvane_write");
}

// Handles all three kinds of write. One argument is a DELETE; otherwise argv[0] is the old rowid
// (Null for an INSERT), argv[1] the new one, and column i is at argv[i + 2].
int Update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* rowid)
{
    OdbcVtab* vt = Vt(v);
    return Guard(v, [&] {
        if (vt->readOnly)
            throw OdbcError(OdbcCode::ReadOnly, CString::FromUtf8("不能更新。数据库或对象为只读"));
        // Without a key no WHERE clause could pick out a single row.
        if (vt->table.primaryKey.empty())
            throw OdbcError(OdbcCode::ReadOnly, CString::FromUtf8("不能更新。数据库或对象为只读（链接表没有主键）"));
        OdbcConnection& conn = Conn(vt);
        std::lock_guard lock(conn.Mutex());
        OdbcParams params;
        const auto& cols = vt->table.columns;
        if (argc == 1) { // DELETE
            std::string where;
            // The rowid has no key behind it, so there is no row to delete.
            if (!KeyConditions(vt, argv[0], where, params))
                return SQLITE_OK;
            Write(vt, "DELETE FROM " + vt->sqlName + where, params, nullptr, false);
            return SQLITE_OK;
        }
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { // INSERT
            std::string names, marks;
            for (size_t i = 0; i < cols.size(); ++i) {
                sqlite3_value* val = argv[i + 2];
                if (vt->intKey == int(i) && sqlite3_value_type(val) == SQLITE_NULL && sqlite3_value_type(argv[1]) != SQLITE_NULL)
                    val = argv[1]; // INSERT … (rowid) VALUES: the rowid is the key
                if (sqlite3_value_type(val) == SQLITE_NULL)
                    continue; // the server's default (serial keys) applies
                names += (names.empty() ? "" : ", ") + conn.Quote(cols[i].nameUtf8);
                marks += marks.empty() ? "?" : ", ?";
                params.push_back(OdbcParam::ForWrite(cols[i].column, val));
            }
            // Names and marks grow together with params, giving for example (a, b) VALUES (?, ?).
            // With every column Null, the row consists of defaults only.
            std::string sql = "INSERT INTO " + vt->sqlName +
                              (names.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
            // PostgreSQL can return a key generated by the server in the same statement; elsewhere
            // the rowid is the key given by the caller, or 0.
            bool returning = vt->intKey >= 0 && conn.IsPostgreSql();
            if (returning)
                sql += " RETURNING " + conn.Quote(cols[size_t(vt->intKey)].nameUtf8);
            *rowid = 0;
            if (vt->intKey >= 0) {
                sqlite3_value* key = argv[size_t(vt->intKey) + 2];
                if (sqlite3_value_type(key) == SQLITE_NULL)
                    key = argv[1];
                if (sqlite3_value_numeric_type(key) == SQLITE_INTEGER)
                    *rowid = sqlite3_value_int64(key);
            }
            Write(vt, sql, params, rowid, returning);
            // The row's number comes from the values just written; RowidFor looks only at the key
            // columns.
            if (vt->intKey < 0) {
                std::vector<LinkValue> row(cols.size());
                for (size_t i = 0; i < cols.size(); ++i) {
                    sqlite3_value* val = argv[i + 2];
                    switch (sqlite3_value_type(val)) {
                    case SQLITE_INTEGER: row[i] = LinkValue::Int(sqlite3_value_int64(val)); break;
                    case SQLITE_FLOAT: row[i] = LinkValue::Real(sqlite3_value_double(val)); break;
                    case SQLITE_TEXT: row[i] = LinkValue::Text(reinterpret_cast<const char*>(sqlite3_value_text(val))); break;
                    default: break;
                    }
                }
                *rowid = RowidFor(vt, row);
            }
            return SQLITE_OK;
        }
        // UPDATE: only the columns given a value; the old rowid locates the row.
        std::string set;
        for (size_t i = 0; i < cols.size(); ++i) {
            sqlite3_value* val = argv[i + 2];
            // True for the columns where Column returned without a value because the UPDATE does
            // not set them.
            if (sqlite3_value_nochange(val))
                continue;
            set += (set.empty() ? " SET " : ", ") + conn.Quote(cols[i].nameUtf8) + " = ?";
            // The new values go in before the key values that KeyConditions appends, matching the
            // order of the marks: SET a = ? WHERE id = ?.
            params.push_back(OdbcParam::ForWrite(cols[i].column, val));
        }
        if (set.empty())
            return SQLITE_OK;
        std::string where;
        if (!KeyConditions(vt, argv[0], where, params))
            return SQLITE_OK;
        Write(vt, "UPDATE " + vt->sqlName + set + where, params, nullptr, false);
        return SQLITE_OK;
    });
}

// The member function is a template argument, so each use yields a plain function with the
// signature SQLite's callback table expects.
template <void (OdbcConnection::*F)()>
int Transaction(sqlite3_vtab* v)
{
    return Guard(v, [&] {
        (Conn(Vt(v)).*F)();
        return SQLITE_OK;
    });
}

template <void (OdbcConnection::*F)(int)>
int SavepointCall(sqlite3_vtab* v, int level)
{
    // Uses the link's current connection without Conn, because the savepoints belong to the
    // transaction begun on it.
    return Guard(v, [&] {
        (Vt(v)->conn.get()->*F)(level);
        return SQLITE_OK;
    });
}

int Rename(sqlite3_vtab*, const char*)
{
    // Only the local name changes; the statements use sqlName, the server's own.
    return SQLITE_OK;
}

} // namespace

const sqlite3_module& OdbcLinkModule()
{
    // Version 2 is what makes SQLite call the savepoint functions. Creating a link and opening an
    // existing one do the same work, so Connect fills both places.
    static const sqlite3_module module = {
        /* iVersion */ 2,
        Connect,
        Connect,
        BestIndex,
        Disconnect,
        Disconnect, // dropping a link never drops the server's table
        Open,
        Close,
        Filter,
        Next,
        Eof,
        Column,
        Rowid,
        Update,
        Transaction<&OdbcConnection::Begin>,
        // The server commits in SQLite's first phase: a refusal there (a deferred
        // constraint, a lost connection) still rolls the whole transaction back.
        Transaction<&OdbcConnection::Commit>,
        Transaction<&OdbcConnection::Commit>, // nothing left by then
        Transaction<&OdbcConnection::Rollback>,
        nullptr, // xFindFunction
        Rename,
        SavepointCall<&OdbcConnection::Savepoint>,
        SavepointCall<&OdbcConnection::Release>,
        SavepointCall<&OdbcConnection::RollbackTo>,
        nullptr, // xShadowName (version 3)
        nullptr, // xIntegrity (version 4)
    };
    return module;
}
