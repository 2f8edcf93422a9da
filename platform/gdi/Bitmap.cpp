/*
 * Keeps every bitmap as a 32-bit QImage in a shared BitmapHandle, whatever depth was asked for;
 * the handle's bitsPixel only says how rows are packed when bits go in or out. Files and resources
 * are decoded to a QImage and enter through CreateFromImage, while blank or raw bitmaps enter
 * through CreateBitmap. GetBitmapBits and SetBitmapBits mirror each other and must agree on row
 * size and pixel layout.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/core/String.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/ProgramImages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QImage>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Rows of device-dependent bits are 16-bit aligned.
int RowBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }
// A width of 17 takes 4 bytes a row, a width of 1 takes 2.
int MonoRowBytes(int width) { return RowBytes(width, 1); }

} // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // A 0x0 request gives the 1x1 monochrome bitmap (used to take a DC's
    // bitmap out of it), as the platform does.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    // Zero was handled first, so 0 by -5 still gives the 1x1 bitmap. The upper limit also keeps
    // the byte count below within a DWORD: 32767 rows of 131068 bytes are 4294705156, just under
    // 2^32.
    if (width < 0 || height < 0 || width > 32767 || height > 32767)
        return FALSE;
    auto h = std::make_shared<BitmapHandle>();
    h->image = QImage(width, height, QImage::Format_RGB32);
    if (h->image.isNull())
        return FALSE; // out of memory
    const UINT bpp = planes * bitsPerPixel;
    h->bitsPixel = bpp == 1 ? 1 : bpp == 24 ? 24 : 32;
    // A new QImage's pixels are undefined until filled.
    h->image.fill(kBlack);
    // Has to come before SetBitmapBits, which writes to the image of the current handle.
    SetHandle(h);
    if (bits)
        SetBitmapBits(DWORD(RowBytes(width, h->bitsPixel)) * DWORD(height), bits);
    return TRUE;
}

// bmWidthBytes is not read: the rows at bmBits must be 16-bit aligned, as RowBytes counts them.
BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm)
        return FALSE;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    // Negative sizes also give the 1x1 bitmap here, where CreateBitmap refuses them.
    if (width <= 0 || height <= 0)
        return CreateBitmap(0, 0, 1, 1, nullptr);
    return CreateBitmap(width, height, 1, 32, nullptr);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    // A failed decoding arrives here as a null image; the bitmap held before then stays.
    if (image.isNull())
        return FALSE;
    auto h = std::make_shared<BitmapHandle>();
    // The bit functions read rows as QRgb values, so the format must be this one whatever the
    // source had.
    h->image = image.convertToFormat(QImage::Format_RGB32);
    h->image.setDevicePixelRatio(1.0);
    h->bitsPixel = 32;
    SetHandle(h);
    return TRUE;
}

namespace {

// Decoded in one pass; what the pass refuses goes to the image reader.
QImage DecodeBitmapFile(const QByteArray& bytes)
{
    if (!bytes.startsWith("BM"))
        return QImage();
    QImage image = CDib::DecodeFile(bytes);
    if (image.isNull())
        image.loadFromData(bytes, "BMP");
    return image;
}

// Opens `file` for reading; false when it cannot be or is larger than a bitmap may be.
bool OpenBitmapFile(QFile& file)
{
    // The size is checked before a byte is read, so an oversized file costs no memory.
    return file.open(QIODevice::ReadOnly) && file.size() <= CBitmap::kMaxBitmapFileBytes;
}

} // namespace

BOOL CBitmap::LoadBitmapFile(const char* path)
{
    QFile file(QString::fromStdString(CString(path).ToUtf8()));
    if (!OpenBitmapFile(file))
        return FALSE;
    return CreateFromImage(DecodeBitmapFile(file.readAll()));
}

// The program's own file is read through a mapping: its pages come from the
// cache instead of a copy. Nobody shortens it while it is read, which would
// fault a mapping; a file a user picks is read by LoadBitmapFile.
BOOL CBitmap::LoadProgramBitmapFile(const char* path)
{
    QFile file(QString::fromStdString(CString(path).ToUtf8()));
    if (!OpenBitmapFile(file))
        return FALSE;
    const qint64 size = file.size();
    // An empty file cannot be mapped; it takes the reading path below, as does a file whose
    // mapping fails.
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return CreateFromImage(DecodeBitmapFile(file.readAll()));
    // The array borrows the mapped bytes, and the mapping ends with `file` on return, so nothing
    // kept may point into them.
    return CreateFromImage(DecodeBitmapFile(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))));
}

// Null without a bitmap. The image belongs to the handle, so the pointer must not outlive it.
QImage* CBitmap::Image() const
{
    auto* h = static_cast<BitmapHandle*>(m_hObject);
    return h ? &h->image : nullptr;
}

int CBitmap::GetBitmap(BITMAP* bm) const
{
    return GetObject(int(sizeof(BITMAP)), bm);
}

CSize CBitmap::GetBitmapDimension() const
{
    const QImage* img = Image();
    return img ? CSize(img->width(), img->height()) : CSize();
}

// Returns the bytes written. Monochrome output may stop in the middle of a row, deeper output
// stops at whole rows: with 40-byte rows a count of 100 gives 80.
DWORD CBitmap::GetBitmapBits(DWORD count, void* bits) const
{
    auto* h = static_cast<BitmapHandle*>(m_hObject);
    if (!h || !bits)
        return 0;
    auto* out = static_cast<BYTE*>(bits);
    const QImage& img = h->image;
    DWORD n = 0;
    if (h->bitsPixel == 1) {
        const int rb = MonoRowBytes(img.width());
        for (int y = 0; y < img.height(); ++y)
            for (int b = 0; b < rb && n < count; ++b, ++n) {
                BYTE v = 0;
                for (int i = 0; i < 8; ++i) {
                    const int x = b * 8 + i;
                    // Only pure white sets a bit, and the leftmost pixel is the highest one: x = 9
                    // is 0x40 of the second byte. Bits past the width stay 0.
                    if (x < img.width() && (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                        v |= BYTE(0x80 >> i);
                }
                out[n] = v;
            }
        return n;
    }
    const int px = h->bitsPixel / 8;
    const int rb = RowBytes(img.width(), h->bitsPixel);
    for (int y = 0; y < img.height() && n + DWORD(rb) <= count; ++y, n += DWORD(rb)) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Clears the padding: three pixels at 24 bits fill 9 bytes of a 10-byte row.
        std::memset(out + n, 0, size_t(rb));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x] & 0xFFFFFF;
            // Copies the low bytes of the value, which on a little-endian machine are blue, green,
            // red.
            std::memcpy(out + n + DWORD(x * px), &p, size_t(px));
        }
    }
    return n;
}

// Returns the bytes used; pixels beyond `count` keep what they had.
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits)
{
    auto* h = static_cast<BitmapHandle*>(m_hObject);
    if (!h || !bits)
        return 0;
    const auto* in = static_cast<const BYTE*>(bits);
    QImage& img = h->image;
    DWORD n = 0;
    if (h->bitsPixel == 1) {
        const int rb = MonoRowBytes(img.width());
        for (int y = 0; y < img.height(); ++y)
            for (int b = 0; b < rb && n < count; ++b, ++n)
                for (int i = 0; i < 8; ++i) {
                    const int x = b * 8 + i;
                    if (x < img.width())
                        img.setPixel(x, y, (in[n] & (0x80 >> i)) ? kWhite : kBlack);
                }
        return n;
    }
    const int px = h->bitsPixel / 8;
    const int rb = RowBytes(img.width(), h->bitsPixel);
    for (int y = 0; y < img.height() && n + DWORD(rb) <= count; ++y, n += DWORD(rb)) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Zeroed first, since a 24-bit pixel fills only three of the four bytes; the top byte
            // is then set to opaque, as RGB32 expects.
            QRgb p = 0;
            std::memcpy(&p, in + n + DWORD(x * px), size_t(px));
            line[x] = p | 0xFF000000;
        }
    }
    return n;
}

namespace {

// Built at the first call, so ids can be registered from static initialisers in any order.
std::map<UINT, std::string>& BitmapResources()
{
    static std::map<UINT, std::string> names;
    return names;
}

} // namespace

// The name is copied, a null one becomes empty, and a later registration of the same id replaces
// the earlier.
void RegisterBitmapResource(UINT id, const char* name) { BitmapResources()[id] = name ? name : ""; }

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    const auto found = BitmapResources().find(nIDResource);
    // An id nobody registered leaves the current bitmap as it is.
    if (found == BitmapResources().end())
        return FALSE;
    const QImage image = LoadProgramImage(found->second.c_str());
    return image.isNull() ? FALSE : CreateFromImage(image);
}
