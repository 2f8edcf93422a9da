#include "platform/ui/Wnd.h"

#include "platform/gdi/Rgn.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FrameHost.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost.h"
#include "platform/ui/WndRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

struct WndUpdate {
    QRegion region;
    bool erase = false;
    QSize reportedSize{-1, -1};
};

struct CWnd::PaintState {
    QRegion region;
    bool erase = false;
};

namespace {

CWnd* g_capture = nullptr;

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
CRect FromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

} // namespace

CWnd::CWnd() : m_update(std::make_unique<WndUpdate>()), m_alive(std::make_shared<bool>(true)) {}

CWnd::~CWnd()
{
    // Only the base's handlers run from here on: a window still alive is ended quietly.
    if (m_hWnd)
        DestroyWindow();
    else if (m_bAttached)
        Detach();
    *m_alive = false;
    WndRegistry::Instance().Remove(this);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    CWnd* w = reinterpret_cast<CWnd*>(hWnd);
    return WndRegistry::Instance().IsAlive(w) ? w : nullptr;
}

CWnd* CWnd::FromWidget(QWidget* widget)
{
    return WndRegistry::Instance().FromWidget(widget, true);
}

QWidget* CWnd::GetClientWidget() const { return m_pClient ? m_pClient : m_pWidget; }

// ---------------------------------------------------------------- creation

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

QWidget* CWnd::CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs)
{
    const bool hbar = cs.style & WS_HSCROLL;
    const bool vbar = cs.style & WS_VSCROLL;
    auto* client = new WndHost(this, nullptr);
    if (!hbar && !vbar) {
        client->setParent(parent);
        return client;
    }
    auto* outer = new WndFrameHost(this, parent, hbar, vbar);
    outer->SetClient(client);
    return outer;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = DWORD(cs.style);
    m_dwExStyle = cs.dwExStyle;
    m_nID = nID;

    const bool child = (m_dwStyle & WS_CHILD) && pParentWnd;
    QWidget* parentWidget = child ? pParentWnd->GetClientWidget() : nullptr;
    QWidget* outer = CreateHostWidget(parentWidget, cs);
    if (!outer)
        return FALSE;
    if (!child) {
        Qt::WindowFlags flags = outer->windowFlags();
        if (m_dwStyle & WS_POPUP) {
            flags |= Qt::Tool | Qt::FramelessWindowHint;
            if (pParentWnd && pParentWnd->GetWidget())
                outer->setParent(pParentWnd->GetWidget()->window(), flags);
        }
        if (m_dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (m_dwExStyle & WS_EX_NOACTIVATE) {
            flags |= Qt::WindowDoesNotAcceptFocus;
            outer->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        outer->setWindowFlags(flags);
        if (!pParentWnd)
            m_pOwner = nullptr;
        else
            m_pOwner = pParentWnd;
    }
    QWidget* client = outer;
    if (auto* frameHost = qobject_cast<WndFrameHost*>(outer))
        client = frameHost->findChild<WndHost*>(QString(), Qt::FindDirectChildrenOnly);
    else if (!qobject_cast<WndHost*>(outer))
        client = ClientOf(outer);
    Bind(outer, client);
    m_bOwnsWidget = true;

    if (lpszWindowName)
        SetWindowText(lpszWindowName);
    outer->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    outer->setEnabled(!(m_dwStyle & WS_DISABLED));
    m_hWnd = reinterpret_cast<HWND>(this);
    WndRegistry::Instance().Add(this);
    ResizeSurface();

    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    OnHostResized();
    if (m_dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

QWidget* CWnd::ClientOf(QWidget* outer) { return outer; }

void CWnd::Bind(QWidget* outer, QWidget* client)
{
    m_pWidget = outer;
    m_pClient = client ? client : outer;
    auto alive = m_alive;
    QObject::connect(outer, &QObject::destroyed, [this, alive, outer] {
        if (*alive && m_pWidget == outer)
            OnWidgetGone();
    });
    WndRegistry::Instance().Bind(this, outer, m_pClient);
}

BOOL CWnd::Attach(QWidget* widget)
{
    if (!widget || m_pWidget)
        return FALSE;
    Bind(widget, widget);
    m_bAttached = true;
    m_bOwnsWidget = false;
    m_hWnd = reinterpret_cast<HWND>(this);
    QVariant id = widget->property("ctrlId");
    if (id.isValid())
        m_nID = id.toUInt();
    WndRegistry::Instance().Add(this);
    return TRUE;
}

QWidget* CWnd::Detach()
{
    QWidget* w = m_pWidget;
    WndRegistry::Instance().Unbind(this);
    m_pWidget = m_pClient = nullptr;
    m_hWnd = nullptr;
    m_bAttached = false;
    return w;
}

void CWnd::OnWidgetGone()
{
    // The widget went away under us (its parent was deleted): end the window quietly.
    if (m_hWnd && !m_bAttached)
        SendMessage(WM_DESTROY);
    ReleaseWidgets();
    m_pWidget = m_pClient = nullptr;
    const bool wasWindow = m_hWnd != nullptr && !m_bAttached;
    m_hWnd = nullptr;
    m_bAttached = false;
    WndRegistry::Instance().Unbind(this);
    if (wasWindow)
        PostNcDestroy();
}

void CWnd::ReleaseWidgets()
{
    KillAllTimers();
    Caret::Instance().Forget(this);
    if (g_capture == this)
        g_capture = nullptr;
    if (auto* host = qobject_cast<WndHost*>(m_pClient))
        host->Forget();
    if (auto* frameHost = qobject_cast<WndFrameHost*>(m_pWidget))
        frameHost->Forget();
    if (auto* frame = qobject_cast<FrameHost*>(m_pWidget))
        frame->Forget();
    if (auto* dialog = qobject_cast<DialogHost*>(m_pWidget))
        dialog->Forget();
    m_surface.reset();
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (m_bAttached) {
        QWidget* w = Detach();
        delete w;
        return TRUE;
    }
    auto alive = m_alive;
    SendMessage(WM_DESTROY);
    if (!*alive)
        return TRUE;
    // Children first hear WM_DESTROY before their widgets go with ours.
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(this))
        child->DestroyWindow();
    QWidget* outer = m_pWidget;
    ReleaseWidgets();
    WndRegistry::Instance().Unbind(this);
    m_pWidget = m_pClient = nullptr;
    m_hWnd = nullptr;
    if (outer && m_bOwnsWidget) {
        outer->hide();
        outer->deleteLater();
        outer->setParent(nullptr);
    }
    m_bOwnsWidget = false;
    PostNcDestroy();
    return TRUE;
}

// ---------------------------------------------------------------- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, qApp, [this, alive, message, wParam, lParam] {
        auto a = alive.lock();
        if (!a || !*a || !m_hWnd)
            return;
        CWinApp::NoteInput();
        MSG msg;
        msg.hwnd = m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        if (IsInputMessage(message) && PreTranslateChain(&msg))
            return;
        if (CWnd* target = FromHandle(msg.hwnd))
            target->SendMessage(msg.message, msg.wParam, msg.lParam);
    });
    return TRUE;
}

