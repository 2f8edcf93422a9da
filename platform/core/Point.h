// Points with the Win32 layout.
#pragma once

#include "platform/core/Size.h"
#include "platform/core/Types.h"

struct POINT {
    LONG x = 0;
    LONG y = 0;
};
using LPPOINT = POINT*;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int ix, int iy) { x = ix; y = iy; }
    CPoint(const POINT& p) : POINT(p) {}
    explicit CPoint(const SIZE& s) { x = s.cx; y = s.cy; }
    // The low word is x, the high word y, both signed (a mouse message's lParam).
    explicit CPoint(DWORD packed) { x = SHORT(LOWORD(packed)); y = SHORT(HIWORD(packed)); }
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const POINT& p) { x += p.x; y += p.y; }
    void Offset(const SIZE& s) { x += s.cx; y += s.cy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    // Exact for two points, so that C++20 does not weigh the reversed form.
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(const SIZE& s) { x += s.cx; y += s.cy; return *this; }
    CPoint& operator-=(const SIZE& s) { x -= s.cx; y -= s.cy; return *this; }
    CPoint& operator+=(const POINT& p) { x += p.x; y += p.y; return *this; }
    CPoint& operator-=(const POINT& p) { x -= p.x; y -= p.y; return *this; }
};
