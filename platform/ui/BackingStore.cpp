#include "platform/ui/BackingStore_p.h"

#include "platform/core/PopulatePages.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstring>

void PopulateBackingStore(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QBackingStore* store = window->backingStore();
    if (!store)
        return;
    if (store->size() != window->size())
        store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    // Through the const pointer, as the copy below: no detach of the store's image.
    const auto* image = static_cast<const QImage*>(device);
    PopulatePages(const_cast<uchar*>(image->constBits()), std::size_t(image->sizeInBytes()));
}

namespace {

bool StraightCopyFormat(QImage::Format f)
{
    // The surface's RGB32 pixels carry an opaque alpha: the same words in these.
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

bool CopyToBackingStore(QPainter& painter, const QImage& surface, const QRegion& region)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr; // the widget's painter draws on its store
    if (!device || device->devType() != QInternal::Image || surface.format() != QImage::Format_RGB32)
        return false;
    auto* target = static_cast<QImage*>(device);
    const QTransform toDevice = painter.deviceTransform();
    if (!StraightCopyFormat(target->format()) || target->devicePixelRatio() != 1 || surface.devicePixelRatio() != 1
        || toDevice.type() > QTransform::TxTranslate || painter.hasClipping())
        return false;
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    QRegion area = region.translated(offset) & target->rect() & surface.rect().translated(offset);
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty())
        area &= clip;
    // Written through the const pointer: a detach of the image the painter
    // is open on would leave the painter drawing on the old copy.
    auto* pixels = const_cast<uchar*>(target->constBits());
    const qsizetype stride = target->bytesPerLine();
    for (const QRect& r : area) {
        const qsizetype rowBytes = qsizetype(r.width()) * qsizetype(sizeof(QRgb));
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(pixels + y * stride + qsizetype(r.left()) * qsizetype(sizeof(QRgb)),
                        surface.constScanLine(y - offset.y()) + qsizetype(r.left() - offset.x()) * qsizetype(sizeof(QRgb)),
                        size_t(rowBytes));
    }
    return true;
}
