// Device-independent bitmaps: every depth decoded with its colours and row
// order, bad headers refused, StretchDIBits and GetDIBits on a DC.
#include "tests/gdi/Canvas.h"
#include "platform/gdi/Dib.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// A packed DIB: header, colour table, rows (given top row first).
QByteArray MakeDib(int w, int h, int bpp, const std::vector<QRgb>& palette, const std::vector<std::vector<BYTE>>& rowsTopFirst,
                   bool topDown = false, DWORD compression = BI_RGB, const std::vector<DWORD>& masks = {})
{
    BITMAPINFOHEADER hd;
    hd.biWidth = w;
    // A negative height marks rows stored top first; a positive one means the bottom row comes
    // first.
    hd.biHeight = topDown ? -h : h;
    hd.biBitCount = WORD(bpp);
    hd.biCompression = compression;
    hd.biClrUsed = DWORD(palette.size());
    QByteArray out(reinterpret_cast<const char*>(&hd), 40);
    // Masks sit between the 40-byte header and the colour table, four bytes apiece.
    for (DWORD m : masks)
        out.append(reinterpret_cast<const char*>(&m), 4);
    for (QRgb c : palette) {
        // Colour table entries are stored blue, green, red and a zero byte, the reverse of the
        // qRgb argument order.
        const char q[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        out.append(q, 4);
    }
    // Rows are padded to a multiple of four bytes: four pixels at 4 bits take 2 bytes but occupy
    // 4.
    const qsizetype stride = CDib::RowBytes(w, bpp);
    for (int i = 0; i < h; ++i) {
        // For bottom-up storage the index is mirrored: with h = 2, the first row written is
        // rowsTopFirst[1].
        const auto& row = rowsTopFirst[size_t(topDown ? i : h - 1 - i)];
        QByteArray r(reinterpret_cast<const char*>(row.data()), qsizetype(row.size()));
        // Fills the row with zeros up to the stride; a row given longer than that would be cut.
        r.resize(stride, '\0');
        out += r;
    }
    return out;
}

// No two entries are equal, so a wrong index shows up as a wrong colour.
const std::vector<QRgb> kPalette16 = {
    qRgb(0, 0, 0),    qRgb(10, 0, 0),   qRgb(0, 20, 0),  qRgb(0, 0, 30),  qRgb(40, 40, 0),  qRgb(0, 50, 50),
    qRgb(60, 0, 60),  qRgb(70, 70, 70), qRgb(80, 1, 2),  qRgb(1, 90, 2),  qRgb(1, 2, 100), qRgb(110, 110, 1),
    qRgb(1, 120, 120), qRgb(130, 1, 130), qRgb(140, 141, 142), qRgb(255, 254, 253)};

TEST(StretchDIBits, FourBitDibShowsItsPaletteColours)
{
    // 4x2: top row indexes 1 2 3 15, bottom row 8 9 10 11 (bottom-up storage).
    const QByteArray dib = MakeDib(4, 2, 4, kPalette16, {{0x12, 0x3F}, {0x89, 0xAB}});
    // info and bits point into dib's own buffer, so dib has to stay alive and unchanged while they
    // are used.
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.constData());
    // The pixels start after the header and the colour table, here 40 + 16 * 4 = 104 bytes in.
    const char* bits = dib.constData() + CDib::HeaderBytes(info->bmiHeader);
    Canvas cv(40, 20);
    // The result counts source rows, 2, not the 4 rows drawn.
    EXPECT_EQ(cv.dc.StretchDIBits(2, 2, 8, 4, 0, 0, 4, 2, bits, info, DIB_RGB_COLORS, SRCCOPY), 2);
    const int top[4] = {1, 2, 3, 15}, bottom[4] = {8, 9, 10, 11};
    for (int i = 0; i < 4; ++i) {
        const QRgb t = kPalette16[size_t(top[i])], b = kPalette16[size_t(bottom[i])];
        // Doubled in both directions, a source pixel covers a 2x2 block. The checks take opposite
        // corners of the top blocks, then the last line of the bottom blocks.
        EXPECT_EQ(cv.At(2 + 2 * i, 2), RGB(qRed(t), qGreen(t), qBlue(t))) << i;
        EXPECT_EQ(cv.At(3 + 2 * i, 3), RGB(qRed(t), qGreen(t), qBlue(t))) << i;
        EXPECT_EQ(cv.At(2 + 2 * i, 5), RGB(qRed(b), qGreen(b), qBlue(b))) << i;
    }
    // The destination spans x = 2 to 9, so column 10 must stay white.
    EXPECT_EQ(cv.At(10, 2), RGB(255, 255, 255));
}

