// Pixel-exact work on a DC's surface: cosmetic lines, raster operations.
#pragma once

#include "platform/gdi/DCState_p.h"

#include <cmath>
#include <cwchar>

// A source for a transfer: exactly the source rectangle's pixels, and how
// they convert between monochrome and colour.
struct BlitSource {
    QImage image;      // RGB32, device pixel ratio 1
    bool mono = false; // a monochrome bitmap
    QRgb srcBk = 0;    // colour to mono: this colour becomes white
};

class DCPixels {
public:
    // The surface as RGB32 when the DC draws on pixels, else null.
    static QImage* Target(CDC& dc);
    // Calls f(pixel, deviceX, deviceY) for every surface pixel of `area`
    // (device units, already clipped).
    template <class F>
    static void ForEach(QImage& img, const QRegion& area, F f)
    {
        const double dpr = img.devicePixelRatio();
        ForEachRow(img, area, [&](QRgb* line, const QRect& phys, int y) {
            const int dy = dpr == 1.0 ? y : LogicalOf(y, dpr);
            for (int x = phys.left(); x <= phys.right(); ++x)
                f(line[x], dpr == 1.0 ? x : LogicalOf(x, dpr), dy);
        });
    }
    // Sets every surface pixel of `area` (device units, already clipped) to
    // `color`, row by row. wmemset stores 32-bit units as the C library's
    // wide, vectorised loop: a window's background is most of what it paints.
    static void Fill(QImage& img, const QRegion& area, QRgb color)
    {
        static_assert(sizeof(wchar_t) == sizeof(QRgb));
        ForEachRow(img, area, [color](QRgb* line, const QRect& phys, int) {
            std::wmemset(reinterpret_cast<wchar_t*>(line + phys.left()), wchar_t(color), size_t(phys.width()));
        });
    }
    // Calls row(line, physicalRect, y) for each surface row of each rectangle
    // of `area` (device units) within the surface.
    template <class R>
    static void ForEachRow(QImage& img, const QRegion& area, R row)
    {
        if (area.isEmpty())
            return;
        const double dpr = img.devicePixelRatio();
        const QRect bounds = img.rect();
        // One detach check for the whole area, not one per row.
        uchar* const bits = img.bits();
        const qsizetype stride = img.bytesPerLine();
        for (const QRect& r : area) {
            const QRect phys = PhysRect(r, dpr) & bounds;
            for (int y = phys.top(); y <= phys.bottom(); ++y)
                row(reinterpret_cast<QRgb*>(bits + y * stride), phys, y);
        }
    }
    // The surface pixels of a rectangle in device units.
    static QRect PhysRect(const QRect& r, double dpr)
    {
        return QRect(QPoint(PhysStart(r.left(), dpr), PhysStart(r.top(), dpr)),
                     QPoint(PhysStart(r.right() + 1, dpr) - 1, PhysStart(r.bottom() + 1, dpr) - 1));
    }
    // Logical pixel x covers surface pixels [PhysStart(x), PhysStart(x + 1)):
    // the blocks never overlap, so XOR stays exact at fractional ratios.
    static int PhysStart(int x, double dpr) { return int(std::floor(x * dpr + 1e-9)); }
    static int LogicalOf(int p, double dpr) { return int(std::ceil((p + 1) / dpr - 1e-9)) - 1; }
    // One cosmetic line in device units, end point excluded, styled by the
    // DC's pen; continues the dash pattern from dc.m_styleStep.
    static void CosmeticLine(CDC& dc, QPoint a, QPoint b);
    // The pixel of the DC's brush at a device point (for raster operations).
    static QRgb BrushPixel(const QImage& pattern, QRgb solid, POINT org, int x, int y);
    // A bit-block transfer with a ternary raster operation onto the surface;
    // false when the DC has no surface.
    static bool Transfer(CDC& dc, const QRect& dest, const BlitSource& src, DWORD rop, bool destMono);
    static CDC::State& StateOf(CDC& dc) { return *dc.m_state; }
    static int& StyleStep(CDC& dc) { return dc.m_styleStep; }
};
