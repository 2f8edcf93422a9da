// Device-independent bitmaps: packed, as .bmp files, and as a header with
// its bits apart (how metafiles and the clipboard carry them).
#include "fuzz/FuzzSupport.h"

#include "forms/PastedPictures.h"
#include "platform/gdi/Dib.h"

#include <QImage>

#include <cstring>
#include <string>

namespace {

fuzz::Bytes Of(const QByteArray& a)
{
    return fuzz::Bytes(a.begin(), a.end());
}

// A packed DIB of the compression given, with a two-colour table and the bits as they are.
fuzz::Bytes Packed(int width, int height, int bitCount, DWORD compression, const fuzz::Bytes& bits,
                   const std::vector<DWORD>& masks = {})
{
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = WORD(bitCount);
    h.biCompression = compression;
    h.biSizeImage = DWORD(bits.size());
    h.biClrUsed = bitCount <= 8 ? 2 : 0;
    fuzz::Bytes out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (DWORD m : masks)
        out.insert(out.end(), reinterpret_cast<const BYTE*>(&m), reinterpret_cast<const BYTE*>(&m) + 4);
    if (bitCount <= 8)
        for (const BYTE c : {0, 0, 0, 0, 0xFF, 0x80, 0x10, 0})
            out.push_back(c);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

void WriteSeeds()
{
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 100, (x + y) * 30));
    for (int bits : {1, 4, 8, 24, 32})
        fuzz::WriteSeed("packed" + std::to_string(bits), Of(CDib::EncodePacked(image, bits)));
    fuzz::WriteSeed("file8", Of(CDib::EncodeFile(image, 8)));
    // Runs, a literal, a delta, end of line, end of bitmap.
    fuzz::WriteSeed("rle8", Packed(6, 3, 8, BI_RLE8, {3, 1, 0, 3, 0, 1, 1, 0, 0, 0, 2, 1, 1, 0, 0, 2, 0, 1}));
    fuzz::WriteSeed("rle4", Packed(6, 2, 4, BI_RLE4, {4, 0x10, 0, 3, 0x01, 0x10, 0, 0, 6, 0x11, 0, 1}));
    fuzz::WriteSeed("bitfields16", Packed(2, 2, 16, BI_BITFIELDS, {0x1F, 0x7C, 0xE0, 0x03, 0x00, 0xF8, 0xFF, 0xFF},
                                          {0xF800, 0x07E0, 0x001F}));
    // As a paste hands them to a picture cell: 256 colours with the used
    // count written out and with it left 0.
    fuzz::Bytes pasted = Of(CDib::EncodePacked(image, 8));
    auto* pastedHead = reinterpret_cast<BITMAPINFOHEADER*>(pasted.data());
    for (DWORD used : {256u, 0u}) {
        pastedHead->biClrUsed = used;
        fuzz::WriteSeed("pasted256used" + std::to_string(used), pasted);
    }
    const fuzz::Bytes packed = Of(CDib::EncodePacked(image, 4));
    const size_t head = size_t(CDib::HeaderBytes(*reinterpret_cast<const BITMAPINFOHEADER*>(packed.data())));
    fuzz::WriteSeed("apart4", fuzz::JoinInput(fuzz::Bytes(packed.begin(), packed.begin() + std::ptrdiff_t(head)),
                                              fuzz::Bytes(packed.begin() + std::ptrdiff_t(head), packed.end())));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDib::DecodePacked(data, qsizetype(size));
    const std::vector<BYTE> pastedFile = BitmapFileOfDib(data, size);
    CDib::DecodeFile(QByteArray(reinterpret_cast<const char*>(pastedFile.data()), qsizetype(pastedFile.size())));
    CDib::DecodeFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const fuzz::Split parts = fuzz::SplitInput(data, size);
    CDib::Decode(parts.first, qsizetype(parts.firstSize), parts.second, qsizetype(parts.secondSize));
    return 0;
}
