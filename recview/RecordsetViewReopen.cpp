// The records of a saved query read again from its statement: a record set
// opened on a query definition keeps the order the definition gives, so a
// new order, or a refresh, opens the statement anew.
#include "recview/RecordsetView.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/SqlClauses.h"
#include "db/ZarnRecordset.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoRecordset.h"

#include <memory>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;

} // namespace

BOOL CRecordsetView::IsOpenedFromSavedQuery()
{
    const CViewRequest* request = m_pRecordset ? GetViewRequest() : nullptr;
    return request && !request->m_strQueryName.IsEmpty();
}

BOOL CRecordsetView::ReopenWithOrder(const CString& order)
{
    CViewRequest* request = GetViewRequest();
    CZarnDoc* doc = GetOwnerDoc();
    if (!request || request->m_strQueryName.IsEmpty() || !doc || !doc->GetDatabase())
        return FALSE;
    std::unique_ptr<CDaoRecordset> records;
    try {
        CDaoDatabase& db = doc->GetDatabase()->GetDaoDatabase();
        CDaoQueryDef saved(&db);
        saved.Open(request->m_strQueryName);
        CString sql = saved.GetSQL();
        if (!order.IsEmpty())
            sql = WithoutTopLevelOrder(sql) + " ORDER BY " + order;
        CDaoQueryDef query(&db);
        query.Create(nullptr, sql);
        if (m_arrParamValues.GetSize() > 0 && !BindQueryParameters(query, nullptr, m_arrParamValues))
            return FALSE;
        auto opened = std::make_unique<CZarnRecordset>(&db);
        opened->Open(&query, dbOpenDynaset, m_nOpenOptions);
        records = std::move(opened);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    ClearRowEdits();
    HideCellMark();
    m_pRecordset = std::move(records);
    m_nTopRow = m_nCurRow = 0;
    m_nRecordCount = 0;
    ShowRereadRecords();
    return TRUE;
}
