// The animation control's AVI clips: uncompressed and RLE-8 frames, palette
// changes between them, and the lists and chunks around them.
#include "fuzz/FuzzSupport.h"

#include "platform/gdi/AviClip.h"
#include "tests/gdi/AviBuilder.h"

namespace {

constexpr size_t kMaxFrames = 1000;

fuzz::Bytes Of(const QByteArray& a)
{
    return fuzz::Bytes(a.begin(), a.end());
}

void WriteSeeds()
{
    const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const QByteArray indexes("\1\1\1\1\2\2\2\2", 8);
    fuzz::WriteSeed("plain8", Of(AviBuilder(4, 2, 8, BI_RGB).Palette(colours).Frame(indexes).Frame(indexes).Finish()));
    fuzz::WriteSeed("plain24", Of(AviBuilder(2, 2, 24, BI_RGB).Frame(QByteArray(16, '\x40')).Finish()));
    // A key frame, a delta over it, a palette change and an empty frame.
    fuzz::WriteSeed("rle8", Of(AviBuilder(4, 2, 8, BI_RLE8)
                                   .Palette(colours)
                                   .Frame(QByteArray("\4\1\0\0\4\2\0\1", 8))
                                   .Frame(QByteArray("\0\2\1\1\1\3\0\1", 8))
                                   .PaletteChange(2, {qRgb(255, 255, 255)})
                                   .Frame(QByteArray("\0\3\1\2\3\0\0\1", 8))
                                   .Frame(QByteArray())
                                   .Finish()));
    fuzz::WriteSeed("sound", Of(AviBuilder(4, 2, 8, BI_RGB).Palette(colours).WithSound().Frame(indexes).Finish()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadAviClip(data, size, kMaxFrames);
    return 0;
}