bool CWnd::IsInputMessage(UINT message)
{
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::PreTranslateChain(MSG* pMsg)
{
    for (CWnd* w = FromHandle(pMsg->hwnd); w; w = w->GetParent()) {
        auto alive = w->m_alive;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        if (!*alive)
            return TRUE;
        if (!(w->m_dwStyle & WS_CHILD))
            break;
    }
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(pMsg);
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = m_messageMap.find(message);
    if (it != m_messageMap.end())
        return it->second(wParam, lParam);
    return DispatchMessageToHandler(message, wParam, lParam);
}

namespace {
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
} // namespace

LRESULT CWnd::DispatchMessageToHandler(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT flags = UINT(wParam);
    switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: OnSize(UINT(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_KEYUP: OnKeyUp(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_CHAR: OnChar(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_SYSCHAR: OnSysChar(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(flags, PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(flags, PointOf(lParam)); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, PointOf(lParam)); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, PointOf(lParam)); return 0;
    case WM_MBUTTONUP: OnMButtonUp(flags, PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(flags, PointOf(lParam)); return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(DWORD(wParam)), SHORT(HIWORD(DWORD(wParam))), PointOf(lParam));
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(UINT(wParam), PointOf(lParam)); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(wParam), UINT(lParam)); return 0;
    case WM_ENABLE: OnEnable(BOOL(wParam)); return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        return OnNotify(wParam, lParam, &result) ? result : 0;
    }
    case WM_IDLEUPDATECMDUI: OnIdleUpdateCmdUI(); return 0;
    case WM_SETTEXT: SetWindowText(reinterpret_cast<const char*>(lParam)); return TRUE;
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(DWORD(wParam));
    // Menus (0) and accelerators (1) send commands; controls send notifications.
    const int nCode = lParam == 0 ? CN_COMMAND : int(HIWORD(DWORD(wParam)));
    if (lParam == 0) {
        // A command from a menu or an accelerator must not run while its
        // update handler disables it.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(this)) {
        auto alive = child->m_alive;
        child->SendMessage(message, wParam, lParam);
        if (bDeep && *alive)
            child->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

// ---------------------------------------------------------------- geometry

void CWnd::GetClientRect(LPRECT lpRect) const
{
    QWidget* c = GetClientWidget();
    *lpRect = c ? CRect(0, 0, c->width(), c->height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        *lpRect = CRect();
        return;
    }
    const QPoint tl = m_pWidget->mapToGlobal(QPoint(0, 0));
    *lpRect = CRect(tl.x(), tl.y(), tl.x() + m_pWidget->width(), tl.y() + m_pWidget->height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (QWidget* c = GetClientWidget()) {
        const QPoint p = c->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
        lpPoint->x = p.x();
        lpPoint->y = p.y();
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    CPoint tl(lpRect->left, lpRect->top);
    ClientToScreen(&tl);
    const int dx = tl.x - lpRect->left;
    const int dy = tl.y - lpRect->top;
    static_cast<CRect*>(lpRect)->OffsetRect(dx, dy);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (QWidget* c = GetClientWidget()) {
        const QPoint p = c->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
        lpPoint->x = p.x();
        lpPoint->y = p.y();
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    CPoint tl(lpRect->left, lpRect->top);
    ScreenToClient(&tl);
    const int dx = tl.x - lpRect->left;
    const int dy = tl.y - lpRect->top;
    static_cast<CRect*>(lpRect)->OffsetRect(dx, dy);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ClientToScreen(lpRect);
    if (pwndTo)
        pwndTo->ScreenToClient(lpRect);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pWidget)
        return;
    m_pWidget->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (auto* lay = m_pWidget->layout())
        lay->activate();
    OnHostResized();
    if (bRepaint)
        Invalidate();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_pWidget)
        return FALSE;
    const QRect g = m_pWidget->geometry();
    if (nFlags & SWP_NOMOVE) {
        x = g.x();
        y = g.y();
    }
    if (nFlags & SWP_NOSIZE) {
        cx = g.width();
        cy = g.height();
    }
    if (!(nFlags & (SWP_NOMOVE)) || !(nFlags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy, !(nFlags & SWP_NOREDRAW));
    if (!(nFlags & SWP_NOZORDER))
        m_pWidget->raise();
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL wasVisible = m_pWidget->isVisible() || !m_pWidget->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    if (show != bool(wasVisible) && m_hWnd && !m_bAttached)
        SendMessage(WM_SHOWWINDOW, show, 0);
    switch (nCmdShow) {
    case SW_HIDE: m_pWidget->hide(); break;
    case SW_SHOWMAXIMIZED: m_pWidget->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_pWidget->showMinimized(); break;
    case SW_RESTORE: m_pWidget->showNormal(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
        const bool had = m_pWidget->testAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->show();
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, had);
        break;
    }
    default: m_pWidget->show(); break;
    }
    if (show)
        m_dwStyle |= WS_VISIBLE;
    else
        m_dwStyle &= ~WS_VISIBLE;
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pWidget)
        return FALSE;
    const BOOL wasDisabled = !m_pWidget->isEnabled();
    if (bool(bEnable) == bool(wasDisabled)) {
        m_pWidget->setEnabled(bEnable);
        if (bEnable)
            m_dwStyle &= ~WS_DISABLED;
        else
            m_dwStyle |= WS_DISABLED;
        if (m_hWnd && !m_bAttached)
            SendMessage(WM_ENABLE, bEnable, 0);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pWidget && m_pWidget->isEnabled(); }
BOOL CWnd::IsIconic() const { return m_pWidget && m_pWidget->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_pWidget && m_pWidget->isMaximized(); }

CWnd* CWnd::GetParent() const
{
    if (!m_pWidget)
        return nullptr;
    if (!(m_dwStyle & WS_CHILD) && !m_bAttached)
        return m_pOwner;
    for (QWidget* w = m_pWidget->parentWidget(); w; w = w->parentWidget())
        if (CWnd* p = WndRegistry::Instance().FromWidget(w, false))
            return p;
    return nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWnd* old = GetParent();
    if (m_pWidget) {
        const bool visible = m_pWidget->isVisible();
        m_pWidget->setParent(pWndNewParent ? pWndNewParent->GetClientWidget() : nullptr,
                             m_pWidget->windowFlags() & ~Qt::WindowType_Mask);
        if (pWndNewParent)
            m_dwStyle |= WS_CHILD;
        if (visible)
            m_pWidget->show();
    }
    return old;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (CWnd* p = w->GetParent()) {
        if (!(w->m_dwStyle & WS_CHILD) && !w->m_bAttached)
            break;
        w = p;
    }
    return const_cast<CWnd*>(w);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p))
            return f;
    return nullptr;
}

CWnd* CWnd::GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    for (const CWnd* w = pWnd ? pWnd->GetParent() : nullptr; w; w = w->GetParent())
        if (w == this)
            return TRUE;
    return FALSE;
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = int(m_nID);
    m_nID = UINT(nID);
    if (m_pWidget)
        m_pWidget->setProperty("ctrlId", nID);
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_pWidget)
        return nullptr;
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(const_cast<CWnd*>(this), true))
        if (child->GetDlgCtrlID() == nID)
            return child;
    for (QWidget* w : m_pWidget->findChildren<QWidget*>()) {
        const QVariant id = w->property("ctrlId");
        if (id.isValid() && id.toInt() == nID)
            return FromWidget(w);
    }
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if ((old ^ m_dwStyle) & WS_HSCROLL)
        ShowScrollBar(SB_HORZ, (m_dwStyle & WS_HSCROLL) != 0);
    if ((old ^ m_dwStyle) & WS_VSCROLL)
        ShowScrollBar(SB_VERT, (m_dwStyle & WS_VSCROLL) != 0);
    return old != m_dwStyle;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = m_dwExStyle;
    m_dwExStyle = (m_dwExStyle & ~dwRemove) | dwAdd;
    return old != m_dwExStyle;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    m_pFont = pFont;
    if (bRedraw)
        Invalidate();
}

void CWnd::BringWindowToTop()
{
    if (m_pWidget)
        m_pWidget->raise();
}

BOOL CWnd::SetForegroundWindow()
{
    if (!m_pWidget)
        return FALSE;
    m_pWidget->window()->raise();
    m_pWidget->window()->activateWindow();
    return TRUE;
}

CWnd* CWnd::GetForegroundWindow()
{
    QWidget* w = QApplication::activeWindow();
    return w ? WndRegistry::Instance().FromWidget(w, false) : nullptr;
}

CWnd* CWnd::GetActiveWindow() { return GetForegroundWindow(); }

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    SetForegroundWindow();
    return old;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_pWidget)
        return;
    QRect area;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : GetOwner();
    if (owner && owner->GetWidget())
        area = QRect(owner->GetWidget()->mapToGlobal(QPoint(0, 0)), owner->GetWidget()->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    QRect g = m_pWidget->frameGeometry();
    g.moveCenter(area.center());
    if (m_dwStyle & WS_CHILD && m_pWidget->parentWidget())
        g.moveTopLeft(m_pWidget->parentWidget()->mapFromGlobal(g.topLeft()));
    m_pWidget->move(g.topLeft());
}

