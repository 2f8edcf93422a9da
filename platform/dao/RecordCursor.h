// The rows behind a record set and the position in them.
//  - table type: the rows of one table in the order of its current index; every
//    move is one indexed lookup from the current key, so moves and Seek cost
//    the same anywhere in a large table.
//  - dynaset: a keyset of the base tables' rowids, filled lazily as moves need
//    it; rows are read again by rowid when visited (a row gone reads as 3167);
//    added rows go to the end; joins keep one rowid per base table. A long
//    read (MoveLast) of one table goes on with its rowids alone.
//  - snapshot: copies of the rows, filled lazily; read-only.
#pragma once

#include "platform/dao/DaoInfos.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/JetValue.h"
#include "platform/dao/KeySet.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace jet {

struct Column {
    CDaoFieldInfo info;
    int base = -1;          // base table the column writes to; -1 = computed
    std::string baseColumn; // UTF-8
};

// A statement's columns as described, kept for the sets opened on it, with
// their field types apart (every field read asks for one).
struct KeptColumns {
    explicit KeptColumns(std::vector<Column> described);
    std::vector<Column> columns;
    std::vector<short> types;
};

// A record set's columns: shared with the statement's kept description until
// the set types a column for itself (most never do), so that an opening
// copies no column and makes no type array.
class ColumnList {
public:
    ColumnList() = default;
    ColumnList(const ColumnList&) = delete; // its types may point into itself
    ColumnList& operator=(const ColumnList&) = delete;
    const std::vector<Column>& All() const { return m_shared ? m_shared->columns : m_own; }
    size_t size() const { return All().size(); }
    const Column& operator[](size_t i) const { return All()[i]; }
    std::vector<Column>::const_iterator begin() const { return All().begin(); }
    std::vector<Column>::const_iterator end() const { return All().end(); }
    // A column's field type; kNoColumn past the last one. Every field read
    // asks: the types are kept in an array of their own (the shared one's,
    // or made again after any change to the set's own columns).
    static constexpr short kNoColumn = -1;
    short TypeOf(size_t column) const { return column < m_typeCount ? m_types[column] : TypeAfterChange(column); }
    // The same without making the types again: 0 (unknown) while they wait.
    short KeptTypeOf(size_t column) const { return column < m_typeCount ? m_types[column] : 0; }
    void Share(std::shared_ptr<const KeptColumns> kept)
    {
        m_shared = std::move(kept);
        m_own.clear();
        m_types = m_shared->types.data();
        m_typeCount = m_shared->types.size();
    }
    // The set's own columns, copied from the shared ones on the first change;
    // changed before the next TypeOf.
    std::vector<Column>& Edit()
    {
        if (m_shared) {
            m_own = m_shared->columns;
            m_shared.reset();
        }
        m_typeCount = 0;
        return m_own;
    }
    // Own columns to be described anew.
    std::vector<Column>& Fresh()
    {
        m_shared.reset();
        m_own.clear();
        m_typeCount = 0;
        return m_own;
    }

private:
    short TypeAfterChange(size_t column) const;

    std::shared_ptr<const KeptColumns> m_shared;
    std::vector<Column> m_own;
    // The types while m_typeCount is the number of columns; 0 once they change.
    mutable const short* m_types = nullptr;
    mutable size_t m_typeCount = 0;
    mutable std::vector<short> m_ownTypes;
};

// The record being added or edited; kept after a failed Update.
struct EditBuffer {
    std::vector<JetCell> values;
    // Non-zero for a field set since the edit began: bytes rather than bits,
    // as they are set and read for every field of every record added.
    std::vector<char> dirty;
    // A value set is converted here first, so that a refused one leaves the
    // field as it was; swapped in, the two cells keep their text buffers.
    JetCell spare;
};

enum class CursorKind : uint8_t { Table, Dynaset, Snapshot };

// A SELECT's clauses as runs of tokens (the plan's texts are built from them).
struct SelectRuns;

