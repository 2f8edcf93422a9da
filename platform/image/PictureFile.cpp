/*
 * Hands the path to Qt's image reader as UTF-8 and answers a failure with a null image.
 */
#include "platform/image/PictureFile.h"

#include "platform/core/String.h"

#include <QImageReader>

QImage ReadPictureFile(const char* path)
{
    if (!path || !*path)
        return QImage();
    QImageReader reader(QString::fromStdString(CString(path).ToUtf8()));
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}
