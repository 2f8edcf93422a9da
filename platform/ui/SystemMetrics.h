// The primary screen as the window system reports it.
#pragma once

#include "platform/core/Types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// The screen's width or height in logical pixels; 0 without a screen.
int GetSystemMetrics(int index);
// The screen's logical pixels per inch; FALSE (nothing written) without a screen.
BOOL GetScreenLogPixels(int* x, int* y);
