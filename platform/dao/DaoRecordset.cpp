/*
 * Gives the record set its behaviour on top of a RecordCursor, which holds the rows and the edit
 * buffer. The Open calls meet in OpenCursor, which picks the statement or table, makes the cursor
 * and registers the set with the database; Close undoes this. Writing goes AddNew or Edit, then
 * SetFieldValue, then Update; the Move calls, Seek and Find drop an edit that was not saved. Field
 * values come from the edit buffer during an edit, otherwise from the row the cursor's statement
 * stands on or from the cursor's own lookup.
 */
#include "platform/dao/DaoRecordset.h"

#include "platform/dao/AsciiCase.h"
#include "platform/dao/ColumnVariant.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetValue.h"
#include "platform/dao/RecordCursor.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

struct CDaoRecordset::CopyWays {
    // The two openings these ways were worked out for; 0 matches none, as the numbers start at 1.
    uint64_t opening = 0, sourceOpening = 0;
    // The count asked for, which can be larger than the number of kinds.
    size_t count = 0;
    std::vector<jet::SameKind> kinds; // by field, of the fields both sets have
    std::vector<long> sizes;
};

namespace {

COleVariant BookmarkVariant(const std::string& bytes)
{
    // The length is passed along: a bookmark is raw bytes here, not a text ended by a zero.
    return COleVariant(reinterpret_cast<const BYTE*>(bytes.data()), ULONG(bytes.size()));
}

std::string BookmarkBytes(const COleVariant& v)
{
    // Tested first, because the calls below read the variant as a byte array.
    if (v.vt != (VT_ARRAY | VT_UI1))
        ThrowDaoError(daoerr::BadBookmark);
    return std::string(reinterpret_cast<const char*>(v.GetByteData()), v.GetByteCount());
}

CString StripBrackets(const CString& s)
{
    CString t = s;
    t.Trim();
    // [Order] becomes Order and [] an empty name. Blanks outside the brackets are gone by now,
    // those inside stay.
    if (t.GetLength() >= 2 && t[0] == '[' && t[t.GetLength() - 1] == ']')
        t = t.Mid(1, t.GetLength() - 2);
    return t;
}

bool IsSpace(char c) { return std::isspace((unsigned char)c) != 0; }

// The same, answered in line for the printable ASCII characters (no space
// in any locale): every opening asks of its first and last characters.
bool IsSpaceQuick(char c)
{
    const unsigned char u = (unsigned char)c;
    // The subtraction is unsigned: 0x21 to 0x7E give 0 to 0x5D and are answered with no at once,
    // while the blank, 0x20, wraps to a huge value and goes on to IsSpace, as 0x7F and above do.
    return u - 0x21u >= 0x5Eu && IsSpace(c);
}

// ASCII alone: a keyword is looked for at every opening.
bool IsAsciiLetter(char c) { return unsigned((c | 0x20) - 'a') < 26; }

// Every opening asks, with the whole statement: its first word is read in place.
bool IsStatement(const CString& source)
{
    const char* p = source.GetString();
    // Ends at the closing zero at the latest, which is no space.
    while (IsSpaceQuick(*p))
        ++p;
    const char* word = p;
    while (IsAsciiLetter(*p))
        ++p;
    const size_t length = size_t(p - word);
    // The whole word has to match: SELECTED has 8 letters against 6 and is taken for a table's
    // name. So is [Select], as its first character is no letter and the word read is empty.
    for (const char* keyword : {"SELECT", "TRANSFORM", "PARAMETERS"})
        if (std::strlen(keyword) == length && jet::SpellsNoCase(word, keyword, length))
            return true;
    return false;
}

// A statement ending in blanks or semicolons, which are cut off. A statement
// rarely does: its last byte says so without walking the characters.
bool EndsInCut(const CString& sql)
{
    const int n = sql.GetLength();
    // The second byte of a GBK character is 0x40 or higher, so a last byte equal to the semicolon
    // is a real semicolon.
    const char last = n > 0 ? sql.GetString()[n - 1] : '\0';
    return n > 0 && (last == ';' || IsSpaceQuick(last));
}

void TrimStatementEnd(CString& sql)
{
    if (!EndsInCut(sql))
        return;
    sql.TrimRight();
    // Blanks and semicolons may alternate: "SELECT a FROM t ; ;" loses one semicolon and the blank
    // before it in each round and ends as "SELECT a FROM t".
    while (!sql.IsEmpty() && sql[sql.GetLength() - 1] == ';') {
        sql = sql.Left(sql.GetLength() - 1);
        sql.TrimRight();
    }
}

// The branches most openings pass by (a table-type set, a statement made
// anew from the text) are out of line: the opening's own code stays together.

// A table-type set's cursor; `name`: the table's name as the catalog spells it.
[[gnu::noinline]] std::unique_ptr<jet::RecordCursor> OpenTableCursor(jet::JetConnection& c, const CString& source, bool onQueryDef,
                                                                     bool readOnly, CString& name)
{
    if (onQueryDef || IsStatement(source))
        ThrowDaoError(daoerr::InvalidOperation, CString::FromUtf8("表类型的记录集只能建立在表上。"));
    const jet::TableMeta meta = c.TableInfo(StripBrackets(source));
    // A linked table carries a connect string, and a table-type set cannot be opened on it.
    if (!meta.connect.IsEmpty())
        ThrowDaoError(daoerr::NotSupportedForType);
    std::unique_ptr<jet::RecordCursor> cursor = jet::RecordCursor::OpenTable(c, meta.name, readOnly);
    name = meta.name;
    return cursor;
}

// The statement run when it is not the text as given: a table or stored query
// named alone is read whole, the text's end is cut, the filter and sort added.
[[gnu::noinline]] CString StatementOf(const CString& source, const CDaoQueryDef* queryDef, const CString& filter, const CString& sort)
{
    CString sql = queryDef || IsStatement(source) ? source : "SELECT * FROM " + jet::BracketName(StripBrackets(source));
    // Cut before the filter and sort go on: after a semicolon they would stand outside the
    // statement.
    TrimStatementEnd(sql);
    // Both are appended as they are: "SELECT * FROM t" with the filter "a > 1" and the sort "b"
    // gives "SELECT * FROM t WHERE a > 1 ORDER BY b". A set on a query definition takes neither.
    if (!queryDef) {
        if (!filter.IsEmpty())
            sql += " WHERE " + filter;
        if (!sort.IsEmpty())
            sql += " ORDER BY " + sort;
    }
    return sql;
}

// Copies, so a value set on the definition later does not reach a set that is already open.
[[gnu::noinline]] std::vector<COleVariant> ParameterValues(const CDaoQueryDef& queryDef)
{
    std::vector<COleVariant> params;
    for (const CDaoParameterInfo& p : queryDef.Parameters())
        params.push_back(p.m_varValue);
    return params;
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoRecordset::~CDaoRecordset()
{
    // Takes the set off the database's list, which would otherwise keep a pointer to a destroyed
    // object.
    Close();
}

BOOL CDaoRecordset::IsOpen() const { return m_cursor ? TRUE : FALSE; }

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void ThrowClosed() { ThrowDaoError(daoerr::ObjectClosed); }

// Out of line, so that a field read sets up no frame for the error's texts.
[[noreturn, gnu::cold, gnu::noinline]] void ThrowNoSuchField() { ThrowDaoError(daoerr::ItemNotFound); }

} // namespace

// Asked on every move and every field read: the check stays inline.
inline jet::RecordCursor& CDaoRecordset::Cursor() const
{
    if (!m_cursor) [[unlikely]]
        ThrowClosed();
    return *m_cursor;
}

void CDaoRecordset::Close()
{
    // An edit that was not saved is lost here, without an error.
    m_nEditMode = dbEditNone;
    if (!m_cursor)
        return; // also after the database closed it (the database may be gone)
    m_cursor.reset();
    if (m_pDatabase)
        m_pDatabase->RemoveRecordset(this);
}

// The source comes by value, because Requery passes m_strSource, which is assigned again at the
// end. The old cursor is closed before the new one is made, so an opening that fails after that
// leaves the set closed. The open type, options and source are kept only once the cursor has been
// made and claimed.
void CDaoRecordset::OpenCursor(int type, CString source, int options, const CDaoQueryDef* queryDef)
{
    if (!m_pDatabase)
        ThrowDaoError(daoerr::ObjectClosed);
    jet::JetConnection& c = m_pDatabase->Live();
    Close();
    if (type == AFX_DAO_USE_DEFAULT_TYPE)
        type = m_nDefaultType;
    const bool readOnly = (options & dbReadOnly) || c.IsReadOnly();
    if (type == dbOpenTable) [[unlikely]] {
        CString name;
        m_cursor = OpenTableCursor(c, source, queryDef != nullptr, readOnly, name);
        m_strSQL = name;
        m_strName = std::move(name);
        m_bTextIsSource = false;
        m_bSqlIsSource = false;
    } else if (type == dbOpenDynaset || type == dbOpenSnapshot || type == dbOpenForwardOnly) {
        // Most statements run as they were given: their text is not copied.
        const bool asGiven =
            !EndsInCut(source) && (queryDef || (IsStatement(source) && m_strFilter.IsEmpty() && m_strSort.IsEmpty()));
        CString sql;
        if (!asGiven) [[unlikely]]
            sql = StatementOf(source, queryDef, m_strFilter, m_strSort);
        std::vector<COleVariant> params;
        if (queryDef)
            params = ParameterValues(*queryDef);
        // Snapshot and forward-only sets share one kind of cursor and are opened read-only. A
        // dynaset is read-only when the options or the connection say so.
        const auto kind = type == dbOpenDynaset ? jet::RecordCursor::Kind::Dynaset : jet::RecordCursor::Kind::Snapshot;
        m_cursor = jet::RecordCursor::OpenStatement(c, asGiven ? source : sql, kind, readOnly || type != dbOpenDynaset,
                                                    (options & dbAppendOnly) != 0, params);
        // Empty when the text ran as given; m_bSqlIsSource then tells that m_strSource is the
        // statement.
        m_strSQL = std::move(sql);
        m_strName = queryDef ? queryDef->GetName() : CString();
        m_bTextIsSource = !queryDef;
        m_bSqlIsSource = asGiven;
    } else {
        ThrowDaoError(3001, CString::FromUtf8("无效的记录集类型。"));
    }
    try {
        m_cursor->Claim((options & dbDenyWrite) != 0);
    } catch (...) {
        // The set is not registered yet, so the cursor is dropped here. Left in place, it would
        // make the set look open, and Close would take it off a list it was never put on.
        m_cursor.reset();
        throw;
    }
    m_pDatabase->AddRecordset(this);
    // Taken from the cursor that was made, not from the type asked for: a forward-only set is kept
    // as dbOpenSnapshot, and Requery reopens with the kept type.
    m_nOpenType = m_cursor->GetKind() == jet::RecordCursor::Kind::Table ? dbOpenTable
                  : m_cursor->GetKind() == jet::RecordCursor::Kind::Dynaset ? dbOpenDynaset : dbOpenSnapshot;
    m_nOptions = options;
    m_strSource = std::move(source);
    m_bOpenedOnQueryDef = queryDef != nullptr;
    m_nEditMode = dbEditNone;
    // One counter for all record sets, so a number stands for one opening. CopyWaysFrom compares
    // these numbers and notices a reopened source, or another set at the same address. Relaxed
    // order is enough, since nothing but uniqueness is asked of the counter.
    static std::atomic<uint64_t> openings{0};
    m_nOpening = openings.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CDaoRecordset::Open(int nOpenType, const char* lpszSQL, int nOptions)
{
    CString source = lpszSQL ? lpszSQL : "";
    // A null or empty text falls back to the set's default SQL.
    if (source.IsEmpty())
        source = GetDefaultSQL();
    m_pQueryDef = nullptr;
    m_pTableDef = nullptr;
    OpenCursor(nOpenType, std::move(source), nOptions, nullptr);
}

void CDaoRecordset::Open(CDaoQueryDef* pQueryDef, int nOpenType, int nOptions)
{
    if (!pQueryDef || !pQueryDef->IsOpen())
        ThrowDaoError(daoerr::ObjectClosed);
    if (nOpenType == dbOpenTable)
        ThrowDaoError(daoerr::InvalidOperation);
    m_pQueryDef = pQueryDef;
    m_pTableDef = nullptr;
    // A set made without a database takes over the definition's and keeps it for later openings.
    if (!m_pDatabase)
        m_pDatabase = pQueryDef->m_pDatabase;
    OpenCursor(nOpenType, pQueryDef->GetSQL(), nOptions, pQueryDef);
}

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    if (!pTableDef || !pTableDef->IsOpen())
        ThrowDaoError(daoerr::ObjectClosed);
    m_pTableDef = pTableDef;
    m_pQueryDef = nullptr;
    if (!m_pDatabase)
        m_pDatabase = pTableDef->m_pDatabase;
    CString source = pTableDef->GetName();
    if (nOpenType != dbOpenTable) {
        CString name = source;
        // A closing bracket inside the name is doubled: a]b becomes [a]]b]. A table-type set gets
        // the bare name instead, as it refuses statements.
        name.Replace("]", "]]");
        source = "SELECT * FROM [" + name + "]";
    }
    OpenCursor(nOpenType, std::move(source), nOptions, nullptr);
}

void CDaoRecordset::Requery()
{
    jet::RecordCursor& c = Cursor();
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    // A changed filter or sort makes a new statement; otherwise the rows are read again.
    if (m_nOpenType != dbOpenTable && !m_bOpenedOnQueryDef) {
        // Starts from the kept source, not from m_strSQL, so the filter and sort are put on once
        // and not on top of the old ones. The cursor is replaced, and c must not be used after
        // this call.
        OpenCursor(m_nOpenType, m_strSource, m_nOptions, nullptr);
        return;
    }
    // A table-type set and one on a query definition keep their cursor. The definition's
    // parameters are not read again, so new values need a new Open.
    c.Requery();
}

BOOL CDaoRecordset::IsBOF() const { return Cursor().Bof(); }
[[gnu::hot]] BOOL CDaoRecordset::IsEOF() const { return Cursor().Eof(); }
BOOL CDaoRecordset::IsDeleted() const { return Cursor().CurrentDeleted(); }

void CDaoRecordset::MoveFirst()
{
    jet::RecordCursor& c = Cursor();
    // Moving drops an unsaved edit. The mode is tested first, because CancelUpdate throws when no
    // edit is going on.
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    c.First();
    // An empty set is an error here and in MoveLast; MoveNext, MovePrev and Move make no such
    // test.
    if (c.Eof())
        ThrowDaoError(daoerr::NoCurrentRecord);
}

void CDaoRecordset::MoveLast()
{
    jet::RecordCursor& c = Cursor();
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    c.Last();
    if (c.Bof())
        ThrowDaoError(daoerr::NoCurrentRecord);
}

[[gnu::hot]] void CDaoRecordset::MoveNext()
{
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    Cursor().Next();
}

void CDaoRecordset::MovePrev()
{
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    Cursor().Prev();
}

void CDaoRecordset::Move(LONG lRows)
{
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    Cursor().MoveBy(lRows);
}

LONG CDaoRecordset::GetRecordCount() { return LONG(Cursor().Count()); }
LONG CDaoRecordset::GetKnownRecordCount(LONG lAtLeast) { return LONG(Cursor().KnownCount(lAtLeast)); }
BOOL CDaoRecordset::IsRecordCountFinal() const { return Cursor().Complete() ? TRUE : FALSE; }

LONG CDaoRecordset::GetAbsolutePosition()
{
    jet::RecordCursor& c = Cursor();
    // A table-type set has no absolute positions, neither to read nor to set.
    if (c.GetKind() == jet::RecordCursor::Kind::Table)
        ThrowDaoError(daoerr::NotSupportedForType);
    return LONG(c.Position());
}

void CDaoRecordset::SetAbsolutePosition(LONG lPosition)
{
    jet::RecordCursor& c = Cursor();
    if (c.GetKind() == jet::RecordCursor::Kind::Table)
        ThrowDaoError(daoerr::NotSupportedForType);
    c.SetPosition(lPosition);
}

float CDaoRecordset::GetPercentPosition()
{
    jet::RecordCursor& c = Cursor();
    const long count = c.Count();
    const long pos = c.Position();
    if (count <= 0 || pos < 0)
        return 0.0f;
    // Positions count from 0: position 5 of 10 records gives 50, and the last one, 9, gives 90,
    // not 100. An empty set or a position below 0 has given 0 above.
    return float(pos) * 100.0f / float(count);
}

void CDaoRecordset::SetPercentPosition(float fPosition)
{
    jet::RecordCursor& c = Cursor();
    c.Last();
    const long count = c.Count();
    if (count <= 0)
        ThrowDaoError(daoerr::NoCurrentRecord);
    long pos = long(std::lround(double(fPosition) * count / 100.0));
    // For 10 records, 50 percent gives position 5; 100 percent gives 10, which is cut to 9, the
    // last record. Percentages below 0 end on the first.
    pos = std::max(0L, std::min(count - 1, pos));
    c.SetPosition(pos);
}

COleVariant CDaoRecordset::GetBookmark() { return BookmarkVariant(Cursor().Bookmark()); }

void CDaoRecordset::SetBookmark(const COleVariant& varBookmark)
{
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    Cursor().GoTo(BookmarkBytes(varBookmark));
}

COleVariant CDaoRecordset::GetLastModifiedBookmark()
{
    const std::string& b = Cursor().LastModified();
    // An empty bookmark means that there is no such record to go to.
    if (b.empty())
        ThrowDaoError(daoerr::NoCurrentRecord);
    return BookmarkVariant(b);
}

// Answered for a closed set too, with FALSE, where the calls that go through Cursor throw.
BOOL CDaoRecordset::CanUpdate() const { return m_cursor && m_cursor->Updatable(); }
BOOL CDaoRecordset::CanAppend() const { return CanUpdate(); }
CString CDaoRecordset::GetReadOnlyReason() const { return m_cursor ? m_cursor->ReadOnlyReason() : CString(); }

[[gnu::hot]] void CDaoRecordset::RequireEditable() const
{
    if (!CanUpdate())
        ThrowDaoError(daoerr::NotUpdatable);
}

void CDaoRecordset::AddNew()
{
    jet::RecordCursor& c = Cursor();
    RequireEditable();
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    // Update leaves old cells in the buffer, so it is set up anew before the edit mode lets them
    // be read.
    c.NewRow(c.Buffer());
    m_nEditMode = dbEditAdd;
}

void CDaoRecordset::Edit()
{
    jet::RecordCursor& c = Cursor();
    RequireEditable();
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    jet::EditBuffer& b = c.Buffer();
    // The edit starts from the record as stored, as another program may have left it.
    b.values = c.StoredRow();
    // One flag for each field, all clear. SetFieldValue sets them, and Update hands them to the
    // cursor along with the values.
    b.dirty.assign(b.values.size(), 0);
    // Set last, so that a failure to read the stored record leaves no edit open.
    m_nEditMode = dbEditInProgress;
}

void CDaoRecordset::Update()
{
    jet::RecordCursor& c = Cursor();
    // Without an edit the buffer may be empty or hold the cells of an earlier record, and neither
    // may be written.
    if (m_nEditMode == dbEditNone)
        ThrowDaoError(daoerr::UpdateWithoutEdit);
    jet::EditBuffer& b = c.Buffer();
    // A failure keeps the buffer: the caller may put things right and try again.
    if (m_nEditMode == dbEditAdd)
        c.Insert(b.values, b.dirty);
    else
        c.UpdateCurrent(b.values, b.dirty);
    // The cells stay for the next record added, unread until then.
    m_nEditMode = dbEditNone;
}

void CDaoRecordset::CancelUpdate()
{
    if (m_nEditMode == dbEditNone)
        ThrowDaoError(daoerr::UpdateWithoutEdit);
    m_nEditMode = dbEditNone;
    // Emptied only after the mode is reset: field reads turn to the buffer during an edit alone,
    // so they do not index into the empty one.
    Cursor().Buffer() = jet::EditBuffer();
}

void CDaoRecordset::Delete()
{
    jet::RecordCursor& c = Cursor();
    RequireEditable();
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    c.DeleteCurrent();
}

// Looks for a column's own name first, then for a table and field pair; the first match wins when
// columns share a name. The text as given is compared besides the stripped one, for a column whose
// name itself has brackets.
int CDaoRecordset::ColumnIndex(const char* lpszName) const
{
    const auto& cols = Cursor().Columns();
    const CString raw = lpszName ? lpszName : "";
    const CString plain = StripBrackets(raw);
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].info.m_strName.CompareNoCase(plain) == 0 || cols[i].info.m_strName.CompareNoCase(raw) == 0)
            return int(i);
    // "t.f" / "[t].[f]": the column that comes from that table's field.
    int dot = -1;
    bool inBracket = false;
    for (int i = 0; i < raw.GetLength(); ++i) {
        const unsigned char ch = (unsigned char)raw[i];
        // The second byte of a GBK character can have the code of a bracket (0x5B or 0x5D), so a
        // lead byte takes the next byte with it.
        if (IsDBCSLeadByte(ch) && i + 1 < raw.GetLength()) {
            ++i;
            continue;
        }
        if (ch == '[') inBracket = true;
        else if (ch == ']') inBracket = false;
        else if (ch == '.' && !inBracket) { dot = i; break; }
    }
    // In [a.b].c the dot inside the brackets is passed over and the one at index 5 splits the text
    // into table a.b and field c. A leading dot has no table before it and is not split.
    if (dot > 0) {
        const CString table = StripBrackets(raw.Left(dot));
        const CString field = StripBrackets(raw.Mid(dot + 1));
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].info.m_strSourceTable.CompareNoCase(table) == 0 && cols[i].info.m_strSourceField.CompareNoCase(field) == 0)
                return int(i);
    }
    ThrowDaoError(daoerr::ItemNotFound, CString::FromUtf8("在集合中找不到项目“") + raw + CString::FromUtf8("”。"));
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue)
{
    // Grids and forms read every field of every row shown: the row the fill
    // statement stands on is read from it in place, with no call before the
    // engine's (nothing to keep across it).
    jet::RecordCursor& c = Cursor();
    // A negative index turns into a huge one, -1 into 4294967295, and so lies beyond the end of
    // the columns.
    const short type = c.KeptColumnType(size_t(unsigned(nIndex)));
    int first = 0;
    sqlite3_stmt* row = nullptr;
    // Reading in place needs a kept type above 0, no edit and a row under the statement.
    // FieldValueAnyWay takes the other cases.
    if (type > 0 && m_nEditMode == dbEditNone && (row = c.FillRow(first)) != nullptr) {
        jet::ColumnToVariant(row, first + nIndex, type, varValue);
        return;
    }
    FieldValueAnyWay(nIndex, varValue);
}

