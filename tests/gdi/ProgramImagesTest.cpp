// The program's pictures, built in decoded: each shows the pixels its PNG in
// res/ decodes to, in the same format; a name without a picture gives none.
#include "tests/SourceDir.h"

#include "platform/gdi/ProgramImages.h"

#include <QDir>
#include <QImageReader>
#include <gtest/gtest.h>

TEST(ProgramImages, EachPictureShowsThePixelsOfItsPng)
{
    const QDir res(QString::fromUtf8(TestSourceDir()) + "/res");
    int pictures = 0;
    for (const char* folder : {"images", "cursors"})
        for (const QString& file : QDir(res.filePath(QString::fromLatin1(folder))).entryList({"*.png"}, QDir::Files)) {
            const QString name = QString::fromLatin1(folder) + '/' + file;
            QImageReader reader(res.filePath(name));
            const QImage png = reader.read();
            ASSERT_FALSE(png.isNull()) << name.toStdString();
            const QImage built = LoadProgramImage(name.toUtf8().constData());
            EXPECT_EQ(built.format(), png.format()) << name.toStdString();
            EXPECT_EQ(built.size(), png.size()) << name.toStdString();
            EXPECT_TRUE(built == png) << name.toStdString();
            ++pictures;
        }
    EXPECT_GT(pictures, 0);
}

TEST(ProgramImages, ANameWithoutAPictureGivesNone)
{
    EXPECT_TRUE(LoadProgramImage("images/NoSuchPicture.png").isNull());
    EXPECT_TRUE(LoadProgramImage("").isNull());
}

// A change to the picture is made on a copy: the built pixels stay.
TEST(ProgramImages, ChangingAPictureLeavesTheBuiltOneAsItWas)
{
    QImage first = LoadProgramImage("images/TipBulb.png");
    ASSERT_FALSE(first.isNull());
    const QRgb before = first.pixel(0, 0);
    first.setPixel(0, 0, ~before);
    EXPECT_EQ(LoadProgramImage("images/TipBulb.png").pixel(0, 0), before);
}
