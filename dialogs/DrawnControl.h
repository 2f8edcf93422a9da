// A window that a dialog draws itself, laid over a placeholder control of
// the dialog's layout (which it hides and whose id it takes): the dialog
// says how to paint it and what a click on it does.
#pragma once

#include "platform/ui/Wnd.h"

#include <functional>

class CDialog;

class CDrawnControl : public CWnd {
public:
    using Paint = std::function<void(CDC* dc, const CRect& client)>;
    using Click = std::function<void()>;

    // FALSE when the dialog's layout has no such placeholder.
    BOOL PlaceOver(CDialog* dialog, int placeholderId, Paint paint, Click click = {});
    // Paints it again at once.
    void Redraw();
    // Hands the mouse's moves, presses and releases of the left button
    // (WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP) to `mouse`, which then
    // also chooses the cursor shown over the control.
    using Mouse = std::function<void(UINT message, UINT flags, CPoint point)>;
    void SetMouse(Mouse mouse) { m_mouse = std::move(mouse); }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    Paint m_paint;
    Click m_click;
    Mouse m_mouse;
};