TEST(StretchDIBits, SourceRowsCountFromTheBottom)
{
    // Drawing only source row 0 (the bottom row) of a bottom-up DIB.
    const QByteArray dib = MakeDib(4, 2, 4, kPalette16, {{0x12, 0x3F}, {0x89, 0xAB}});
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.constData());
    Canvas cv(10, 10);
    cv.dc.StretchDIBits(0, 0, 4, 1, 0, 0, 4, 1, dib.constData() + CDib::HeaderBytes(info->bmiHeader), info,
                        DIB_RGB_COLORS, SRCCOPY);
    // The bottom row starts with byte 0x89, whose high half is the left pixel: index 8, which is
    // (80, 1, 2).
    EXPECT_EQ(cv.At(0, 0), RGB(80, 1, 2));
}

// One encoded picture per case. The name becomes part of the test's name and also singles out the
// 1-bit case in the test body.
struct DepthCase {
    const char* name;
    QByteArray dib;
};

// Every depth holds the same 2x2 picture: red, green / blue, white.
std::vector<DepthCase> Depths()
{
    const std::vector<QRgb> pal = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    // Splits a 16-bit pixel low byte first: 0x7C00 becomes 00 7C.
    auto le16 = [](int v) { return std::vector<BYTE>{BYTE(v & 0xFF), BYTE(v >> 8)}; };
    auto cat = [](std::vector<BYTE> a, const std::vector<BYTE>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Plain 16-bit pixels use five bits a channel, so red is 0x7C00; the 5-6-5 variant needs its
    // masks to say that red is 0xF800. The 32-bit pixels have a zero fourth byte, which must not
    // come out as transparency, because the test compares with opaque colours. One bit can index
    // just two colours, so that case repeats the row 0x40: index 0, then index 1.
    return {
        {"bpp1", MakeDib(2, 2, 1, {qRgb(255, 0, 0), qRgb(0, 255, 0)}, {{0x40}, {0x40}})}, // special: see test
        {"bpp4", MakeDib(2, 2, 4, pal, {{0x01}, {0x23}})},
        {"bpp8", MakeDib(2, 2, 8, pal, {{0, 1}, {2, 3}})},
        {"bpp8_topdown", MakeDib(2, 2, 8, pal, {{0, 1}, {2, 3}}, true)},
        {"bpp16", MakeDib(2, 2, 16, {}, {cat(le16(0x7C00), le16(0x03E0)), cat(le16(0x001F), le16(0x7FFF))})},
        {"bpp16_565", MakeDib(2, 2, 16, {}, {cat(le16(0xF800), le16(0x07E0)), cat(le16(0x001F), le16(0xFFFF))}, false,
                              BI_BITFIELDS, {0xF800, 0x07E0, 0x001F})},
        {"bpp24", MakeDib(2, 2, 24, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}})},
        {"bpp32", MakeDib(2, 2, 32, {}, {{0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0, 0, 255, 255, 255, 0}})},
    };
}

class DepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthTest, DecodesColoursAndRowOrder)
{
    const DepthCase& c = GetParam();
    QString error;
    const QImage img = CDib::DecodePacked(c.dib.constData(), c.dib.size(), &error);
    ASSERT_FALSE(img.isNull()) << c.name << ": " << error.toStdString();
    ASSERT_EQ(img.size(), QSize(2, 2));
    // With two colours there is no blue and white row to check, so this case stops after the top
    // row.
    if (std::strcmp(c.name, "bpp1") == 0) {
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0));
        return;
    }
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0)) << c.name;
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 255, 0)) << c.name;
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 255)) << c.name;
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTest, ::testing::ValuesIn(Depths()),
                         [](const auto& info) { return std::string(info.param.name); });

// 24-bit rows are read several pixels at a time: every pixel keeps its own
// bytes, whatever the width and padding, and bits that end their buffer are
// not read past (they lie alone in a buffer of their size).
TEST(Dib, TwentyFourBitRowsKeepEveryPixel)
{
    // The widths vary the padding: 4 and 8 need none, 1, 5 and 9 need one byte, 3 and 7 need
    // three. Both row orders occur.
    const struct {
        int width;
        bool topDown;
    } cases[] = {{1, false}, {3, false}, {4, false}, {4, true}, {5, true}, {7, false}, {8, true}, {9, false}};
    constexpr int kHeight = 3;
    // Red alone, 10 * x + y, already differs for each pixel here, so bytes taken from a neighbour
    // are noticed. At the largest x = 8 and y = 2 the channels are 82, 144 and 69, all within a
    // byte.
    const auto colour = [](int x, int y) { return qRgb(10 * x + y, 200 - 7 * x, 30 * y + x + 1); };
    for (const auto& c : cases) {
        std::vector<std::vector<BYTE>> rows;
        for (int y = 0; y < kHeight; ++y) {
            std::vector<BYTE> row;
            for (int x = 0; x < c.width; ++x) {
                const QRgb px = colour(x, y);
                row.insert(row.end(), {BYTE(qBlue(px)), BYTE(qGreen(px)), BYTE(qRed(px))});
            }
            rows.push_back(row);
        }
        const QByteArray dib = MakeDib(c.width, kHeight, 24, {}, rows, c.topDown);
        // There is no colour table at this depth, so the bits start right after the 40-byte
        // header.
        const std::vector<char> bits(dib.begin() + 40, dib.end());
        QString error;
        const QImage img = CDib::Decode(dib.constData(), 40, bits.data(), std::ptrdiff_t(bits.size()), &error);
        ASSERT_EQ(img.size(), QSize(c.width, kHeight)) << c.width << ": " << error.toStdString();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(img.pixel(x, y), colour(x, y)) << "width " << c.width << " at " << x << "," << y;
    }
}

