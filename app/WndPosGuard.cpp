/*
 * Remembers a window's visibility and screen rectangle at construction and hides the window later
 * if any edge differs; a null pointer or a window without a handle is passed over.
 */
#include "app/WndPosGuard.h"

#include "platform/ui/Wnd.h"

namespace {
bool IsLiveWindow(const CWnd* w) { return w && w->GetSafeHwnd(); }
} // namespace

CWndPosGuard::CWndPosGuard(CWnd* window) : m_pWnd(window)
{
    if (!IsLiveWindow(m_pWnd))
        return;
    m_bWasVisible = m_pWnd->IsWindowVisible();
    m_pWnd->GetWindowRect(&m_rect);
}

// The CWnd object must outlive the guard, though its window may be gone.
void CWndPosGuard::HideIfMoved()
{
    if (!m_bWasVisible || !IsLiveWindow(m_pWnd))
        return;
    RECT now{0, 0, 0, 0};
    m_pWnd->GetWindowRect(&now);
    if (now.left != m_rect.left || now.top != m_rect.top || now.right != m_rect.right || now.bottom != m_rect.bottom)
        m_pWnd->ShowWindow(SW_HIDE);
}
