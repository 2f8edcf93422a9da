// Cursors. HCURSOR identifies one shape: the standard ones (IDC_*) and the
// program's own, registered from images at start. Which cursor is shown can be
// asked (GetCursor) and compared by identity. The wait cursor nests.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/UiConstants.h"

class QImage;
class QCursor;
class QWidget;

// A standard cursor (IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEWE, ...).
HCURSOR LoadStandardCursor(UINT idc);
// One of the program's own cursors, registered under `id`; null when unknown.
HCURSOR LoadAppCursor(UINT id);
// Registers the program's cursor `id` drawn by `image` with its hot spot; a
// second registration of the same id replaces the shape and keeps the handle.
HCURSOR RegisterAppCursor(UINT id, const QImage& image, CPoint hotSpot);
// The same with the shape from a picture of the program's resources.
HCURSOR RegisterAppCursor(UINT id, const char* imageName, CPoint hotSpot);
// Win32 style: a null instance loads a standard cursor.
HCURSOR LoadCursor(void* hInstance, UINT id);

// Shows `cursor` over the window under the mouse; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor shown now (the wait cursor while waiting).
HCURSOR GetCursor();
// The Qt cursor of a handle (arrow for null).
QCursor CursorShape(HCURSOR cursor);

// For the window layer: the widget under the mouse, which shows SetCursor's shape.
void SetCursorHost(QWidget* widget);
// For the window layer: the confinement rectangle of ClipCursor, false when free.
bool CursorConfinement(RECT* lpRect);

// Wait cursor nesting: shown from the first Begin to the matching End.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();
