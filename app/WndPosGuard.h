// Hides a window that an operation moved: taken before the operation,
// HideIfMoved after it (the record scroll bar while a caret is scrolled into view).
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CWnd;

struct CWndPosGuard {
    explicit CWndPosGuard(CWnd* window);
    // Hides the window when it was visible at construction and its screen rectangle changed.
    void HideIfMoved();

    CWnd* m_pWnd = nullptr;
    int m_bWasVisible = 0;
    RECT m_rect{0, 0, 0, 0};
};
