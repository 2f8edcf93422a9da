// CBrush: solid, hatched (HS_*), 8x8 pattern and null brushes.
#pragma once

#include "platform/gdi/GdiObject.h"

// Wraps a brush handle; the constructors forward to the creators and discard their BOOL, so code
// that must know whether a hatch or bitmap was accepted default-constructs and calls the creator.
class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* lb) const;
    operator HBRUSH() const { return m_hObject; }
    // The downcast is unchecked: h must be a brush handle.
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};
