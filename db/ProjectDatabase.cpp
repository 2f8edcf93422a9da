/*
 * Opens and closes the project's database and makes record sets on it. OpenWithPassword records
 * the path that Close later compares with the marked temporary copy to decide whether the file is
 * deleted. Opening the database passes DAO errors to the caller, while the record set methods
 * catch them, put them in the message batch and return null. A record set they return belongs to
 * the caller and works on the database held here.
 */
#include "db/ProjectDatabase.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "db/SqlClauses.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoTableDef.h"

#include <memory>
#include <utility>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr char kPasswordPrefix[] = ";pwd=";

// Reports why a record set could not be made; the text for a table held
// exclusively elsewhere is the system's own.
void ReportOpenFailure(CDaoException* e)
{
    if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == daoerr::TableLocked)
        CMsgBatch::AddText(CString::FromUtf8("有其他用户或记录集以排他方式使用创建本结果集的基表。\n本结果集不能建立。"));
    else
        CMsgBatch::AddDaoError(e);
}

// 0 stands for an exception without error details.
LONG ErrorCodeOf(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString StatementDetail(LONG code, const CString& sql, const CString& filter, const CString& sort)
{
    CString detail;
    detail.Format("%ld", long(code));
    detail = CString::FromUtf8("提示码[") + detail + CString::FromUtf8("]。查询语句: ") + sql;
    if (!filter.IsEmpty())
        detail += CString::FromUtf8("\r\n过滤条件: ") + filter;
    if (!sort.IsEmpty())
        detail += CString::FromUtf8("\r\n排序字串: ") + sort;
    return detail;
}

// A statement with its top-level WHERE and ORDER BY clauses cut off.
struct SplitStatement {
    CString source, sql, condition, order;
};

// Forms open the same statement again and again: the last one is taken
// apart once. Valid until the next call.
const SplitStatement& SplitOnce(const CString& source)
{
    thread_local SplitStatement last;
    if (last.source.IsEmpty() || source != last.source) {
        // Built aside and moved in when ready, so an exception while splitting leaves the previous
        // entry intact.
        SplitStatement split{source, source, CString(), CString()};
        SplitSqlClauses(split.sql, split.condition, split.order);
        last = std::move(split);
    }
    return last;
}

} // namespace

CString ProjectDatabasePath(const CString& projectPath) { return ProjectSidePath(projectPath, ".mdb"); }

CProjectDatabase::~CProjectDatabase() { Close(); }

// The path is recorded first, even when nothing is opened, because Close needs it to recognise a
// temporary copy. A database already open under the same path, or the same connect string, is kept
// as it is; the password and exclusive flag given now then have no effect. Failure comes as an
// exception, not as FALSE.
BOOL CProjectDatabase::OpenWithPassword(const CString& path, const CString& password, const CString& connect,
                                        BOOL dontOpen, BOOL exclusive)
{
    m_strDatabasePath = path;
    if (dontOpen)
        return TRUE;
    if (connect.IsEmpty()) {
        if (m_db.IsOpen() && m_db.GetName() == path)
            return TRUE;
        if (m_db.IsOpen())
            m_db.Close();
        m_db.Open(path, exclusive, FALSE, CString(kPasswordPrefix) + password);
        return TRUE;
    }
    if (m_db.IsOpen() && m_db.GetConnect() == connect)
        return TRUE;
    if (m_db.IsOpen())
        m_db.Close();
    m_db.Open("", exclusive, FALSE, connect);
    return TRUE;
}

void CProjectDatabase::Close()
{
    if (m_db.IsOpen())
        m_db.Close();
    // After the database is closed, since an open file may refuse deletion.
    RemoveTemporaryCopy();
}

void CProjectDatabase::RemoveTemporaryCopy()
{
    // Both paths must be set and equal, so a marked copy is deleted only while it is the recorded
    // database, and an ordinary project file is left alone.
    if (m_strDatabasePath.IsEmpty() || m_strTemporaryCopy.IsEmpty() || m_strDatabasePath != m_strTemporaryCopy)
        return;
    try {
        CFile::Remove(m_strDatabasePath);
        // Cleared only after the removal succeeded; if it failed, both paths stay and the next
        // Close tries again.
        m_strDatabasePath.Empty();
        m_strTemporaryCopy.Empty();
    } catch (CFileException* e) {
        e->Delete();
    }
}

CZarnRecordset* CProjectDatabase::OpenRecordset(int type, const char* source, int options, const char* sort,
                                                const char* filter)
{
    // A table is opened directly by name, so sort and filter play no part here.
    if (type == dbOpenTable) {
        if (!source)
            return nullptr;
        try {
            CDaoTableDef table(&m_db);
            auto records = std::make_unique<CZarnRecordset>(&m_db);
            table.Open(source);
            records->Open(&table, dbOpenTable, options);
            return records.release();
        } catch (CDaoException* e) {
            ReportOpenFailure(e);
            e->Delete();
        } catch (CMemoryException* e) {
            e->Delete();
            CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        }
        return nullptr;
    }
    // Other types, like an empty source below, give null without a message.
    if (type != dbOpenDynaset && type != dbOpenSnapshot)
        return nullptr;
    CString sql = source ? source : "";
    if (sql.IsEmpty())
        return nullptr;
    const SplitStatement& split = SplitOnce(sql);
    // Null keeps the statement's own condition, while any text replaces it, even an empty one: for
    // "SELECT * FROM T WHERE A=1", a null filter keeps A=1 and "" returns all rows. The sort
    // follows the same rule.
    const CString useFilter = filter ? CString(filter) : split.condition;
    const CString useSort = sort ? CString(sort) : split.order;
    sql = split.sql;
    LONG code = 0;
    try {
        auto records = std::make_unique<CZarnRecordset>(&m_db);
        records->m_strFilter = useFilter;
        records->m_strSort = useSort;
        records->Open(type, sql, options | g_nExtraDaoOptions);
        return records.release();
    } catch (CDaoException* e) {
        ReportOpenFailure(e);
        // Read before the exception is deleted; after a memory failure the code stays 0.
        code = ErrorCodeOf(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    // Only failures get here. The detail shows the shortened statement with the filter and sort
    // really used, which may differ from the source text.
    CMsgBatch::AddDetail(StatementDetail(code, sql, useFilter, useSort));
    return nullptr;
}

// The stored query runs as it is, without clause splitting. It remains the caller's and must stay
// valid through the call, as its name is read after a failure.
CZarnRecordset* CProjectDatabase::OpenQueryDefRecordset(int type, CDaoQueryDef* query, int options)
{
    if (!query)
        return nullptr;
    try {
        auto records = std::make_unique<CZarnRecordset>(&m_db);
        records->Open(query, type, options | g_nExtraDaoOptions);
        return records.release();
    } catch (CDaoException* e) {
        ReportOpenFailure(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    CMsgBatch::AddDetail(CString::FromUtf8("内部查询名称: “") + query->GetName() + CString::FromUtf8("”"));
    return nullptr;
}