// Tries three places in order: the edit buffer during an edit, so that values just set can be read
// back; the row of the fill statement; and last the cursor's own lookup. The column is checked
// before the buffer is indexed.
void CDaoRecordset::FieldValueAnyWay(int nIndex, COleVariant& varValue)
{
    jet::RecordCursor& c = Cursor();
    const short type = c.ColumnType(size_t(unsigned(nIndex)));
    if (type == jet::ColumnList::kNoColumn)
        ThrowNoSuchField();
    if (m_nEditMode != dbEditNone) {
        jet::CellToVariant(c.Buffer().values[size_t(nIndex)], type, varValue);
        return;
    }
    int first = 0;
    // Type 0, a column whose type is not known, skips the reading in place and goes to
    // ValueOffFill.
    if (sqlite3_stmt* row = type != 0 ? c.FillRow(first) : nullptr) {
        jet::ColumnToVariant(row, first + nIndex, type, varValue);
        return;
    }
    c.ValueOffFill(size_t(nIndex), varValue);
}

void CDaoRecordset::GetFieldValue(const char* lpszName, COleVariant& varValue) { GetFieldValue(ColumnIndex(lpszName), varValue); }

COleVariant CDaoRecordset::GetFieldValue(const char* lpszName)
{
    COleVariant v;
    GetFieldValue(lpszName, v);
    return v;
}

