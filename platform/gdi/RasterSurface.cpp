/*
 * Creates, resizes and scrolls RGB32 images addressed in logical pixels; the device pixel ratio
 * stored in each image relates those to physical ones. Resize builds its replacement through
 * Create, and Scroll confines its work to Bounds.
 */
#include "platform/gdi/RasterSurface.h"

#include <QPainter>
#include <cmath>

QImage RasterSurface::Create(QSize logicalSize, qreal dpr, COLORREF fill)
{
    // Rounds up so a partly covered pixel still exists: 101 logical at 1.25 is 126.25, hence 127.
    // The minimum of 1 avoids a null image for an empty size.
    const QSize phys(std::max(1, int(std::ceil(logicalSize.width() * dpr))),
                     std::max(1, int(std::ceil(logicalSize.height() * dpr))));
    QImage img(phys, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    return img;
}

void RasterSurface::Resize(QImage& surface, QSize logicalSize, qreal dpr, COLORREF fill)
{
    QImage next = Create(logicalSize, dpr, fill);
    if (!surface.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), surface);
    }
    surface = next;
}

QRect RasterSurface::Bounds(const QImage& surface)
{
    return QRect(QPoint(0, 0), surface.deviceIndependentSize().toSize());
}

QRegion RasterSurface::Scroll(QImage& surface, int dx, int dy, const QRect& scroll, const QRect& clip)
{
    const QRect bounds = Bounds(surface);
    const QRect src = scroll & bounds;
    const QRect area = scroll & clip & bounds;
    const QRegion covered = QRegion(src.translated(dx, dy)) & area;
    if (!src.isEmpty() && !covered.isEmpty()) {
        const qreal dpr = surface.devicePixelRatio();
        const QRect phys(int(std::floor(src.x() * dpr)), int(std::floor(src.y() * dpr)),
                         int(std::ceil(src.width() * dpr)), int(std::ceil(src.height() * dpr)));
        // Copied first because source and target can overlap in the same image.
        QImage moved = surface.copy(phys);
        moved.setDevicePixelRatio(dpr);
        QPainter p(&surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setClipRegion(covered);
        p.drawImage(QPointF(src.x() + dx, src.y() + dy), moved);
    }
    // Scrolling a 100-wide area by -10 covers x 0 to 89 and returns 90 to 99.
    return QRegion(area) - covered;
}
