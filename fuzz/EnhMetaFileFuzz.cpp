// Enhanced metafiles: checked, then played into a small surface.
#include "fuzz/FuzzSupport.h"

#include "forms/PastedPictures.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/RasterSurface.h"
#include "tests/gdi/EmfBuilder.h"

#include <QImage>

#include <cstring>
#include <string>

namespace {

void Seed(const std::string& name, const QByteArray& bytes)
{
    fuzz::WriteSeed(name, fuzz::Bytes(bytes.begin(), bytes.end()));
}

// The bits of a float as a record stores them, copied and not converted: 1.0 becomes 0x3F800000,
// the value the blit record below spells out.
DWORD Float(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// The high bit of an object number names a stock object instead of an entry of the metafile's own
// table.
constexpr DWORD kStock = 0x80000000u;

void WriteSeeds()
{
    // Brush 1 and pen 2 are created before they are selected, since a record refers to objects by
    // number. The 16-bit polylines pack a point into one value, x in the low word: 0x00100040 is
    // (64, 16). The last record deletes brush 1 while it is still selected.
    Seed("shapes", EmfBuilder()
                                  .Add(39, {1, BS_SOLID, RGB(255, 0, 0), 0})
                                  .Add(37, {1})
                                  .Add(38, {2, PS_DASH, 1, 0, RGB(0, 0, 255)})
                                  .Add(37, {2})
                                  .Add(43, {10, 10, 50, 50})
                                  .Add(42, {20, 20, 80, 60})
                                  .Add(44, {5, 5, 40, 40, 8, 8})
                                  .Add(45, {0, 0, 90, 90, 90, 45, 45, 0})
                                  .Add(47, {10, 10, 70, 70, 70, 40, 40, 10})
                                  .Add(27, {60, 80})
                                  .Add(54, {90, 80})
                                  .Add(87, {0, 0, 100, 100, 3, 0x00050005, 0x00100040, 0x00500020})
                                  .Add(2, {0, 0, 100, 100, 4, 0, 0, 30, 80, 60, 10, 90, 90})
                                  .Add(90, {0, 0, 100, 100, 2, 4, 2, 2, 0x00010001, 0x00090009, 0x00020008, 0x00080002})
                                  .Add(40, {1})
                                  .Finish());
    // The map mode comes before the extents, which the default mode ignores. A window of 200 on a
    // viewport of 100 with origin -10 takes page x 90 to (90 + 10) * 100 / 200 = 50. The restore
    // by -1 undoes mapping, transform and clipping, so the region and the path after it run in the
    // saved state. The region's 48 bytes are a header of 32 and one rectangle of 16.
    Seed("mapping", EmfBuilder()
                                   .Add(33, {})
                                   .Add(17, {MM_ANISOTROPIC})
                                   .Add(9, {200, 200})
                                   .Add(11, {100, 100})
                                   .Add(10, {DWORD(-10), DWORD(-10)})
                                   .Add(35, {Float(1), Float(0.5f), Float(0), Float(1), Float(3), Float(4)})
                                   .Add(36, {Float(2), 0, 0, Float(2), 0, 0, 2})
                                   .Add(30, {0, 0, 60, 60})
                                   .Add(29, {10, 10, 20, 20})
                                   .Add(43, {0, 0, 100, 100})
                                   .Add(34, {DWORD(-1)})
                                   .Add(75, {48, RGN_COPY, 32, 1, 1, 16, 0, 0, 50, 50, 0, 0, 50, 50})
                                   .Add(59, {})
                                   .Add(27, {5, 5})
                                   .Add(54, {50, 90})
                                   .Add(54, {90, 5})
                                   .Add(60, {})
                                   .Add(63, {0, 0, 100, 100})
                                   .Finish());
    // "中文" at (10, 10) with advances, after a font of 16 pixels.
    QByteArray face(64, '\0');
    // Two UTF-16 units, 4 bytes; the rest of the 64-byte face name stays zero and so ends it.
    const char16_t name[] = u"宋体";
    std::memcpy(face.data(), name, 4);
    const QByteArray text("\x2D\x4E\x87\x65\0\0\0\0\x10\0\0\0\x10\0\0\0", 16);
    // Offsets count from the start of the record: 8 bytes of type and size and 17 values of 4 make
    // 76, where the string begins. Its two characters take 4 bytes and 4 more of padding, so the
    // advances start at 84, 16 for each character. A change to the fixed values moves both
    // offsets.
    Seed("text", EmfBuilder()
                                .Add(82, {1, DWORD(-16), 0, 0, 0, 400, 0x86000000u, 0}, face)
                                .Add(37, {1})
                                .Add(24, {RGB(0, 128, 0)})
                                .Add(84, {0, 0, 100, 100, 1, Float(1), Float(1), 10, 10, 2, 76, ETO_CLIPPED, 0, 0, 90,
                                          90, 84},
                                     text)
                                .Add(37, {kStock | SYSTEM_FONT})
                                .Finish());
    // A 2 x 2 picture stretched and blitted.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    image.setPixel(0, 0, qRgb(250, 0, 0));
    // At 24 bits there is no colour table, so the pixels follow the 40-byte header directly; the
    // offsets below rely on that.
    const QByteArray bits = CDib::EncodePacked(image, 24);
    // The stretch has 18 values after its 8 bytes, so the header lies at 80 and the pixels at 120;
    // the pattern brush has 6, which gives 32 and 72. The blit between them names no source bitmap
    // and paints with the brush alone.
    Seed("blits", EmfBuilder()
                                 .Add(81, {0, 0, 100, 100, 10, 10, 0, 0, 2, 2, 80, 40, 120, DWORD(bits.size() - 40), 0,
                                           SRCCOPY, 40, 40},
                                      bits)
                                 .Add(76, {0, 0, 100, 100, 60, 60, 20, 20, PATCOPY, 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                                           0, 0, 0, 0, 0, 0, 0, 0})
                                 .Add(94, {3, 0, 32, 40, 72, DWORD(bits.size() - 40)}, bits)
                                 .Finish());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, true, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The answers of the checks are not used: the bytes are played even when a check turns them
    // down, so `Play` has to bound its own reads.
    CEnhMetaFile::Validate(bytes);
    AreEnhMetaFileBits(data, size); // what a paste into a metafile cell checks
    CEnhMetaFile::Playable(bytes);
    // Declared before the DC that draws on it, so it is destroyed after it. The picture goes into
    // 56 by 40 pixels, which leaves a border of 4 where drawing can run over the frame.
    QImage surface = RasterSurface::Create(QSize(64, 48), 1.0, RGB(255, 255, 255));
    CDC dc;
    dc.AttachSurface(&surface);
    CEnhMetaFile::Play(dc, bytes, RECT{4, 4, 60, 44});
    return 0;
}