// What opening a statement works out before it runs: kept per statement text
// with the catalog cache, so a statement opened again is not worked out again.
struct CursorPlan {
    CursorKind kind = CursorKind::Snapshot;
    size_t parameters = 0; // the statement's parameters, declared and implicit
    std::string fillSql;
    // A keyset's statement that reads one row by its keys, and the one that
    // reads the keys alone (its head marks where each table's index hint
    // goes; no such statement under a LIMIT): made from the fill statement's
    // text when first asked, as most sets never read by either. Empty for
    // other sets.
    const std::string& RowSql() const;
    const std::string& KeysHead() const;
    const std::string& KeysTail() const;
    // Where a keyset's fill statement has its select list, its FROM clause
    // and the clauses after it, and where a table's index hint goes in the
    // FROM clause (after its name or alias); the keys' parameters follow the
    // first `keyParamsAfter`.
    struct FillParts {
        size_t columns = 0, from = 0, clauses = 0;
        std::vector<size_t> hintAt;
        size_t keyParamsAfter = 0;
        bool keysOnly = false;
    } fillParts;
    // A sorted one-table keyset whose sort reads every row: its first rows
    // come from this limited statement while the full sort waits.
    std::string headSql;
    std::string describeKey;  // the select list and FROM clause
    std::string starOfSource; // "SELECT * FROM x": x
    std::vector<std::string> baseTables;  // UTF-8
    std::vector<std::string> baseAliases; // UTF-8, quoted
    // Per base table of another database: its schema and its source
    // (ExternalTableRef); both empty for this file's own tables, and no
    // places at all while every table is this file's own.
    std::vector<std::string> baseSchemas, baseSources;
    // The base table as a write names it, with its schema when it has one.
    std::string BaseTarget(size_t b) const;
    CString tableName;
    CString readOnlyReason; // why a set of writable tables cannot write
    std::vector<JetCell> literals;
    std::vector<short> columnTypes;
    short transformType = 0;
    size_t pivotColumns = 0;
    bool keep = false; // not a cross tab (its columns follow the data)
    mutable JetConnection::Description columns; // once described

private:
    void MakeKeyTexts() const;
    mutable bool m_keyTextsMade = false;
    mutable std::string m_rowSql, m_keysHead, m_keysTail;
};

class RecordCursor final : public OpenReader {
public:
    using Kind = CursorKind;

    static std::unique_ptr<RecordCursor> OpenTable(JetConnection& c, const CString& table, bool readOnly);
    static std::unique_ptr<RecordCursor> OpenStatement(JetConnection& c, const CString& jetSql, Kind wanted, bool readOnly,
                                                       bool appendOnly, const std::vector<COleVariant>& params);
    // What opening the translated statement works out.
    static CursorPlan MakePlan(JetConnection& c, Translation& t, Kind wanted, const std::vector<COleVariant>& params);
    // The keyset plan MakePlan gives the simplest SELECT of one table
    // (JetSqlTranslator::ScanPlainSelect), made in one pass over its text;
    // false, with `p` unusable, for any other statement.
    static bool PlanPlainSelect(JetConnection& c, const CString& jetSql, CursorPlan& p);
    // `asLastChecked`, when given: the table's writability may be taken as
    // the catalog last said, and is then set; the set opened on the plan
    // must then check the catalog unchanged.
    static bool PlanPlainSelect(JetConnection& c, const CString& jetSql, const PlainSelectScan& scan, CursorPlan& p,
                                bool* asLastChecked = nullptr);
    ~RecordCursor();
    void Park() override;

    Kind GetKind() const { return m_at.kind; }
    bool Updatable() const { return m_updatable; }
    const CString& ReadOnlyReason() const { return m_readOnlyReason; }
    const std::vector<Column>& Columns() const { return m_columns.All(); }
    short ColumnType(size_t column) const { return m_columns.TypeOf(column); }
    short KeptColumnType(size_t column) const { return m_columns.KeptTypeOf(column); }
    const CString& TableName() const { return m_plan->tableName; }

