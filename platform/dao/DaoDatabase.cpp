/*
 * Presents one engine connection as a database object that can be opened, queried about its
 * definitions and closed. Calls that need the connection reach it through Live, which raises an
 * error when there is none, while the plain state queries answer FALSE instead. Definitions are
 * read from the connection on each call and not cached here. Record sets register themselves with
 * the database, and Close shuts them before it lets the connection go. A workspace, where there is
 * one, is told of each successful opening and of the close.
 */
#include "platform/dao/DaoDatabase.h"

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/ExternalSources.h"
#include "platform/dao/JetCatalog.h"
#include "platform/dao/JetConnection.h"

#include <sqlite3.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace ? pWorkspace : CDaoWorkspace::GetDefault())
{
}

// In a destructor the virtual call runs this class's Close, not an override in a derived class.
CDaoDatabase::~CDaoDatabase()
{
    Close();
}

jet::JetConnection* CDaoDatabase::Connection() const { return m_conn.get(); }

// FALSE when closed or when path is null.
BOOL CDaoDatabase::IsOpenOn(const char* path) const { return m_conn && path && m_conn->IsOnFile(CString(path)); }

// The reference is good until Close or the next Open, both of which destroy the connection.
jet::JetConnection& CDaoDatabase::Live() const
{
    if (!m_conn)
        ThrowDaoError(daoerr::ObjectClosed);
    return *m_conn;
}

BOOL CDaoDatabase::IsOpen() const { return m_conn ? TRUE : FALSE; }

BOOL CDaoDatabase::CanUpdate() const { return m_conn && !m_conn->IsReadOnly(); }

// Unlike Open, refuses with 3219 when a database is already open instead of closing it.
void CDaoDatabase::Create(const char* name, const char* locale, int)
{
    if (m_conn)
        ThrowDaoError(daoerr::InvalidOperation);
    m_conn = jet::JetConnection::Create(CString(name), CString(locale));
    m_strName = name;
    // Close leaves the old strings in place, so without this GetConnect would still return those
    // of an earlier opening.
    m_strConnect.Empty();
    if (m_pWorkspace)
        m_pWorkspace->AddDatabase(this);
}

// The name and connect string choose among three cases: a file name opens that file, an empty name
// with an external kind links its tables, and the rest is an error. The previous database is
// closed first, so a failed opening leaves the object closed, with the old name still in GetName.
void CDaoDatabase::Open(const char* name, BOOL exclusive, BOOL readOnly, const char* connect)
{
    if (m_conn)
        Close();
    const CString file = name ? name : "";
    const CString conn = connect ? connect : "";
    if (file.IsEmpty() && jet::IsExternalConnect(conn)) {
        // Another kind of source: its tables are linked into an empty scratch database.
        auto c = jet::JetConnection::OpenScratch();
        // m_conn takes the scratch connection only after every table is linked; a failure part-way
        // leaves the database closed rather than half filled.
        for (const CString& table : jet::ExternalTables(conn))
            jet::LinkExternalTable(c->Handle(), "main", table, conn, table);
        m_conn = std::move(c);
    } else if (file.IsEmpty()) {
        // No name and no connect string gives 3044; a connect string of no known external kind
        // gives 3170.
        ThrowDaoError(conn.IsEmpty() ? daoerr::InvalidPath : daoerr::IsamNotFound);
    } else {
        m_conn = jet::JetConnection::Open(file, exclusive != FALSE, readOnly != FALSE, jet::PasswordFromConnect(conn));
    }
    m_strName = file;
    m_strConnect = conn;
    if (m_pWorkspace)
        m_pWorkspace->AddDatabase(this);
}

// Keeps a bare pointer and does not own it. Adding the same record set twice has no effect, nor
// has removing one that is not listed.
void CDaoDatabase::AddRecordset(CDaoRecordset* rs)
{
    if (std::find(m_recordsets.begin(), m_recordsets.end(), rs) == m_recordsets.end())
        m_recordsets.push_back(rs);
}

void CDaoDatabase::RemoveRecordset(CDaoRecordset* rs)
{
    m_recordsets.erase(std::remove(m_recordsets.begin(), m_recordsets.end(), rs), m_recordsets.end());
}

