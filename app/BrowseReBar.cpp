/*
 * A rebar that holds an extra window at its right end, with a narrow etched strip to its left as a
 * divider. SetRightWindow only stores the window and its visibility; the placing happens in the
 * next OnSize.
 */
#include "app/BrowseReBar.h"

CBrowseReBar::CBrowseReBar() : m_wndCaption(CCaptionStatic::kSunkenFrame) {}

void CBrowseReBar::SetRightWindow(CWnd* window, BOOL show)
{
    // The pointer is used at every resize, so the window object must outlive this use or be
    // replaced by null.
    m_pRightWnd = window;
    m_bShowRight = show ? 1 : 0;
}

int CBrowseReBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CReBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Created without WS_VISIBLE and with no size; OnSize places and shows it along with the right
    // window.
    m_wndCaption.Create("", WS_CHILD, CRect(0, 0, 0, 0), this, kCaptionId);
    m_wndCaption.SetStyle(CCaptionStatic::kEtchedVertical);
    return 0;
}

// The right window keeps its own size, even when taller than the bar.
void CBrowseReBar::OnSize(UINT nType, int cx, int cy)
{
    CReBar::OnSize(nType, cx, cy);
    if (!m_pRightWnd || !m_pRightWnd->GetSafeHwnd())
        return;
    CRect client, own;
    GetClientRect(&client);
    m_pRightWnd->GetWindowRect(&own);
    const int w = own.Width(), h = own.Height();
    if (!m_bShowRight) {
        m_pRightWnd->SetWindowPos(nullptr, client.right - w, client.top, w, h, SWP_HIDEWINDOW | SWP_NOCOPYBITS);
        return;
    }
    m_pRightWnd->SetWindowPos(nullptr, client.right - w, client.top, w, h, SWP_SHOWWINDOW | SWP_NOCOPYBITS);
    // With a client width of 800 and a window 200 wide, the window starts at 600 and the two-pixel
    // strip at 598.
    if (m_wndCaption.GetSafeHwnd())
        m_wndCaption.SetWindowPos(nullptr, client.right - w - 2, client.top, 2, h, SWP_SHOWWINDOW | SWP_NOCOPYBITS);
}
