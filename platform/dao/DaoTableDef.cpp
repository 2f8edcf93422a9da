/*
 * Holds one table's definition in memory and carries changes to it through to the database. A new
 * definition starts with Create, gathers fields and indexes in vectors, and is written by Append;
 * Open starts from a table that already exists. m_bAppended picks the route of later field and
 * index changes: while it is clear they touch just the vectors, once it is set they go through the
 * jet functions and Reload reads the result back. Positions in the field and index lists therefore
 * hold good until the next change or reload.
 */
#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/ExternalSources.h"
#include "platform/dao/JetCatalog.h"
#include "platform/dao/JetConnection.h"
#include "platform/dao/JetValue.h"

#include <sqlite3.h>

IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)

CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CDaoTableDef::~CDaoTableDef() = default;

void CDaoTableDef::Create(const char* name, LONG attributes, const char* srcTable, const char* connect)
{
    if (!m_pDatabase)
        ThrowDaoError(daoerr::ObjectClosed);
    // The connection isn't used yet; the call is made for its own checks, before any member is
    // overwritten.
    m_pDatabase->Live();
    m_strName = name;
    m_lAttributes = attributes;
    m_strSourceTable = srcTable ? srcTable : "";
    m_strConnect = connect ? connect : "";
    m_strValidationRule.Empty();
    m_strValidationText.Empty();
    m_fields.clear();
    m_indexes.clear();
    m_bOpen = TRUE;
    m_bAppended = FALSE;
}

// Works once per Create: a closed definition, or one already in the database, raises
// InvalidOperation.
void CDaoTableDef::Append()
{
    if (!m_bOpen || m_bAppended)
        ThrowDaoError(daoerr::InvalidOperation);
    jet::JetConnection& c = m_pDatabase->Live();
    jet::TableDefinition def;
    def.name = m_strName;
    def.attributes = m_lAttributes;
    def.validationRule = m_strValidationRule;
    def.validationText = m_strValidationText;
    def.sourceTable = m_strSourceTable;
    def.connect = m_strConnect;
    def.fields = m_fields;
    if (!m_strConnect.IsEmpty()) {
        // A linked table: the rows stay in the other source.
        if (c.TableExists(m_strName))
            ThrowDaoError(3010, CString::FromUtf8("表“") + m_strName + CString::FromUtf8("”已经存在。"));
        // An empty source table name means the table has the same name on both sides: "Orders"
        // with no source name links to "Orders" in the other source.
        jet::LinkExternalTable(c.Handle(), "main", m_strName, m_strConnect,
                               m_strSourceTable.IsEmpty() ? m_strName : m_strSourceTable);
        jet::CreateLinkedTable(c, def);
    } else {
        jet::CreateTable(c, def);
        // Indexes come after the table because each is created on it by name.
        for (const CDaoIndexInfo& ix : m_indexes)
            jet::CreateIndex(c, m_strName, ix);
    }
    // Set before Reload, so that the object counts as appended from the moment the table exists,
    // even if reading it back throws.
    m_bAppended = TRUE;
    Reload();
}

void CDaoTableDef::CheckFieldRule(const char* table, const CDaoFieldInfo& info)
{
    jet::CheckFieldRule(CString(table), info);
}

void CDaoTableDef::Open(const char* name)
{
    if (!m_pDatabase)
        ThrowDaoError(daoerr::ObjectClosed);
    // Looked up before any member changes, so a lookup that throws leaves the object as it was.
    const jet::TableMeta m = m_pDatabase->Live().TableInfo(CString(name));
    m_strName = m.name;
    m_bOpen = TRUE;
    m_bAppended = TRUE;
    Reload();
}

