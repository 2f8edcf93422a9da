// Table-type record sets, Seek and Find.
#include "platform/dao/RecordCursor.h"

#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetCollation.h"

#include <sqlite3.h>

#include <cstring>

namespace jet {
namespace {

// Table and column names cannot be bound as parameters, so they are quoted here before being
// joined into SQL text.
std::string Q(const std::string& utf8) { return JetSqlTranslator::QuoteIdent(utf8); }

} // namespace

std::vector<IndexMeta> RecordCursor::Indexes()
{
    // A record set without a base table name has no indexes to report, so callers get an empty
    // list instead of an error.
    if (m_plan->tableName.IsEmpty())
        return {};
    return m_c.Indexes(m_plan->tableName);
}

void RecordCursor::SetIndex(const CString& name)
{
    if (m_at.kind != Kind::Table)
        ThrowDaoError(daoerr::NotSupportedForType);
    // An empty name is valid: it drops the current index and leaves the rows in rowid order.
    bool found = name.IsEmpty();
    for (const IndexMeta& ix : Indexes())
        if (ix.info.m_strName.CompareNoCase(name) == 0) {
            // Stores the index's own spelling, not the caller's, since the match ignores case.
            m_table->indexName = ix.info.m_strName;
            found = true;
        }
    if (!found)
        ThrowDaoError(3800, CString::FromUtf8("“") + name + CString::FromUtf8("”不是该表中的索引。"));
    if (name.IsEmpty())
        m_table->indexName.Empty();
    // The statements must be rebuilt before First runs, because First has to land on the first row
    // of the new order.
    PrepareOrder();
    First();
}

// Turns the chosen index into column positions and prepares the statements that walk the table in
// that order. The rowid closes each ORDER BY, so rows with equal keys still have one fixed
// sequence. For an index on A and B descending, first uses "A, B DESC, rowid" and last uses the
// exact reverse, "A DESC, B, rowid DESC".
void RecordCursor::PrepareOrder()
{
    TableOrder& t = *m_table;
    // Cached seek statements have the old key columns written into their SQL, so they cannot
    // outlive a change of index.
    t.seeks.clear();
    t.keyColumns.clear();
    t.keyDescending.clear();
    for (const IndexMeta& ix : Indexes()) {
        if (t.indexName.IsEmpty() || ix.info.m_strName.CompareNoCase(t.indexName) != 0)
            continue;
        for (short k = 0; k < ix.info.m_nFields; ++k)
            for (size_t i = 0; i < m_columns.size(); ++i)
                if (m_columns[i].info.m_strName.CompareNoCase(ix.info.m_pFieldInfos[k].m_strName) == 0) {
                    // Holds a position in m_columns, not a field number of the index.
                    // keyDescending is filled in step with it, so both share the same subscript.
                    t.keyColumns.push_back(int(i));
                    t.keyDescending.push_back(ix.info.m_pFieldInfos[k].m_bDescending != FALSE);
                }
    }
    const std::string table = Q(Utf8Of(m_plan->tableName));
    std::string cols = "rowid";
    for (const Column& c : m_columns)
        cols += ", " + Q(c.baseColumn);
    std::string asc, desc, keys, marks;
    bool anyDescending = false;
    for (size_t k = 0; k < t.keyColumns.size(); ++k) {
        const std::string name = Q(m_columns[size_t(t.keyColumns[k])].baseColumn);
        asc += name + (t.keyDescending[k] ? " DESC, " : ", ");
        desc += name + (t.keyDescending[k] ? ", " : " DESC, ");
        keys += name + ", ";
        marks += "?, ";
        anyDescending = anyDescending || t.keyDescending[k];
    }
    const std::string select = "SELECT " + cols + " FROM " + table;
    t.first = m_c.Prepare(select + " ORDER BY " + asc + "rowid LIMIT 1", Guard::ReadOnly);
    t.last = m_c.Prepare(select + " ORDER BY " + desc + "rowid DESC LIMIT 1", Guard::ReadOnly);
    t.byRowid = m_c.Prepare(select + " WHERE rowid = ?1", Guard::ReadOnly);
    t.next.reset();
    t.prev.reset();
    // A row value comparison such as (A, B, rowid) > (?, ?, ?) applies one direction to all its
    // columns. With a descending key next and prev stay empty, and TableStep builds its condition
    // through KeyCondition instead.
    if (!anyDescending) {
        t.next = m_c.Prepare(select + " WHERE (" + keys + "rowid) > (" + marks + "?) ORDER BY " + asc + "rowid LIMIT 1", Guard::ReadOnly);
        t.prev = m_c.Prepare(select + " WHERE (" + keys + "rowid) < (" + marks + "?) ORDER BY " + desc + "rowid DESC LIMIT 1", Guard::ReadOnly);
    }
}

// Expects the column layout shared by the SELECTs here: rowid at 0, then the fields in m_columns
// order from 1.
void RecordCursor::LoadTableRow(sqlite3_stmt* st)
{
    TableOrder& t = *m_table;
    m_rowid = sqlite3_value_int64(sqlite3_column_value(st, 0));
    ReadCells(st, 1, m_row);
    // The key is kept apart from m_row because, together with m_rowid, it marks the place from
    // which TableStep and KeyCondition continue.
    t.keyValues.resize(t.keyColumns.size());
    for (size_t k = 0; k < t.keyColumns.size(); ++k)
        t.keyValues[k] = m_row[size_t(t.keyColumns[k])];
    m_at.state = State::On;
    m_empty = false;
    m_at.rowLoaded = true;
    m_rowGone = false;
    m_at.currentDeleted = false;
}

// Steps st once and makes the row it lands on current; false at the end.
bool RecordCursor::StepToRow(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        LoadTableRow(st);
        // The reset has to follow LoadTableRow, since column values are no longer valid after it.
        // It also ends the read that a LIMIT 1 statement would otherwise hold open.
        sqlite3_reset(st);
        return true;
    }
    // The error code stays available after the reset, so the statement is released first and the
    // failure reported afterwards.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    return false;
}