void CWnd::DrawMenuBar()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(this))
        frame->RebuildMenuBar();
}

// ---------------------------------------------------------------- painting

QImage* CWnd::GetSurface()
{
    if (!m_surface && GetClientWidget())
        ResizeSurface();
    return m_surface.get();
}

void CWnd::ResizeSurface()
{
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const qreal dpr = c->devicePixelRatioF();
    const QSize logical(std::max(c->width(), 1), std::max(c->height(), 1));
    const QSize device = (QSizeF(logical) * dpr).toSize();
    if (m_surface && m_surface->size() == device)
        return;
    auto surface = std::make_unique<QImage>(device, QImage::Format_RGB32);
    surface->fill(Qt::white);
    surface->setDevicePixelRatio(dpr);
    if (m_surface) {
        QPainter p(surface.get());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), *m_surface);
    }
    m_surface = std::move(surface);
}

void CWnd::OnHostResized()
{
    QWidget* c = GetClientWidget();
    if (!c || !m_hWnd)
        return;
    if (c->size() == m_update->reportedSize)
        return;
    m_update->reportedSize = c->size();
    ResizeSurface();
    if (!m_bAttached) {
        Invalidate(TRUE);
        UINT type = SIZE_RESTORED;
        if (m_pWidget->isMaximized())
            type = SIZE_MAXIMIZED;
        else if (m_pWidget->isMinimized())
            type = SIZE_MINIMIZED;
        SendMessage(WM_SIZE, type, MAKELPARAM(WORD(c->width()), WORD(c->height())));
        Caret::Instance().FocusChanged(this);
    }
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    QWidget* c = GetClientWidget();
    if (!c || m_bAttached) {
        if (c)
            c->update();
        return;
    }
    QRect r = QRect(QPoint(0, 0), c->size());
    if (lpRect)
        r &= ToQRect(*lpRect).normalized();
    if (r.isEmpty())
        return;
    m_update->region += r;
    m_update->erase = m_update->erase || bErase;
    if (!m_redrawOff)
        c->update(r);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (!pRgn) {
        Invalidate(bErase);
        return;
    }
    QWidget* c = GetClientWidget();
    if (!c)
        return;
    const QRegion r = pRgn->Region() & QRect(QPoint(0, 0), c->size());
    if (r.isEmpty())
        return;
    m_update->region += r;
    m_update->erase = m_update->erase || bErase;
    if (!m_redrawOff)
        c->update(r);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (!lpRect)
        m_update->region = QRegion();
    else
        m_update->region -= ToQRect(*lpRect).normalized();
    if (m_update->region.isEmpty())
        m_update->erase = false;
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (!pRgn)
        m_update->region = QRegion();
    else
        m_update->region -= pRgn->Region();
    if (m_update->region.isEmpty())
        m_update->erase = false;
}