// Replaces the whole in-memory state with what the connection reports, including the name, which
// takes the stored spelling. Needs a database and a name that the connection can find.
void CDaoTableDef::Reload()
{
    jet::JetConnection& c = m_pDatabase->Live();
    const jet::TableMeta m = c.TableInfo(m_strName);
    m_strName = m.name;
    m_lAttributes = m.attributes;
    m_strValidationRule = m.validationRule;
    m_strValidationText = m.validationText;
    m_strSourceTable = m.sourceTable;
    m_strConnect = m.connect;
    m_created = m.created;
    m_updated = m.updated;
    m_fields = c.Fields(m_strName);
    for (CDaoFieldInfo& f : m_fields) {
        // Fields name this table and themselves as their source, for a linked table too; the name
        // in the other source stays in m_strSourceTable.
        f.m_strSourceTable = m_strName;
        f.m_strSourceField = f.m_strName;
    }
    m_indexes.clear();
    for (const jet::IndexMeta& ix : c.Indexes(m_strName))
        m_indexes.push_back(ix.info);
}

// Name, attributes and rules stay readable after closing. The emptied lists make lookups by
// position or name raise ItemNotFound.
void CDaoTableDef::Close()
{
    m_bOpen = FALSE;
    m_bAppended = FALSE;
    m_fields.clear();
    m_indexes.clear();
}

BOOL CDaoTableDef::CanUpdate() const
{
    // dbSystemObject is tested as a bit, so a system table is refused whatever other attributes it
    // carries.
    return m_pDatabase && m_pDatabase->CanUpdate() && !(m_lAttributes & dbSystemObject);
}

void CDaoTableDef::SetValidationRule(const char* rule)
{
    m_strValidationRule = rule;
    // Rule and text are stored by one call, so the unchanged text goes along with the new rule.
    // Before appending, the member alone is set and Append writes it.
    if (m_bAppended)
        jet::SetTableRule(m_pDatabase->Live(), m_strName, m_strValidationRule, m_strValidationText);
}

void CDaoTableDef::SetValidationText(const char* text)
{
    m_strValidationText = text;
    if (m_bAppended)
        jet::SetTableRule(m_pDatabase->Live(), m_strName, m_strValidationRule, m_strValidationText);
}

// Zero stands for no known date and gives a default COleDateTime instead of a conversion of 0.
COleDateTime CDaoTableDef::GetDateCreated() const { return m_created ? COleDateTime(m_created) : COleDateTime(); }
COleDateTime CDaoTableDef::GetDateLastUpdated() const { return m_updated ? COleDateTime(m_updated) : COleDateTime(); }

LONG CDaoTableDef::GetRecordCount()
{
    if (!m_bAppended)
        ThrowDaoError(daoerr::InvalidOperation);
    jet::JetConnection& c = m_pDatabase->Live();
    jet::Stmt st = c.Prepare("SELECT count(*) FROM " + jet::JetSqlTranslator::QuoteIdent(jet::Utf8Of(m_strName)));
    // count(*) without grouping yields one row even for an empty table, so any result but
    // SQLITE_ROW is an error.
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        c.Fail(sqlite3_extended_errcode(c.Handle()));
    return LONG(sqlite3_column_int64(st.get(), 0));
}

void CDaoTableDef::RefreshLink()
{
    if (m_strConnect.IsEmpty())
        ThrowDaoError(daoerr::InvalidOperation);
    jet::JetConnection& c = m_pDatabase->Live();
    // The old link has to go first, since its name is used again; IF EXISTS lets a link whose
    // local table is already missing be made anew.
    c.Exec("DROP TABLE IF EXISTS " + jet::JetSqlTranslator::QuoteIdent(jet::Utf8Of(m_strName)));
    jet::LinkExternalTable(c.Handle(), "main", m_strName, m_strConnect,
                           m_strSourceTable.IsEmpty() ? m_strName : m_strSourceTable);
    Reload();
}

void CDaoTableDef::CreateField(const char* name, short type, LONG size, LONG attributes)
{
    CDaoFieldInfo info;
    info.m_strName = name;
    info.m_nType = type;
    info.m_lSize = size;
    info.m_lAttributes = attributes;
    // What isn't set here keeps the defaults of CDaoFieldInfo. The other overload does the checks
    // and the adding.
    info.m_bAllowZeroLength = FALSE;
    info.m_lCollatingOrder = dbSortGeneral;
    CreateField(info);
}