    void First();
    void Last();
    void Next();
    void Prev();
    void MoveBy(long rows);
    // An empty set is at both ends.
    bool Bof() const { return m_at.state == State::Bof || (m_at.state == State::Eof && m_empty); }
    bool Eof() const { return m_at.state == State::Eof || (m_at.state == State::Bof && m_empty); }
    bool CurrentDeleted() const;
    long Count();
    // Makes the set hold at least `atLeast` records (or all it has) without
    // moving, and answers how many it holds (kAllRecords: all, the quick way);
    // Complete() once it holds all.
    static constexpr long kAllRecords = INT32_MAX;
    long KnownCount(long atLeast);
    bool Complete() const { return m_at.kind == Kind::Table || m_complete; }
    long Position();
    void SetPosition(long position);

    std::string Bookmark() const;
    void GoTo(const std::string& bookmark);
    const std::string& LastModified() const { return m_lastModified; }

    // The current row (3021 without one, 3167 when it is gone).
    const std::vector<JetCell>& Row();
    // The current row as the file holds it now, not as first read: another
    // connection's commit since then shows. A row read before and deleted
    // since keeps what was read: the write that follows reports it.
    const std::vector<JetCell>& StoredRow();
    // One value of the current row as a variant of its field's type, when
    // the fill statement does not stand on it (FillRow gives null, or the
    // field's type is unknown): the caller reads the fill's row in place.
    void ValueOffFill(size_t column, COleVariant& out);
    // The fill statement while the current row is the one it stands on, its
    // fields from column `first` on; null when the row is read another way.
    sqlite3_stmt* FillRow(int& first) const
    {
        if (!OnFill())
            return nullptr;
        first = m_firstColumn;
        return m_fill.get();
    }
    // The cells of a record to be added (their buffers reused), none set but
    // its autonumber.
    void NewRow(EditBuffer& edit);
    void Insert(const std::vector<JetCell>& values, const std::vector<char>& dirty);
    // A record of one table, every field taking the value of the row's column
    // first + its position as its kind takes it (BindSameKind), added without
    // the cells; false, nothing written, where one takes the general way.
    bool InsertFrom(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, size_t n);
    void UpdateCurrent(const std::vector<JetCell>& values, const std::vector<char>& dirty);
    void DeleteCurrent();

    std::vector<IndexMeta> Indexes();
    CString CurrentIndex() const { return m_table ? m_table->indexName : CString(); }
    void SetIndex(const CString& name);
    bool Seek(const char* op, const COleVariant* const* keys, size_t count);

    bool Find(long direction, const CString& criteria);
    void Requery();

    EditBuffer& Buffer() { return m_edit; }
    // Checks that no other set holds the tables against writing (3008) and,
    // with denyWrite, holds them so until the cursor goes.
    void Claim(bool denyWrite);

private:
    enum class State : uint8_t { Bof, On, Eof };
    static constexpr int64_t kAppendBase = int64_t(1) << 40;
    // Rows read with all their columns before a long read goes on with keys alone.
    static constexpr int64_t kRowsBeforeKeysOnly = 4096;
    // Rows a sorted set's first read takes from its limited statement.
    static constexpr int64_t kHeadRows = 100;

