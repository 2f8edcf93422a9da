// Rectangles with the Win32 rules: right and bottom are exclusive,
// rectangles are not normalised unless asked.
#pragma once

#include "platform/core/Point.h"
#include "platform/core/Size.h"
#include "platform/core/Types.h"

#include <algorithm>

// Plain edge coordinates that start as zeros. Nothing here forces left <= right or top <= bottom,
// so code that receives one must allow for reversed edges.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Adds methods but no data to RECT, so slicing a CRect down to a RECT, as the free functions below
// do, loses nothing.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle, which counts as empty. UnionRect and the free
    // functions rely on this.
    CRect(const RECT* r) : RECT(r ? *r : RECT{}) {}
    CRect(const POINT& p, const SIZE& s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
    CRect(const POINT& tl, const POINT& br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }

    // Because right is exclusive, left 10 and right 15 give a width of 5, covering columns 10 to
    // 14. Reversed edges give a negative result.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Reversed edges count as empty too, not just a zero width or height. IsRectNull is stricter
    // and wants all four edges zero.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so two
    // rectangles sharing an edge never both claim a point. A rectangle with reversed edges
    // contains no point.
    bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    // The pointer must not be null here or in EqualRect; the free functions of the same names
    // check for that first.
    void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
    bool EqualRect(const RECT* r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }

    // Swaps each axis on its own: (10, 0, 0, 5) becomes (0, 0, 10, 5). Call it before PtInRect or
    // the set operations when the edges may be reversed.
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Moves every edge outward, so the width grows by twice dx: left 10 and right 20 with dx 2
    // become 8 and 22.
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the edges from crossing: a width of 4 deflated by 3 ends as -2, which
    // IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(const SIZE& s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }

    // Empty results are set to all zeros, as the platform does.
    bool IntersectRect(const RECT* a, const RECT* b)
    {
        // The result is built apart from *this because operator&= passes this object as `a`.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top),
                std::min(a->right, b->right), std::min(a->bottom, b->bottom));
        // Rectangles that only touch do not intersect: right 10 against left 10 leaves a width of
        // 0.
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    bool UnionRect(const RECT* a, const RECT* b)
    {
        // Null arguments become empty rectangles here, so the pointers are read below only once
        // both are known to be non-null.
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty() && rb.IsRectEmpty()) { SetRectEmpty(); return false; }
        // An empty rectangle adds nothing, wherever it lies; its position must not stretch the
        // result.
        if (ra.IsRectEmpty()) { *this = rb; return true; }
        if (rb.IsRectEmpty()) { *this = ra; return true; }
        // The result is the bounding box, which may cover area in neither input. All four values
        // are computed before SetRect stores them, so `a` or `b` may be this object.
        SetRect(std::min(a->left, b->left), std::min(a->top, b->top),
                std::max(a->right, b->right), std::max(a->bottom, b->bottom));
        return true;
    }

    bool operator==(const RECT& r) const { return EqualRect(&r); }
    bool operator!=(const RECT& r) const { return !EqualRect(&r); }
    // Exact for two rectangles, so that C++20 does not weigh the reversed form.
    bool operator==(const CRect& r) const { return EqualRect(&r); }
    bool operator!=(const CRect& r) const { return !EqualRect(&r); }
    CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
    CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
    // Works on a fresh rectangle, so the operands stay unchanged; no overlap yields all zeros.
    CRect operator&(const RECT& r) const { CRect o; o.IntersectRect(this, &r); return o; }
    CRect operator|(const RECT& r) const { CRect o; o.UnionRect(this, &r); return o; }
    CRect operator+(const POINT& p) const { CRect o(*this); o.OffsetRect(p); return o; }
    CRect operator-(const POINT& p) const { CRect o(*this); o.OffsetRect(-p.x, -p.y); return o; }
    CRect& operator+=(const POINT& p) { OffsetRect(p); return *this; }
    CRect& operator-=(const POINT& p) { OffsetRect(-p.x, -p.y); return *this; }
};

// The platform's free functions on RECT, with the same rules as CRect.
inline BOOL SetRect(RECT* r, int l, int t, int rt, int b) { if (!r) return FALSE; *r = CRect(l, t, rt, b); return TRUE; }
inline BOOL SetRectEmpty(RECT* r) { if (!r) return FALSE; *r = RECT{}; return TRUE; }
inline BOOL CopyRect(RECT* dst, const RECT* src) { if (!dst || !src) return FALSE; *dst = *src; return TRUE; }
// Null counts as empty here, while EqualRect and PtInRect answer FALSE for null, even when both
// rectangles compared are null.
inline BOOL IsRectEmpty(const RECT* r) { return !r || CRect(r).IsRectEmpty(); }
inline BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && CRect(a).EqualRect(b); }
inline BOOL PtInRect(const RECT* r, POINT p) { return r && CRect(r).PtInRect(p); }
inline BOOL OffsetRect(RECT* r, int dx, int dy) { if (!r) return FALSE; CRect c(r); c.OffsetRect(dx, dy); *r = c; return TRUE; }
inline BOOL InflateRect(RECT* r, int dx, int dy) { if (!r) return FALSE; CRect c(r); c.InflateRect(dx, dy); *r = c; return TRUE; }
inline BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    // On a null argument *dst is left alone; when the rectangles merely fail to overlap, it is
    // overwritten with zeros. Both cases return FALSE.
    if (!dst || !a || !b) return FALSE;
    // The local result lets `dst` be the same rectangle as `a` or `b`.
    CRect c;
    const bool any = c.IntersectRect(a, b);
    *dst = c;
    return any;
}
inline BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    // Unlike the member function, a null input is refused here rather than taken as empty.
    if (!dst || !a || !b) return FALSE;
    CRect c;
    const bool any = c.UnionRect(a, b);
    *dst = c;
    return any;
}

