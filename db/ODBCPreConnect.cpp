/*
 * Connects to one external source, keeps the names of its tables, and reads a table's fields only
 * when they are first asked for. The getters go through FindOrLoad, whose index is shared by the
 * parallel lists of loaded tables that LoadTableSchema fills together. A database file stays open
 * in m_pDatabase for those later reads, while an ODBC source leaves that pointer null and is asked
 * again through its connect string. ConnectAndReadSchema must therefore succeed first. Each new
 * connect empties the lists, so an index taken before it no longer holds.
 */
#include "db/ODBCPreConnect.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProgressHolder.h"
#include "db/StringListFind.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcError.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <memory>
#include <vector>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_CONNECT_FAILED = 700; // "连接外部数据库失败。"
constexpr UINT IDS_FIELD_SEPARATOR = 421;
constexpr char kConnecting[] = "连接外部数据库，请稍候...";
constexpr char kConnected[] = "成功连接指定数据库!";
constexpr char kReading[] = "读取数据库中的数据信息，请稍候...";
constexpr int kProgressRange = 100;
// Bar positions for the work before the table loop; the loop itself fills the bar from 50 percent
// upwards.
constexpr int kAfterOpen = 25;
constexpr int kAfterCount = 50;
constexpr char kOwnerDbo[] = "dbo.";
// The system tables of that server, never offered as the user's.
constexpr const char* kSqlServerSystemTables[] = {"dbo.dtproperties", "dbo.sysalternates", "dbo.sysconstraints",
                                                  "dbo.syssegments"};

// T must be the type the pointers were added with: the list holds plain void pointers, and without
// the cast no destructor would run.
template <class T> void DeleteOwned(CPtrArray& list)
{
    for (int i = 0; i < list.GetSize(); ++i)
        delete static_cast<T*>(list[i]);
    list.RemoveAll();
}

// The name the design tree shows for a table of the source, or empty for
// one that is not the user's.
CString DisplayName(const CString& fullName, int kind)
{
    if (kind == CODBCPreConnect::KIND_FILE)
        return fullName;
    if (kind == CODBCPreConnect::KIND_SQL_SERVER) {
        // Two spellings of the owner pass and any other gives an empty name: dbo.Orders becomes
        // Orders, guest.Orders is left out.
        const CString owner = fullName.Left(4);
        if (owner != kOwnerDbo && owner != "DBO.")
            return CString();
        for (const char* system : kSqlServerSystemTables)
            if (fullName.CompareNoCase(system) == 0)
                return CString();
        return fullName.Mid(4);
    }
    // The cut is at the first dot: SCOTT.EMP gives EMP, SCOTT.A.B gives A.B, and a name without a
    // dot stays whole.
    const int dot = fullName.Find('.');
    return dot >= 0 ? fullName.Mid(dot + 1) : fullName;
}

// Takes the fields in index order on either side, so the two texts of a relation match position by
// position; with ";" between them, fields A and B give "A;B", and no fields give an empty text.
CString JoinRelationFields(const CDaoRelationInfo& info, bool foreign, const CString& separator)
{
    CString text;
    for (int i = 0; i < info.m_nFields; ++i) {
        if (i > 0)
            text += separator;
        text += foreign ? info.m_pFieldInfos[i].m_strForeignName : info.m_pFieldInfos[i].m_strName;
    }
    return text;
}


} // namespace

IMPLEMENT_DYNCREATE(CODBCPreConnect, CObject)

CODBCPreConnect::~CODBCPreConnect()
{
    DeleteDatabase();
    ClearSchema();
}

// Empties the parallel lists together, since one index must mean the same table in each, and frees
// the field lists owned through m_tableSchemas. The connect string, the server kind and the
// database object stay as they are.
void CODBCPreConnect::ClearSchema()
{
    m_astrRelations.RemoveAll();
    m_astrLoadedTables.RemoveAll();
    m_astrTableNames.RemoveAll();
    m_astrSourceTables.RemoveAll();
    m_astrValidationRules.RemoveAll();
    m_astrValidationTexts.RemoveAll();
    DeleteOwned<ExternalTableSchema>(m_tableSchemas);
    m_bConnected = FALSE;
}

// Keeps the object itself, so ReadSchema can open another file on it; DeleteDatabase also frees it
// and clears the pointer.
void CODBCPreConnect::CloseDatabase()
{
    if (m_pDatabase && m_pDatabase->IsOpen())
        m_pDatabase->Close();
}

