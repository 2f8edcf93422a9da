#include "platform/ui/BackingStore_p.h"

#include "platform/core/PopulatePages.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstring>
#include <cwchar>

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

namespace {

// The image a widget's painter draws on, when it is a backing store's image
// of surface depth the painter only translates; `area` (widget pixels) comes
// back clipped to it, in its pixels.
QImage* StoreImage(QPainter& painter, QRegion& area)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr; // the widget's painter draws on its store
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* target = static_cast<QImage*>(device);
    const QTransform toDevice = painter.deviceTransform();
    if (!StraightCopyFormat(target->format()) || target->devicePixelRatio() != 1
        || toDevice.type() > QTransform::TxTranslate || painter.hasClipping())
        return nullptr;
    area = area.translated(qRound(toDevice.dx()), qRound(toDevice.dy())) & target->rect();
    if (const QRegion clip = engine->systemClip(); !clip.isEmpty())
        area &= clip;
    return target;
}

// Row `y` of the store's image, written through the const pointer: a detach
// of the image the painter is open on would leave the painter drawing on the
// old copy.
QRgb* StoreRow(QImage& target, int y)
{
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(target.constBits()) + qsizetype(y) * target.bytesPerLine());
}

} // namespace

bool CopyToBackingStore(QPainter& painter, const QImage& surface, const QRegion& region)
{
    if (surface.format() != QImage::Format_RGB32 || surface.devicePixelRatio() != 1)
        return false;
    const QTransform toDevice = painter.deviceTransform();
    const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
    QRegion area = region & surface.rect();
    QImage* target = StoreImage(painter, area);
    if (!target)
        return false;
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(StoreRow(*target, y) + r.left(),
                        surface.constScanLine(y - offset.y()) + qsizetype(r.left() - offset.x()) * qsizetype(sizeof(QRgb)),
                        size_t(r.width()) * sizeof(QRgb));
    return true;
}

bool FillOnBackingStore(QPainter& painter, const QRegion& region, QRgb color)
{
    QRegion area = region;
    QImage* target = StoreImage(painter, area);
    if (!target)
        return false;
    // wmemset stores 32-bit units in the C library's vectorised loop.
    static_assert(sizeof(wchar_t) == sizeof(QRgb));
    for (const QRect& r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::wmemset(reinterpret_cast<wchar_t*>(StoreRow(*target, y) + r.left()), wchar_t(color), size_t(r.width()));
    return true;
}

bool PaintsOnBackingStore(QPainter& painter, const QWidget* widget)
{
    QBackingStore* store = widget ? widget->window()->backingStore() : nullptr;
    const QPaintEngine* engine = painter.paintEngine();
    return store && engine && engine->paintDevice() == store->paintDevice();
}
