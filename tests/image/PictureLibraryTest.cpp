// The picture library's entry points: every format written and read back.
#include "platform/image/PictureLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 41; // rows of 123 bytes, padded to 124
constexpr int kHeight = 24;

// Copies the bytes because header fields such as those at 2, 10 and 18 are not aligned for an int.
int Int32(const BYTE* p)
{
    int v;
    std::memcpy(&v, p, 4);
    return v;
}

// Four flat quarters in four colours: exact in every palette, smooth enough for JPEG.
DWORD ColourAt(int x, int y)
{
    static const DWORD kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}; // 0x00RRGGBB
    // The right half adds 1 and the lower half adds 2: with the middle at x = 20 and y = 12, pixel
    // (40, 0) takes index 1, 0x00FF00.
    return kColours[(x >= kWidth / 2 ? 1 : 0) + (y >= kHeight / 2 ? 2 : 0)];
}

// The pixel (x, y), counted from the top, of a block with bottom-up rows.
DWORD PixelOf(const BYTE* block, int x, int y)
{
    const int bits = block[28];
    const int width = Int32(block + 18);
    const int height = Int32(block + 22);
    // Rows are rounded up to whole 32-bit words: 41 pixels take 124 bytes at 24 bits and 44 bytes
    // at 8 bits.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    // The top row is stored last, so y = 0 of 24 rows is stored row 23. This holds only for a
    // positive height.
    const BYTE* row = block + Int32(block + 10) + size_t(height - 1 - y) * size_t(rowBytes);
    // With 8 bits the pixel is an index into the four-byte palette entries behind the 54 header
    // bytes; with 24 bits it is the colour itself.
    const BYTE* p = bits == 8 ? block + 54 + 4 * row[x] : row + 3 * x;
    // Blue comes first in memory and lands in the low byte, which gives the same 0x00RRGGBB form
    // as ColourAt.
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16;
}

// Builds the 24-bit source picture for the tests. The block is returned unlocked and belongs to
// the caller, who ends it with DibBlockFree.
HDIBBLOCK MakePicture()
{
    const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
    HDIBBLOCK block = DibBlockAlloc(54 + size_t(rowBytes) * kHeight);
    BYTE* p = DibBlockLock(block);
    p[0] = 'B';
    p[1] = 'M';
    // Pairs of byte offset and value: total size (54 + 124 * 24 = 3030), start of the pixels, size
    // of the info header, width and height.
    const int values[][2] = {{2, 54 + rowBytes * kHeight}, {10, 54}, {14, 40}, {18, kWidth}, {22, kHeight}};
    for (const auto& [at, v] : values)
        std::memcpy(p + at, &v, 4);
    p[26] = 1;
    p[28] = 24;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Mirrors the row order of PixelOf: the top row is written at the end of the block.
            BYTE* px = p + 54 + size_t(kHeight - 1 - y) * rowBytes + 3 * x;
            const DWORD c = ColourAt(x, y);
            px[0] = BYTE(c);
            px[1] = BYTE(c >> 8);
            px[2] = BYTE(c >> 16);
        }
    DibBlockUnlock(block);
    return block;
}

// The largest difference in one channel, not the sum: 0x0000FF against 0x0A00F0 gives 15.
int Distance(DWORD a, DWORD b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// One row of the round-trip table. The function pointers let a single loop run each format with
// the same checks.
struct FormatCase {
    const char* name;
    const char* extension;
    int type;
    int (*save)(const char*, HDIBBLOCK);
    HDIBBLOCK (*load)(const char*);
    int tolerance; // per channel; JPEG alone loses detail
    int edge;      // pixels this near a colour edge are not compared
};

// Fixes the third argument of SaveJPG at 50 so that it fits the two-argument save pointer.
int SaveJpeg(const char* path, HDIBBLOCK block) { return SaveJPG(path, block, 50); }

// The numbers 1 to 6 are the codes FileType must return for the saved files. Only JPEG gets a
// tolerance and a margin; the others must match exactly.
const FormatCase kFormats[] = {
    {"BMP", ".bmp", 1, SaveBMP, LoadBMP, 0, 0},    {"GIF", ".gif", 2, SaveGIF, LoadGIF, 0, 0},
    {"PCX", ".pcx", 3, SavePCX, LoadPCX, 0, 0},    {"TGA", ".tga", 4, SaveTGA, LoadTGA, 0, 0},
    {"JPEG", ".jpg", 5, SaveJpeg, LoadJPG, 48, 4}, {"TIFF", ".tif", 6, SaveTIF, LoadTIF, 0, 0},
};

} // namespace

