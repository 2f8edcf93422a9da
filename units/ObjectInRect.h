// An object that takes a rectangle within a unit's text (an inline picture).
// The base answers 0 and draws nothing; the picture kind overrides it.
// Objects are stored by a direct call of Serialize after their run.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"

class CDC;
class IUnitHostDocument;
class COleDataObject;

class CObjectInRect : public CObject {
    DECLARE_DYNCREATE(CObjectInRect)

public:
    CObjectInRect() = default;
    virtual int GetPictureWidth() { return 0; }
    virtual int GetPictureHeight() { return 0; }
    virtual void SetSize(int width, int height) { (void)width; (void)height; }
    virtual int LoadFromDataObject(COleDataObject* data, const RECT* unitRect) { (void)data; (void)unitRect; return 0; }
    // The display size at the document's scale (printing); 0 without a document.
    virtual int GetDisplayWidth(IUnitHostDocument* doc) { (void)doc; return 0; }
    virtual int GetDisplayHeight(IUnitHostDocument* doc) { (void)doc; return 0; }
    // Draws at the document's scale, cut at the clip's bottom (printing).
    virtual void Draw(CDC* dc, IUnitHostDocument* doc, const RECT* clip, int x, int y)
    {
        (void)dc, (void)doc, (void)clip, (void)x, (void)y;
    }
    virtual CObjectInRect* Clone() { return nullptr; }
    // The display size at 100 %.
    virtual int GetHeight() { return 0; }
    virtual int GetWidth() { return 0; }
    virtual void Clear() {}
    virtual int LoadFromFile(const char* path, const RECT* unitRect) { (void)path; (void)unitRect; return 0; }
    // Draws at (x, y) in the display size, on the screen.
    virtual void DrawAtSize(CDC* dc, const RECT* clip, int x, int y) { (void)dc; (void)clip; (void)x; (void)y; }
};
