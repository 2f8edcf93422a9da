/*
 * Carries out CWnd's geometry, visibility, style, parenthood, scroll numbers and text on Qt
 * widgets. m_pWidget is the outer widget that is moved, shown and reparented, while
 * GetClientWidget gives the one whose corner is the origin of client coordinates. m_dwStyle is
 * kept beside Qt's own state and steers later answers, such as whether GetParent climbs the
 * widgets or returns the owner, so the methods that show, enable or reparent a window change it
 * too. Scroll numbers live in the BarInfo of a WndFrameHost; changes to them pass through
 * SetScrollPos, which clamps the position and then updates the Qt bar.
 */
#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Caret.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/LineEditText_p.h"
#include "platform/ui/WndHost_p.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QWindow>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <QScrollBar>

// ---------------------------------------------------------------- geometry

void CWnd::GetClientRect(LPRECT lpRect) const
{
    // Right and bottom equal the width and height, so they lie one past the last pixel.
    QWidget* c = GetClientWidget();
    *lpRect = c ? CRect(0, 0, c->width(), c->height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pWidget) {
        *lpRect = CRect();
        return;
    }
    // The widget's own corner is mapped, so a window manager's title bar and border are not
    // counted. Right is left plus width because QRect::right() would be one less: a window 100
    // wide at x 20 gives 120.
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
    // Only the top left corner is mapped and the whole rectangle is shifted by the difference,
    // which keeps its size: left 10 mapped to 110 gives dx 100, and right moves by 100 as well.
    // With no client widget the point comes back unchanged and the shift is 0.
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

// Goes by way of the screen. With a null pwndTo the second step is left out, so the points end in
// screen coordinates.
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
    // Negative sizes become 0 before they reach Qt.
    m_pWidget->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    // Runs a pending layout now rather than later from the event loop, so that OnHostResized works
    // with the inner widgets already at their new size.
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
    // The current geometry fills in whichever half the flags hold back, so MoveWindow can be given
    // all four values. With SWP_NOSIZE a window of 300 by 200 keeps that size while x and y
    // change.
    const QRect g = m_pWidget->geometry();
    if (nFlags & SWP_NOMOVE) {
        x = g.x();
        y = g.y();
    }
    if (nFlags & SWP_NOSIZE) {
        cx = g.width();
        cy = g.height();
    }
    // Skipped only when both position and size are held back; either one alone still needs the
    // move.
    if (!(nFlags & (SWP_NOMOVE)) || !(nFlags & SWP_NOSIZE))
        MoveWindow(x, y, cx, cy, !(nFlags & SWP_NOREDRAW));
    if (!(nFlags & SWP_NOZORDER))
        m_pWidget->raise();
    // Showing follows the move, so a hidden window appears at its new place and does not jump
    // there.
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

namespace {

// Where a minimised or maximised window stands is the window manager's
// business; the positions given to SetWindowPlacement are kept as given, and
// a window never given any answers -1, -1 as the platform does.
constexpr char kMinPositionProperty[] = "orvaneMinPosition";
constexpr char kMaxPositionProperty[] = "orvaneMaxPosition";

// The position is kept as a dynamic property of the widget, so it lives as long as the widget
// does. An invalid variant means that SetWindowPlacement has not stored one, which differs from a
// stored 0, 0.
POINT KeptPosition(const QWidget* w, const char* property)
{
    const QVariant kept = w->property(property);
    if (!kept.isValid())
        return POINT{-1, -1};
    const QPoint p = kept.toPoint();
    return POINT{p.x(), p.y()};
}

} // namespace

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    if (!m_pWidget)
        return FALSE;
    const QWidget* w = m_pWidget;
    lpwndpl->ptMinPosition = KeptPosition(w, kMinPositionProperty);
    lpwndpl->ptMaxPosition = KeptPosition(w, kMaxPositionProperty);
    // A maximised or minimised window would report the geometry of that state, so the one it will
    // return to is asked for instead.
    const QRect normal = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
    // Right and bottom are built from width and height to stay one past the last pixel, the form
    // in which SetWindowPlacement takes them back.
    lpwndpl->rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                 normal.top() + normal.height()};
    lpwndpl->showCmd = w->isMaximized() ? SW_SHOWMAXIMIZED : w->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    if (!m_pWidget)
        return FALSE;
    m_pWidget->setProperty(kMinPositionProperty, QPoint(lpwndpl->ptMinPosition.x, lpwndpl->ptMinPosition.y));
    m_pWidget->setProperty(kMaxPositionProperty, QPoint(lpwndpl->ptMaxPosition.x, lpwndpl->ptMaxPosition.y));
    const RECT& r = lpwndpl->rcNormalPosition;
    // An empty or inverted rectangle leaves the geometry alone. The normal size is set before
    // ShowWindow so that a window about to be maximised has it to return to.
    if (r.right > r.left && r.bottom > r.top)
        m_pWidget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return ShowWindow(int(lpwndpl->showCmd));
}

