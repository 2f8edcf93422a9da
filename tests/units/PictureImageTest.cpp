// The picture object: loading, saving, drawing, rotating and converting bytes.
#include "tests/gdi/Canvas.h"
#include "tests/units/PictureTestSupport.h"
#include "units/PictureImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Takes a picture object through loading, drawing, rotating, saving and converting, and checks
// return values, error codes and the bytes of its block. The block is laid out like a BMP file,
// with 54 bytes of headers, a colour table and then the rows, and the two helpers read it at fixed
// offsets. It is read between LockDib and Unlock. Within a test one image usually goes through
// several steps, so what a step expects depends on the steps before it, including those that fail.
int Int32(const BYTE* p)
{
    int v;
    // Offsets such as 18 and 22 are not multiples of four, so the bytes are copied instead of
    // being read through an int pointer.
    std::memcpy(&v, p, 4);
    return v;
}

// Top-down pixel of a 24-bit block.
QRgb PixelOf(CPictureImage& image, int x, int y)
{
    const BYTE* p = image.LockDib();
    // Rows are padded, so the step from one to the next comes from GetRowBytes and not from the
    // width: three 24-bit pixels take 9 bytes but 12 are stored.
    const int row = CPictureImage::GetRowBytes(image.GetBitCount(), image.GetWidth());
    // BMP rows run from the bottom up, so y is flipped: in a picture two rows high, y = 0 is
    // stored row 1.
    const BYTE* px = p + 54 + image.GetColorTableSize() + size_t(image.GetHeight() - 1 - y) * row;
    QRgb c;
    if (image.GetBitCount() == 8) {
        // An 8-bit pixel is an index into the colour table right behind the headers, with four
        // bytes to an entry: index 2 is found at 54 + 8 = 62.
        const BYTE* quad = p + 54 + 4 * px[x];
        c = qRgb(quad[2], quad[1], quad[0]);
    } else {
        // Colours are stored blue first. Any depth other than 8 is read as three bytes a pixel, so
        // the helper suits 8-bit and 24-bit blocks.
        c = qRgb(px[3 * x + 2], px[3 * x + 1], px[3 * x]);
    }
    image.Unlock();
    return c;
}

} // namespace

TEST(PictureImage, RowBytesAndExtensionsFollowTheirTables)
{
    // Rows are rounded up to whole groups of four bytes: 5 pixels of 24 bits are 15 bytes and
    // become 16, 33 pixels of 1 bit need 5 bytes and become 8.
    const struct {
        int bits, width, bytes;
    } rows[] = {{24, 5, 16}, {1, 33, 8}, {4, 3, 4}, {8, 6, 8}, {16, 3, 8}, {32, 1, 4}};
    for (const auto& r : rows)
        EXPECT_EQ(CPictureImage::GetRowBytes(r.bits, r.width), r.bytes) << r.bits << " " << r.width;

    // Case does not matter, but the dot does: "tif" alone has no extension. The longer spelling
    // "jpeg" is not accepted, and an unknown extension gives -1.
    const struct {
        const char* path;
        int type;
    } names[] = {{"a.bmp", 1}, {"b.GIF", 2}, {"c.Pcx", 3}, {"d.tga", 4}, {"e.Jpg", 5},
                 {"f.TIF", 6}, {"g.jpeg", -1}, {"tif", -1}, {"h.png", -1}};
    for (const auto& n : names)
        EXPECT_EQ(PictureTypeFromExtension(n.path), n.type) << n.path;
    // The way back gives the extension in lower case with its dot, and an empty string for a
    // number past the known types.
    EXPECT_EQ(ExtensionForPictureType(5), CString(".jpg"));
    EXPECT_TRUE(ExtensionForPictureType(7).IsEmpty());
}