COleVariant CDaoRecordset::GetFieldValue(int nIndex)
{
    COleVariant v;
    GetFieldValue(nIndex, v);
    return v;
}

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
    jet::RecordCursor& c = Cursor();
    if (nIndex < 0 || nIndex >= int(c.Columns().size()))
        ThrowDaoError(daoerr::ItemNotFound);
    if (m_nEditMode == dbEditNone)
        ThrowDaoError(daoerr::UpdateWithoutEdit);
    const jet::Column& col = c.Columns()[size_t(nIndex)];
    // Refused before anything is converted, so such a column gets no dirty flag from here.
    if (col.base < 0 || (col.info.m_lAttributes & dbAutoIncrField))
        ThrowDaoError(daoerr::FieldNotUpdatable, CString::FromUtf8("不能更新字段“") + col.info.m_strName + CString::FromUtf8("”。"));
    jet::EditBuffer& b = c.Buffer();
    jet::JetCell& field = b.values[size_t(nIndex)];
    // A null field (as most are in a record being added) takes the value in
    // place: a refused value leaves it null.
    jet::JetCell& into = field.IsNull() ? field : b.spare;
    const long rc = jet::VariantToCell(varValue, col.info.m_nType, col.info.m_lSize, into);
    if (rc)
        ThrowDaoError(rc);
    // A field that already had a value is converted in the spare cell and swapped in after
    // success, so a refused value leaves the old one standing. The old cell becomes the next
    // spare.
    if (&into != &field)
        field.Swap(b.spare);
    // Marked even when the new value equals the old one.
    b.dirty[size_t(nIndex)] = 1;
}

