// Sizes with the Win32 layout.
#pragma once

#include "platform/core/Types.h"

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    // Exact for two sizes, so that C++20 does not weigh the reversed form.
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
    CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(const SIZE& o) { cx += o.cx; cy += o.cy; return *this; }
    CSize& operator-=(const SIZE& o) { cx -= o.cx; cy -= o.cy; return *this; }
};