TEST(PictureImage, LoadsKeepsAndRefusesPictures)
{
    PrivateTempFolder temp;
    const std::string bmp = WriteFile(temp.Path("p.bmp"), BmpBytes(FlatPicture(3, 2, qRgb(0, 0, 255), qRgb(255, 0, 0))));
    const std::string text = WriteFile(temp.Path("n.bmp"), "no picture at all");
    // The GIF signature gets this file past the first look at its type, so it fails later than the
    // plain text does, in decoding.
    const std::string broken = WriteFile(temp.Path("b.gif"), "GIF89a and nothing after");

    CPictureImage image;
    ASSERT_EQ(image.LoadFile(bmp.c_str()), 1);
    EXPECT_EQ(image.GetType(), 1);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetTotalSize(), int(image.GetBlockSize()));

    // No picture: -200 and the picture stays.
    EXPECT_EQ(image.LoadFile(text.c_str()), 0);
    // The refusal comes before the old picture is let go, which is why the width is still the 3 of
    // p.bmp.
    EXPECT_EQ(image.GetError(), kPictureNotAPicture);
    EXPECT_TRUE(image.HasPicture());
    EXPECT_EQ(image.GetWidth(), 3);

    // A picture the library cannot decode: the old one is gone, the library's code kept.
    EXPECT_EQ(image.LoadFile(broken.c_str()), 0);
    EXPECT_FALSE(image.HasPicture());
    EXPECT_EQ(image.GetError(), kPicLibCannotRead);
    // Drawing without a picture sets an error of its own and replaces the library's code, so an
    // error has to be read before the next call.
    EXPECT_EQ(image.Draw(nullptr), 0);
    EXPECT_EQ(image.GetError(), kPictureNoBlock);
}

TEST(PictureImage, DrawsAtNaturalSizeAndRotatesByQuarterTurns)
{
    PrivateTempFolder temp;
    QImage source(3, 2, QImage::Format_RGB32);
    // Six different colours make every turn or mirroring visible at the corners.
    const QRgb colours[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                {qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.setPixel(x, y, colours[y][x]);
    const std::string path = WriteFile(temp.Path("r.bmp"), BmpBytes(source));

    CPictureImage image;
    Canvas cv(20, 20);
    // Given a device context, LoadFile also draws at once. Source pixel (2, 1) lands on (4 + 2, 5
    // + 1) = (6, 6).
    ASSERT_EQ(image.LoadFile(path.c_str(), &cv.dc, 4, 5), 1);
    EXPECT_EQ(cv.At(4, 5), RGB(255, 0, 0));
    EXPECT_EQ(cv.At(6, 6), RGB(255, 0, 255));
    EXPECT_EQ(cv.Ink(), QRect(4, 5, 3, 2));

    // A clockwise quarter turn moves old pixel (x, y) to (old height - 1 - y, x). The bottom-left
    // pixel (0, 1) goes to (0, 0), and (2, 1) goes to (0, 2).
    ASSERT_EQ(image.Rotate(90), 1);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 3);
    EXPECT_EQ(PixelOf(image, 0, 0), colours[1][0]) << "the old bottom-left pixel";
    EXPECT_EQ(PixelOf(image, 1, 0), colours[0][0]);
    EXPECT_EQ(PixelOf(image, 0, 2), colours[1][2]);
    const BYTE* p = image.LockDib();
    // The width and height in the BMP header, at offsets 18 and 22, have to be swapped along with
    // the pixels, or a reader of the block would cut the rows wrongly.
    EXPECT_EQ(Int32(p + 18), 2);
    EXPECT_EQ(Int32(p + 22), 3);
    image.Unlock();

    ASSERT_EQ(image.Rotate(270), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), colours[0][0]) << "back where it was";
    // The 270 turn completed the full circle, so this starts from the loaded 3 x 2 picture. Pixel
    // (x, y) goes to (2 - x, 1 - y).
    ASSERT_EQ(image.Rotate(180), 1);
    EXPECT_EQ(PixelOf(image, 0, 0), colours[1][2]);
    EXPECT_EQ(PixelOf(image, 2, 1), colours[0][0]);

    // An angle that is no quarter turn is refused with the pixels untouched: the corner is still
    // the one the half turn put there.
    EXPECT_EQ(image.Rotate(45), 0);
    EXPECT_EQ(image.GetError(), kPictureBadAngle);
    EXPECT_EQ(PixelOf(image, 0, 0), colours[1][2]);
}

