// Browse mode: the frame hosts one form view over a document of its own, with
// the rulers, in place of the document windows, and routes commands to it.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "app/ZarnView.h"
#include "doc/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/View.h"
#include "res/ResourceIds.h"

#include <memory>

BOOL CMainFrame::StartBrowseMode(BOOL openLast)
{
    CTableForm::DisarmPaintingTools();
    auto* doc = new CZarnDoc;
    // The document goes with its last view.
    doc->m_bAutoDelete = TRUE;
    if (!m_pBrowsePane) {
        auto pane = std::make_unique<CBrowsePane>(m_rulers);
        if (!pane->Create(this))
            return FALSE;
        m_pBrowsePane = std::move(pane);
    }
    auto* view = new CZarnView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pCurrentFrame = this;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), m_pBrowsePane.get(),
                      AFX_IDW_PANE_FIRST, &context)) {
        delete doc;
        return FALSE;
    }
    ShowPaneInPlaceOfClient(m_pBrowsePane.get());
    m_pBrowseView = view;
    m_nViewKind = 32;
    view->OnInitialUpdate();
    SetActiveView(view);
    SetBrowseMenu(TRUE);
    if (HACCEL keys = LoadAccelerators(ResId::kBrowseKeys))
        m_hAccelTable = keys;
    ShowRulers(TRUE, TRUE);
    RecalcLayout();
    RecalcBrowseLayout();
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

void CMainFrame::SetRespondButton(const char* text, int image)
{
    const int index = m_wndBrowseToolBar.CommandToIndex(Cmd::kRespond);
    if (index < 0)
        return;
    // A new picture makes a new button: its text is set after it.
    UINT id = 0, style = 0;
    int current = 0;
    m_wndBrowseToolBar.GetButtonInfo(index, id, style, current);
    const CString shown = m_wndBrowseToolBar.GetButtonText(index);
    if (image >= 0 && image != current)
        m_wndBrowseToolBar.SetButtonInfo(index, id, style, image);
    if (shown != text || m_wndBrowseToolBar.GetButtonText(index) != text)
        m_wndBrowseToolBar.SetButtonText(index, text);
}
