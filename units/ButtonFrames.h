// The system's push-button look: a raised frame, a sunken frame and a flat
// header frame, each with a face filled in the button colour or made of a
// pair of masked bitmaps. Nothing is drawn for an empty rectangle.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CDC;

// Bitmap resource ids: mask and image of the normal face, then of the pressed one.
struct ButtonFaceBitmaps {
    UINT normalMask = 0;
    UINT normalImage = 0;
    UINT pressedMask = 0;
    UINT pressedImage = 0;
};

// Light top and left, dark shadow on the column and row just outside the
// rectangle, the face on (left + 2, top + 2, right - 1, bottom - 1).
void DrawRaisedFrame(CDC* dc, const RECT& rect, const ButtonFaceBitmaps* faces = nullptr);
void DrawSunkenFrame(CDC* dc, const RECT& rect, const ButtonFaceBitmaps* faces = nullptr);
// state 0 normal, 1 pressed.
void DrawButtonFace(CDC* dc, const RECT& rect, int state, const ButtonFaceBitmaps* faces = nullptr);
// format 0: centred on one line.
void DrawHeaderFrame(CDC* dc, const RECT& rect, const char* text = nullptr, UINT format = 0);