void CDaoTableDef::CreateField(CDaoFieldInfo& info)
{
    if (!m_bOpen)
        ThrowDaoError(daoerr::InvalidOperation);
    // The comparison ignores case, so "id" is refused when "ID" is there.
    if (FieldIndex(info.m_strName) >= 0)
        ThrowDaoError(3191, CString::FromUtf8("不能多次定义字段“") + info.m_strName + CString::FromUtf8("”。"));
    // Works on a copy, so the caller's structure doesn't receive the position.
    CDaoFieldInfo f = info;
    // Positions count from 0: with three fields present, the new one gets 3.
    f.m_nOrdinalPosition = short(m_fields.size());
    if (m_bAppended) {
        jet::AddFields(m_pDatabase->Live(), m_strName, {f});
        // The field isn't pushed here as well; Reload brings it in as the database holds it.
        Reload();
    } else {
        m_fields.push_back(f);
    }
}

void CDaoTableDef::DeleteField(const char* name)
{
    const int i = FieldIndex(name);
    if (i < 0)
        ThrowDaoError(daoerr::ItemNotFound);
    if (m_bAppended) {
        jet::DropField(m_pDatabase->Live(), m_strName, CString(name));
        Reload();
    } else {
        // Later fields move down by one, so positions a caller kept no longer match.
        m_fields.erase(m_fields.begin() + i);
    }
}

// Linear search that ignores case; -1 means no such field, which CreateField wants and the others
// turn into ItemNotFound.
int CDaoTableDef::FieldIndex(const char* name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_strName.CompareNoCase(name) == 0)
            return int(i);
    return -1;
}

void CDaoTableDef::GetFieldInfo(int index, CDaoFieldInfo& info, DWORD options)
{
    if (index < 0 || index >= int(m_fields.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    // The options are passed on to CopyFieldInfo, unlike in GetIndexInfo, which copies the whole
    // entry whatever is asked for.
    CopyFieldInfo(m_fields[size_t(index)], info, options);
}

void CDaoTableDef::GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD options)
{
    const int i = FieldIndex(name);
    if (i < 0)
        ThrowDaoError(daoerr::ItemNotFound);
    GetFieldInfo(i, info, options);
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& info)
{
    if (!m_bOpen)
        ThrowDaoError(daoerr::InvalidOperation);
    if (m_bAppended) {
        jet::CreateIndex(m_pDatabase->Live(), m_strName, info);
        Reload();
    } else {
        // Waits in the vector until Append, which builds it after the table.
        m_indexes.push_back(info);
    }
}

void CDaoTableDef::DeleteIndex(const char* name)
{
    // An index in the database is dropped by name without a search of the vector; a missing one is
    // then for DropIndex to deal with, while the loop below raises ItemNotFound itself.
    if (m_bAppended) {
        jet::DropIndex(m_pDatabase->Live(), m_strName, CString(name));
        Reload();
        return;
    }
    for (size_t i = 0; i < m_indexes.size(); ++i)
        if (m_indexes[i].m_strName.CompareNoCase(name) == 0) {
            m_indexes.erase(m_indexes.begin() + long(i));
            // Leaves at once, as the erase has shifted the entries the loop was walking.
            return;
        }
    ThrowDaoError(daoerr::ItemNotFound);
}

void CDaoTableDef::GetIndexInfo(int index, CDaoIndexInfo& info, DWORD)
{
    if (index < 0 || index >= int(m_indexes.size()))
        ThrowDaoError(daoerr::ItemNotFound);
    info = m_indexes[size_t(index)];
}

void CDaoTableDef::GetIndexInfo(const char* name, CDaoIndexInfo& info, DWORD options)
{
    for (size_t i = 0; i < m_indexes.size(); ++i)
        if (m_indexes[i].m_strName.CompareNoCase(name) == 0) {
            GetIndexInfo(int(i), info, options);
            return;
        }
    ThrowDaoError(daoerr::ItemNotFound);
}