// Rows after (greater) or before the current one in index order, NULLs first
// as SQLite orders them.
std::string RecordCursor::KeyCondition(bool greater, bool orEqual, std::vector<JetCell>& binds) const
{
    // The condition grows from the inside out, starting with the rowid and wrapping one key column
    // at a time from last to first. With A = 5, B = 7, rowid 3 and greater set, it becomes (A > ?
    // OR (A = ? AND (B > ? OR (B = ? AND rowid > ?)))) with binds 5, 5, 7, 7, 3. orEqual affects
    // the rowid only, and so decides whether the current row itself qualifies.
    const TableOrder& t = *m_table;
    std::string cond = std::string("rowid ") + (greater ? ">" : "<") + (orEqual ? "=" : "") + " ?";
    std::vector<JetCell> tail{JetCell{SQLITE_INTEGER, m_rowid, 0, std::string()}};
    for (size_t k = t.keyColumns.size(); k-- > 0;) {
        const std::string col = Q(m_columns[size_t(t.keyColumns[k])].baseColumn);
        const JetCell& v = t.keyValues[k];
        const bool up = greater != t.keyDescending[k]; // wanted direction in the column's own order
        std::string strict;
        std::vector<JetCell> strictBinds;
        // NULL sorts lowest, so upwards every non-NULL value follows it, and downwards nothing
        // does, hence the constant 0. Neither form has a parameter, so nothing is bound.
        if (v.IsNull()) {
            strict = up ? col + " IS NOT NULL" : "0";
        } else {
            // Going down from a value, NULLs come after all smaller values, and a plain "<" would
            // miss them.
            strict = up ? col + " > ?" : "(" + col + " < ? OR " + col + " IS NULL)";
            strictBinds.push_back(v);
        }
        std::string eq = v.IsNull() ? col + " IS NULL" : col + " = ?";
        // The binds must follow the question marks from left to right: strict part, equality, then
        // everything nested inside.
        std::vector<JetCell> b = strictBinds;
        if (!v.IsNull())
            b.push_back(v);
        b.insert(b.end(), tail.begin(), tail.end());
        cond = "(" + strict + " OR (" + eq + " AND " + cond + "))";
        tail = b;
    }
    binds = tail;
    return cond;
}

