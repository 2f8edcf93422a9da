/*
 * Implements a window object on top of Qt widgets: creation, wrapping of existing widgets,
 * destruction, and the way messages reach the handlers. CreateEx makes a host widget, binds it,
 * registers the object and sends WM_CREATE; SendMessage leads through WindowProc to an entry of
 * m_messageMap or to the matching On... method. A handler may end or delete its own window, so
 * code that goes on after a message holds a copy of the shared flag m_alive and tests it first.
 * WndRegistry knows the live objects and their widgets.
 */
#include "platform/ui/Wnd.h"

#include "platform/core/String.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DialogHost_p.h"
#include "platform/ui/FrameHost_p.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndHost_p.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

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

CWnd::CWnd() : m_update(std::make_unique<WndUpdate>()), m_alive(std::make_shared<bool>(true)) {}

// While this runs, virtual calls reach CWnd's own methods and no longer a derived class's. The
// flag m_alive outlives the object in the copies that others hold, and turning it false tells them
// not to touch the object.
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
    // A handle is the object's own address. It is looked up in the registry before anything reads
    // through it, so the handle of a deleted window gives null.
    CWnd* w = reinterpret_cast<CWnd*>(hWnd);
    return WndRegistry::Instance().IsAlive(w) ? w : nullptr;
}

CWnd* CWnd::FromWidget(QWidget* widget)
{
    return WndRegistry::Instance().FromWidget(widget, true);
}

// Without a separate client, the outer widget serves as the client area.
QWidget* CWnd::GetClientWidget() const { return m_pClient ? m_pClient : m_pWidget; }