// The loop ends only when the list is empty, so a record set's Close has to take itself off
// through RemoveRecordset.
void CDaoDatabase::Close()
{
    // Record sets go first: they read through the connection.
    while (!m_recordsets.empty())
        m_recordsets.back()->Close();
    // A second Close stops here, which lets the destructor follow an explicit one.
    if (!m_conn)
        return;
    if (m_pWorkspace)
        m_pWorkspace->RemoveDatabase(this);
    m_conn.reset();
}

void CDaoDatabase::Execute(const char* sql, int options)
{
    // Cleared first so that a failed statement does not leave the count of the one before.
    m_lRecordsAffected = 0;
    try {
        // Live is called inside the try, but its 3420 is not a row error and so is raised again
        // below.
        m_lRecordsAffected = Live().ExecuteJet(CString(sql));
    } catch (CDaoException* e) {
        // Without dbFailOnError rows that break a rule are left as they were,
        // silently; errors in the statement itself are always raised.
        const LONG code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
        const bool rowError = code == daoerr::DuplicateKey || code == daoerr::ChildNeedsParent ||
                              code == daoerr::ParentHasChildren || code == daoerr::NullInRequired ||
                              code == daoerr::ZeroLength || code == daoerr::ValidationText ||
                              code == daoerr::ValidationRule || code == daoerr::FieldTooSmall ||
                              code == daoerr::NullInIndex || code == daoerr::NumericOverflow;
        // A duplicate key (3022) with options 0 ends quietly with a count of 0; with the default
        // dbFailOnError the same exception goes on to the caller.
        if ((options & dbFailOnError) || !rowError)
            throw;
        // Exceptions travel as pointers to heap objects, so one that is swallowed must be deleted
        // here.
        e->Delete();
    }
}

namespace {

std::vector<CString> UserTables(jet::JetConnection& c) { return c.TableNames(); }

// A stored 0 stands for no date and gives a default-constructed value.
COleDateTime DateOf(double d) { return d ? COleDateTime(d) : COleDateTime(); }

} // namespace

