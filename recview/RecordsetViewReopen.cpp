// The records of a saved query, or of a typed statement given parameter
// values, read again from the statement: a record set opened on a query
// definition keeps the order the definition gives, so a new order, or a
// refresh, opens the statement anew with the same values.
#include "recview/RecordsetView.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/SqlClauses.h"
#include "db/ZarnRecordset.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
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

BOOL CRecordsetView::IsOpenedOnQueryDef()
{
    if (!m_pRecordset)
        return FALSE;
    const CViewRequest* request = GetViewRequest();
    const BOOL savedQuery = request && !request->m_strQueryName.IsEmpty();
    const BOOL boundStatement = m_arrParamNames.GetSize() > 0 && m_arrParamValues.GetSize() > 0 && !m_strSql.IsEmpty();
    return savedQuery || boundStatement;
}

BOOL CRecordsetView::HasOwnOrder() const
{
    return m_pRecordset && !m_strSql.IsEmpty() && WithoutTopLevelOrder(m_strSql) != m_strSql;
}

CString CRecordsetView::StatementInShownOrder()
{
    if (!m_pRecordset)
        return m_strListSql;
    // A saved query's list opens by the query's name; its statement is not the list's.
    const CViewRequest* request = GetViewRequest();
    CString order = m_strReopenedOrder;
    if (order.IsEmpty() && !IsOpenedOnQueryDef())
        order = m_pRecordset->m_strSort;
    // A saved query's list opens by the query's name: its statement keeps
    // only the order the person gave, which the reopening puts back.
    if (request && !request->m_strQueryName.IsEmpty())
        order = m_strReopenedOrder;
    if (order.IsEmpty() || m_strSql.IsEmpty())
        return m_strSql;
    return WithoutTopLevelOrder(m_strSql) + " ORDER BY " + order;
}

CString CRecordsetView::KeptQueryOrder() const
{
    CString kept = m_strListSql, own = m_strSql;
    CString keptCondition, ownCondition, keptOrder, ownOrder;
    SplitSqlClauses(kept, keptCondition, keptOrder);
    SplitSqlClauses(own, ownCondition, ownOrder);
    // A layout kept for another statement of the query is left alone.
    if (kept.IsEmpty() || kept != own || keptCondition != ownCondition || keptOrder == ownOrder)
        return CString();
    return keptOrder;
}

BOOL CRecordsetView::ReopenWithOrder(const CString& order)
{
    CViewRequest* request = GetViewRequest();
    CZarnDoc* doc = GetOwnerDoc();
    if (!(IsOpenedOnQueryDef() || HasOwnOrder()) || !doc || !doc->GetDatabase())
        return FALSE;
    const BOOL savedQuery = request && !request->m_strQueryName.IsEmpty();
    std::unique_ptr<CDaoRecordset> records;
    try {
        CDaoDatabase& db = doc->GetDatabase()->GetDaoDatabase();
        CString sql = m_strSql;
        if (savedQuery) {
            CDaoQueryDef saved(&db);
            saved.Open(request->m_strQueryName);
            sql = saved.GetSQL();
        }
        if (!order.IsEmpty())
            sql = WithoutTopLevelOrder(sql) + " ORDER BY " + order;
        CDaoQueryDef query(&db);
        query.Create(nullptr, sql);
        // A saved query's values go by position, a typed statement's by name.
        const CStringArray* names = savedQuery ? nullptr : &m_arrParamNames;
        if (m_arrParamValues.GetSize() > 0 && !BindQueryParameters(query, names, m_arrParamValues))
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
    m_strReopenedOrder = order;
    m_nTopRow = m_nCurRow = 0;
    m_nRecordCount = 0;
    ShowRereadRecords();
    return TRUE;
}