BOOL CWnd::SetIconFromFile(const char* path)
{
    if (!m_pWidget)
        return FALSE;
    const QIcon icon(QString::fromStdString(CString(path).ToUtf8()));
    if (icon.isNull())
        return FALSE;
    m_pWidget->setWindowIcon(icon);
    return TRUE;
}

// Works only on a window whose widget is a QLabel. The label gets a pixmap made from the image, so
// later drawing on the bitmap does not show until this is called again.
BOOL CWnd::SetPicture(const CBitmap* pBitmap)
{
    auto* label = qobject_cast<QLabel*>(m_pWidget);
    const QImage* image = pBitmap ? pBitmap->Image() : nullptr;
    if (!label || !image)
        return FALSE;
    label->setPixmap(QPixmap::fromImage(*image));
    return TRUE;
}

namespace {

// A hidden top-level window to show maximised takes the geometry the window
// system gives that state before it shows: laid out once, at that size, not
// first at its normal size and again when the window system's report of the
// new size arrives. The report, once it comes, finds the size already taken.
// A window system that leaves the size to a window manager (which resizes
// the window after it shows) reports the normal geometry: nothing changes.
void ShowMaximized(QWidget* w)
{
    // Child widgets and windows already on the screen need no early layout and take Qt's plain
    // path.
    if (!w->isWindow() || w->isVisible()) {
        w->showMaximized();
        return;
    }
    w->ensurePolished();
    // setWindowState replaces the whole state, so the new one starts from the present bits. The
    // minimised and full-screen bits are taken out because they would compete with the maximised
    // one.
    w->setWindowState((w->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
    // The native window may not exist yet; then there is no geometry to take over, and showing the
    // window does the rest.
    if (QWindow* window = w->windowHandle()) {
        const QRect given = window->geometry();
        const QRect now = w->geometry();
        if (given.size() != now.size()) {
            // Sent to the QWindow rather than the widget, the way the window system's own report
            // arrives, so Qt updates the widget's geometry and layout as usual. If the window
            // system gives 1920 by 1080 while the widget still has 800 by 600, the event carries
            // those as new and old size.
            QResizeEvent resized(given.size(), now.size());
            QCoreApplication::sendEvent(window, &resized);
        }
        if (given.topLeft() != now.topLeft()) {
            QMoveEvent moved(given.topLeft(), now.topLeft());
            QCoreApplication::sendEvent(window, &moved);
        }
    }
    w->setVisible(true);
}

} // namespace

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pWidget)
        return FALSE;
    // A child that was not itself hidden counts as visible even while its parent is hidden, which
    // isVisible() alone would deny. The same value decides on WM_SHOWWINDOW and is the result.
    const BOOL wasVisible = m_pWidget->isVisible() || !m_pWidget->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    // Sent before the widget changes, and only when the command turns shown into hidden or the
    // reverse; attached controls are not told.
    if (show != bool(wasVisible) && m_hWnd && !m_bAttached)
        SendMessage(WM_SHOWWINDOW, show, 0);
    switch (nCmdShow) {
    case SW_HIDE: m_pWidget->hide(); break;
    case SW_SHOWMAXIMIZED: ShowMaximized(m_pWidget); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: m_pWidget->showMinimized(); break;
    case SW_RESTORE: m_pWidget->showNormal(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
        // The attribute is meant for this one show. Its old value is put back so that a later
        // plain show may activate the window again.
        const bool had = m_pWidget->testAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pWidget->show();
        m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, had);
        break;
    }
    default: m_pWidget->show(); break;
    }
    // The bit follows the command, not the screen: a child shown inside a hidden parent has
    // WS_VISIBLE while IsWindowVisible still says no.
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
    // Equal values mean that there is something to change: enabling (TRUE) a disabled window
    // (TRUE), or disabling (FALSE) an enabled one (FALSE). Otherwise neither the style nor the
    // widget is touched and WM_ENABLE is not sent. The result tells whether the window was
    // disabled before.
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
    // A window that is neither a child nor attached answers with its owner, which may be null. The
    // others climb Qt's parents and pass over widgets for which the registry has no CWnd.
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
        // Stripping the type bits lets a former top-level window sit inside its new parent as a
        // plain widget. Qt hides a widget when it is reparented, hence the show() below for one
        // that was visible.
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
    // GetParent leads from a popup to its owner, so the climb has to stop at the first window that
    // is neither a child nor attached, or it would end at the owner's frame. A child without a
    // parent returns itself.
    while (CWnd* p = w->GetParent()) {
        if (!(w->m_dwStyle & WS_CHILD) && !w->m_bAttached)
            break;
        w = p;
    }
    return const_cast<CWnd*>(w);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // The search begins at the parent, so a frame does not find itself.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p))
            return f;
    return nullptr;
}