// Indexes run from 0 to this count less one. The list is read anew on each call, so an index holds
// only until a table is added or dropped.
short CDaoDatabase::GetTableDefCount() { return short(UserTables(Live()).size()); }

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD options)
{
    const auto names = UserTables(Live());
    if (index < 0 || index >= int(names.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    GetTableDefInfo(names[size_t(index)], info, options);
}

void CDaoDatabase::GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD options)
{
    jet::JetConnection& c = Live();
    const jet::TableMeta m = c.TableInfo(CString(name));
    info.m_strName = m.name;
    info.m_lAttributes = m.attributes;
    // Needs a writable opening and neither of the two system bits.
    info.m_bUpdatable = CanUpdate() && !(m.attributes & dbSystemObject);
    // Without this level the fields below keep whatever the caller's info held before.
    if (options & AFX_DAO_SECONDARY_INFO) {
        info.m_dateCreated = DateOf(m.created);
        info.m_dateLastUpdated = DateOf(m.updated);
        info.m_strSrcTableName = m.sourceTable;
        // Masked so that a password in the link does not reach whoever displays the info.
        info.m_strConnect = jet::MaskConnectPassword(m.connect);
        info.m_strValidationRule = m.validationRule;
        info.m_strValidationText = m.validationText;
        // Counts the actual rows, which can take long on a large table, so ask for this level only
        // when needed. If the count yields no row, 0 is reported instead of an error.
        jet::Stmt st = c.Prepare("SELECT count(*) FROM " + jet::JetSqlTranslator::QuoteIdent(jet::Utf8Of(m.name)));
        info.m_lRecordCount = sqlite3_step(st.get()) == SQLITE_ROW ? LONG(sqlite3_column_int64(st.get(), 0)) : 0;
    }
}

void CDaoDatabase::DeleteTableDef(const char* name)
{
    jet::DropTable(Live(), CString(name));
}

short CDaoDatabase::GetQueryDefCount() { return short(Live().Queries().size()); }

void CDaoDatabase::GetQueryDefInfo(int index, CDaoQueryDefInfo& info, DWORD options)
{
    const auto queries = Live().Queries();
    if (index < 0 || index >= int(queries.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    GetQueryDefInfo(queries[size_t(index)].name, info, options);
}

// Names match in either case and the first match wins; running through the list without one raises
// 3265.
void CDaoDatabase::GetQueryDefInfo(const char* name, CDaoQueryDefInfo& info, DWORD options)
{
    for (const jet::QueryMeta& q : Live().Queries()) {
        if (q.name.CompareNoCase(name) != 0)
            continue;
        info.m_strName = q.name;
        info.m_nType = q.type;
        // An update query (48) returns no records; only these three types do.
        info.m_bReturnsRecords = q.type == dbQSelect || q.type == dbQCrosstab || q.type == dbQSetOperation;
        info.m_bUpdatable = CanUpdate();
        if (options & AFX_DAO_SECONDARY_INFO) {
            info.m_dateCreated = DateOf(q.created);
            info.m_dateLastUpdated = DateOf(q.updated);
            info.m_strConnect = jet::MaskConnectPassword(q.connect);
            info.m_strSQL = q.sql;
        }
        return;
    }
    ThrowDaoError(daoerr::ItemNotFound);
}

void CDaoDatabase::DeleteQueryDef(const char* name)
{
    jet::DropQuery(Live(), CString(name));
}

short CDaoDatabase::GetRelationCount() { return short(Live().Relations().size()); }

void CDaoDatabase::GetRelationInfo(int index, CDaoRelationInfo& info, DWORD options)
{
    const auto relations = Live().Relations();
    if (index < 0 || index >= int(relations.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    info = relations[size_t(index)];
    // The relation was copied whole, so the field pairs are emptied here, unlike the table and
    // query calls, which leave unrequested fields alone.
    if (!(options & AFX_DAO_SECONDARY_INFO))
        info.SetFields({});
}

void CDaoDatabase::GetRelationInfo(const char* name, CDaoRelationInfo& info, DWORD options)
{
    for (const CDaoRelationInfo& r : Live().Relations()) {
        if (r.m_strName.CompareNoCase(name) != 0)
            continue;
        info = r;
        if (!(options & AFX_DAO_SECONDARY_INFO))
            info.SetFields({});
        return;
    }
    ThrowDaoError(daoerr::ItemNotFound);
}

// Shorthand for a relation over one pair of fields; one over several pairs is built as a
// CDaoRelationInfo and passed to the other overload.
void CDaoDatabase::CreateRelation(const char* name, const char* table, const char* foreignTable, LONG attributes,
                                  const char* field, const char* foreignField)
{
    CDaoRelationInfo info;
    info.m_strName = name;
    info.m_strTable = table;
    info.m_strForeignTable = foreignTable;
    info.m_lAttributes = attributes;
    info.SetFields({{CString(field), CString(foreignField)}});
    CreateRelation(info);
}

void CDaoDatabase::CreateRelation(CDaoRelationInfo& info)
{
    jet::CreateRelation(Live(), info);
}

void CDaoDatabase::DeleteRelation(const char* name)
{
    jet::DropRelation(Live(), CString(name));
}

void CDaoDatabase::NewPassword(const char* oldPassword, const char* newPassword)
{
    jet::JetConnection& c = Live();
    // Checked before the passwords are looked at, so a read-only opening gives 3027 even when the
    // old password is wrong.
    if (c.IsReadOnly())
        ThrowDaoError(daoerr::NotUpdatable);
    c.ChangePassword(jet::Utf8Of(CString(oldPassword ? oldPassword : "")),
                     jet::Utf8Of(CString(newPassword ? newPassword : "")));
}

// The statement is prepared under the read-only guard and the result dropped at once, so no row is
// fetched; a refusal surfaces as the exception from Prepare. A Transform statement is translated
// but not prepared.
void CDaoDatabase::CheckReadable(const char* sql)
{
    jet::JetConnection& c = Live();
    c.WithParameters(CString(sql ? sql : ""), [&](jet::Translation& t) {
        if (t.kind != jet::StatementKind::Transform)
            c.Prepare(t.Sql(), jet::Guard::ReadOnly);
        return 0;
    });
}

// The names go to the current connection and are not kept here, so nothing in this class passes
// them on to the one a later Open makes.
void CDaoDatabase::SetReadDeniedTables(const std::set<CString>& tables)
{
    std::set<std::string> names;
    for (const CString& t : tables)
        names.insert(jet::Utf8Of(t));
    Live().SetDeniedTables(names);
}