// A field takes its source field's value as it stands where the two are of
// one type, and it is written to and no autonumber. The columns keep what
// decides that from the opening on (a computed one untyped then is typed by
// its first value: its way stays the general one).
const CDaoRecordset::CopyWays& CDaoRecordset::MakeCopyWays(CDaoRecordset& source, size_t count)
{
    if (!m_copyWays)
        m_copyWays = std::make_unique<CopyWays>();
    CopyWays& ways = *m_copyWays;
    const std::vector<jet::Column>& to = Cursor().Columns();
    const std::vector<jet::Column>& of = source.Cursor().Columns();
    // Asked for 6 fields between sets of 5 and 4, it works out 4 ways; kinds is then shorter than
    // count, which the callers test or allow for.
    const size_t n = std::min({count, to.size(), of.size()});
    ways.kinds.assign(n, jet::SameKind::None);
    ways.sizes.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const CDaoFieldInfo& info = to[i].info;
        if (to[i].base >= 0 && !(info.m_lAttributes & dbAutoIncrField) && info.m_nType == of[i].info.m_nType)
            ways.kinds[i] = jet::SameKindOf(info.m_nType);
        ways.sizes[i] = info.m_lSize;
    }
    ways.opening = m_nOpening;
    ways.sourceOpening = source.m_nOpening;
    // Kept as asked, not as n: otherwise a count above the number of shared fields would never
    // match in CopyWaysFrom, and the ways would be made again for each record.
    ways.count = count;
    return ways;
}

