// Browse mode, as far as the runtime needs it to open projects: the frame
// hosts one form view over a document of its own in place of the document
// windows, and routes commands to it.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "platform/ui/View.h"
#include "res/ResourceIds.h"

BOOL CMainFrame::StartBrowseMode(BOOL openLast)
{
    auto* doc = new CZarnDoc;
    // The document goes with its last view.
    doc->m_bAutoDelete = TRUE;
    auto* view = new CZarnView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pCurrentFrame = this;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      AFX_IDW_PANE_FIRST, &context)) {
        delete doc;
        return FALSE;
    }
    ShowPaneInPlaceOfClient(view);
    m_pBrowseView = view;
    m_nViewKind = 32;
    view->OnInitialUpdate();
    SetActiveView(view);
    SetBrowseMenu(TRUE);
    RecalcLayout();
    CZarnApp* app = CZarnApp::Get();
    if (app) {
        app->RebuildRecentSetMenu(-1);
        app->RebuildRecentDatabaseMenu(-1);
    }
    if (openLast && app) {
        app->CloseSplash();
        view->PostMessage(WM_COMMAND, app->m_nDDGorDDP == kOpenWasSet ? Cmd::kRecentSets : Cmd::kRecentDatabases, 0);
    }
    return TRUE;
}
