// An object that takes a rectangle within a unit's text (an inline picture).
// The base answers 0 and draws nothing; the picture kind overrides it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"

class CDC;
class CFormDocument;

class CObjectInRect : public CObject {
    DECLARE_DYNCREATE(CObjectInRect)

public:
    CObjectInRect() = default;
    virtual int GetPictureWidth() { return 0; }
    virtual int GetPictureHeight() { return 0; }
    virtual void SetSize(int width, int height) { (void)width; (void)height; }
    virtual int GetDisplayWidth(CFormDocument* doc) { (void)doc; return 0; }
    virtual int GetDisplayHeight(CFormDocument* doc) { (void)doc; return 0; }
    virtual int GetHeight() { return 0; }
    virtual int GetWidth() { return 0; }
    // Draws at (x, y) in the display size, on the screen.
    virtual void DrawAtSize(CDC* dc, const RECT* clip, int x, int y) { (void)dc; (void)clip; (void)x; (void)y; }
};