// ---------------------------------------------------------------- creation

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Without scroll bars one WndHost is both the outer widget and the client. With either bar, a
// WndFrameHost is the outer widget and holds the WndHost, which CreateEx then looks up as its
// direct child.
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
    // An object stands for one window at a time; it can be created again after DestroyWindow has
    // cleared the handle.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = lpParam;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    // The rectangle's right and bottom edges lie outside it: left 10 and right 110 give a width of
    // 100.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    // An override may change cs or refuse the window. Style and extended style are therefore read
    // back from cs afterwards, not from the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;
    m_dwStyle = DWORD(cs.style);
    m_dwExStyle = cs.dwExStyle;
    m_nID = nID;

    // WS_CHILD without a parent window still makes a top-level widget.
    const bool child = (m_dwStyle & WS_CHILD) && pParentWnd;
    QWidget* parentWidget = child ? pParentWnd->GetClientWidget() : nullptr;
    QWidget* outer = CreateHostWidget(parentWidget, cs);
    if (!outer)
        return FALSE;
    if (!child) {
        Qt::WindowFlags flags = outer->windowFlags();
        if (m_dwStyle & WS_POPUP) {
            flags |= Qt::Tool | Qt::FramelessWindowHint;
            // The pop-up's widget hangs on the parent's top-level widget, even when pParentWnd is
            // a child deep inside it.
            if (pParentWnd && pParentWnd->GetWidget())
                outer->setParent(pParentWnd->GetWidget()->window(), flags);
        }
        if (m_dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (m_dwExStyle & WS_EX_NOACTIVATE) {
            flags |= Qt::WindowDoesNotAcceptFocus;
            outer->setAttribute(Qt::WA_ShowWithoutActivating);
        }
        // Done before the window is shown, because Qt hides a widget whose window flags change.
        outer->setWindowFlags(flags);
        // The owner is the window the caller named, not the top-level one its widget was hung on.
        if (!pParentWnd)
            m_pOwner = nullptr;
        else
            m_pOwner = pParentWnd;
    }
    // A plain WndHost is its own client, a scroll-bar frame holds the client as a direct child,
    // and for other kinds of host ClientOf names it.
    QWidget* client = outer;
    if (auto* frameHost = qobject_cast<WndFrameHost*>(outer))
        client = frameHost->findChild<WndHost*>(QString(), Qt::FindDirectChildrenOnly);
    else if (!qobject_cast<WndHost*>(outer))
        client = ClientOf(outer);
    Bind(outer, client);
    m_bOwnsWidget = true;
    // Tab reaches only windows that are tab stops; clicks never move the focus by themselves.
    if (qobject_cast<WndHost*>(client) && (m_dwStyle & WS_TABSTOP))
        client->setFocusPolicy(Qt::TabFocus);

    if (lpszWindowName)
        SetWindowText(lpszWindowName);
    // A rectangle with its edges swapped would give a negative size; a width of -5 becomes 0.
    outer->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    if (QLayout* lay = outer->layout())
        lay->activate(); // the client's size is known before the window shows
    outer->setEnabled(!(m_dwStyle & WS_DISABLED));
    // SendMessage drops everything while the handle is null, so what was set up above reaches no
    // handler through it and WM_CREATE comes first.
    m_hWnd = reinterpret_cast<HWND>(this);
    WndRegistry::Instance().Add(this);

    // A handler that answers -1 refuses the window. DestroyWindow then runs PostNcDestroy, so an
    // object that deletes itself there, as a view does, is already gone when the caller gets
    // FALSE.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Comes after WM_CREATE, so that child windows made in that handler exist by now.
    OnHostResized();
    if (m_dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    else if (child)
        outer->hide(); // stays hidden when its parent shows, until shown itself
    return TRUE;
}

QWidget* CWnd::ClientOf(QWidget* outer) { return outer; }

void CWnd::Bind(QWidget* outer, QWidget* client)
{
    m_pWidget = outer;
    m_pClient = client ? client : outer;
    auto alive = m_alive;
    // The widget may end long after this object has let it go. The flag guards against a deleted
    // object, and the comparison against one that has no widget or another widget by then.
    QObject::connect(outer, &QObject::destroyed, [this, alive, outer] {
        if (*alive && m_pWidget == outer)
            OnWidgetGone();
    });
    WndRegistry::Instance().Bind(this, outer, m_pClient);
}

// Wraps a widget that exists already, such as a control of a dialog. No WM_CREATE is sent, and an
// object that has a widget refuses a second one.
BOOL CWnd::Attach(QWidget* widget)
{
    if (!widget || m_pWidget)
        return FALSE;
    Bind(widget, widget);
    m_bAttached = true;
    m_bOwnsWidget = false;
    m_hWnd = reinterpret_cast<HWND>(this);
    // The widget's property ctrlId supplies the control id; without it m_nID keeps its value.
    QVariant id = widget->property("ctrlId");
    if (id.isValid())
        m_nID = id.toUInt();
    WndRegistry::Instance().Add(this);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    QWidget* root = pParent ? pParent->GetWidget() : nullptr;
    if (!root || m_pWidget)
        return FALSE;
    // Searches at every depth below the parent's widget. The first widget with the id decides: if
    // it is wrapped already, the answer is FALSE and no other is tried.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant id = w->property("ctrlId");
        if (!id.isValid() || id.toUInt() != nID)
            continue;
        if (WndRegistry::Instance().HasWindow(w) || !Attach(w))
            return FALSE;
        // Called once the handle and the registry entry exist, so that it can use the control like
        // any other window.
        OnControlAttached();
        return TRUE;
    }
    return FALSE;
}

// Separates object and widget without a message and without deleting either; the widget is handed
// back to the caller.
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
    // Needs m_pWidget and m_pClient still set, so the fields are cleared only after it.
    ReleaseWidgets();
    m_pWidget = m_pClient = nullptr;
    // Worked out before the handle and the flag are cleared, since both go into the answer. A
    // wrapped control gets no PostNcDestroy.
    const bool wasWindow = m_hWnd != nullptr && !m_bAttached;
    m_hWnd = nullptr;
    m_bAttached = false;
    WndRegistry::Instance().Unbind(this);
    // Comes last because it may delete this object.
    if (wasWindow)
        PostNcDestroy();
}