BOOL CWnd::HasUpdate() const { return !m_update->region.isEmpty(); }

QRegion CWnd::RenderInvalid()
{
    if (!m_hWnd || m_bAttached || m_update->region.isEmpty() || m_pPaint)
        return QRegion();
    const QRegion painted = m_update->region;
    SendMessage(WM_PAINT);
    // A handler that did not paint must not leave the window asking forever.
    m_update->region -= painted;
    if (m_update->region.isEmpty())
        m_update->erase = false;
    return painted;
}

void CWnd::PaintInvalid()
{
    const QRegion painted = RenderInvalid();
    if (!painted.isEmpty())
        if (QWidget* c = GetClientWidget())
            c->update(painted);
}

void CWnd::UpdateWindow() { PaintInvalid(); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    if (flags & RDW_INVALIDATE) {
        if (prgnUpdate)
            InvalidateRgn(prgnUpdate, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
        if (flags & RDW_ALLCHILDREN)
            for (CWnd* child : WndRegistry::Instance().ChildrenOf(this))
                child->RedrawWindow(nullptr, nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_VALIDATE)
        ValidateRect(lpRectUpdate);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    const QRect r = m_update->region.boundingRect();
    if (lpRect)
        *lpRect = r.isEmpty() ? CRect() : FromQRect(r);
    return !r.isEmpty();
}

int CWnd::GetUpdateRgn(CRgn* pRgn, BOOL)
{
    if (pRgn) {
        pRgn->DeleteObject();
        pRgn->CreateFromRegion(m_update->region);
    }
    return CRgn::KindOf(m_update->region);
}

CWnd::PaintState* CWnd::BeginPaintState()
{
    m_pPaint = std::make_unique<PaintState>();
    m_pPaint->region = m_update->region;
    m_pPaint->erase = m_update->erase;
    m_update->region = QRegion();
    m_update->erase = false;
    return m_pPaint.get();
}

void CWnd::EndPaintState() { m_pPaint.reset(); }

const QRegion& CWnd::PaintRegion(const PaintState* s) { return s->region; }
bool CWnd::PaintErase(const PaintState* s) { return s->erase; }

void CWnd::PresentRect(const RECT& rc)
{
    if (m_redrawOff)
        return;
    if (QWidget* c = GetClientWidget())
        c->update(ToQRect(rc).normalized());
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (bRedraw) {
        m_redrawOff = 0;
        if (QWidget* c = GetClientWidget())
            c->update(m_update->region);
    } else {
        m_redrawOff = 1;
    }
}

CDC* CWnd::GetDC()
{
    if (!m_hWnd)
        return nullptr;
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* pDC)
{
    delete pDC;
    return 1;
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    QWidget* c = GetClientWidget();
    QImage* surface = GetSurface();
    if (!c || !surface)
        return 0;
    const QRect client(QPoint(0, 0), c->size());
    const QRect scroll = (lpRectScroll ? ToQRect(*lpRectScroll).normalized() : client) & client;
    const QRect clip = lpRectClip ? ToQRect(*lpRectClip).normalized() & client : client;
    const QRect dest = scroll.translated(dx, dy) & clip;

    if (!dest.isEmpty()) {
        const QRect src = dest.translated(-dx, -dy);
        const qreal dpr = surface->devicePixelRatio();
        const QRect srcDev(QPointF(src.topLeft()) .toPoint() * dpr, src.size() * dpr);
        QImage moved = surface->copy(srcDev);
        moved.setDevicePixelRatio(dpr);
        QPainter p(surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dest.topLeft(), moved);
    }
    // What the scroll left behind inside the clip gets painted again.
    const QRegion uncovered = QRegion(scroll & clip) - QRegion(dest);
    // Invalid parts move with their pixels.
    const QRegion movedInvalid = ((m_update->region & scroll).translated(dx, dy)) & clip;
    m_update->region = (m_update->region - QRegion(scroll & clip)) + movedInvalid;
    if (flags & SW_INVALIDATE) {
        m_update->region += uncovered;
        if (flags & SW_ERASE)
            m_update->erase = true;
    }
    if (prgnUpdate) {
        prgnUpdate->DeleteObject();
        prgnUpdate->CreateFromRegion(uncovered);
    }
    if (lpRectUpdate)
        *lpRectUpdate = uncovered.isEmpty() ? CRect() : FromQRect(uncovered.boundingRect());

    Caret& caret = Caret::Instance();
    if (caret.Owner() == this && scroll.contains(QPoint(caret.Pos().x, caret.Pos().y)))
        caret.Offset(this, dx, dy);
    if (flags & SW_SCROLLCHILDREN)
        for (CWnd* child : WndRegistry::Instance().ChildrenOf(this))
            if (QWidget* w = child->GetWidget())
                w->move(w->pos() + QPoint(dx, dy));
    if (!m_redrawOff)
        c->update(scroll & clip);
    return CRgn::KindOf(uncovered);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ScrollWindowEx(xAmount, yAmount, lpRect, lpClipRect, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN));
}

// ---------------------------------------------------------------- focus, capture, timers

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (QWidget* c = GetClientWidget()) {
        if (c->window() && !c->window()->isActiveWindow() && c->window()->isVisible())
            c->window()->activateWindow();
        c->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    QWidget* w = QApplication::focusWidget();
    return w ? WndRegistry::Instance().FromWidget(w, true) : nullptr;
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = g_capture;
    g_capture = this;
    if (QWidget* c = GetClientWidget())
        if (c->isVisible())
            c->grabMouse();
    if (old && old != this)
        old->SendMessage(0x0215 /* WM_CAPTURECHANGED */, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return old;
}

CWnd* CWnd::GetCapture() { return g_capture; }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    if (!m_hWnd)
        return 0;
    auto& slot = m_timers[nIDEvent];
    if (!slot)
        slot = std::make_unique<QTimer>();
    QTimer* t = slot.get();
    t->disconnect();
    t->setInterval(int(std::max<UINT>(nElapse, 1)));
    std::weak_ptr<bool> alive = m_alive;
    QObject::connect(t, &QTimer::timeout, [this, alive, nIDEvent, lpfnTimer] {
        auto a = alive.lock();
        if (!a || !*a || !m_hWnd)
            return;
        CWinApp::NoteInput();
        if (lpfnTimer)
            lpfnTimer(m_hWnd, WM_TIMER, nIDEvent, ::GetTickCount());
        else
            SendMessage(WM_TIMER, nIDEvent, 0);
    });
    t->start();
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    it->second->stop();
    it->second->disconnect();
    // The timer may be the one whose timeout is running now.
    it->second.release()->deleteLater();
    m_timers.erase(it);
    return TRUE;
}

void CWnd::KillAllTimers()
{
    while (!m_timers.empty())
        KillTimer(m_timers.begin()->first);
}

// ---------------------------------------------------------------- caret

void CWnd::CreateSolidCaret(int nWidth, int nHeight) { Caret::Instance().Create(this, nWidth, nHeight, false); }
void CWnd::CreateGrayCaret(int nWidth, int nHeight) { Caret::Instance().Create(this, nWidth, nHeight, true); }
void CWnd::CreateCaret(CBitmap*) { Caret::Instance().Create(this, 2, 16, false); }
void CWnd::SetCaretPos(POINT point) { Caret::Instance().SetPos(point); }
CPoint CWnd::GetCaretPos() { return Caret::Instance().Pos(); }
void CWnd::HideCaret() { Caret::Instance().Hide(this); }
void CWnd::ShowCaret() { Caret::Instance().Show(this); }

// ---------------------------------------------------------------- scroll bars

QWidget* CWnd::ScrollBarWidget(int nBar) const
{
    auto* host = qobject_cast<WndFrameHost*>(m_pWidget);
    return host ? host->Bar(nBar) : nullptr;
}

namespace {
WndFrameHost::BarInfo* BarInfoOf(QWidget* outer, int nBar)
{
    auto* host = qobject_cast<WndFrameHost*>(outer);
    return host && (nBar == SB_HORZ || nBar == SB_VERT) ? &host->Info(nBar) : nullptr;
}
} // namespace

int CWnd::SetScrollPos(int nBar, int nPos, BOOL)
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info)
        return 0;
    const int old = info->pos;
    const int maxPos = info->page ? info->max - int(info->page) + 1 : info->max;
    info->pos = std::clamp(nPos, info->min, std::max(info->min, maxPos));
    static_cast<WndFrameHost*>(m_pWidget)->SyncBar(nBar);
    return old;
}