TEST(PictureLibrary, EveryFormatRoundTripsAsABottomUpDibBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HDIBBLOCK picture = MakePicture();
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.filePath(QString("p") + c.extension).toStdString();
        ASSERT_EQ(c.save(path.c_str(), picture), 1);
        EXPECT_EQ(FileType(path.c_str()), c.type);
        HDIBBLOCK read = c.load(path.c_str());
        ASSERT_NE(read, nullptr) << GetLastPicLibError();
        const BYTE* p = DibBlockLock(read);
        const int bits = p[28];
        // The palette size, row size and pixel lookups below handle these two depths only, so any
        // other depth stops the test here.
        ASSERT_TRUE(bits == 8 || bits == 24) << bits;
        const int palette = bits == 8 ? 256 * 4 : 0;
        const int rowBytes = (kWidth * bits + 31) / 32 * 4;
        EXPECT_EQ(p[0], 'B');
        EXPECT_EQ(p[1], 'M');
        EXPECT_EQ(Int32(p + 10), 14 + 40 + palette);
        EXPECT_EQ(Int32(p + 14), 40);
        EXPECT_EQ(Int32(p + 18), kWidth);
        EXPECT_EQ(Int32(p + 22), kHeight); // positive: bottom-up
        EXPECT_EQ(rowBytes % 4, 0);
        // The block must have no spare bytes: 3030 for 24 bits, or 54 + 1024 + 44 * 24 = 2134 for
        // 8 bits.
        EXPECT_EQ(DibBlockSize(read), size_t(14 + 40 + palette + rowBytes * kHeight));
        // With an edge of 4, columns 17 to 23 and rows 9 to 15 are left out, since JPEG blurs
        // across the colour borders. An edge of 0 leaves out nothing.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (std::abs(x - kWidth / 2) >= c.edge && std::abs(y - kHeight / 2) >= c.edge) {
                    ASSERT_LE(Distance(PixelOf(p, x, y), ColourAt(x, y)), c.tolerance) << x << "," << y;
                }
        DibBlockUnlock(read);
        DibBlockFree(read);
    }
    DibBlockFree(picture);
}

// A PNG has no type code of its own: FileType names none, and LoadPNG reads
// it by its leading bytes, as a DIB block, while refusing any other file.
TEST(PictureLibrary, APngIsReadButNamesNoType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // The top byte makes each pixel opaque, as Format_RGB32 expects; ColourAt supplies only the
    // lower three bytes.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, 0xFF000000u | ColourAt(x, y));
    const std::string png = dir.filePath("p.png").toStdString();
    ASSERT_TRUE(picture.save(QString::fromStdString(png), "PNG"));
    EXPECT_EQ(FileType(png.c_str()), 0);
    HDIBBLOCK read = LoadPNG(png.c_str());
    ASSERT_NE(read, nullptr) << GetLastPicLibError();
    const BYTE* p = DibBlockLock(read);
    EXPECT_EQ(p[0], 'B');
    EXPECT_EQ(p[1], 'M');
    EXPECT_EQ(Int32(p + 18), kWidth);
    EXPECT_EQ(Int32(p + 22), kHeight);
    // The top right corner is green. An upside-down picture would show white here and a mirrored
    // one blue.
    EXPECT_EQ(PixelOf(p, kWidth - 1, 0), ColourAt(kWidth - 1, 0));
    DibBlockUnlock(read);
    DibBlockFree(read);

    // A BMP named .png is no PNG, and a missing file is none either.
    const std::string named = dir.filePath("bmp.png").toStdString();
    // The file holds a valid picture, so a refusal can come only from its content not being PNG.
    HDIBBLOCK bmp = MakePicture();
    ASSERT_EQ(SaveBMP(named.c_str(), bmp), 1);
    DibBlockFree(bmp);
    for (const std::string& path : {named, dir.filePath("missing.png").toStdString()}) {
        EXPECT_EQ(LoadPNG(path.c_str()), nullptr) << path;
        EXPECT_EQ(GetLastPicLibError(), kPicLibCannotRead) << path;
    }
}

TEST(PictureLibrary, FilesThatAreNoPictureAreRefused)
{
    QTemporaryDir dir;
    // The .bmp ending is deliberate: FileType must still answer 0, so it has to look beyond the
    // name.
    const std::string text = dir.filePath("notes.bmp").toStdString();
    FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("plain words", f);
    std::fclose(f);
    EXPECT_EQ(FileType(text.c_str()), 0);
    EXPECT_EQ(LoadBMP(text.c_str()), nullptr);
    EXPECT_EQ(GetLastPicLibError(), kPicLibCannotRead);
    EXPECT_EQ(FileType(dir.filePath("missing.gif").toStdString().c_str()), 0);
    EXPECT_EQ(LoadGIF(dir.filePath("missing.gif").toStdString().c_str()), nullptr);

    // A save refuses a block that is no picture and a path it cannot write.
    HDIBBLOCK empty = DibBlockAlloc(10);
    EXPECT_EQ(SaveGIF(dir.filePath("x.gif").toStdString().c_str(), empty), 0);
    EXPECT_EQ(SaveBMP(dir.filePath("x.bmp").toStdString().c_str(), empty), 0);
    DibBlockFree(empty);
    // This block is valid, which leaves the folder that does not exist as the only reason for the
    // saves to fail.
    HDIBBLOCK picture = MakePicture();
    EXPECT_EQ(SaveTIF(dir.filePath("no/such/folder/x.tif").toStdString().c_str(), picture), 0);
    EXPECT_EQ(SaveBMP(dir.filePath("no/such/folder/x.bmp").toStdString().c_str(), picture), 0);
    DibBlockFree(picture);
}