bool RecordCursor::TableStep(bool forward, bool fromCurrent)
{
    TableOrder& t = *m_table;
    sqlite3_stmt* st = nullptr;
    // Owns the statement built on the slow path, and must stay in scope until StepToRow has
    // finished with st.
    Stmt generic;
    if (!fromCurrent) {
        st = forward ? t.first.get() : t.last.get();
        sqlite3_reset(st);
    } else {
        // A row value comparison that reaches a NULL yields NULL, not true, so a NULL in the
        // current key rules out the prepared statement.
        bool nullKey = false;
        for (const JetCell& v : t.keyValues)
            nullKey = nullKey || v.IsNull();
        Stmt& fast = forward ? t.next : t.prev;
        if (fast && !nullKey) {
            st = fast.get();
            sqlite3_reset(st);
            int i = 1;
            for (const JetCell& v : t.keyValues)
                BindCell(st, i++, v);
            // After the loop i is the parameter just past the keys, which is the rowid's place.
            sqlite3_bind_int64(st, i, m_rowid);
        } else {
            std::vector<JetCell> binds;
            const std::string cond = KeyCondition(forward, false, binds);
            std::string cols = "rowid";
            for (const Column& c : m_columns)
                cols += ", " + Q(c.baseColumn);
            std::string order;
            // Going backwards flips each column's direction: an ascending key gets DESC, a
            // descending one loses it.
            for (size_t k = 0; k < t.keyColumns.size(); ++k)
                order += Q(m_columns[size_t(t.keyColumns[k])].baseColumn) + ((t.keyDescending[k] != !forward) ? " DESC, " : ", ");
            generic = m_c.Prepare("SELECT " + cols + " FROM " + Q(Utf8Of(m_plan->tableName)) + " WHERE " + cond + " ORDER BY " + order +
                                      (forward ? "rowid" : "rowid DESC") + " LIMIT 1",
                                  Guard::ReadOnly);
            for (size_t i = 0; i < binds.size(); ++i)
                BindCell(generic.get(), int(i) + 1, binds[i]);
            st = generic.get();
        }
    }
    if (StepToRow(st))
        return true;
    m_at.state = forward ? State::Eof : State::Bof;
    // Finding nothing from the first or last statement means the table has no rows. Running off
    // the end from a current row does not.
    m_empty = !fromCurrent;
    return false;
}

// With beforeCurrent set, the result is the zero-based position of the current row in index order:
// on the fourth row it is 3. That needs the key and rowid of a loaded row.
long RecordCursor::TableCount(bool beforeCurrent)
{
    std::string sql = "SELECT count(*) FROM " + Q(Utf8Of(m_plan->tableName));
    std::vector<JetCell> binds;
    if (beforeCurrent)
        sql += " WHERE " + KeyCondition(false, false, binds);
    Stmt st = m_c.Prepare(sql, Guard::ReadOnly);
    for (size_t i = 0; i < binds.size(); ++i)
        BindCell(st.get(), int(i) + 1, binds[i]);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
    return long(sqlite3_column_int64(st.get(), 0));
}

