// Bitmap files loaded as pictures (the splash): every pixel as Qt's image
// reader reads the same file, whichever way the rows run and however they
// are padded, and short files no further than they go.
#include "platform/gdi/Bitmap.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

void Put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A bitmap file of `bpp` bits (24 or 32), each pixel's colour from its place.
QByteArray MakeFile(int w, int h, int bpp, bool topDown)
{
    const int stride = (w * bpp / 8 + 3) / 4 * 4;
    QByteArray b(54 + stride * h, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(topDown ? -h : h));
    b[26] = 1;
    b[28] = char(bpp);
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const int at = 54 + row * stride + x * bpp / 8;
            b[at] = char(x * 40);      // blue
            b[at + 1] = char(y * 50);  // green
            b[at + 2] = char(200 - x); // red
        }
    }
    return b;
}

// Through either loader: a file a user picks, or one installed with the program.
QImage Loaded(const QByteArray& file, bool* ok, bool programFile = false)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/picture.dll";
    QFile f(path);
    *ok = false;
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return {};
    f.close();
    CBitmap bitmap;
    const QByteArray name = path.toUtf8();
    if (!(programFile ? bitmap.LoadProgramBitmapFile(name.constData()) : bitmap.LoadBitmapFile(name.constData())))
        return {};
    *ok = true;
    return *bitmap.Image();
}

TEST(BitmapFile, ReadsEveryPixelAsTheImageReaderDoes)
{
    const struct {
        int w, h, bpp;
        bool topDown;
    } cases[] = {{3, 2, 24, false}, {3, 2, 24, true}, {5, 4, 24, false}, {4, 3, 32, false}, {1, 1, 24, true}};
    for (const auto& c : cases)
        for (const bool programFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp << (c.topDown ? " top-down" : "")
                                            << (programFile ? " program file" : ""));
            const QByteArray file = MakeFile(c.w, c.h, c.bpp, c.topDown);
            bool ok = false;
            const QImage mine = Loaded(file, &ok, programFile);
            ASSERT_TRUE(ok);
            const QImage qt = QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(mine.size(), QSize(c.w, c.h));
            ASSERT_EQ(qt.size(), mine.size());
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    EXPECT_EQ(mine.pixel(x, y), qt.pixel(x, y)) << x << "," << y;
                    EXPECT_EQ(mine.pixel(x, y), qRgb(200 - x, y * 50, x * 40)) << x << "," << y;
                }
        }
}

// A short file is read no further than it goes: as the image reader takes
// it (a picture missing its last rows loads, a header alone does not).
TEST(BitmapFile, AShortFileLoadsAsTheImageReaderTakesIt)
{
    const QByteArray whole = MakeFile(5, 4, 24, false);
    for (const QByteArray& shortened :
         {whole.left(whole.size() - 20), whole.left(60), whole.left(40), QByteArray("BM"), QByteArray()})
        for (const bool programFile : {false, true}) {
            bool ok = true;
            (void)Loaded(shortened, &ok, programFile);
            EXPECT_EQ(ok, !QImage::fromData(shortened, "BMP").isNull())
                << shortened.size() << " bytes" << (programFile ? ", program file" : "");
        }
}

} // namespace