int CWnd::GetScrollPos(int nBar) const
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    return info ? info->pos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL)
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info)
        return;
    info->min = nMinPos;
    info->max = nMaxPos;
    SetScrollPos(nBar, info->pos);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (lpMinPos)
        *lpMinPos = info ? info->min : 0;
    if (lpMaxPos)
        *lpMaxPos = info ? info->max : 0;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO si, BOOL)
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info || !si)
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        info->min = si->nMin;
        info->max = si->nMax;
    }
    if (si->fMask & SIF_PAGE)
        info->page = si->nPage;
    SetScrollPos(nBar, (si->fMask & SIF_POS) ? si->nPos : info->pos);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO si, UINT nMask) const
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info || !si)
        return FALSE;
    si->fMask = nMask;
    if (nMask & SIF_RANGE) {
        si->nMin = info->min;
        si->nMax = info->max;
    }
    if (nMask & SIF_PAGE)
        si->nPage = info->page;
    if (nMask & SIF_POS)
        si->nPos = info->pos;
    if (nMask & SIF_TRACKPOS)
        si->nTrackPos = info->trackPos;
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) const
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info)
        return 0;
    return std::max(info->min, info->page ? info->max - int(info->page) + 1 : info->max);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    auto* host = qobject_cast<WndFrameHost*>(m_pWidget);
    if (!host)
        return;
    if (nBar == UINT(SB_BOTH)) {
        host->ShowBar(SB_HORZ, bShow);
        host->ShowBar(SB_VERT, bShow);
    } else {
        host->ShowBar(int(nBar), bShow);
    }
    OnHostResized();
}