// The ways are worked out once for a pair of openings and reused for the records that follow. The
// reference stays good until a call with another source, count or opening, which rewrites the same
// object.
[[gnu::hot]] const CDaoRecordset::CopyWays& CDaoRecordset::CopyWaysFrom(CDaoRecordset& source, size_t count)
{
    return m_copyWays && m_copyWays->opening == m_nOpening && m_copyWays->sourceOpening == source.m_nOpening &&
                   m_copyWays->count == count
               ? *m_copyWays
               : MakeCopyWays(source, count);
}

// Adds the source's current row as a new record without AddNew and Update. False sends the caller
// to the field by field way: among the reasons are a source with no row under its statement, an
// edit open in either set, and a count above the fields both sets have. A set that cannot be
// written to throws instead.
[[gnu::hot]] bool CDaoRecordset::AddCopyOf(CDaoRecordset& source, int count)
{
    jet::RecordCursor& from = source.Cursor();
    jet::RecordCursor& c = Cursor();
    RequireEditable();
    int first = 0;
    sqlite3_stmt* row = from.FillRow(first);
    if (!row || count <= 0 || m_nEditMode != dbEditNone || source.m_nEditMode != dbEditNone)
        return false;
    const CopyWays& ways = CopyWaysFrom(source, size_t(count));
    // The record goes over whole or not at all: with 10 fields asked and 8 shared, the sizes
    // differ and nothing is inserted.
    return ways.kinds.size() == size_t(count) &&
           c.InsertFrom(row, first, ways.kinds.data(), ways.sizes.data(), size_t(count));
}

