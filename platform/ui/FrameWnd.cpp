#include "platform/ui/FrameWnd.h"

#include "platform/core/StringTable.h"
#include "platform/ui/BackingStore_p.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameHost_p.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost_p.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QScreen>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(0, 0, 640, 480);

namespace {

// A top-level frame's first place, as the window system gives one without a
// saved placement: three quarters of the screen's free area, in its middle,
// so that the title bar is on the screen.
void PlaceOnScreen(QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize size(std::max(free.width() * 3 / 4, std::min(free.width(), CFrameWnd::rectDefault.Width())),
                     std::max(free.height() * 3 / 4, std::min(free.height(), CFrameWnd::rectDefault.Height())));
    window->resize(size);
    window->move(free.left() + (free.width() - size.width()) / 2, free.top() + (free.height() - size.height()) / 2);
}

} // namespace

// ---------------------------------------------------------------- FrameHost

FrameHost::FrameHost(CWnd* wnd, QWidget* parent, bool surfaceClient)
    : QMainWindow(parent), m_hwnd(reinterpret_cast<HWND>(wnd))
{
    if (surfaceClient)
        setCentralWidget(new WndHost(wnd, this));
    menuBar()->installEventFilter(this);
    setMouseTracking(true);
}

CWnd* FrameHost::Wnd() const { return CWnd::FromHandle(m_hwnd); }

// The mouse over the frame's own parts, while no menu is open (an open menu
// shows its items' prompts).
void FrameHost::NcMouseMove(QMouseEvent* e, UINT hitTest)
{
    CWnd* wnd = Wnd();
    if (!wnd || QApplication::activePopupWidget() || e->buttons() != Qt::NoButton)
        return;
    const QPoint g = e->globalPosition().toPoint();
    WndHost::Deliver(wnd, WM_NCMOUSEMOVE, hitTest, MAKELPARAM(WORD(g.x()), WORD(g.y())));
}

bool FrameHost::eventFilter(QObject* watched, QEvent* event)
{
    CWnd* wnd = Wnd();
    if (wnd && watched == menuBar() && event->type() == QEvent::MouseMove)
        NcMouseMove(static_cast<QMouseEvent*>(event), HTMENU);
    if (wnd && watched == menuBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint g = me->globalPosition().toPoint();
        const UINT msg = me->button() == Qt::RightButton ? WM_NCRBUTTONDOWN : WM_NCLBUTTONDOWN;
        CWinApp::NoteInput();
        // A swallowed press (a splash window closing) does not open the menu.
        if (!WndHost::Deliver(wnd, msg, HTMENU, MAKELPARAM(WORD(g.x()), WORD(g.y()))))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool FrameHost::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        NcMouseMove(static_cast<QMouseEvent*>(event), HTBORDER);
        break;
    case QEvent::Show:
        PopulateBackingStore(this);
        break;
    case QEvent::Close:
    case QEvent::Move:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (CWnd* wnd = Wnd(); wnd && WndHost::Translate(wnd, this, event))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------- CFrameWnd

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    return new FrameHost(this, parent);
}

QWidget* CFrameWnd::ClientOf(QWidget* outer)
{
    auto* main = qobject_cast<QMainWindow*>(outer);
    return main ? main->centralWidget() : outer;
}

BOOL CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, const char* lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, 0, pContext))
        return FALSE;
    if (lpszMenuName) {
        CMenu menu;
        const UINT id = IS_INTRESOURCE(lpszMenuName) ? UINT(reinterpret_cast<uintptr_t>(lpszMenuName))
                                                     : UINT(atoi(lpszMenuName));
        if (menu.LoadMenu(id)) {
            SetMenu(&menu);
            menu.Detach();
        }
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = LoadStringById(nIDResource);
    // A document string holds several fields separated by '\n'; the first is the title.
    const int nl = title.Find('\n');
    if (nl >= 0)
        title = title.Left(nl);
    m_strTitle = title;
    if (!CreateEx(0, nullptr, title, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pParentWnd, 0, pContext))
        return FALSE;
    if (!pParentWnd)
        PlaceOnScreen(GetWidget());
    if (HasMenuResource(nIDResource)) {
        // A person opens one pop-up at a time, if any: each fills when first reached.
        CMenu menu;
        if (menu.LoadMenuBar(nIDResource)) {
            SetMenu(&menu);
            menu.Detach();
        }
    }
    LoadAccelTable(nIDResource);
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext))
        return FALSE;
    if (dwDefaultStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    CRect rc;
    GetClientRect(&rc);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, nID, pContext)) {
        return nullptr; // the view deleted itself when its creation failed
    }
    RecalcLayout();
    return view;
}

CView* CFrameWnd::GetActiveView() const { return dynamic_cast<CView*>(CWnd::FromHandle(m_hActiveView)); }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = GetActiveView();
    if (old == pViewNew)
        return;
    m_hActiveView = pViewNew ? pViewNew->m_hWnd : nullptr;
    if (!bNotify)
        return;
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    BringWindowToTop();
    if (CView* view = GetActiveView())
        view->SetFocus();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    CView* view = GetActiveView();
    if (!view)
        for (CWnd* w = GetDlgItem(int(AFX_IDW_PANE_FIRST)); w; w = nullptr)
            if ((view = dynamic_cast<CView*>(w)))
                SetActiveView(view, FALSE);
    if (view)
        view->OnInitialUpdate();
    OnUpdateFrameTitle(TRUE);
    if (!bMakeVisible)
        return;
    ActivateFrame();
    // The shown frame's view hears that it is active, as the class library tells it.
    if (view)
        view->OnActivateView(TRUE, view, view);
}