// Cuts the ties between this object and timers, caret, mouse capture, host widgets and drawing
// surface. Both DestroyWindow and OnWidgetGone call it while the widget pointers are still set.
void CWnd::ReleaseWidgets()
{
    KillAllTimers();
    Caret::Instance().Forget(this);
    // A window that goes while it holds the mouse lets it go, as ReleaseCapture
    // would: its widget may outlive it until the event loop deletes it.
    if (CaptureWindow() == this) {
        CaptureWindow() = nullptr;
        if (QWidget* c = GetClientWidget())
            c->releaseMouse();
    }
    // The hosts are told now because deleteLater leaves them alive until the event loop runs. The
    // casts pick the kinds of host present; a window with scroll bars has two, the client and the
    // frame around it.
    if (auto* host = qobject_cast<WndHost*>(m_pClient))
        host->Forget();
    if (auto* frameHost = qobject_cast<WndFrameHost*>(m_pWidget))
        frameHost->Forget();
    if (auto* frame = qobject_cast<FrameHost*>(m_pWidget))
        frame->Forget();
    if (auto* dialog = qobject_cast<DialogHost*>(m_pWidget))
        dialog->Forget();
    m_surface.reset();
    m_update->surfaceStore.reset();
    // A window made again with this object shows white until it paints, as a new one.
    m_update->ForgetShown();
}

// Ends the window in a fixed order: its own WM_DESTROY, then the children, then the owned windows,
// then its widget, and PostNcDestroy at the end. FALSE means there was no window to end.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (m_bAttached) {
        // Detached before the delete, so that the widget's destroyed signal no longer finds it in
        // m_pWidget and OnWidgetGone is not run. A wrapped control hears neither WM_DESTROY nor
        // PostNcDestroy.
        QWidget* w = Detach();
        delete w;
        return TRUE;
    }
    // The copy is needed because the handler may delete this object, after which no member can be
    // read.
    auto alive = m_alive;
    SendMessage(WM_DESTROY);
    if (!*alive)
        return TRUE;
    // Children and owned pop-ups hear WM_DESTROY before their widgets go with ours.
    // A wrapped control only lets go: its widget goes with ours too, and
    // deleting it now could leave a widget that holds it (a tab widget's bar)
    // pointing at nothing until ours goes.
    // Ending one window may end another of the list (a view ends its preview).
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(this)) {
        if (!WndRegistry::Instance().IsAlive(child))
            continue;
        if (child->m_bAttached)
            child->Detach();
        else
            child->DestroyWindow();
    }
    // Owned windows are not among the children, so they are gone through separately, with the same
    // test for those that ended meanwhile.
    for (CWnd* owned : WndRegistry::Instance().OwnedBy(this))
        if (WndRegistry::Instance().IsAlive(owned))
            owned->DestroyWindow();
    // Kept in a local because m_pWidget is cleared before the widget is dealt with; its destroyed
    // signal is then ignored.
    QWidget* outer = m_pWidget;
    ReleaseWidgets();
    WndRegistry::Instance().Unbind(this);
    m_pWidget = m_pClient = nullptr;
    m_hWnd = nullptr;
    if (outer && m_bOwnsWidget) {
        // This call may come from within one of the widget's own events, so the widget is only
        // hidden and marked for deletion. Taking it from its parent removes it from the parent's
        // children at once.
        outer->hide();
        outer->deleteLater();
        outer->setParent(nullptr);
    }
    m_bOwnsWidget = false;
    // No member is used after this, since an override may delete the object.
    PostNcDestroy();
    return TRUE;
}

// ---------------------------------------------------------------- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before creation and after the end, messages are dropped and answered with 0.
    if (!m_hWnd)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return FALSE;
    // The queued call must not keep the flag alive or trust the object. The message is dropped if
    // the object has been deleted or its window has ended before its turn comes.
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(0, qApp, [this, alive, message, wParam, lParam] {
        auto a = alive.lock();
        if (!a || !*a || !m_hWnd)
            return;
        // A posted message counts as input, so idle processing starts again at count 0.
        CWinApp::NoteInput();
        MSG msg;
        msg.hwnd = m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        if (IsInputMessage(message) && PreTranslateChain(&msg))
            return;
        // The target is looked up again from msg, because PreTranslateMessage may have changed it
        // or ended the window.
        if (CWnd* target = FromHandle(msg.hwnd))
            target->SendMessage(msg.message, msg.wParam, msg.lParam);
    });
    return TRUE;
}

