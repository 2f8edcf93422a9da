// A top-level window's backing store: sized and resident before its first
// paint, and window surfaces copied into it. Internal to the window layer.
#pragma once

#include <QRgb>

class QWidget;

// Called as a top-level window is shown: its backing store is given the
// window's size now (the paint that follows finds it sized) and its pixels
// are made resident in one call instead of a fault per page as the
// background is filled.
void PopulateBackingStore(QWidget* window);

class QImage;
class QPainter;
class QRegion;

// Copies `region` (widget pixels) of a surface straight into the image the
// painter of a widget's paint draws on, when that is a backing store's image
// of the same depth the painter only translates. False when it cannot (a
// grab, a scaled screen): the caller draws through the painter. QPainter
// hands large copies to its thread pool, whose wake-ups cost more than the
// copy itself.
bool CopyToBackingStore(QPainter& painter, const QImage& surface, const QRegion& region);

// Fills `region` (widget pixels) with an opaque colour straight on the image
// the painter of a widget's paint draws on, as CopyToBackingStore copies;
// false when it cannot.
bool FillOnBackingStore(QPainter& painter, const QRegion& region, QRgb color);

// Whether the painter draws on the backing store of the widget's window (a
// grab draws elsewhere).
bool PaintsOnBackingStore(QPainter& painter, const QWidget* widget);
