// The primary screen and control sizes as the window system reports them.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;

// The screen's width or height in logical pixels, 0 without a screen; the
// width of a vertical scroll bar and the height of a horizontal one; 0 for
// an index not listed above.
int GetSystemMetrics(int index);
// The screen's logical pixels per inch; FALSE (nothing written) without a screen.
BOOL GetScreenLogPixels(int* x, int* y);
// The primary screen's work area: the screen less the desktop's panels. FALSE
// (nothing written) without a screen.
BOOL GetWorkArea(RECT* area);