TEST(PictureImage, SavesByTypeAndReportsAFailedSave)
{
    PrivateTempFolder temp;
    const std::string path = WriteFile(temp.Path("s.bmp"), BmpBytes(FlatPicture(4, 4, qRgb(9, 9, 9), qRgb(9, 9, 9))));
    CPictureImage image;
    ASSERT_EQ(image.LoadFile(path.c_str()), 1);
    // The known types run from 1 to 6, so 0 and 7 are refused, and no file is created for them.
    EXPECT_EQ(image.SaveFile(temp.Path("zero.bmp").toStdString().c_str(), 0), 0);
    EXPECT_EQ(image.SaveFile(temp.Path("seven.bmp").toStdString().c_str(), 7), 0);
    EXPECT_EQ(image.SaveFile(temp.Path("none.png").toStdString().c_str()), 0);
    EXPECT_FALSE(QFile::exists(temp.Path("zero.bmp")));
    EXPECT_FALSE(QFile::exists(temp.Path("seven.bmp")));
    // Without a type argument the extension decides: .pcx is saved as PCX, while .png above stands
    // for no known type and fails.
    EXPECT_EQ(image.SaveFile(temp.Path("by-name.pcx").toStdString().c_str()), 1);
    EXPECT_EQ(GetPictureFileType(temp.Path("by-name.pcx").toStdString().c_str()), kPicturePcx);

    // The collector has to exist before the call that shows the message. The target folder is
    // missing, so the save fails and must report it exactly once.
    ShownMessages shown;
    const std::string unwritable = temp.Path("missing/folder/x.gif").toStdString();
    EXPECT_EQ(image.SaveFileReporting(unwritable.c_str()), 0);
    ASSERT_EQ(shown.texts.size(), 1u);
    EXPECT_FALSE(shown.texts[0].empty());
}

TEST(PictureImage, ConvertsBytesThroughFilesItRemoves)
{
    PrivateTempFolder temp;
    CPictureImage maker;
    const std::string bmp = WriteFile(temp.Path("c.bmp"), BmpBytes(FlatPicture(5, 4, qRgb(0, 128, 0), qRgb(255, 0, 0))));
    ASSERT_EQ(maker.LoadFile(bmp.c_str()), 1);
    ASSERT_EQ(maker.SaveFile(temp.Path("c.gif").toStdString().c_str()), 1);
    QFile gifFile(temp.Path("c.gif"));
    gifFile.open(QIODevice::ReadOnly);
    const QByteArray gif = gifFile.readAll();
    // The work files are removed so that the folder starts out empty. It is also the system's
    // temporary folder here, so a file left over by a conversion would show up in its entries.
    QFile::remove(temp.Path("c.gif"));
    QFile::remove(temp.Path("c.bmp"));
    ASSERT_TRUE(temp.Entries().isEmpty());

    CPictureImage image;
    // The size works both ways: the length of the GIF goes in, the length of the converted block
    // comes out.
    int size = int(gif.size());
    const std::vector<BYTE> dib =
        image.ConvertBytesToDib(reinterpret_cast<const BYTE*>(gif.constData()), &size, kPictureGif, TRUE);
    ASSERT_FALSE(dib.empty());
    EXPECT_EQ(size, int(dib.size()));
    EXPECT_EQ(size, image.GetTotalSize());
    EXPECT_TRUE(IsDrawableBmpImage(dib.data(), dib.size()));
    EXPECT_EQ(Int32(dib.data() + 18), 5);
    EXPECT_TRUE(temp.Entries().isEmpty()) << temp.Entries().join(",").toStdString();

    // Bytes that decode to nothing leave nothing behind either.
    const char junk[] = "not a gif";
    // sizeof counts the ending zero, so 10 bytes go in. The failed conversion must set the size to
    // 0.
    size = int(sizeof junk);
    EXPECT_TRUE(image.ConvertBytesToDib(reinterpret_cast<const BYTE*>(junk), &size, kPictureGif, TRUE).empty());
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(temp.Entries().isEmpty());

    // The failed conversion left 0 in the size, so the GIF's length is put back before it is used
    // again.
    size = int(gif.size());
    // The target type decides the extension: out.xyz is written as out.tif. The listing after it
    // also shows that no working file stayed behind.
    EXPECT_EQ(image.ConvertBytesToFile(reinterpret_cast<const BYTE*>(gif.constData()), &size, kPictureGif,
                                       temp.Path("out.xyz").toStdString().c_str(), kPictureTiff),
              1);
    EXPECT_EQ(temp.Entries(), QStringList{"out.tif"});
    // A name without a dot is refused with 0.
    EXPECT_EQ(image.ConvertBytesToFile(reinterpret_cast<const BYTE*>(gif.constData()), &size, kPictureGif,
                                       "nodot", kPictureTiff),
              0);
}
