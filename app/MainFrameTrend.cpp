// The main frame's trend commands: 创建走势图... shows the definition dialog
// for the active view's document and opens the chart it defines.
#include "app/MainFrame.h"

#include "calc/MsgBatch.h"
#include "doc/ZarnDoc.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "recview/DlgTrendDef.h"

namespace {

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
    CBusyAnimGuard busy;
    CWaitCursor wait;
    OpenTrendView(&dlg);
    SetQueryComboText("");
}

void CMainFrame::OnUpdateCreateTrend(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = TrendActiveDocument(this);
    pCmdUI->Enable(doc && doc->IsDatabaseOpen());
}