// Works inside an edit that AddNew or Edit began on this set. The flags in copied tell, by field,
// what went over as it stands; the caller has to set the other fields through GetFieldValue and
// SetFieldValue.
int CDaoRecordset::CopyFieldValues(CDaoRecordset& source, int count, std::vector<char>& copied)
{
    jet::RecordCursor& from = source.Cursor();
    jet::RecordCursor& c = Cursor();
    const size_t all = size_t(std::max(count, 0));
    // Resized only on a change, so a vector reused from record to record keeps its memory and is
    // not filled twice.
    if (copied.size() != all)
        copied.resize(all);
    int first = 0;
    sqlite3_stmt* row = from.FillRow(first);
    // Whatever is refused or to be converted is left to the general way.
    if (!row || m_nEditMode == dbEditNone || source.m_nEditMode != dbEditNone) {
        std::fill(copied.begin(), copied.end(), 0);
        return 0;
    }
    const CopyWays& ways = CopyWaysFrom(source, all);
    const size_t n = ways.kinds.size();
    // Fields beyond those both sets have count as not copied: with 6 asked and 4 shared, flags 4
    // and 5 are cleared here. The first 4 are left to SameKindCells.
    std::fill(copied.begin() + std::ptrdiff_t(n), copied.end(), 0);
    jet::EditBuffer& b = c.Buffer();
    return jet::SameKindCells(row, first, ways.kinds.data(), ways.sizes.data(), n, b.values.data(), copied.data(),
                              b.dirty.data());
}

