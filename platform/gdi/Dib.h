// CDib: device-independent bitmaps (headers, colour tables, bits) and their
// conversion to and from images. Headers are checked before any pixel is read:
// a DIB whose sizes or counts do not fit its bytes is refused, never read past.
#pragma once

#include "platform/gdi/GdiDefs.h"

#include <cstddef>

class QByteArray;
class QImage;
class QString;

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42; // "BM"
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// Where readers find the fields of a stored .bmp: the file header, then a
// packed DIB (info header; the three colour masks of BI_BITFIELDS after a
// 40-byte header only; the colour table; the bits). Offsets in bytes.
namespace bmp_layout {
constexpr int kFileHeaderBytes = 14;
constexpr int kFileSize = 2;        // DWORD: bytes of the whole file
constexpr int kFileBitsOffset = 10; // DWORD: where the bits start in the file
constexpr int kInfoHeaderBytes = 40;
constexpr int kInfoWidth = 4;     // LONG
constexpr int kInfoHeight = 8;    // LONG, negative for top-down rows
constexpr int kInfoPlanes = 12;   // WORD
constexpr int kInfoBitCount = 14; // WORD
constexpr int kInfoSizeImage = 20; // DWORD: bytes of the bits
constexpr int kInfoColorsUsed = 32; // DWORD: colour table entries, 0 for all
constexpr int kMaskRed = 0;       // DWORD masks, from the end of the info header
constexpr int kMaskGreen = 4;
constexpr int kMaskBlue = 8;
constexpr int kMaskBytes = 12;
constexpr int kQuadBytes = 4; // one colour table entry: blue, green, red, 0
constexpr int kFileAndInfoBytes = kFileHeaderBytes + kInfoHeaderBytes;

static_assert(kFileHeaderBytes == sizeof(BITMAPFILEHEADER) && kInfoHeaderBytes == sizeof(BITMAPINFOHEADER));
static_assert(kFileSize == offsetof(BITMAPFILEHEADER, bfSize) && kFileBitsOffset == offsetof(BITMAPFILEHEADER, bfOffBits));
static_assert(kInfoWidth == offsetof(BITMAPINFOHEADER, biWidth) && kInfoHeight == offsetof(BITMAPINFOHEADER, biHeight));
static_assert(kInfoPlanes == offsetof(BITMAPINFOHEADER, biPlanes) &&
              kInfoBitCount == offsetof(BITMAPINFOHEADER, biBitCount));
static_assert(kInfoSizeImage == offsetof(BITMAPINFOHEADER, biSizeImage) &&
              kInfoColorsUsed == offsetof(BITMAPINFOHEADER, biClrUsed));
static_assert(kQuadBytes == sizeof(RGBQUAD));
} // namespace bmp_layout

class CDib {
public:
    // Bytes of one row of bits (rows are 32-bit aligned).
    static std::ptrdiff_t RowBytes(int width, int bitCount);
    // Entries of the colour table that follows the header.
    static int ColorCount(const BITMAPINFOHEADER& h);
    // Header plus colour table (plus the three masks of BI_BITFIELDS).
    static std::ptrdiff_t HeaderBytes(const BITMAPINFOHEADER& h);
    // Bytes of bits an uncompressed DIB needs; -1 when the header is unusable.
    static std::ptrdiff_t BitsBytes(const BITMAPINFOHEADER& h);

    // Decode a header (with its colour table at `info`) and bits of the given
    // length. 1/4/8/16/24/32 bpp, bottom-up or top-down, BI_RGB, BI_BITFIELDS,
    // BI_RLE4, BI_RLE8. Returns a null image and sets *error on bad input.
    static QImage Decode(const void* info, std::ptrdiff_t infoBytes, const void* bits, std::ptrdiff_t bitsBytes,
                         QString* error = nullptr);
    // As Decode; run-length bits are drawn over `under` (a clip's frame
    // before, of the same size), whose pixels the runs skip keep.
    static QImage DecodeOver(const QImage& under, const void* info, std::ptrdiff_t infoBytes, const void* bits,
                             std::ptrdiff_t bitsBytes);
    // A packed DIB: header, colour table, bits in one block.
    static QImage DecodePacked(const void* data, std::ptrdiff_t bytes, QString* error = nullptr);
    // A .bmp file: file header then a packed DIB.
    static QImage DecodeFile(const QByteArray& file, QString* error = nullptr);

    // Encode as a packed DIB, bottom-up, at 1, 4, 8, 24 or 32 bpp. Depths up to
    // 8 use the standard palettes (black/white, the 16 VGA colours, those plus
    // a 6x6x6 cube and greys) and map each pixel to the nearest entry.
    static QByteArray EncodePacked(const QImage& image, int bitCount);
    static QByteArray EncodeFile(const QImage& image, int bitCount);

private:
    static QImage DecodeOnto(const QImage* under, const void* info, std::ptrdiff_t infoBytes, const void* bits,
                             std::ptrdiff_t bitsBytes, QString* error);
};