CMenu* CFrameWnd::GetMenu() const { return CMenu::FromHandle(m_hMenu); }

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    m_hMenu = pMenu ? pMenu->m_hMenu : nullptr;
    if (m_hMenu)
        CMenu::SetOwner(m_hMenu, this);
    RebuildMenuBar();
    return TRUE;
}

void CFrameWnd::RebuildMenuBar()
{
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (!main)
        return;
    QMenuBar* bar = main->menuBar();
    const auto* menu = static_cast<QMenu*>(m_hMenu);
    const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>();
    // The same items again need nothing: their texts and pop-ups follow the
    // actions. Clearing and adding them anew relays the bar out each time.
    // Two empty lists are not compared: Qt's comparison walks them from a
    // null start, which the sanitizer stops.
    const QList<QAction*> shown = bar->actions();
    if (shown.isEmpty() != items.isEmpty() || (!items.isEmpty() && shown != items)) {
        // A shown bar measures all its titles again for each one added;
        // hidden while they change, it measures them once as it shows again.
        bar->hide();
        bar->clear();
        bar->addActions(items);
    }
    bar->setVisible(m_hMenu != nullptr);
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    m_hAccelTable = LoadAccelerators(nIDResource);
    return m_hAccelTable != nullptr;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage = LoadStringById(nID);
    const int nl = rMessage.Find('\n');
    if (nl >= 0)
        rMessage = rMessage.Left(nl);
}

void CFrameWnd::GetToolTipString(UINT nID, CString& rTip) const
{
    rTip = LoadStringById(nID);
    const int nl = rTip.Find('\n');
    if (nl >= 0)
        rTip = rTip.Mid(nl + 1);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem(int(AFX_IDW_STATUS_BAR)); }

void CFrameWnd::SetMessageText(const char* lpszText)
{
    if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar()))
        bar->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString text;
    GetMessageString(nID ? nID : m_nIdlePromptId, text);
    SetMessageText(text.GetString());
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) { return dynamic_cast<CControlBar*>(GetDlgItem(int(nID))); }

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (pBar)
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // A docked bar hides and shows with its dock area.
    if (QWidget* dock = pBar && pBar->GetWidget() ? pBar->GetWidget()->parentWidget() : nullptr)
        if (auto* area = qobject_cast<QDockWidget*>(dock))
            area->setVisible(bShow != FALSE);
    RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT, LPCRECT)
{
    auto* main = qobject_cast<QMainWindow*>(GetWidget());
    if (main && pBar && pBar->GetWidget() && (pBar->GetBarStyle() & CBRS_ALIGN_LEFT)) {
        // A bare dock area at the left edge: the bar draws its own edges and sizes itself.
        auto* dock = new QDockWidget(main);
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        // No title bar: a bare widget hints a height of -1, which the dock adds
        // to its content and then takes as a negative minimum height.
        auto* noTitle = new QWidget(dock);
        auto* nothing = new QHBoxLayout(noTitle);
        nothing->setContentsMargins(0, 0, 0, 0);
        dock->setTitleBarWidget(noTitle);
        dock->setWidget(pBar->GetWidget());
        main->addDockWidget(Qt::LeftDockWidgetArea, dock);
        return;
    }
    if (auto* tb = pBar ? qobject_cast<QToolBar*>(pBar->GetWidget()) : nullptr; main && tb)
        main->addToolBar(Qt::TopToolBarArea, tb);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    CRect rc;
    GetClientRect(&rc);
    if (CWnd* pane = GetDlgItem(int(AFX_IDW_PANE_FIRST)))
        if (pane->GetParent() == this)
            pane->MoveWindow(&rc, TRUE);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The active view first (it passes on to its document), then the frame, then the application.
    if (CView* view = GetActiveView())
        if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSCHAR && m_hAccelTable)
        return TranslateAccelerator(this, m_hAccelTable, pMsg);
    return FALSE;
}

void CFrameWnd::UpdateMenuItems(CMenu* pMenu)
{
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = UINT(pMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(int(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == UINT(-1))
            continue; // separators and popups
        state.m_pSubMenu = nullptr;
        state.DoUpdate(this, m_bAutoMenuEnable);
        // A handler may have removed or added items.
        const UINT count = UINT(pMenu->GetMenuItemCount());
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
            while (state.m_nIndex < count && pMenu->GetMenuItemID(int(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (!bSysMenu && pPopupMenu)
        UpdateMenuItems(pPopupMenu);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (CView* view = GetActiveView())
        view->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    CWnd::OnDestroy();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area; the frame's own background shows only without one.
    return GetDlgItem(int(AFX_IDW_PANE_FIRST)) ? TRUE : CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::PostNcDestroy() { delete this; }
