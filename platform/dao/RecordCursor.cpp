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

namespace {

std::string Q(const std::string& utf8) { return JetSqlTranslator::QuoteIdent(utf8); }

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

std::unique_ptr<RecordCursor> RecordCursor::OpenTable(JetConnection& c, const CString& table, bool readOnly)
{
    std::unique_ptr<RecordCursor> r(new RecordCursor(c));
    const TableMeta meta = c.TableInfo(table);
    r->m_at.kind = Kind::Table;
    r->m_table = std::make_unique<TableOrder>();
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

namespace {

// Out of line: the opening's own code stays together without the message's.
[[noreturn, gnu::cold, gnu::noinline]] void ThrowTooFewParameters(size_t missing)
{
    if (missing == 0)
        ThrowDaoError(daoerr::TooFewParameters);
    ThrowDaoError(daoerr::TooFewParameters,
                  CString::FromUtf8("参数不足。期待 ") + CString(std::to_string(missing)) + CString::FromUtf8("。"));
}

} // namespace

void RecordCursor::DescribeAndKeep(const CursorPlan& p)
{
    Describe(m_fill.get(), m_firstColumn);
    p.columns = std::make_shared<const KeptColumns>(m_columns.All());
    m_c.KeepDescription(p.describeKey, p.columns);
}

// A kept plan gives no record set (nullptr) when the catalog changed since it
// was made: the statement is then worked out again.
std::unique_ptr<RecordCursor> RecordCursor::Instantiate(JetConnection& c, const JetConnection::Plan& plan, bool kept, bool readOnly,
                                                        bool appendOnly, const std::vector<COleVariant>& params,
                                                        const std::vector<JetCell>* values)
{
    const CursorPlan& p = *plan;
    if (p.parameters > params.size()) [[unlikely]]
        ThrowTooFewParameters(p.parameters - params.size());
    for (const COleVariant& v : params)
        if (v.vt == VT_EMPTY) [[unlikely]]
            ThrowTooFewParameters(0);
    std::unique_ptr<RecordCursor> r(new RecordCursor(c));
    if (!params.empty())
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
    if (p.columns && p.columns->columns.size() == count) [[likely]]
        r->m_columns.Share(p.columns);
    else
        r->DescribeAndKeep(p);
    r->TypeFromStatement(p);
    if (appendOnly) [[unlikely]] {
        r->m_fill.reset();
        r->m_complete = true;
        r->m_at.state = State::Eof;
        return r;
    }
    r->First();
    return r;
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

[[gnu::hot]] void RecordCursor::Next()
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
        sqlite3_stmt* st = m_table->byRowid.get();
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
        sqlite3_stmt* st = m_table->byRowid.get();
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
    // Record after record the sizes stay.
    if (row.size() != n)
        row.resize(n);
    if (edit.dirty.size() != n)
        edit.dirty.resize(n);
    // Walked by pointer: filling a cell leaves every vector as it is.
    JetCell* cells = row.data();
    char* dirty = edit.dirty.data();
    const Column* cols = columns.data();
    // Only an autonumber or a default fills a field.
    const auto filled = [](const Column& col) {
        return col.base >= 0 && ((col.info.m_lAttributes & dbAutoIncrField) || !col.info.m_strDefaultValue.IsEmpty());
    };
    if (m_newCells == NewCells::Unknown)
        m_newCells = std::any_of(cols, cols + n, filled) ? NewCells::Filled : NewCells::Nulls;
    if (m_newCells == NewCells::Nulls) {
        for (size_t i = 0; i < n; ++i) {
            cells[i].Clear();
            dirty[i] = 0;
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        cells[i].Clear();
        dirty[i] = filled(cols[i]) ? FillNewCell(cols[i], cells[i]) : 0;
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

[[gnu::hot]] void RecordCursor::CheckTablesWritable()
{
    const size_t n = m_plan->baseTables.size();
    if (m_writeTargets.size() != n)
        m_writeTargets.resize(n);
    // Asked for every record: most answers are known without a call.
    for (size_t b = 0; b < n; ++b)
        if (!JetConnection::KeptWritable(m_writeTargets[b]))
            m_c.CheckWritable(m_plan->baseTables[b], this, BaseSource(b), m_writeTargets[b]);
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
    if (m_insertKeys.size() != nBase)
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
    KeepInserted();
}

[[gnu::hot]] bool RecordCursor::InsertFrom(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, size_t n)
{
    const size_t nColumns = m_columns.size();
    if (m_plan->baseTables.size() != 1 || n != nColumns)
        return false;
    if (m_allColumns.size() != nColumns) {
        m_allColumns.resize(nColumns);
        for (size_t i = 0; i < nColumns; ++i)
            m_allColumns[i] = m_columns[i].base == 0;
    }
    // A column of no table (an expression) takes no value.
    if (std::find(m_allColumns.begin(), m_allColumns.end(), 0) != m_allColumns.end())
        return false;
    const InsertText& text = InsertTextOf(0, m_allColumns);
    sqlite3_stmt* st = text.st.get();
    if (text.bound.size() != nColumns || !BindSameKind(row, first, kinds, sizes, text.bound.data(), nColumns, st))
        return false;
    EndWalk(); // a row read alongside may be the one written
    CheckTablesWritable();
    try {
        Step(m_c, st, text.ctx);
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
    sqlite3_reset(st);
    if (m_insertKeys.size() != 1)
        m_insertKeys.resize(1);
    m_insertKeys[0] = sqlite3_last_insert_rowid(m_c.Handle());
    KeepInserted();
    return true;
}

[[gnu::hot]] void RecordCursor::KeepInserted()
{
    const size_t nBase = m_plan->baseTables.size();
    if (m_at.kind == Kind::Table) {
        EncodeInto(m_insertKeys[0], m_lastModified);
        return;
    }
    const int64_t id = kAppendBase + m_appended.Rows();
    if (nBase == 1)
        m_appended.Add(m_insertKeys[0]);
    else
        m_appended.Add(m_insertKeys.data());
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