bool CWnd::IsInputMessage(UINT message)
{
    // Relies on the Win32 numbering, where the key messages and the mouse messages each form one
    // run. WM_TIMER lies between the two and is not offered for translation.
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
           (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the target window, then to each parent up to the first window that is not
// a child, and to the application at the end. TRUE from any of them stops the message.
BOOL CWnd::PreTranslateChain(MSG* pMsg)
{
    for (CWnd* w = FromHandle(pMsg->hwnd); w; w = w->GetParent()) {
        auto alive = w->m_alive;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        // The window was deleted while it looked at the message; its parent can no longer be
        // asked, so the message counts as handled.
        if (!*alive)
            return TRUE;
        // Tested after the window has had its turn, so a top-level window is still asked.
        if (!(w->m_dwStyle & WS_CHILD))
            break;
    }
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(pMsg);
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An entry in the map replaces the On... method for that message and gets the raw parameters.
    auto it = m_messageMap.find(message);
    if (it != m_messageMap.end())
        return it->second(wParam, lParam);
    return DispatchMessageToHandler(message, wParam, lParam);
}

namespace {
// The halves are read as signed numbers, as points left of or above the window need: 0x0005FFFF
// gives (-1, 5).
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
} // namespace

// Unpacks the parameters and calls the matching method. Window handles go through FromHandle, so a
// handler gets null for a window that no longer exists. Messages without an answer of their own
// give 0.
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
        // The upper half is the signed wheel step: 0xFF88 becomes -120. The lower half holds the
        // key flags.
        return OnMouseWheel(LOWORD(DWORD(wParam)), SHORT(HIWORD(DWORD(wParam))), PointOf(lParam));
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
    case WM_NCMOUSEMOVE: OnNcMouseMove(UINT(wParam), PointOf(lParam)); return 0;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(UINT(wParam), PointOf(lParam)); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)), reinterpret_cast<CScrollBar*>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(wParam), UINT(lParam)); return 0;
    case WM_ENABLE: OnEnable(BOOL(wParam)); return 0;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        // What a handler left in result counts only if the notification was handled.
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
    // The lower half of wParam is the id. With lParam set, the upper half is the control's
    // notification code: 0x030003E9 gives id 1001 and code 0x300.
    const UINT nID = LOWORD(DWORD(wParam));
    // Menus (0) and accelerators (1) send commands; controls send notifications.
    const int nCode = lParam == 0 ? CN_COMMAND : int(HIWORD(DWORD(wParam)));
    if (lParam == 0) {
        // A command from a menu or an accelerator must not run while its
        // update handler disables it.
        CTestCmdUI state;
        state.m_nID = nID;
        // Runs the command's update handler against a stand-alone state object, so the answer is
        // current even if no menu or tool bar has been updated. A disabled command is answered
        // with TRUE, as if handled.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    intptr_t result = 0;
    // Header and result travel together through OnCmdMsg's one pExtra pointer; the handler's
    // result comes back in the local variable.
    NotifyContext ctx{hdr, &result};
    const BOOL handled = OnCmdMsg(UINT(hdr->idFrom), NotifyCmdCode(hdr->code), &ctx, nullptr);
    // Written even when nothing handled the notification; it is then 0 unless a handler set it.
    if (pResult)
        *pResult = result;
    return handled;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (CWnd* child : WndRegistry::Instance().ChildrenOf(this)) {
        // The child may delete itself in its handler; its own children are then not visited.
        auto alive = child->m_alive;
        child->SendMessage(message, wParam, lParam);
        if (bDeep && *alive)
            child->SendMessageToDescendants(message, wParam, lParam, bDeep);
    }
}

