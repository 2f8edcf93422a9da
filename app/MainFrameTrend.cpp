// The main frame's trend commands: 创建走势图... shows the definition dialog
// for the active view's document and opens the chart it defines; saved
// charts and history entries open in the same view.
#include "app/MainFrame.h"

#include "trend/TrendView.h"
#include "calc/MsgBatch.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "trend/DlgTrendDef.h"

namespace {

// Null when the frame has no active view or its document is of another class.
CZarnDoc* TrendActiveDocument(CFrameWnd* frame)
{
    CView* view = frame->GetActiveView();
    return view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
}

} // namespace

void CMainFrame::OnCreateTrend()
{
    CZarnDoc* doc = TrendActiveDocument(this);
    if (!doc)
        return;
    CDlgTrendDef dlg(doc, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Both guards start after the dialog has closed, so they cover only the opening of the chart,
    // while `dlg` still holds the definition.
    CBusyAnimGuard busy;
    CWaitCursor wait;
    OpenTrendView(&dlg);
    SetQueryComboText("");
}

BOOL CMainFrame::OpenSavedTrend(const CString& name)
{
    CMsgBatch batch;
    // The shell is switched to the trend view first, and the cast fails when that view could not
    // be hosted. Nothing is loaded then.
    auto* trend = dynamic_cast<CTrendView*>(SetBrowseViewKind(CViewRequest::KIND_TREND));
    if (!trend)
        return FALSE;
    CWaitCursor wait;
    CBusyAnimGuard busy;
    const BOOL opened = trend->LoadTrendByName(name, 1) != 0;
    // The loader's number becomes a plain BOOL; the view takes the focus even when loading failed.
    trend->SetFocus();
    return opened;
}

BOOL CMainFrame::OpenTrendRequest(CViewRequest& request)
{
    CMsgBatch batch;
    auto* trend = dynamic_cast<CTrendView*>(SetBrowseViewKind(CViewRequest::KIND_TREND));
    if (!trend)
        return FALSE;
    CWaitCursor wait;
    CBusyAnimGuard busy;
    const BOOL opened = trend->LoadFromViewRequest(&request) != 0;
    trend->SetFocus();
    return opened;
}

void CMainFrame::SaveShownTrend()
{
    // Only a chart that is the hosted view right now is saved; one kept behind another view is
    // left alone.
    if (!IsBrowseMode() || !m_pTrendView || GetHostedView() != m_pTrendView)
        return;
    CMsgBatch batch;
    m_pTrendView->SaveTrendIfModified();
}

void CMainFrame::OnUpdateCreateTrend(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = TrendActiveDocument(this);
    pCmdUI->Enable(doc && doc->IsDatabaseOpen());
}
