/*
 * Ties a window's focus, mouse capture, timers and caret to Qt. Focus is asked from Qt and mapped
 * back to a window through the registry, while capture is one static pointer shared by all
 * windows. Timers are QTimer objects the window keeps under their ids, and a timeout becomes a
 * callback or a WM_TIMER message. The caret calls are passed on to the single Caret object.
 */
#include "platform/ui/Wnd.h"

#include "platform/gdi/Rgn.h"
#include "platform/ui/Caret.h"
#include "platform/ui/ModalMouseRelease_p.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndRegistry.h"
#include "platform/ui/WndState_p.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

CWnd*& CaptureWindow()
{
    static CWnd* capture = nullptr;
    return capture;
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

BOOL CWnd::HasFocusInside() const
{
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, hence the separate comparison.
    return m_pWidget && focus && (focus == m_pWidget || m_pWidget->isAncestorOf(focus)) ? TRUE : FALSE;
}

CWnd* CWnd::SetCapture()
{
    ModalMouseRelease::Install();
    CWnd* old = CaptureWindow();
    // The new owner is recorded before the old one is told, so a WM_CAPTURECHANGED handler that
    // calls GetCapture sees the new window. A hidden window is recorded too, but without a Qt
    // grab, which needs a visible widget.
    CaptureWindow() = this;
    if (QWidget* c = GetClientWidget())
        if (c->isVisible())
            c->grabMouse();
    if (old && old != this)
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return old;
}

CWnd* CWnd::GetCapture() { return CaptureWindow(); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    if (!m_hWnd)
        return 0;
    // Setting an id again reuses its timer: the old callback is disconnected and the interval
    // replaced, so one timeout does not fire two callbacks.
    auto& slot = m_timers[nIDEvent];
    if (!slot)
        slot = std::make_unique<QTimer>();
    QTimer* t = slot.get();
    t->disconnect();
    t->setInterval(int(std::max<UINT>(nElapse, 1)));
    std::weak_ptr<bool> alive = m_alive;
    QObject::connect(t, &QTimer::timeout, [this, alive, nIDEvent, lpfnTimer] {
        auto a = alive.lock();
        // The weak pointer is tested first because `this` may be gone by the time of the timeout.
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
    // The slot was released above, so erasing it does not delete the timer a second time.
    m_timers.erase(it);
    return TRUE;
}

void CWnd::KillAllTimers()
{
    // KillTimer erases the entry, so the loop takes the first one anew instead of advancing an
    // invalid iterator.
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