// ---------------------------------------------------------------- default handlers

int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}

void CWnd::OnPaint()
{
    // Making the DC and letting it go is the whole default paint; derived windows draw between the
    // two.
    CPaintDC dc(this);
}

// White is the default background; a derived window can call FillClient with another colour.
BOOL CWnd::OnEraseBkgnd(CDC* pDC) { return FillClient(pDC, RGB(255, 255, 255)); }

BOOL CWnd::FillClient(CDC* pDC, COLORREF colour)
{
    if (!pDC)
        return FALSE;
    // Fills the whole client area, whatever part needs painting.
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, colour);
    return TRUE;
}

void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
// Shift+F10 asks for the window's context menu at the keyboard's place, as
// the menu key does.
void CWnd::OnSysKeyDown(UINT nChar, UINT, UINT)
{
    constexpr UINT kF10 = VK_F1 + 9;
    // A negative key state means the key is down. The point (-1, -1) marks a request from the
    // keyboard, which has no mouse position.
    if (nChar == kF10 && GetKeyState(VK_SHIFT) < 0)
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(WORD(-1), WORD(-1)));
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnSysChar(UINT, UINT, UINT) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}

void CWnd::OnRButtonUp(UINT, CPoint point)
{
    // WM_CONTEXTMENU carries screen coordinates, while button messages carry client ones. An
    // override of this method that does not call the base gives no context menu on a right click.
    ClientToScreen(&point);
    SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(WORD(point.x), WORD(point.y)));
}

void CWnd::OnRButtonDblClk(UINT, CPoint) {}
void CWnd::OnMButtonDown(UINT, CPoint) {}
void CWnd::OnMButtonUp(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}

BOOL CWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // An unhandled wheel step climbs from parent to parent and ends with FALSE at the first window
    // that is not a child. The point is passed on unchanged, and a step of -120 survives the
    // packing as 0xFF88.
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
    // The parent learns which window was clicked first: pWnd is passed on as it came, and this
    // window is named only when there is none.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : m_hWnd),
                            MAKELPARAM(WORD(point.x), WORD(point.y)));
}

BOOL CWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Parents are asked first, and one that answers TRUE has settled the cursor.
    if (m_dwStyle & WS_CHILD)
        if (CWnd* parent = GetParent())
            if (parent->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(pWnd ? pWnd->m_hWnd : m_hWnd),
                                    MAKELPARAM(WORD(nHitTest), WORD(message))))
                return TRUE;
    // On the way up pWnd still names the window under the pointer, so the parents skip this and
    // only that window sets the arrow.
    if (pWnd == this)
        ::SetCursor(LoadStandardCursor(IDC_ARROW));
    return FALSE;
}

int CWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (m_dwStyle & WS_CHILD)
        if (CWnd* parent = GetParent()) {
            // The parent's answer wins unless it is 0. The request climbs to the top-level window,
            // whose default is MA_ACTIVATE, so one refusal higher up holds for the windows below
            // that use this default.
            const LRESULT r = parent->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(pDesktopWnd ? pDesktopWnd->m_hWnd : nullptr),
                                                  MAKELPARAM(WORD(nHitTest), WORD(message)));
            if (r)
                return int(r);
        }
    return MA_ACTIVATE;
}

void CWnd::OnNcMouseMove(UINT, CPoint) {}
void CWnd::OnNcLButtonDown(UINT, CPoint) {}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
// Closing ends the window at once; a window that wants to ask first or stay open overrides this.
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnShowWindow(BOOL, UINT) {}
void CWnd::OnEnable(BOOL) {}
void CWnd::OnCaptureChanged(CWnd*) {}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {}
// The drop data must be released by whoever handles the message, so an override has to call
// DragFinish or this base.
void CWnd::OnDropFiles(HDROP hDropInfo) { DragFinish(hDropInfo); }
UINT CWnd::OnGetDlgCode() { return 0; }

