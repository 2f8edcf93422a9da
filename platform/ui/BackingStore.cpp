#include "platform/ui/BackingStore_p.h"

#include "platform/core/PopulatePages.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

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
    auto* image = static_cast<QImage*>(device);
    PopulatePages(image->bits(), std::size_t(image->sizeInBytes()));
}
