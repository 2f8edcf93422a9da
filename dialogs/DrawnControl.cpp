/*
 * Puts a child window where a dialog's placeholder stood and passes its painting and mouse events
 * to functions the dialog supplies. PlaceOver must succeed before Redraw has a window to work on.
 * Once a mouse handler is set, it also takes over the cursor.
 */
#include "dialogs/DrawnControl.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PaintDC.h"

BOOL CDrawnControl::PlaceOver(CDialog* dialog, int placeholderId, Paint paint, Click click)
{
    CWnd* placeholder = dialog->GetDlgItem(placeholderId);
    if (!placeholder)
        return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    placeholder->ShowWindow(SW_HIDE);
    // The id is this window's from now on.
    placeholder->SetDlgCtrlID(0);
    // Stored before the window exists, so its first paint already finds them.
    m_paint = std::move(paint);
    m_click = std::move(click);
    if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, dialog, UINT(placeholderId)))
        return FALSE;
    // Looked up by the layout's id as the placeholder was.
    SetDlgCtrlID(placeholderId);
    return TRUE;
}

void CDrawnControl::Redraw()
{
    // Invalidate just marks the area; UpdateWindow sends the paint message now instead of when the
    // queue is empty.
    Invalidate(FALSE);
    UpdateWindow();
}

// Claims the background as erased to avoid flicker, so the paint function must cover the whole
// client area.
BOOL CDrawnControl::OnEraseBkgnd(CDC*) { return TRUE; }

void CDrawnControl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_paint)
        m_paint(&dc, client);
}

void CDrawnControl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click fires on the press, not the release. With both handlers set, the click runs first
    // and the mouse handler still gets the press.
    if (m_click)
        m_click();
    if (m_mouse)
        m_mouse(WM_LBUTTONDOWN, nFlags, point);
}

void CDrawnControl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_mouse)
        m_mouse(WM_LBUTTONUP, nFlags, point);
    else
        CWnd::OnLButtonUp(nFlags, point);
}

void CDrawnControl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_mouse)
        m_mouse(WM_MOUSEMOVE, nFlags, point);
    else
        CWnd::OnMouseMove(nFlags, point);
}

BOOL CDrawnControl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The mouse handler sets the cursor itself.
    return m_mouse ? TRUE : CWnd::OnSetCursor(pWnd, nHitTest, message);
}
