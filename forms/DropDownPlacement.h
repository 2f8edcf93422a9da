// Where a drop-down (the choice list, the calendar) opens beside its anchor
// button: below it, or above it when the screen or the parent ends first.
#pragma once

#include "platform/core/Rect.h"

class CWnd;

// All rectangles in screen coordinates; `parentClient` is the parent's
// client area. Answers the drop-down's rectangle in screen coordinates.
CRect PlaceDropDown(const CRect& anchor, int width, int height, const CRect& desktop, const CRect& parentClient);

// The same, read from the windows: the anchor, the parent and the desktop.
CRect PlaceDropDownAt(CWnd* anchor, CWnd* parent, int width, int height);
CRect PlaceDropDownAt(const CRect& anchor, CWnd* parent, int width, int height);
