#include "db/ProjectDatabase.h"

#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <memory>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr char kPasswordPrefix[] = ";pwd=";

} // namespace

CProjectDatabase::~CProjectDatabase() { Close(); }

BOOL CProjectDatabase::OpenWithPassword(const CString& path, const CString& password, const CString& connect,
                                        BOOL dontOpen, BOOL exclusive)
{
    m_strDatabasePath = path;
    if (dontOpen)
        return TRUE;
    if (connect.IsEmpty()) {
        if (m_db.IsOpen() && m_db.GetName() == path)
            return TRUE;
        Close();
        m_db.Open(path, exclusive, FALSE, CString(kPasswordPrefix) + password);
        return TRUE;
    }
    if (m_db.IsOpen() && m_db.GetConnect() == connect)
        return TRUE;
    Close();
    m_db.Open("", exclusive, FALSE, connect);
    return TRUE;
}

void CProjectDatabase::Close()
{
    if (m_db.IsOpen())
        m_db.Close();
}

CDaoRecordset* CProjectDatabase::OpenRecordset(int type, const char* source, int options, const char* sort,
                                               const char* filter)
{
    if ((type == dbOpenTable && !source) || (type != dbOpenTable && (!source || !*source)))
        return nullptr;
    if (type != dbOpenTable && type != dbOpenDynaset && type != dbOpenSnapshot)
        return nullptr;
    try {
        auto records = std::make_unique<CDaoRecordset>(&m_db);
        if (type == dbOpenTable) {
            CDaoTableDef table(&m_db);
            table.Open(source);
            records->Open(&table, dbOpenTable, options);
        } else {
            if (filter)
                records->m_strFilter = filter;
            if (sort)
                records->m_strSort = sort;
            records->Open(type, source, options);
        }
        return records.release();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    return nullptr;
}
