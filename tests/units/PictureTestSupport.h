// Picture files for the picture tests, a private temporary folder, and the
// message boxes a test answers.
#pragma once

#include "platform/core/String.h"
#include "platform/gdi/Dib.h"
#include "units/LongBinary.h"
#include "units/PictureFileType.h"
#include "tests/ShownMessages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

// A picture in flat colours: `corner` on the top-left pixel, `fill` elsewhere.
inline QImage FlatPicture(int w, int h, QRgb fill, QRgb corner)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    image.setPixel(0, 0, corner);
    return image;
}

inline QByteArray BmpBytes(const QImage& image) { return CDib::EncodeFile(image, 24); }

// A stored picture value of 400 x 100: red on its left half, blue on its right half.
inline LongBinaryBytes WidePicture()
{
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray bmp = BmpBytes(image);
    return MakePictureValue(kPictureBmp, reinterpret_cast<const BYTE*>(bmp.constData()), size_t(bmp.size()));
}

inline std::string WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path.toStdString();
}

// A temporary folder that is also the system's temporary folder while it lives.
class PrivateTempFolder {
public:
    PrivateTempFolder() : m_wasSet(qEnvironmentVariableIsSet("TMPDIR")), m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    // A variable unset before is unset again, not left empty.
    ~PrivateTempFolder()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    QString Path(const char* name) const { return m_dir.filePath(name); }
    QStringList Entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

private:
    QTemporaryDir m_dir;
    bool m_wasSet;
    QByteArray m_previous;
};

