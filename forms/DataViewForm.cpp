#include "forms/DataViewForm.h"

#include "db/ProjectDatabaseAccess.h"
#include "doc/ViewRequest.h"
#include "platform/dao/DaoRecordset.h"

namespace {

constexpr int kDynaset = 2;
constexpr int kDaoReadOnly = 4;

} // namespace

CDataViewForm::CDataViewForm() = default;

CDataViewForm::~CDataViewForm()
{
    if (m_pRecordset && m_pRecordset->IsOpen())
        m_pRecordset->Close();
}

CString CDataViewForm::StatementOf(const CViewRequest& request)
{
    if (!request.m_strBrowseSql.IsEmpty())
        return request.m_strBrowseSql;
    CString sql = "SELECT * FROM [" + request.m_strSource + "]";
    if (!request.m_strCondition.IsEmpty())
        sql += " WHERE " + request.m_strCondition;
    return sql;
}

BOOL CDataViewForm::Open(const CViewRequest& request, IProjectDatabase* database)
{
    if (!database || database->IsClosed())
        return FALSE;
    const int options = (request.m_nOpenOptions & CViewRequest::OPEN_READ_ONLY) ? kDaoReadOnly : 0;
    m_pRecordset.reset(database->OpenRecordset(kDynaset, StatementOf(request), options, nullptr, nullptr));
    return m_pRecordset != nullptr;
}

BOOL CDataViewForm::IsUpdatable() const { return m_pRecordset && m_pRecordset->CanUpdate(); }
