// The raster surface a window draws into: an RGB32 image the size of the
// client area (logical pixels) at the screen's device pixel ratio.
#pragma once

#include "platform/core/Types.h"

#include <QImage>
#include <QRegion>

class RasterSurface {
public:
    // A new surface filled with a colour.
    static QImage Create(QSize logicalSize, qreal dpr, COLORREF fill);
    // Resizes in place, keeping the pixels that still fit (top-left anchored)
    // and filling the rest. The QImage object stays the same, so DCs that
    // point at it keep working.
    static void Resize(QImage& surface, QSize logicalSize, qreal dpr, COLORREF fill);
    // Moves the pixels of `scroll` by (dx, dy), writing only inside `clip`
    // (logical units). Returns the part of scroll ∩ clip left uncovered.
    static QRegion Scroll(QImage& surface, int dx, int dy, const QRect& scroll, const QRect& clip);
    // The surface's rectangle in logical pixels.
    static QRect Bounds(const QImage& surface);
};
