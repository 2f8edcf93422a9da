// The line that follows a sizing drag across windows: a rubber band over the
// top-level window, where the original drew an XOR line on the screen.
#pragma once

#include "platform/core/Rect.h"

class CWnd;
class QRubberBand;

class CDragLine {
public:
    CDragLine() = default;
    ~CDragLine();
    CDragLine(const CDragLine&) = delete;
    CDragLine& operator=(const CDragLine&) = delete;

    // Shows (or moves) the line over `rect`, in screen coordinates, above
    // the top-level window of `wnd`.
    void Show(CWnd* wnd, const RECT& rect);
    void Hide();
    BOOL IsShown() const;
    // The line's place in screen coordinates; empty when hidden.
    CRect GetRect() const;

private:
    QRubberBand* m_pBand = nullptr;
};
