/*
 * Each creator that builds a brush checks its input first, fills a fresh BrushHandle and passes it
 * to SetHandle last, so a refused call leaves the brush as it was. The indirect and system-colour
 * creators only choose among these.
 */
#include "platform/gdi/Brush.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/StockObjects.h"

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    auto h = std::make_shared<BrushHandle>();
    h->style = BS_SOLID;
    // The mask keeps the three colour bytes: 0x02FF8040 is stored as 0x00FF8040.
    h->color = color & 0xFFFFFF;
    SetHandle(h);
    return TRUE;
}

BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return FALSE;
    auto h = std::make_shared<BrushHandle>();
    h->style = BS_HATCHED;
    h->color = color & 0xFFFFFF;
    h->hatch = hatch;
    SetHandle(h);
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    const QImage* img = bitmap ? bitmap->Image() : nullptr;
    if (!img || img->isNull())
        return FALSE;
    auto h = std::make_shared<BrushHandle>();
    h->style = BS_PATTERN;
    // Patterns larger than 8x8 use their top-left 8x8 pixels, as the platform does.
    h->pattern = img->copy(0, 0, std::min(8, img->width()), std::min(8, img->height()))
                     .convertToFormat(QImage::Format_RGB32);
    BITMAP bm;
    bitmap->GetBitmap(&bm);
    // The pixels are RGB32 at either depth, so the bitmap's reported depth is what marks a
    // monochrome pattern.
    h->monoPattern = bm.bmBitsPixel == 1;
    SetHandle(h);
    return TRUE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return FALSE;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    // The null brush is the shared stock object, attached instead of built.
    case BS_NULL: return Attach(::GetStockObject(NULL_BRUSH));
    default: return FALSE;
    }
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    return CreateSolidBrush(::GetSysColor(index));
}

int CBrush::GetLogBrush(LOGBRUSH* lb) const
{
    return GetObject(int(sizeof(LOGBRUSH)), lb);
}