    explicit RecordCursor(JetConnection& c) : m_c(c) {}
    static void PlanSelect(JetConnection& c, const Translation& t, const SelectRuns& parts, bool keyable, size_t paramCount,
                           CursorPlan& p);
    // `values`: the WHERE values of this statement, where the plan is shared
    // by statements differing in them; the plan's own otherwise.
    static std::unique_ptr<RecordCursor> Instantiate(JetConnection& c, const JetConnection::Plan& plan, bool kept, bool readOnly,
                                                     bool appendOnly, const std::vector<COleVariant>& params,
                                                     const std::vector<JetCell>* values = nullptr);
    // `key`: the statement's key in the connection's plans, taken when kept by it.
    static std::unique_ptr<RecordCursor> OpenPlainSelect(JetConnection& c, const CString& jetSql, std::string& key, bool readOnly,
                                                         bool appendOnly);
    const std::vector<JetCell>& Literals() const { return m_ownLiterals ? m_literals : m_plan->literals; }
    void Describe(sqlite3_stmt* st, int firstColumn);
    // The fill statement's columns described, and kept with the plan and the
    // connection (a statement's first opening; later ones share them).
    [[gnu::noinline]] void DescribeAndKeep(const CursorPlan& p);
    void StartFill();
    // A base table's INSERT of the columns marked dirty, made and prepared
    // once: record after record sets the same columns, and binds every one.
    struct InsertText {
        std::vector<char> dirty;
        std::string sql;
        std::vector<size_t> bound; // the columns bound, in order
        Stmt st;
        WriteContext ctx;
    };
    const InsertText& InsertTextOf(size_t base, const std::vector<char>& dirty)
    {
        if (base < m_insertTexts.size() && m_insertTexts[base].st && m_insertTexts[base].dirty == dirty)
            return m_insertTexts[base];
        return MakeInsertText(base, dirty);
    }
    const InsertText& MakeInsertText(size_t base, const std::vector<char>& dirty);
    // A new record's autonumber or default in `cell`: its set mark.
    char FillNewCell(const Column& col, JetCell& cell);
    bool EnsureFetched(int64_t count);
    void ResumeFill();
    int64_t FillKey(size_t base) const; // the fill statement's key of a base table
    void EndOfFill(int rc);
    void FetchAll();
    bool FetchRestByKeys();
    bool EndKeysRead(int rc, int64_t held, bool met, Stmt& keys);
    bool HeldKeysRise() const;
    bool FetchNextKey();
    void ReadHead();
    void TakeRowsNotHeld();
    bool HeldInHead(int64_t key);
    bool OnFill() const
    {
        return m_current == m_fillRowId && Word(m_at) == Word({State::On, false, false, Kind::Dynaset}) && m_fill;
    }
    bool OneTableFill() const
    {
        return m_at.kind == Kind::Dynaset && m_plan->baseTables.size() == 1 && m_appendedFirst.empty() && m_head.empty();
    }
    // Asked on every move and every record a page reads ahead: a one-table
    // keyset holds one key per row and needs no division.
    int64_t Fetched() const
    {
        return m_at.kind == Kind::Snapshot ? int64_t(m_rows.size()) : m_keys.Rows();
    }
    int64_t AppendedCount() const { return m_appended.Rows(); }
    const std::string& BaseSource(size_t b) const;
    void CheckTablesWritable(); // 3008 when another set holds a base table
    // The record just added kept as the last modified (and, in a set, as appended).
    void KeepInserted();
    bool LoadRow(int64_t id, std::vector<JetCell>& row);
    bool ValidId(int64_t id);
    int64_t NextId(int64_t id);
    int64_t PrevId(int64_t id);
    int64_t LogicalIndex(int64_t id) const;
    [[gnu::always_inline]] void SetCurrent(int64_t id)
    {
        if (m_complete) // a complete set's fill may walk along
            FollowWithFill(id);
        m_empty = false;
        m_current = id;
        m_at.state = State::On;
        m_at.rowLoaded = false;
        m_at.currentDeleted = false;
        // A fetched row is its own place: no call on the walk through the rows.
        m_maxVisited = std::max(m_maxVisited, id < kAppendBase ? id : LogicalIndex(id));
    }
    void FollowWithFill(int64_t id);
    void EndWalk();
    // The base tables' keys of a fetched or added row.
    std::vector<int64_t> KeysOf(int64_t id) const;
    void ReadCurrentAgain();
    // The current row read into m_row, m_rowGone set when it is no more.
    void LoadCurrentRow();
    void BindParams(sqlite3_stmt* st) const;
    // The parameters and the WHERE clause's values, for the fill statement and its kin.
    void BindFillParams(sqlite3_stmt* st) const;
    void TypeComputedColumns();
    void TypeFromStatement(const CursorPlan& plan);
    // Table type
    void PrepareOrder();
    bool TableStep(bool forward, bool fromCurrent);
    std::string KeyCondition(bool greater, bool orEqual, std::vector<JetCell>& binds) const;
    void LoadTableRow(sqlite3_stmt* st);
    bool StepToRow(sqlite3_stmt* st);
    long TableCount(bool beforeCurrent);
    std::string SeekSql(const std::string& op, size_t keys) const;