CWnd* CWnd::GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // Starting from pWnd's parent means that a window is not its own child; null gives FALSE.
    for (const CWnd* w = pWnd ? pWnd->GetParent() : nullptr; w; w = w->GetParent())
        if (w == this)
            return TRUE;
    return FALSE;
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = int(m_nID);
    m_nID = UINT(nID);
    // The id is copied onto the widget because GetDlgItem also searches by this property, for
    // widgets that the registry lookup does not reach.
    if (m_pWidget)
        m_pWidget->setProperty("ctrlId", nID);
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_pWidget)
        return nullptr;
    // A window's own children first: a deeper window may share the id (a
    // control inside a bar shares the status bar's).
    for (const bool deep : {false, true})
        for (CWnd* child : WndRegistry::Instance().ChildrenOf(const_cast<CWnd*>(this), deep))
            if (child->GetDlgCtrlID() == nID)
                return child;
    for (QWidget* w : m_pWidget->findChildren<QWidget*>()) {
        const QVariant id = w->property("ctrlId");
        // The validity test matters for id 0: a widget without the property would convert to 0 and
        // match it.
        if (id.isValid() && id.toInt() == nID)
            return FromWidget(w);
    }
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    // The exclusive or leaves only the bits that flipped. Adding WS_HSCROLL to a window that has
    // it already gives 0 here, which spares ShowScrollBar and the new layout it brings.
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
    // The pointer is kept, not a copy of the font, so the font has to outlive its use by this
    // window.
    m_pFont = pFont;
    // Qt controls show the same font; drawn windows select it themselves.
    LOGFONTA lf;
    if (m_pWidget && pFont && pFont->GetSafeHandle() && pFont->GetLogFont(&lf))
        m_pWidget->setFont(CFont::ToQFont(lf));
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
    // Raising and activating work on the top-level window, so a call on a child brings forward the
    // window around it.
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
    QWidget* over = owner ? owner->GetWidget() : nullptr;
    // A window of its own centres over the owner's top-level window, as a
    // dialog owned by a tree or a list belongs to the frame around it.
    if (over && !(m_dwStyle & WS_CHILD))
        over = over->window();
    // An owner that is not on the screen leaves area empty, and the window is then centred on the
    // screen's free area.
    if (over && over->isVisible())
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (area.isEmpty() && screen)
        area = screen->availableGeometry();
    // Taken with the frame, because move() places a top-level window by its frame as well.
    QRect g = m_pWidget->frameGeometry();
    g.moveCenter(area.center());
    // A window of its own stays on the screen, its title bar first.
    if (!(m_dwStyle & WS_CHILD) && screen) {
        const QRect free = screen->availableGeometry();
        // The right edge is applied first and the left edge last, so the left wins when the window
        // is too wide. On a screen 1920 wide, a window of 2000 gets at most 1919 + 1 - 2000 = -80,
        // and max then lifts it to 0. The next line does the same for the height, which keeps the
        // title bar in reach.
        g.moveLeft(std::max(free.left(), std::min(g.left(), free.right() + 1 - g.width())));
        g.moveTop(std::max(free.top(), std::min(g.top(), free.bottom() + 1 - g.height())));
    }
    // Up to here g is in screen coordinates, but a child is placed relative to its parent widget.
    if (m_dwStyle & WS_CHILD && m_pWidget->parentWidget())
        g.moveTopLeft(m_pWidget->parentWidget()->mapFromGlobal(g.topLeft()));
    m_pWidget->move(g.topLeft());
}

