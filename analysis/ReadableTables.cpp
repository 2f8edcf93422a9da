/*
 * Applies read rights at two levels: the right held by the project decides which tables a box
 * offers, and the database itself checks the statement a request would run.
 */
#include "analysis/ReadableTables.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/UserInfo.h"
#include "forms/TableListForm.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/ComboBox.h"

bool MayRead(const CZarnDoc& doc, const CDesignCategory& items, int index)
{
    // Any right other than RIGHT_NO_ACCESS counts as readable.
    return doc.GetObjectRight(items.m_names[index], items.m_kinds[index], 0) != CUserInfo::RIGHT_NO_ACCESS;
}

void AddReadableTables(const CZarnDoc* doc, CComboBox& box)
{
    if (!doc)
        return;
    const CDesignCategory& tables = doc->GetTables();
    for (int i = 0; i < tables.GetCount(); ++i)
        if (MayRead(*doc, tables, i))
            box.AddString(tables.m_names[i]);
}

BOOL MayReadRequest(CZarnDoc& doc, const CViewRequest& request)
{
    const bool table = doc.GetTables().Find(request.m_strSource) >= 0;
    // Without an open database, or with neither a typed statement nor a known source table, there
    // is nothing to check here and the request passes.
    if (!doc.IsDatabaseOpen() || !doc.GetDatabase() || (request.m_strSql.IsEmpty() && !table))
        return TRUE;
    try {
        doc.GetDatabase()->GetDaoDatabase().CheckReadable(
            request.m_strSql.IsEmpty() ? CTableListForm::StatementOf(request) : request.m_strSql);
    } catch (CDaoException* e) {
        // Only a missing read permission refuses; other database errors give TRUE. The error is
        // examined and stored before Delete() releases the exception.
        const bool refused = e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == daoerr::NoReadPermission;
        if (refused)
            CMsgBatch::AddDaoError(e);
        e->Delete();
        return refused ? FALSE : TRUE;
    }
    return TRUE;
}
