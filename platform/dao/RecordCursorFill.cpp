// The keyset and the snapshot, filled as moves need them.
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
#include <cstring>
#include <strings.h>
#include <functional>
#include <map>
#include <set>

namespace jet {

void RecordCursor::StartFill()
{
    m_walking = false;
    m_c.AddReader(this);
    m_parked = false;
    m_keys.Reset(m_at.kind == Kind::Dynaset ? m_plan->baseTables.size() : 0);
    m_rows.clear();
    m_appended.Reset(m_plan->baseTables.size());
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
    Stmt keys, rising;
    try {
        const std::vector<std::string> plan = PlanOf(m_c, m_plan->fillSql, bind);
        if (plan.empty() || UsesSort(plan))
            return false; // a sort may order equal keys differently
        const std::string text = m_plan->KeysHead() + m_plan->KeysTail();
        std::string sql = text;
        for (size_t b = 0; b < nBase; ++b) {
            const std::string mark = HintMark(b);
            const std::string& quoted = m_plan->baseAliases[b];
            sql.replace(sql.find(mark), mark.size(), HintFor(plan, quoted.substr(1, quoted.size() - 2)));
        }
        if (PlanOf(m_c, sql, bind) != plan)
            return false;
        keys = m_c.Prepare(sql, Guard::ReadOnly);
        // A walk of the table itself gives its rowids rising. SQLite, left to
        // choose, takes the smallest covering index, often a fraction of the
        // table's pages. Where that index gives the rowids rising as well, it
        // gives the same keys in the same order.
        if (nBase == 1) {
            const std::string& quoted = m_plan->baseAliases[0];
            if (plan.size() == 1 && plan[0] == "SCAN " + quoted.substr(1, quoted.size() - 2) && HeldKeysRise()) {
                std::string free = text;
                const std::string mark = HintMark(0);
                free.erase(free.find(mark), mark.size());
                if (PlanOf(m_c, free, bind) != plan)
                    rising = m_c.Prepare(free, Guard::ReadOnly);
            }
        }
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
    // Read while the fill still stands on its row: one read, so no other
    // connection's write comes between the two. The keys after the last one
    // held go straight into the keyset.
    const int64_t held = m_keys.Rows();
    const std::vector<int64_t> last = m_keys.Row(held - 1);
    bool met = false;
    int rc;
    if (rising) {
        // Given up at the first key not above the one before: the index's
        // order is not the table's, and the table is walked after all.
        sqlite3_stmt* st = rising.get();
        BindFillParams(st);
        int64_t before = 0;
        bool ordered = true, any = false;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(st, 0);
            if (any && id <= before) {
                ordered = false;
                break;
            }
            any = true;
            before = id;
            if (met)
                m_keys.Add(id);
            else
                met = id == last[0];
        }
        if (ordered)
            return EndKeysRead(rc, held, met, rising);
        m_keys.Truncate(held);
        met = false;
        rising.reset();
    }
    sqlite3_stmt* st = keys.get();
    BindFillParams(st);
    const auto key = [st](size_t b) {
        sqlite3_value* v = sqlite3_column_value(st, int(b));
        return sqlite3_value_type(v) == SQLITE_NULL ? INT64_MIN : sqlite3_value_int64(v);
    };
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
    return EndKeysRead(rc, held, met, keys);
}

bool RecordCursor::EndKeysRead(int rc, int64_t held, bool met, Stmt& keys)
{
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

// The one-table keys read so far come in rising order: the fill walked the
// table from its first rowid up.
bool RecordCursor::HeldKeysRise() const
{
    for (int64_t row = 1; row < m_keys.Rows(); ++row)
        if (m_keys.Key(row, 0) <= m_keys.Key(row - 1, 0))
            return false;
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
    return m_appended.Row(id - kAppendBase);
}

// A complete keyset of one table walked from its first record on inside a
// transaction (an export, a copy): the fill statement is read again alongside
// while its rows are the keys held, so each row is read where the walk stands
// instead of being looked up by its key. The transaction keeps what the walk
// reads as current as a lookup; a move elsewhere ends the walk. A walk
// that leaves the first record the set already stood on (an export from the
// current record) starts the same way, the fill passing over that record.
void RecordCursor::FollowWithFill(int64_t id)
{
    if (!m_complete || m_at.kind != Kind::Dynaset || !m_fill || m_plan->baseTables.size() != 1)
        return;
    const bool fromFirst = !m_walking && id == 1 && m_at.state == State::On && m_current == 0;
    const bool next = m_walking ? id == m_fillRowId + 1 : id == 0 || fromFirst;
    if (!next || id >= m_keys.Rows() || m_c.TransactionDepth() == 0) {
        EndWalk();
        return;
    }
    sqlite3_stmt* st = m_fill.get();
    m_walking = true;
    if (fromFirst && (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int64(st, 0) != m_keys.Key(0, 0))) {
        EndWalk();
        return;
    }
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

} // namespace jet