void CWnd::DrawMenuBar()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(this))
        frame->RebuildMenuBar();
}

// ---------------------------------------------------------------- scroll bars

namespace {
// Null for a window whose outer widget is not a WndFrameHost and for any bar code but the two
// single ones. The scroll methods take null as "no such bar" and answer 0 or FALSE, or do nothing.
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
    // The last position is the one at which the page ends at max: a range of 0 to 99 with page 10
    // stops at 99 - 10 + 1 = 90. A page larger than the range would put this below min; the max()
    // in the next line then makes min the limit, and std::clamp needs its bounds in that order.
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
    // Setting the old position again pulls it into the new range and updates the Qt bar: position
    // 80 becomes 50 when the range shrinks to 0 to 50 and no page is set.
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
    // Range and page are stored first because SetScrollPos clamps against them. Without SIF_POS
    // the old position goes through the same clamp.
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
    // The latest position reported by the bar, which during a drag can run ahead of pos. It is a
    // full int, whereas the scroll message carries only 16 bits of it.
    if (nMask & SIF_TRACKPOS)
        si->nTrackPos = info->trackPos;
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) const
{
    auto* info = BarInfoOf(m_pWidget, nBar);
    if (!info)
        return 0;
    // The same limit that SetScrollPos clamps to, so a caller can ask for it beforehand.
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
    // A bar that comes or goes changes the room left for the client area, so the window is told of
    // its new size.
    OnHostResized();
}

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
// With set given the text is written, otherwise get must point to a string to fill. False means
// that the widget is of another kind, and the callers then fall back on the kept text or the
// window title.
bool WidgetText(QWidget* w, QString* get, const QString* set)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (set) SetLineEditText(e, *set); else *get = e->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (set) b->setText(*set); else *get = b->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (set) l->setText(*set); else *get = l->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (set) {
            // A fixed list has no free text to set. The call still returns true, so the caller
            // does not turn to the window title instead.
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
    // The text is kept before the widget is looked at, so a window without one still answers
    // GetWindowText. Null counts as an empty string.
    if (!m_pText)
        m_pText = std::make_unique<CString>();
    *m_pText = lpszString ? lpszString : "";
    if (!m_pWidget)
        return;
    const QString text = m_pText->ToQString();
    if (m_bAttached && WidgetText(m_pWidget, nullptr, &text))
        return;
    // Our own windows keep the text as their title (shown by top-level and document windows).
    m_pWidget->setWindowTitle(text);
}

void CWnd::GetWindowText(CString& rString) const
{
    QString text;
    // An attached control is asked first, because the user may have typed since the text was last
    // set.
    if (m_bAttached && m_pWidget && WidgetText(m_pWidget, &text, nullptr))
        rString = CString::FromQString(text);
    else if (m_pText)
        rString = *m_pText; // what was set, not what the MDI area shows around a maximised child
    else if (m_pWidget && !m_bAttached)
        rString = CString::FromQString(m_pWidget->windowTitle());
    else
        rString = m_pText ? *m_pText : CString();
}

int CWnd::GetWindowText(char* lpszStringBuf, int nMaxCount) const
{
    CString s;
    GetWindowText(s);
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    // Never cut a double-byte character in half.
    int n = std::min(s.GetLength(), nMaxCount - 1);
    // With nMaxCount 4 and a text of double-byte characters, n starts at 3, inside the second
    // character, and steps back to 2. With nMaxCount 1 only the terminator is written and the
    // result is 0.
    n = s.CharStartAtOrBefore(n) == n ? n : s.CharStartAtOrBefore(n);
    std::copy_n(s.GetString(), n, lpszStringBuf);
    lpszStringBuf[n] = '\0';
    return n;
}

int CWnd::GetWindowTextLength() const
{
    CString s;
    GetWindowText(s);
    // Counts bytes, so a double-byte character adds two and a buffer needs one more for the
    // terminator.
    return s.GetLength();
}


void CWnd::DragAcceptFiles(BOOL bAccept)
{
    if (m_pWidget)
        m_pWidget->setAcceptDrops(bAccept);
    // Qt offers a drag to the widget under the mouse, and that is the client widget over most of a
    // framed window, so both have to accept.
    if (m_pClient && m_pClient != m_pWidget)
        m_pClient->setAcceptDrops(bAccept);
}
