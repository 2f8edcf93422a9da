// CRgn: regions in device units (rectangles, polygons, ellipses, combined).
#pragma once

#include "platform/gdi/GdiObject.h"

class QRegion;

// A region object whose shape lives in its handle; the Create functions replace that handle, while
// combining and offsetting modify it in place.
class CRgn : public CGdiObject {
public:
    CRgn() = default;
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(const RECT* rc);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreateEllipticRgnIndirect(const RECT* rc);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const int* counts, int polyCount, int fillMode);
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
    BOOL CreateFromRegion(const QRegion& region);
    void SetRectRgn(int l, int t, int r, int b);
    // Dereferences rc at once, so it must not be null; the Indirect creators return FALSE for null
    // instead.
    void SetRectRgn(const RECT* rc) { SetRectRgn(rc->left, rc->top, rc->right, rc->bottom); }
    // RGN_AND/OR/XOR/DIFF/COPY into this region; returns the region kind.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // RGN_COPY is the one mode that accepts a null second region.
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(const POINT& p) { return OffsetRgn(p.x, p.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(const POINT& p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(const RECT* rc) const;
    int GetRgnBox(RECT* rc) const;

    // Returns a copy, empty when there is no handle, so changing it leaves this object untouched.
    QRegion Region() const;
    operator HRGN() const { return m_hObject; }
    // The downcast checks nothing, so the handle must be a region's.
    static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION of a region.
    static int KindOf(const QRegion& r);
};