// ---------------------------------------------------------------- default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}

void CWnd::OnPaint()
{
    CPaintDC dc(this);
}

BOOL CWnd::OnEraseBkgnd(CDC* pDC)
{
    if (!pDC)
        return FALSE;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnSysChar(UINT, UINT, UINT) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}

void CWnd::OnRButtonUp(UINT, CPoint point)
{
    ClientToScreen(&point);
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(WORD(point.x), WORD(point.y)));
}

void CWnd::OnRButtonDblClk(UINT, CPoint) {}
void CWnd::OnMButtonDown(UINT, CPoint) {}
void CWnd::OnMButtonUp(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}

BOOL CWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (!(m_dwStyle & WS_CHILD))
        return FALSE;
    CWnd* parent = GetParent();
    return parent ? BOOL(parent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(WORD(nFlags), WORD(zDelta)),
                                             MAKELPARAM(WORD(pt.x), WORD(pt.y))))
                  : FALSE;
}

void CWnd::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (!(m_dwStyle & WS_CHILD))
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : m_hWnd),
                            MAKELPARAM(WORD(point.x), WORD(point.y)));
}

BOOL CWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_dwStyle & WS_CHILD)
        if (CWnd* parent = GetParent())
            if (parent->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : m_hWnd),
                                    MAKELPARAM(WORD(nHitTest), WORD(message))))
                return TRUE;
    if (pWnd == this)
        ::SetCursor(LoadStandardCursor(IDC_ARROW));
    return FALSE;
}

int CWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (m_dwStyle & WS_CHILD)
        if (CWnd* parent = GetParent()) {
            const LRESULT r = parent->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(pDesktopWnd ? pDesktopWnd->m_hWnd : nullptr),
                                                  MAKELPARAM(WORD(nHitTest), WORD(message)));
            if (r)
                return int(r);
        }
    return MA_ACTIVATE;
}

void CWnd::OnNcLButtonDown(UINT, CPoint) {}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnShowWindow(BOOL, UINT) {}
void CWnd::OnEnable(BOOL) {}
void CWnd::OnCaptureChanged(CWnd*) {}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {}
UINT CWnd::OnGetDlgCode() { return 0; }

// ---------------------------------------------------------------- Win32-style calls

BOOL IsWindow(HWND hWnd) { return CWnd::FromHandle(hWnd) != nullptr; }

HWND GetFocus()
{
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

HWND SetFocus(HWND hWnd)
{
    HWND old = GetFocus();
    if (CWnd* w = CWnd::FromHandle(hWnd))
        w->SetFocus();
    return old;
}

HWND GetCapture() { return g_capture ? g_capture->m_hWnd : nullptr; }

BOOL ReleaseCapture()
{
    CWnd* old = g_capture;
    g_capture = nullptr;
    if (old) {
        if (QWidget* c = old->GetClientWidget())
            c->releaseMouse();
        old->SendMessage(0x0215 /* WM_CAPTURECHANGED */, 0, 0);
    }
    return TRUE;
}

DWORD GetTickCount()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return DWORD(clock.elapsed());
}