// Compares only the first n key columns but sorts by all of them, then by rowid. With an index on
// A and B and n = 1, "=" gives WHERE A = ? ORDER BY A, B, rowid. The operator goes into the SQL as
// it is, so Seek checks it against its list first.
std::string RecordCursor::SeekSql(const std::string& op, size_t n) const
{
    const TableOrder& t = *m_table;
    std::string lhs, rhs, eq, asc, desc;
    for (size_t k = 0; k < n; ++k) {
        const std::string name = Q(m_columns[size_t(t.keyColumns[k])].baseColumn);
        lhs += (k ? ", " : "") + name;
        rhs += k ? ", ?" : "?";
        eq += (k ? " AND " : "") + name + " = ?";
    }
    for (size_t k = 0; k < t.keyColumns.size(); ++k) {
        const std::string name = Q(m_columns[size_t(t.keyColumns[k])].baseColumn);
        asc += name + ", ";
        desc += name + " DESC, ";
    }
    std::string cols = "rowid";
    for (const Column& c : m_columns)
        cols += ", " + Q(c.baseColumn);
    std::string where, order;
    if (op == "=") {
        where = eq;
        order = asc + "rowid";
    } else if (op == ">=" || op == ">") {
        where = "(" + lhs + ") " + op + " (" + rhs + ")";
        order = asc + "rowid";
    } else {
        where = "(" + lhs + ") " + op + " (" + rhs + ")";
        // For "<" and "<=" the sort is reversed, so that LIMIT 1 picks the nearest row below the
        // key, not the lowest one in the table.
        order = desc + "rowid DESC";
    }
    return "SELECT " + cols + " FROM " + Q(Utf8Of(m_plan->tableName)) + " WHERE " + where + " ORDER BY " + order + " LIMIT 1";
}

bool RecordCursor::Seek(const char* op, const COleVariant* const* keys, size_t count)
{
    if (m_at.kind != Kind::Table)
        ThrowDaoError(daoerr::NotSupportedForType);
    TableOrder& t = *m_table;
    if (t.keyColumns.empty())
        ThrowDaoError(3019, CString::FromUtf8("没有当前索引，操作无效。"));
    // Fewer keys than index columns search on the leading columns, and surplus keys are ignored.
    const size_t n = std::min(count, t.keyColumns.size());
    if (n == 0)
        ThrowDaoError(3001);
    static const char* const kOps[] = {"=", ">=", ">", "<=", "<"};
    int opIndex = -1;
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(op, kOps[i]) == 0)
            opIndex = i;
    // Keys are converted to their column's type before the operator is checked, so a type mismatch
    // is reported ahead of an invalid operator.
    t.seekKeys.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Column& col = m_columns[size_t(t.keyColumns[k])];
        const long rc = VariantToCell(*keys[k], col.info.m_nType, 0, t.seekKeys[k]);
        if (rc == daoerr::TypeMismatch)
            ThrowDaoError(rc);
    }
    if (opIndex < 0)
        ThrowDaoError(3001, CString::FromUtf8("无效的比较运算符。"));
    // One statement is kept per operator and key count: ">=" with two keys gives 1 * 64 + 2 = 66.
    // The numbers stay distinct for up to 64 keys.
    const int cacheKey = opIndex * 64 + int(n);
    auto it = t.seeks.find(cacheKey);
    if (it == t.seeks.end())
        it = t.seeks.emplace(cacheKey, m_c.Prepare(SeekSql(op, n), Guard::ReadOnly)).first;
    sqlite3_stmt* st = it->second.get();
    sqlite3_reset(st);
    for (size_t k = 0; k < n; ++k)
        BindCell(st, int(k) + 1, t.seekKeys[k]);
    // When nothing matches, StepToRow returns false without touching the current row or the state.
    return StepToRow(st);
}

