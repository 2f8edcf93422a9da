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

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    Paint m_paint;
    Click m_click;
};
