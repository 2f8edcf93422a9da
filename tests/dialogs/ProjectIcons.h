// A document holding a number of plain icons, for the dialogs that pick one.
#pragma once

#include "project/ZarnDoc.h"

#include <QImage>

// `count` blue icons of 16 x 16.
inline void FillProjectIcons(CZarnDoc& doc, int count)
{
    doc.GetImageList().Create(16, 16, ILC_COLOR32, count, 0);
    QImage strip(16 * count, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    doc.GetImageList().Add(strip);
}