TEST(Dib, RunLengthEncodedEightBit)
{
    // 4x2 RLE8: bottom row "run of 4 x index 1", end of line; top row
    // absolute 0 1 2 3 ... here as two runs, then end of bitmap.
    const std::vector<QRgb> pal = {qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3), qRgb(4, 4, 4)};
    // Built by hand because MakeDib pads plain rows, while encoded rows have no fixed length.
    BITMAPINFOHEADER hd;
    hd.biWidth = 4;
    hd.biHeight = 2;
    hd.biBitCount = 8;
    hd.biCompression = BI_RLE8;
    hd.biClrUsed = 4;
    // Read in pairs: 4 1 is a run of four pixels of index 1, and 0 0 ends the line. Then 0 4
    // announces four literal indexes, 0 1 2 3, and the final 0 1 ends the bitmap. Four literals
    // are an even count, so no filler byte follows them.
    const BYTE rle[] = {4, 1, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1};
    // The length of encoded data cannot be worked out from width and height, so the header has to
    // state it.
    hd.biSizeImage = sizeof rle;
    QByteArray dib(reinterpret_cast<const char*>(&hd), 40);
    for (QRgb c : pal) {
        const char q[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        dib.append(q, 4);
    }
    dib.append(reinterpret_cast<const char*>(rle), sizeof rle);
    const QImage img = CDib::DecodePacked(dib.constData(), dib.size());
    ASSERT_FALSE(img.isNull());
    // The first encoded line is the bottom one, so the run appears at y = 1 and the literals at y
    // = 0.
    EXPECT_EQ(img.pixel(2, 1), qRgb(2, 2, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(1, 1, 1));
    EXPECT_EQ(img.pixel(3, 0), qRgb(4, 4, 4));
}

TEST(Dib, DamagedHeadersAreRefusedNotReadPast)
{
    const QByteArray good = MakeDib(4, 2, 4, kPalette16, {{0x12, 0x3F}, {0x89, 0xAB}});
    // One way to spoil a valid DIB. The function edits a fresh copy of the good bytes, so the
    // cases do not add up.
    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
    };
    // The good DIB is 112 bytes: 40 of header, 64 of colours and 8 of pixels. The edits address
    // header fields by byte offset: size at 0, width at 4, height at 8, bit count at 14 and
    // colours used at 32.
    const Damage cases[] = {
        {"truncated bits", [](QByteArray& d) { d.chop(3); }},
        {"truncated colour table", [](QByteArray& d) { d.truncate(40 + 10); }},
        {"huge width", [](QByteArray& d) { const LONG w = 0x7FFFFFFF; std::memcpy(d.data() + 4, &w, 4); }},
        {"zero height", [](QByteArray& d) { const LONG h = 0; std::memcpy(d.data() + 8, &h, 4); }},
        {"bad bit count", [](QByteArray& d) { const WORD b = 7; std::memcpy(d.data() + 14, &b, 2); }},
        {"colour table swallowing the bits", [](QByteArray& d) {
             // 256 colours need 1024 bytes, far more than the 72 that follow the header.
             const WORD b = 8;
             const DWORD n = 256;
             std::memcpy(d.data() + 14, &b, 2);
             std::memcpy(d.data() + 32, &n, 4);
         }},
        {"header size past the end", [](QByteArray& d) { const DWORD n = 100000; std::memcpy(d.data(), &n, 4); }},
        {"short header", [](QByteArray& d) { d.truncate(20); }},
    };
    for (const Damage& c : cases) {
        QByteArray d = good;
        c.apply(d);
        QString error;
        EXPECT_TRUE(CDib::DecodePacked(d.constData(), d.size(), &error).isNull()) << c.name;
        // A refusal must also explain itself, so an empty message fails the test.
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // The length is passed explicitly because the text contains zero bytes. Six bytes are too few
    // even for the 14-byte file header.
    EXPECT_TRUE(CDib::DecodeFile(QByteArray("BM\x10\0\0\0", 6)).isNull());

    // Colour masks follow a 40-byte header or lie inside a longer one: a
    // 44-byte header holds only the first, and the others are not read past it.
    BITMAPINFOHEADER h;
    h.biSize = 44;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biBitCount = 16;
    h.biCompression = BI_BITFIELDS;
    QByteArray info(reinterpret_cast<const char*>(&h), 40);
    const DWORD redMask = 0xF800;
    info.append(reinterpret_cast<const char*>(&redMask), 4);
    // Four bytes are enough for one row of two 16-bit pixels, so the refusal has to come from the
    // masks and not from short bits.
    const QByteArray bits(4, '\x7F');
    QString error;
    EXPECT_TRUE(CDib::Decode(info.constData(), info.size(), bits.constData(), bits.size(), &error).isNull());
    EXPECT_FALSE(error.isEmpty());

    // Stored pictures ask for the size of the bits before the pixel count is
    // checked: sizes whose bytes pass the type's range give no size.
    BITMAPINFOHEADER huge{};
    huge.biSize = 40;
    huge.biWidth = 0x7FFFFFFF;
    // Top-down with the largest row count: about 2^33 bytes a row times 2^31 rows is near 2^64,
    // beyond a signed 64-bit size.
    huge.biHeight = -0x7FFFFFFF;
    huge.biBitCount = 32;
    EXPECT_EQ(CDib::BitsBytes(huge), -1);
    huge.biHeight = 1;
    // One such row is 8589934588 bytes, which fits 64 bits but not 32. The cast comes before the
    // multiplication so that the expected value does not overflow int.
    EXPECT_EQ(CDib::BitsBytes(huge), std::ptrdiff_t(0x7FFFFFFF) * 4);
}

TEST(Dib, GetDIBitsRoundTripsThroughEncodeAndDecode)
{
    CBitmap bmp;
    // Six colours fit a 16-entry table, so even the 4-bit pass can be lossless. A width of 3
    // leaves padding to handle at 4, 8 and 24 bits.
    QImage src(3, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 0, 0));
    src.setPixel(1, 0, qRgb(0, 255, 0));
    src.setPixel(2, 0, qRgb(0, 0, 255));
    src.setPixel(0, 1, qRgb(0, 0, 0));
    src.setPixel(1, 1, qRgb(255, 255, 255));
    src.setPixel(2, 1, qRgb(128, 128, 128));
    ASSERT_TRUE(bmp.CreateFromImage(src));
    for (int bpp : {4, 8, 24, 32}) {
        // Room for the header and a full 256-entry colour table, the most that these depths need.
        QByteArray info(40 + 256 * 4, '\0');
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        bi->bmiHeader.biSize = 40;
        bi->bmiHeader.biBitCount = WORD(bpp);
        // With no buffer, the call fills in the header and returns 1. It has to come first,
        // because biSizeImage sizes the buffer below.
        ASSERT_EQ(GetDIBits(nullptr, bmp.m_hObject, 0, 2, nullptr, bi, DIB_RGB_COLORS), 1);
        QByteArray bits(qsizetype(bi->bmiHeader.biSizeImage), '\0');
        // With a buffer, the result is the number of rows copied.
        EXPECT_EQ(GetDIBits(nullptr, bmp.m_hObject, 0, 2, bits.data(), bi, DIB_RGB_COLORS), 2);
        // Decodes with the header and colour table that GetDIBits wrote, so a mismatch between
        // table and bits shows as a wrong pixel.
        const QImage back = CDib::Decode(info.constData(), info.size(), bits.constData(), bits.size());
        ASSERT_FALSE(back.isNull()) << bpp;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(back.pixel(x, y), src.pixel(x, y)) << bpp << " at " << x << "," << y;
    }
}

} // namespace

namespace {

TEST(Dib, CompressedRequestReportsNoSizeSoTheCallerAsksForPlainRows)
{
    CBitmap bmp;
    // The checks below concern sizes alone, so the pixels are left unset.
    bmp.CreateFromImage(QImage(4, 4, QImage::Format_RGB32));
    QByteArray info(40 + 256 * 4, '\0');
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = 40;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biCompression = BI_RLE8;
    // A non-zero starting value shows that the failed query really writes the zero.
    bi->bmiHeader.biSizeImage = 1234;
    EXPECT_EQ(GetDIBits(nullptr, bmp.m_hObject, 0, 4, nullptr, bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bi->bmiHeader.biSizeImage, 0u);
    // The same header is used again for the fallback, as a caller would do it: 4 rows of 4 bytes
    // make 16.
    bi->bmiHeader.biCompression = BI_RGB;
    EXPECT_EQ(GetDIBits(nullptr, bmp.m_hObject, 0, 4, nullptr, bi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(bi->bmiHeader.biSizeImage, 16u);
}

} // namespace
