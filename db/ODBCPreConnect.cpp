#include "db/ODBCPreConnect.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProgressHolder.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <memory>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_CONNECT_FAILED = 700; // "连接外部数据库失败。"
constexpr UINT IDS_FIELD_SEPARATOR = 421;
constexpr char kConnecting[] = "连接外部数据库，请稍候...";
constexpr char kConnected[] = "成功连接指定数据库!";
constexpr char kReading[] = "读取数据库中的数据信息，请稍候...";
constexpr int kProgressRange = 100;
constexpr int kAfterOpen = 25;
constexpr int kAfterCount = 50;
constexpr char kOwnerDbo[] = "dbo.";
// The system tables of that server, never offered as the user's.
constexpr const char* kSqlServerSystemTables[] = {"dbo.dtproperties", "dbo.sysalternates", "dbo.sysconstraints",
                                                  "dbo.syssegments"};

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
        const CString owner = fullName.Left(4);
        if (owner != kOwnerDbo && owner != "DBO.")
            return CString();
        for (const char* system : kSqlServerSystemTables)
            if (fullName.CompareNoCase(system) == 0)
                return CString();
        return fullName.Mid(4);
    }
    const int dot = fullName.Find('.');
    return dot >= 0 ? fullName.Mid(dot + 1) : fullName;
}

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

// The first entry equal to `text` (exact), -1 for none.
int IndexOf(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text)
            return i;
    return -1;
}

} // namespace

IMPLEMENT_DYNCREATE(CODBCPreConnect, CObject)

CODBCPreConnect::~CODBCPreConnect()
{
    DeleteDatabase();
    ClearSchema();
}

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

BOOL CODBCPreConnect::ReadSchema(const CString& second, CProgressHolder& progress)
{
    std::unique_ptr<CWaitCursor> wait = std::make_unique<CWaitCursor>();
    try {
        if (!m_pDatabase)
            m_pDatabase = new CDaoDatabase;
        CloseDatabase();
        if (m_nServerKind == KIND_FILE) {
            if (!OpenAccessFile(second))
                AfxThrowUserException(); // shown already
        } else {
            m_pDatabase->Open("", FALSE, TRUE, m_strConnect);
        }
        wait.reset();
        progress.SetPos(kAfterOpen);
        progress.SetText(CString::FromUtf8(kReading));
        const int count = m_pDatabase->GetTableDefCount();
        progress.SetPos(kAfterCount);
        progress.SetTotalSteps(count);
        for (int i = 0; i < count; ++i) {
            CDaoTableDefInfo info;
            try {
                m_pDatabase->GetTableDefInfo(i, info);
            } catch (CDaoException* e) {
                e->Delete(); // that table is left out
                continue;
            }
            progress.SetPos(i, kAfterCount);
            if ((info.m_lAttributes & dbSystemObject) || (info.m_lAttributes & dbHiddenObject))
                continue;
            const CString display = DisplayName(info.m_strName, m_nServerKind);
            if (display.IsEmpty())
                continue;
            m_astrSourceTables.Add(info.m_strName);
            m_astrTableNames.Add(display);
        }
        if (m_nServerKind == KIND_FILE)
            ReadRelations();
        m_bConnected = TRUE;
        return TRUE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    DeleteDatabase();
    ClearSchema();
    return FALSE;
}

void CODBCPreConnect::ReadRelations()
{
    const CString separator = LoadStringById(IDS_FIELD_SEPARATOR);
    const int count = m_pDatabase->GetRelationCount();
    for (int i = 0; i < count; ++i) {
        CDaoRelationInfo info;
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

int CODBCPreConnect::LoadTableSchema(const CString& displayName)
{
    const int table = IndexOf(m_astrTableNames, displayName);
    if (table < 0 || !m_pDatabase || !m_pDatabase->IsOpen())
        return -1;
    auto schema = std::make_unique<ExternalTableSchema>();
    try {
        ReadFields(m_astrSourceTables[table], *schema);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return -1;
    }
    m_astrValidationRules.Add(schema->tableValidationRule);
    m_astrValidationTexts.Add(schema->tableValidationText);
    m_tableSchemas.Add(schema.release());
    return int(m_astrLoadedTables.Add(displayName));
}

// The field lists of a source table. A database file gives every setting;
// an ODBC source gives names, types and sizes, the rest as any field's.
void CODBCPreConnect::ReadFields(const CString& sourceTable, ExternalTableSchema& lists)
{
    const bool file = m_nServerKind == KIND_FILE;
    if (file) {
        CDaoTableDefInfo info;
        m_pDatabase->GetTableDefInfo(sourceTable, info, AFX_DAO_ALL_INFO);
        lists.tableValidationRule = info.m_strValidationRule;
        lists.tableValidationText = info.m_strValidationText;
    }
    CDaoTableDef def(m_pDatabase);
    def.Open(sourceTable);
    CStringArray primaryFields;
    if (file) {
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo index;
            def.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
            if (index.m_bPrimary)
                for (int f = 0; f < index.m_nFields; ++f)
                    primaryFields.Add(index.m_pFieldInfos[f].m_strName);
        }
    }
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo field;
        def.GetFieldInfo(i, field, file ? AFX_DAO_ALL_INFO : AFX_DAO_PRIMARY_INFO);
        lists.fieldNames.Add(field.m_strName);
        lists.fieldTypes.Add(UINT(field.m_nType));
        lists.fieldSizes.Add(UINT(field.m_lSize));
        lists.validationRules.Add(file ? field.m_strValidationRule : CString());
        lists.validationTexts.Add(file ? field.m_strValidationText : CString());
        lists.defaultValues.Add(file ? field.m_strDefaultValue : CString());
        lists.nullable.Add(BYTE(file ? !field.m_bRequired : 1));
        lists.zeroLengthAllowed.Add(BYTE(file ? field.m_bAllowZeroLength : 1));
        lists.primaryKey.Add(BYTE(file && IndexOf(primaryFields, field.m_strName) >= 0));
        lists.autoNumber.Add(BYTE(file && field.m_nType == dbLong && (field.m_lAttributes & dbAutoIncrField)));
    }
    def.Close();
}

int CODBCPreConnect::FindOrLoad(const CString& displayName)
{
    const int i = IndexOf(m_astrLoadedTables, displayName);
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