BOOL CreateCaret(HWND hWnd, void*, int nWidth, int nHeight)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->CreateSolidCaret(nWidth, nHeight);
    return TRUE;
}

BOOL DestroyCaret()
{
    Caret::Instance().Destroy();
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    Caret::Instance().SetPos(CPoint(x, y));
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    *lpPoint = Caret::Instance().Pos();
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    Caret::Instance().Hide(hWnd ? CWnd::FromHandle(hWnd) : Caret::Instance().Owner());
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    Caret::Instance().Show(hWnd ? CWnd::FromHandle(hWnd) : Caret::Instance().Owner());
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    const int t = QApplication::cursorFlashTime();
    return t > 0 ? UINT(t / 2) : 530;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w && w->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w && w->IsWindowEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->PostMessage(message, wParam, lParam) : FALSE;
}

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->InvalidateRect(lpRect, bErase);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->UpdateWindow();
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->GetClientRect(lpRect);
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->GetWindowRect(lpRect);
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->ClientToScreen(lpPoint);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->ScreenToClient(lpPoint);
    return TRUE;
}

HWND GetParent(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}

CWnd* WindowFromPoint(POINT point)
{
    QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
    return w ? WndRegistry::Instance().FromWidget(w, false) : nullptr;
}

void PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// ---------------------------------------------------------------- window text

namespace {
// The text a widget shows, for the controls dialogs are made of.
bool WidgetText(QWidget* w, QString* get, const QString* set);
} // namespace

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
bool WidgetText(QWidget* w, QString* get, const QString* set)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (set) e->setText(*set); else *get = e->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (set) b->setText(*set); else *get = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (set) l->setText(*set); else *get = l->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (set) {
            if (c->isEditable()) c->setEditText(*set);
        } else {
            *get = c->currentText();
        }
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        if (set) t->setPlainText(*set); else *get = t->toPlainText();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (set) p->setPlainText(*set); else *get = p->toPlainText();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (set) g->setTitle(*set); else *get = g->title();
    } else {
        return false;
    }
    return true;
}
} // namespace

void CWnd::SetWindowText(const char* lpszString)
{
    m_strText = lpszString ? lpszString : "";
    if (!m_pWidget)
        return;
    const QString text = m_strText.ToQString();
    if (m_bAttached && WidgetText(m_pWidget, nullptr, &text))
        return;
    if (m_pWidget->isWindow())
        m_pWidget->setWindowTitle(text);
}

void CWnd::GetWindowText(CString& rString) const
{
    QString text;
    if (m_bAttached && m_pWidget && WidgetText(m_pWidget, &text, nullptr))
        rString = CString::FromQString(text);
    else
        rString = m_strText;
}

int CWnd::GetWindowText(char* lpszStringBuf, int nMaxCount) const
{
    CString s;
    GetWindowText(s);
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    // Never cut a double-byte character in half.
    int n = std::min(s.GetLength(), nMaxCount - 1);
    n = s.CharStartAtOrBefore(n) == n ? n : s.CharStartAtOrBefore(n);
    std::copy_n(s.GetString(), n, lpszStringBuf);
    lpszStringBuf[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const
{
    CString s;
    GetWindowText(s);
    return s.GetLength();
}