    // Flags sit beside the other small members: a set within the 1032 bytes
    // the C library's per-thread cache serves is not carved from the heap at
    // every opening.
    JetConnection& m_c;
    ColumnList m_columns;
    std::shared_ptr<const CursorPlan> m_plan; // the statements and the tables written to
    std::vector<COleVariant> m_params;
    std::vector<JetCell> m_literals; // the WHERE values bound, when not the plan's
    bool m_ownLiterals = false;
    int m_firstColumn = 0;     // the fill statement's first field column (after the keys)
    bool m_allTyped = false;   // no computed column waits for its first value's type
    bool m_updatable = false;
    // A new record has only nulls: no field written to is an autonumber or
    // has a default (known from the first record added: the columns keep
    // both from the opening on).
    enum class NewCells : uint8_t { Unknown, Nulls, Filled };
    NewCells m_newCells = NewCells::Unknown;
    CString m_readOnlyReason;
    bool m_appendOnly = false;

    // Keyset and snapshot
    Stmt m_fill, m_rowStmt;
    bool m_complete = false;
    bool m_parked = false;              // the read was ended by a rollback or a write; ResumeFill goes on
    bool m_fillIsRestart = false;       // a snapshot's m_fill reads on after m_skipped rows (not the pooled text)
    bool m_walking = false;             // a complete set's fill read again alongside a walk (FollowWithFill)
    int64_t m_skipped = 0;              // rows of the fill statement passed over (a snapshot re-runs after them)
    KeySet m_keys;                      // nBase rowids per fetched row
    std::vector<int64_t> m_keyRow;      // the keys of the row the fill stands on, as they are taken
    std::vector<std::vector<JetCell>> m_rows; // snapshot copies
    // nBase rowids per added row: a copy into a table adds rows whose rowids
    // follow one another, kept as a run instead of a key each.
    KeySet m_appended;
    std::unordered_set<int64_t> m_appendedFirst;
    std::unordered_set<int64_t> m_head; // keys the limited statement gave, met again by the full read
    size_t m_headMet = 0;               // of them, met by the full read since it began
    std::unordered_set<int64_t> m_deleted;
    int64_t m_fillRowId = -1;           // the id the fill statement is positioned on
    int64_t m_maxVisited = -1;

    // Table type: the order and its statements, made by OpenTable alone, so
    // that opening and closing a keyset or snapshot passes over none of them.
    struct TableOrder {
        std::vector<int> keyColumns; // column indexes of the current index
        std::vector<bool> keyDescending;
        CString indexName;
        std::vector<JetCell> keyValues;
        std::vector<JetCell> seekKeys;
        Stmt first, last, next, prev, byRowid;
        std::map<int, Stmt> seeks; // by comparison and key count
    };
    std::unique_ptr<TableOrder> m_table;
    int64_t m_rowid = 0;

    // Where the set stands and what it is: every field read asks for all
    // four (OnFill), as one word.
    struct Standing {
        State state = State::Bof;
        bool rowLoaded = false;
        bool currentDeleted = false;
        Kind kind = Kind::Snapshot;
    };
    static constexpr uint32_t Word(Standing s) { return std::bit_cast<uint32_t>(s); }
    Standing m_at;
    bool m_empty = false; // the last First or Last found no record
    bool m_rowGone = false;
    int64_t m_current = -1;
    std::vector<JetCell> m_row;
    std::string m_lastModified;
    EditBuffer m_edit;
    std::vector<InsertText> m_insertTexts; // per base table
    std::vector<int64_t> m_insertKeys;     // the rowids of the record being added
    std::vector<char> m_allColumns;        // every column marked, for InsertFrom
    std::vector<JetConnection::WriteTarget> m_writeTargets; // per base table
};

// The common case (one table, nothing added yet): one step of the fill
// statement, one key. Nothing is skipped, so the rows read are the keys held.
// Every move on through a new set takes it: inline in the moves and the fill.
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

} // namespace jet