void CODBCPreConnect::DeleteDatabase()
{
    CloseDatabase();
    delete m_pDatabase;
    m_pDatabase = nullptr;
}

// Needs m_pDatabase made and closed, and m_strConnect holding the file's path, as ReadSchema
// arranges. The file is opened shared and read-only. Exceptions end here and become FALSE, the
// specific types being caught before their base CException.
BOOL CODBCPreConnect::OpenAccessFile(const CString& password)
{
    try {
        m_pDatabase->Open(m_strConnect, FALSE, TRUE, ";pwd=" + password);
        return TRUE;
    } catch (CDaoException* e) {
        GetDaoExceptionText(e, TRUE, TRUE);
        e->Delete();
    } catch (CMemoryException* e) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

// The old schema is dropped before the new source is tried, so a failed connect does not bring it
// back. An empty connect string is a plain disconnect: it returns FALSE without a message and
// resets the tree icon whatever updateTreeIcon says.
BOOL CODBCPreConnect::ConnectAndReadSchema(const CString& connect, const CString& second, BOOL updateTreeIcon)
{
    m_bConnected = FALSE;
    m_strConnect = connect;
    m_nServerKind = int(OdbcServerKindOf(connect, second));
    if (connect.IsEmpty()) {
        CloseDatabase();
        ClearSchema();
        m_nTreeIcon = ICON_NO_DATABASE;
        return FALSE;
    }
    ClearSchema();
    BOOL result = FALSE;
    {
        // The inner block ends the holder, and with it the progress window and any final message,
        // before the icon and the failure text are dealt with.
        CProgressHolder progress;
        progress.Start(CString::FromUtf8(kConnecting), CString::FromUtf8(kConnected), kProgressRange,
                       AfxGetMainWnd());
        result = ReadSchema(second, progress);
    }
    if (updateTreeIcon)
        m_nTreeIcon = result ? ICON_CONNECTED : ICON_FAILED;
    if (!result)
        CMsgBatch::AddStringId(IDS_CONNECT_FAILED);
    return result;
}

// The source's tables: a database file's through its definitions, with its
// relations; an ODBC source's from its catalog in one query, so that
// connecting stays quick on a server of many tables.
BOOL CODBCPreConnect::ReadSchema(const CString& second, CProgressHolder& progress)
{
    // Held by pointer so that the wait cursor can end as soon as the source has answered, before
    // the tables are gone through.
    std::unique_ptr<CWaitCursor> wait = std::make_unique<CWaitCursor>();
    try {
        std::vector<CString> tables;
        if (m_nServerKind == KIND_FILE) {
            if (!m_pDatabase)
                m_pDatabase = new CDaoDatabase;
            CloseDatabase();
            // OpenAccessFile has already consumed its exception. A new one is thrown to reach the
            // cleanup shared by all failures, through the CException handler that adds nothing to
            // the batch.
            if (!OpenAccessFile(second))
                AfxThrowUserException(); // shown already
        } else {
            // Leaves m_pDatabase null, which the loop below takes as the sign to use the catalog's
            // names.
            DeleteDatabase();
            for (const OdbcTableInfo& table : ListOdbcTables(m_strConnect))
                tables.push_back(table.name);
        }
        wait.reset();
        progress.SetPos(kAfterOpen);
        progress.SetText(CString::FromUtf8(kReading));
        const int count = m_pDatabase ? m_pDatabase->GetTableDefCount() : int(tables.size());
        progress.SetPos(kAfterCount);
        progress.SetTotalSteps(count);
        for (int i = 0; i < count; ++i) {
            // Set before any table is skipped, so the last index is reached even when the last
            // table is left out. With 8 tables, i = 4 shows 50 + 50 * 4 / 8 = 75 percent, and i =
            // 7 makes the operation complete, which brings the final message.
            progress.SetPos(i, kAfterCount);
            CString name;
            if (m_pDatabase) {
                CDaoTableDefInfo info;
                try {
                    m_pDatabase->GetTableDefInfo(i, info);
                } catch (CDaoException* e) {
                    e->Delete(); // that table is left out
                    continue;
                }
                // Either attribute alone is enough to keep the engine's own and hidden tables out
                // of the lists.
                if ((info.m_lAttributes & dbSystemObject) || (info.m_lAttributes & dbHiddenObject))
                    continue;
                name = info.m_strName;
            } else {
                name = tables[size_t(i)];
            }
            const CString display = DisplayName(name, m_nServerKind);
            if (display.IsEmpty())
                continue;
            // Added in pairs: LoadTableSchema finds a table by its display name and reads it by
            // the source name at the same index.
            m_astrSourceTables.Add(name);
            m_astrTableNames.Add(display);
        }
        if (m_nServerKind == KIND_FILE)
            ReadRelations();
        // Set last, because LoadTableSchema refuses to work until the names and relations are
        // complete.
        m_bConnected = TRUE;
        return TRUE;
    } catch (const OdbcError& e) {
        CMsgBatch::AddText(e.Text());
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    // Each caught failure comes here, so a half-read source leaves neither an open file nor table
    // names behind.
    DeleteDatabase();
    ClearSchema();
    return FALSE;
}

// Appends eight texts per relation in a fixed order, so those of relation r start at 8 * r; the
// foreign table of relation 2 is at 8 * 2 + 3 = 19. Adding or reordering a text shifts them for
// every reader. DAO errors pass to ReadSchema, which then drops the whole schema.
void CODBCPreConnect::ReadRelations()
{
    const CString separator = LoadStringById(IDS_FIELD_SEPARATOR);
    const int count = m_pDatabase->GetRelationCount();
    for (int i = 0; i < count; ++i) {
        CDaoRelationInfo info;
        // The full level is needed: the default one fills neither the attributes nor the field
        // pairs used below.
        m_pDatabase->GetRelationInfo(i, info, AFX_DAO_ALL_INFO);
        m_astrRelations.Add(info.m_strName);
        m_astrRelations.Add(info.m_strTable);
        m_astrRelations.Add(JoinRelationFields(info, false, separator));
        m_astrRelations.Add(info.m_strForeignTable);
        m_astrRelations.Add(JoinRelationFields(info, true, separator));
        m_astrRelations.Add(CString::FromUtf8((info.m_lAttributes & dbRelationUnique) ? "一对一" : "一对多"));
        m_astrRelations.Add(CString::FromUtf8((info.m_lAttributes & dbRelationDeleteCascade) ? "是" : "否"));
        m_astrRelations.Add(CString::FromUtf8((info.m_lAttributes & dbRelationUpdateCascade) ? "是" : "否"));
    }
}

// Reads into a private object first and touches the shared lists only after success, so a failed
// table leaves them aligned and can be tried again. It does not look whether the table is loaded
// already; FindOrLoad does that before calling it.
int CODBCPreConnect::LoadTableSchema(const CString& displayName)
{
    const int table = IndexOfText(m_astrTableNames, displayName);
    if (table < 0 || !m_bConnected)
        return -1;
    auto schema = std::make_unique<ExternalTableSchema>();
    if (m_nServerKind != KIND_FILE) {
        if (!ReadSourceFields(m_astrSourceTables[table], *schema))
            return -1;
    } else {
        try {
            ReadFileFields(m_astrSourceTables[table], *schema);
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
            return -1;
        }
    }
    // These four additions give the table the same index in each list. The release hands the
    // object to m_tableSchemas, and ClearSchema deletes it.
    m_astrValidationRules.Add(schema->tableValidationRule);
    m_astrValidationTexts.Add(schema->tableValidationText);
    m_tableSchemas.Add(schema.release());
    return int(m_astrLoadedTables.Add(displayName));
}

// The field lists of a table of a database file: every setting it keeps.
void CODBCPreConnect::ReadFileFields(const CString& sourceTable, ExternalTableSchema& lists)
{
    CDaoTableDefInfo info;
    m_pDatabase->GetTableDefInfo(sourceTable, info, AFX_DAO_ALL_INFO);
    lists.tableValidationRule = info.m_strValidationRule;
    lists.tableValidationText = info.m_strValidationText;
    CDaoTableDef def(m_pDatabase);
    def.Open(sourceTable);
    CStringArray primaryFields;
    // A primary key over several fields puts each of their names in the list, so all of them are
    // marked below.
    for (int i = 0; i < def.GetIndexCount(); ++i) {
        CDaoIndexInfo index;
        def.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        if (index.m_bPrimary)
            for (int f = 0; f < index.m_nFields; ++f)
                primaryFields.Add(index.m_pFieldInfos[f].m_strName);
    }
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo field;
        def.GetFieldInfo(i, field, AFX_DAO_ALL_INFO);
        // Each list gets one entry per field, so a position means the same field in all ten.
        lists.fieldNames.Add(field.m_strName);
        lists.fieldTypes.Add(UINT(field.m_nType));
        lists.fieldSizes.Add(UINT(field.m_lSize));
        lists.validationRules.Add(field.m_strValidationRule);
        lists.validationTexts.Add(field.m_strValidationText);
        lists.defaultValues.Add(field.m_strDefaultValue);
        // DAO tells whether a value is required; the list holds the opposite, 1 for a field that
        // may be null.
        lists.nullable.Add(BYTE(!field.m_bRequired));
        lists.zeroLengthAllowed.Add(BYTE(field.m_bAllowZeroLength));
        lists.primaryKey.Add(BYTE(IndexOfText(primaryFields, field.m_strName) >= 0));
        // Both tests must hold: a long integer field without the auto-increment attribute gets 0.
        lists.autoNumber.Add(BYTE(field.m_nType == dbLong && (field.m_lAttributes & dbAutoIncrField)));
    }
    def.Close();
}

// The field lists of a table of an ODBC source, from its catalog: names,
// types, sizes and its key; the rest as any field's. FALSE with the
// driver's reason in the batch.
BOOL CODBCPreConnect::ReadSourceFields(const CString& sourceTable, ExternalTableSchema& lists)
{
    // An error midway may leave the lists partly filled; LoadTableSchema then discards the whole
    // object.
    try {
        CStringArray primaryFields;
        for (const CString& key : ListOdbcPrimaryKey(m_strConnect, sourceTable))
            primaryFields.Add(key);
        for (const LinkColumn& column : ListOdbcColumns(m_strConnect, sourceTable)) {
            lists.fieldNames.Add(column.name);
            lists.fieldTypes.Add(UINT(column.daoType));
            lists.fieldSizes.Add(UINT(column.size));
            // Settings the catalog query does not give get neutral values instead of being
            // skipped, which keeps the lists as long as fieldNames.
            lists.validationRules.Add(CString());
            lists.validationTexts.Add(CString());
            lists.defaultValues.Add(CString());
            lists.nullable.Add(1);
            lists.zeroLengthAllowed.Add(1);
            lists.primaryKey.Add(BYTE(IndexOfText(primaryFields, column.name) >= 0));
            lists.autoNumber.Add(0);
        }
        return TRUE;
    } catch (const OdbcError& e) {
        CMsgBatch::AddText(e.Text());
        return FALSE;
    }
}

// The first request for a table reads it and later ones use the kept copy; a failed read is not
// remembered, so the next request tries again.
int CODBCPreConnect::FindOrLoad(const CString& displayName)
{
    const int i = IndexOfText(m_astrLoadedTables, displayName);
    return i >= 0 ? i : LoadTableSchema(displayName);
}

CString CODBCPreConnect::GetValidationRule(const CString& displayName)
{
    const int i = FindOrLoad(displayName);
    return i < 0 ? CString() : m_astrValidationRules[i];
}

CString CODBCPreConnect::GetValidationText(const CString& displayName)
{
    const int i = FindOrLoad(displayName);
    return i < 0 ? CString() : m_astrValidationTexts[i];
}

BOOL CODBCPreConnect::GetTableSchema(const CString& displayName, ExternalTableSchema& schema)
{
    const int i = FindOrLoad(displayName);
    if (i < 0)
        return FALSE;
    // The field lists are appended while the two table texts are replaced: a schema already
    // holding 3 fields has 7 after a table of 4. A caller wanting one table alone passes an empty
    // schema.
    const auto& from = *static_cast<const ExternalTableSchema*>(m_tableSchemas[i]);
    schema.fieldNames.Append(from.fieldNames);
    schema.fieldTypes.Append(from.fieldTypes);
    schema.fieldSizes.Append(from.fieldSizes);
    schema.validationRules.Append(from.validationRules);
    schema.validationTexts.Append(from.validationTexts);
    schema.defaultValues.Append(from.defaultValues);
    schema.nullable.Append(from.nullable);
    schema.zeroLengthAllowed.Append(from.zeroLengthAllowed);
    schema.primaryKey.Append(from.primaryKey);
    schema.autoNumber.Append(from.autoNumber);
    schema.tableValidationRule = from.tableValidationRule;
    schema.tableValidationText = from.tableValidationText;
    return TRUE;
}