bool RecordCursor::Find(long direction, const CString& criteria)
{
    if (m_at.kind == Kind::Table)
        ThrowDaoError(daoerr::NotSupportedForType);
    // Column names of the criteria become parameters bound to the row's values.
    std::vector<int> used;
    std::vector<std::string> unknown;
    JetSqlTranslator tr;
    tr.SetNameResolver([&](const std::string& qualifier, const std::string& name, std::string& out) {
        const CString field = GbkOf(name), table = GbkOf(qualifier);
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const CDaoFieldInfo& f = m_columns[i].info;
            const bool match = qualifier.empty()
                                   ? f.m_strName.CompareNoCase(field) == 0
                                   : (f.m_strSourceTable.CompareNoCase(table) == 0 && f.m_strSourceField.CompareNoCase(field) == 0) ||
                                         f.m_strName.CompareNoCase(table + "." + field) == 0;
            if (match) {
                // A bound value has no collation of its own: a text field's
                // value compares as its column does.
                const bool text = f.m_nType == dbText || f.m_nType == dbMemo;
                // The parameter number is the column position plus one, so a column named twice in
                // the criteria shares one parameter, and the binding loop below needs no other
                // mapping.
                out = text ? "(?" + std::to_string(i + 1) + " COLLATE " + kTextCollation + ")" : "?" + std::to_string(i + 1);
                used.push_back(int(i));
                return true;
            }
        }
        // Unknown names are collected and reported once translation has ended, so a translation
        // error takes precedence over them.
        unknown.push_back(qualifier.empty() ? name : qualifier + "." + name);
        return false;
    });
    std::vector<SqlToken> tokens;
    try {
        tokens = tr.TranslateExpression(criteria);
    } catch (const TranslateError& e) {
        ThrowDaoError(e.code, e.text);
    }
    if (!unknown.empty())
        ThrowDaoError(3070, CString::FromUtf8("数据库引擎不能识别“") + GbkOf(unknown[0]) + CString::FromUtf8("”是一个有效的字段名或表达式。"));
    // The criteria are evaluated by SQLite on bound values, without reading a table. CASE turns a
    // NULL result into 0, so a comparison with an empty field counts as no match.
    Stmt test = m_c.Prepare("SELECT CASE WHEN (" + JetSqlTranslator::Render(tokens) + ") THEN 1 ELSE 0 END", Guard::ReadOnly);

    const bool forward = direction == AFX_DAO_NEXT || direction == AFX_DAO_FIRST;
    int64_t id;
    if (direction == AFX_DAO_FIRST) {
        id = NextId(-1);
    } else if (direction == AFX_DAO_LAST) {
        FetchAll();
        const int64_t appended = AppendedCount();
        // PrevId starts one past the last row: beyond the appended rows if there are any,
        // otherwise beyond the fetched ones. FetchAll must run first, or Fetched would not yet
        // cover the whole set.
        id = PrevId(appended > 0 ? kAppendBase + appended : Fetched());
    } else if (m_at.state != State::On) {
        // Without a current row, a forward search starts at the first row. A backward one starts
        // from the end at Eof; otherwise id stays -1 and the loop is skipped.
        id = forward ? NextId(-1) : -1;
        if (!forward && m_at.state == State::Eof) {
            FetchAll();
            const int64_t appended = AppendedCount();
            id = PrevId(appended > 0 ? kAppendBase + appended : Fetched());
        }
    } else {
        // The search starts at the neighbour, so the current row is not tested again.
        id = forward ? NextId(m_current) : PrevId(m_current);
    }
    std::vector<JetCell> row;
    while (id >= 0) {
        if (LoadRow(id, row)) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // this comes before each row's values.
            sqlite3_reset(test.get());
            for (int i : used)
                BindCell(test.get(), i + 1, i < int(row.size()) ? row[size_t(i)] : JetCell());
            const int rc = sqlite3_step(test.get());
            if (rc == SQLITE_ROW && sqlite3_column_int(test.get(), 0) == 1) {
                sqlite3_reset(test.get());
                // Rows are tested in a local buffer, and the position moves only on a match.
                SetCurrent(id);
                return true;
            }
            if (rc != SQLITE_ROW)
                m_c.Fail(sqlite3_extended_errcode(m_c.Handle()));
        }
        id = forward ? NextId(id) : PrevId(id);
    }
    return false;
}

} // namespace jet
