#include "app/RecordsetView.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"

IMPLEMENT_DYNCREATE(CRecordsetView, CView)

CRecordsetView::CRecordsetView()
{
    MapCommand(Cmd::kFilePrint, &CRecordsetView::OnFilePrint);
    MapCommand(Cmd::kPrintFromPreview, &CRecordsetView::OnPrintFromPreview);
    MapCommand(Cmd::kFilePrintPreview, &CRecordsetView::OnFilePrintPreview);
}

CRecordsetView::~CRecordsetView() = default;

BOOL CRecordsetView::OpenRequest(CViewRequest& request)
{
    ResetContents();
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    IProjectDatabase* database = doc ? doc->GetDatabase() : nullptr;
    if (!database || database->IsClosed())
        return FALSE;
    try {
        m_pRecordset.reset(database->OpenRecordset(dbOpenSnapshot, request.m_strSql, dbReadOnly, nullptr, nullptr));
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    if (m_pRecordset)
        m_strStatement = request.m_strSql;
    Invalidate();
    return m_pRecordset != nullptr;
}

int CRecordsetView::FindText(const CString& text)
{
    (void)text;
    return 0;
}

void CRecordsetView::ResetContents()
{
    m_pRecordset.reset();
    m_strStatement.Empty();
    if (GetSafeHwnd())
        Invalidate();
}

void CRecordsetView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    if (!m_strStatement.IsEmpty())
        pDC->TextOut(4, 4, m_strStatement);
}
