/*
 * Paints button edges as pairs of one-pixel lines that share a corner, then fills the inside. The
 * raised and sunken frames pass what their edges leave free to DrawButtonFace, which fills it with
 * the button colour or composes a masked bitmap off screen. DrawHeaderFrame uses no bitmaps and
 * can add text.
 */
#include "units/ButtonFrames.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"

#include <algorithm>

namespace {

constexpr UINT kCentredOneLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Two lines from one corner, in a system colour; LineTo leaves the end point out.
void Corner(CDC* dc, int colour, POINT from, POINT end1, POINT end2)
{
    CPen pen(PS_SOLID, 1, GetSysColor(colour));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(from);
    dc->LineTo(end1);
    dc->MoveTo(from);
    dc->LineTo(end2);
    // The pen is selected out before its destructor runs, since GDI does not delete a pen still
    // selected into a device context.
    dc->SelectObject(old);
}

} // namespace

void DrawRaisedFrame(CDC* dc, const RECT& r, const ButtonFaceBitmaps* faces)
{
    if (!dc || IsRectEmpty(&r))
        return;
    Corner(dc, COLOR_BTNFACE, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.top});
    Corner(dc, COLOR_BTNHIGHLIGHT, {r.left + 1, r.top + 1}, {r.left + 1, r.bottom}, {r.right, r.top + 1});
    // These lines run up and to the left, so their end points lie one pixel beyond the last one
    // drawn. For the rectangle 0, 0, 10, 10 the column is x = 10 from y = 10 to 0.
    Corner(dc, COLOR_3DDKSHADOW, {r.right, r.bottom}, {r.right, r.top - 1}, {r.left - 1, r.bottom});
    Corner(dc, COLOR_BTNSHADOW, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}, {r.left, r.bottom - 1});
    DrawButtonFace(dc, {r.left + 2, r.top + 2, r.right - 1, r.bottom - 1}, 0, faces);
}

void DrawSunkenFrame(CDC* dc, const RECT& r, const ButtonFaceBitmaps* faces)
{
    if (!dc || IsRectEmpty(&r))
        return;
    Corner(dc, COLOR_3DDKSHADOW, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.top});
    Corner(dc, COLOR_BTNHIGHLIGHT, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.bottom});
    Corner(dc, COLOR_BTNSHADOW, {r.left + 1, r.top + 1}, {r.left + 1, r.bottom}, {r.right, r.top + 1});
    // No inner line runs along the right and bottom here, so the face reaches further than in the
    // raised frame: for 0, 0, 10, 10 it covers pixels 2 to 9 instead of 2 to 8.
    DrawButtonFace(dc, {r.left + 2, r.top + 2, r.right, r.bottom}, 1, faces);
}

void DrawButtonFace(CDC* dc, const RECT& r, int state, const ButtonFaceBitmaps* faces)
{
    if (!dc || IsRectEmpty(&r))
        return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (!faces) {
        dc->FillSolidRect(&r, face);
        return;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    CBitmap mask, image, offscreen;
    CDC memory, source;
    const bool ready = mask.LoadBitmap(state ? faces->pressedMask : faces->normalMask) &&
                       image.LoadBitmap(state ? faces->pressedImage : faces->normalImage) &&
                       memory.CreateCompatibleDC(dc) && source.CreateCompatibleDC(dc) &&
                       offscreen.CreateCompatibleBitmap(dc, w, h);
    // A resource that does not load or a failed GDI call falls back to the plain face, so the
    // rectangle is filled either way.
    if (!ready) {
        dc->FillSolidRect(&r, face);
        return;
    }
    CBitmap* oldMemory = memory.SelectObject(&offscreen);
    const RECT all = {0, 0, w, h};
    memory.FillSolidRect(&all, face);
    CBitmap* oldSource = source.SelectObject(&mask);
    // AND keeps the face colour where the mask is white and blackens it where the mask is black;
    // the OR below then adds the image, which must be black wherever the face is to show.
    memory.BitBlt(0, 0, w, h, &source, 0, 0, SRCAND);
    source.SelectObject(&image);
    memory.BitBlt(0, 0, w, h, &source, 0, 0, SRCPAINT);
    source.SelectObject(oldSource);
    dc->BitBlt(r.left, r.top, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldMemory);
}

void DrawHeaderFrame(CDC* dc, const RECT& r, const char* text, UINT format)
{
    if (!dc || IsRectEmpty(&r))
        return;
    Corner(dc, COLOR_BTNHIGHLIGHT, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.top});
    // Drawn after the highlight, these lines take over its two end pixels: (9, 0) and (0, 9) for
    // 0, 0, 10, 10.
    Corner(dc, COLOR_BTNSHADOW, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}, {r.left - 1, r.bottom - 1});
    RECT inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc->FillSolidRect(&inner, GetSysColor(COLOR_BTNFACE));
    if (!text)
        return;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, -1, &inner, format ? format : kCentredOneLine);
    dc->SetBkMode(oldMode);
}