void CDaoRecordset::SetFieldValue(const char* lpszName, const COleVariant& varValue) { SetFieldValue(ColumnIndex(lpszName), varValue); }
void CDaoRecordset::SetFieldValue(const char* lpszName, const char* lpszValue) { SetFieldValue(ColumnIndex(lpszName), COleVariant(lpszValue)); }
void CDaoRecordset::SetFieldValue(int nIndex, const char* lpszValue) { SetFieldValue(nIndex, COleVariant(lpszValue)); }

void CDaoRecordset::SetFieldValueNull(int nIndex)
{
    COleVariant null;
    // An explicit null; a variant left as it is made would be VT_EMPTY.
    null.vt = VT_NULL;
    SetFieldValue(nIndex, null);
}

void CDaoRecordset::SetFieldValueNull(const char* lpszName) { SetFieldValueNull(ColumnIndex(lpszName)); }

short CDaoRecordset::GetFieldCount() { return short(Cursor().Columns().size()); }

const CDaoFieldInfo& CDaoRecordset::KeptFieldInfo(int nIndex)
{
    jet::RecordCursor& c = Cursor();
    if (nIndex < 0 || nIndex >= int(c.Columns().size()))
        ThrowDaoError(daoerr::ItemNotFound);
    // A reference into the cursor's own columns: it must not be kept past Close, a new Open or a
    // Requery that reopens the set.
    return c.Columns()[size_t(nIndex)].info;
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD options)
{
    const CDaoFieldInfo& f = KeptFieldInfo(nIndex);
    CopyFieldInfo(f, info, options);
    // Replaces the type just copied, which can be 0, by the one GetFieldType reports, so both
    // calls agree.
    info.m_nType = GetFieldType(nIndex);
    // The position is the one in this recordset.
    if (options & AFX_DAO_SECONDARY_INFO)
        info.m_nOrdinalPosition = short(nIndex);
}

