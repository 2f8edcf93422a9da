// Browse mode: the frame hosts one form view over a document of its own, with
// the rulers, in place of the document windows, and routes commands to it.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "platform/core/StringTable.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/View.h"
#include "res/ResourceIds.h"

#include <memory>

BOOL CMainFrame::StartBrowseMode(BOOL openLast)
{
    CreateProjectWindow(TRUE);
    CView* oldView = nullptr;
    if (CMDIChildWnd* child = MDIGetActive()) {
        oldView = child->GetActiveView();
        auto* oldDoc = oldView ? dynamic_cast<CZarnDoc*>(oldView->GetDocument()) : nullptr;
        if (oldDoc && !oldDoc->HasNoProject())
            oldDoc->CommitCurrentForm(0);
    }
    auto* doc = new CZarnDoc;
    // The document goes with its last view.
    doc->m_bAutoDelete = TRUE;
    if (!m_pBrowsePane) {
        auto pane = std::make_unique<CBrowsePane>(m_rulers);
        if (!pane->Create(this)) {
            delete doc;
            return FALSE;
        }
        m_pBrowsePane = std::move(pane);
    }
    auto* view = new CZarnView;
    auto state = std::make_unique<CPrintPreviewState>();
    state->lpfnCloseProc = &CZarnView::CloseBrowseHost;
    state->pViewActiveOld = oldView;
    SetBrowseMode(TRUE, state.get());
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pLastView = oldView;
    context.m_pCurrentFrame = this;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), m_pBrowsePane.get(),
                      AFX_IDW_PANE_FIRST, &context)) {
        SetBrowseMode(FALSE, state.get());
        delete doc;
        return FALSE;
    }
    view->SetBrowseState(std::move(state));
    SetBrowseView(view);
    view->OnInitialUpdate();
    if (oldView)
        oldView->OnActivateView(FALSE, oldView, oldView);
    SetActiveView(view);
    RecalcLayout();
    RecalcBrowseLayout();
    UpdateWindow();
    m_nViewKind = 32;
    CZarnApp* app = CZarnApp::Get();
    if (openLast && app) {
        app->CloseSplash();
        view->PostMessage(WM_COMMAND, app->m_nDDGorDDP == kOpenWasSet ? Cmd::kRecentSets : Cmd::kRecentDatabases, 0);
    }
    return TRUE;
}

void CMainFrame::SetBrowseMode(BOOL browse, CPrintPreviewState* state)
{
    CView* oldView = state ? state->pViewActiveOld : nullptr;
    CDocument* oldDoc = oldView ? oldView->GetDocument() : nullptr;
    if (browse) {
        MakeBrowseBar(); // its buttons answer in browse mode, shown or not
        if (oldView) {
            GetWindowText(m_strSavedFrameTitle);
            m_strSavedDocTitle = oldDoc ? oldDoc->GetTitle() : CString();
            if (oldDoc)
                oldDoc->SetTitle("");
            SetWindowText(LoadStringById(ResId::kStrAppTitle));
        }
        EnterHostedMode(state);
        // Browse mode keeps a menu bar: the frame's own, or the program's browse menu.
        SetBrowseMenu(TRUE);
        Invalidate();
        m_hAccelTable = LoadAccelerators(ResId::kBrowseKeys);
        // Unless the person hid it with 工具栏 (kept between runs).
        ShowBrowseBar(m_bToolBarChosen, TRUE);
        ShowRulers(TRUE, TRUE);
        if (CZarnApp* app = CZarnApp::Get()) {
            app->RebuildRecentSetMenu(-1);
            app->RebuildRecentDatabaseMenu(-1);
        }
        // Records are not painted.
        CTableForm::DisarmPaintingTools();
        return;
    }
    SetBrowseMenu(FALSE);
    LeaveHostedMode(state);
    ShowBrowseBar(FALSE, TRUE);
    ShowRulers(FALSE, TRUE);
    if (m_pDockWnd && m_pDockWnd->GetSafeHwnd())
        m_pDockWnd->SetBrowseMode(FALSE);
    if (oldView) {
        if (oldDoc)
            oldDoc->SetTitle(m_strSavedDocTitle);
        SetWindowText(m_strSavedFrameTitle);
        const CFrameWnd* own = oldView->GetSafeHwnd() ? oldView->GetParentFrame() : nullptr;
        if (own && own->IsZoomed() && oldDoc)
            oldDoc->SetTitle(m_strSavedDocTitle);
    }
    if (m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.SetPaneText(2, "");
}

// The hosted pane in place of the document windows; the menu, keys and the
// design bars are kept in the state to come back on leaving.
void CMainFrame::EnterHostedMode(CPrintPreviewState* state)
{
    if (m_pBrowsePane)
        ShowPaneInPlaceOfClient(m_pBrowsePane.get());
    if (!state)
        return;
    state->hiddenBars.clear();
    for (CToolBar* bar : {&m_wndMainToolBar, &m_wndTableToolBar})
        if (bar->GetSafeHwnd() && bar->IsWindowVisible()) {
            ShowControlBar(bar, FALSE, FALSE);
            state->hiddenBars.push_back(bar);
        }
    // The frame's menu stays: taking it down to put it back relaid the bar out twice.
    const CMenu* menu = GetMenu();
    state->hMenu = menu ? menu->GetSafeHmenu() : nullptr;
    state->hAccelTable = m_hAccelTable;
    m_hAccelTable = nullptr;
}

void CMainFrame::LeaveHostedMode(CPrintPreviewState* state)
{
    ShowPaneInPlaceOfClient(nullptr);
    if (!state)
        return;
    SetMenu(CMenu::FromHandle(state->hMenu));
    m_hAccelTable = state->hAccelTable;
    for (CControlBar* bar : state->hiddenBars)
        ShowControlBar(bar, TRUE, FALSE);
    state->hiddenBars.clear();
}

// 浏览视图: the document windows give way to browse mode (the command stands in no menu).
void CMainFrame::OnBrowseView()
{
    if (!IsBrowseMode())
        StartBrowseMode(FALSE);
}

void CMainFrame::SetRespondButton(const char* text, int image)
{
    MakeBrowseBar();
    const int index = m_wndBrowseToolBar.CommandToIndex(Cmd::kRespond);
    if (index < 0)
        return;
    UINT id = 0, style = 0;
    int current = 0;
    m_wndBrowseToolBar.GetButtonInfo(index, id, style, current);
    const CString shown = m_wndBrowseToolBar.GetButtonText(index);
    if (image >= 0 && image != current)
        m_wndBrowseToolBar.SetButtonInfo(index, id, style, image);
    if (shown != text || m_wndBrowseToolBar.GetButtonText(index) != text)
        m_wndBrowseToolBar.SetButtonText(index, text);
}