short CDaoRecordset::GetFieldType(int nIndex)
{
    // A column without a declared type reads as text.
    const short type = KeptFieldInfo(nIndex).m_nType;
    return type ? type : short(dbText);
}

LONG CDaoRecordset::GetFieldAttributes(int nIndex) { return KeptFieldInfo(nIndex).m_lAttributes; }

const CString& CDaoRecordset::GetFieldDefaultValue(int nIndex) { return KeptFieldInfo(nIndex).m_strDefaultValue; }

BOOL CDaoRecordset::IsFieldRequired(int nIndex) { return KeptFieldInfo(nIndex).m_bRequired; }

void CDaoRecordset::GetFieldInfo(const char* lpszName, CDaoFieldInfo& info, DWORD options)
{
    GetFieldInfo(ColumnIndex(lpszName), info, options);
}

short CDaoRecordset::GetIndexCount() { return short(Cursor().Indexes().size()); }

void CDaoRecordset::GetIndexInfo(int nIndex, CDaoIndexInfo& info, DWORD)
{
    const auto indexes = Cursor().Indexes();
    if (nIndex < 0 || nIndex >= int(indexes.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    // The assignment gives info a field array of its own, so it stays good when the local list
    // goes.
    info = indexes[size_t(nIndex)].info;
}

void CDaoRecordset::GetIndexInfo(const char* lpszName, CDaoIndexInfo& info, DWORD)
{
    for (const jet::IndexMeta& ix : Cursor().Indexes())
        if (ix.info.m_strName.CompareNoCase(lpszName) == 0) {
            info = ix.info;
            return;
        }
    ThrowDaoError(daoerr::ItemNotFound);
}

CString CDaoRecordset::GetCurrentIndex() { return Cursor().CurrentIndex(); }

void CDaoRecordset::SetCurrentIndex(const char* lpszIndex)
{
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    Cursor().SetIndex(CString(lpszIndex));
}

BOOL CDaoRecordset::Seek(const char* lpszComparison, COleVariant* pKey1, COleVariant* pKey2, COleVariant* pKey3)
{
    const COleVariant* keys[3];
    size_t n = 0;
    // Null keys are left out: with the first two given, keys holds two pointers and n is 2.
    for (COleVariant* k : {pKey1, pKey2, pKey3})
        if (k)
            keys[n++] = k;
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    return Cursor().Seek(lpszComparison ? lpszComparison : "", keys, n) ? TRUE : FALSE;
}

BOOL CDaoRecordset::Seek(const char* lpszComparison, COleVariant* pKeyArray, WORD nKeys)
{
    std::vector<const COleVariant*> keys;
    // A null array gives no keys, whatever nKeys says. Pointers to the caller's elements are
    // collected, not copies.
    for (WORD i = 0; pKeyArray && i < nKeys; ++i)
        keys.push_back(&pKeyArray[i]);
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    return Cursor().Seek(lpszComparison ? lpszComparison : "", keys.data(), keys.size()) ? TRUE : FALSE;
}

BOOL CDaoRecordset::Find(LONG lFindType, const char* lpszFilter)
{
    // Done before the search, so an unsaved edit is lost even when no record is found.
    if (m_nEditMode != dbEditNone)
        CancelUpdate();
    return Cursor().Find(lFindType, CString(lpszFilter)) ? TRUE : FALSE;
}

CString CDaoRecordset::GetValidationRule()
{
    jet::RecordCursor& c = Cursor();
    // A set without a table name has no rule and gives an empty text. Otherwise the rule is asked
    // of the connection on each call, not kept in the set.
    return c.TableName().IsEmpty() ? CString() : m_pDatabase->Live().TableInfo(c.TableName()).validationRule;
}

CString CDaoRecordset::GetValidationText()
{
    jet::RecordCursor& c = Cursor();
    return c.TableName().IsEmpty() ? CString() : m_pDatabase->Live().TableInfo(c.TableName()).validationText;
}
