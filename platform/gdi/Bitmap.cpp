#include "platform/gdi/Bitmap.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/core/String.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QImage>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Rows of device-dependent bits are 16-bit aligned.
int RowBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }
int MonoRowBytes(int width) { return RowBytes(width, 1); }

// A little-endian field of a bitmap file.
uint32_t Field32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Field16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint16_t(p[0] | p[1] << 8);
}

// An uncompressed 24-bit bitmap file (the splash pictures), decoded in one
// pass; null for any other kind, which the image reader takes.
QImage PlainBitmap(const QByteArray& file)
{
    constexpr qsizetype kInfoAt = 14;
    constexpr qsizetype kInfoBytes = 40;
    constexpr uint16_t kTrueColour = 24;
    constexpr uint32_t kUncompressed = 0;
    if (file.size() < kInfoAt + kInfoBytes || Field32(file, kInfoAt) < kInfoBytes)
        return {};
    const auto width = int32_t(Field32(file, kInfoAt + 4));
    const auto height = int32_t(Field32(file, kInfoAt + 8));
    if (Field16(file, kInfoAt + 12) != 1 || Field16(file, kInfoAt + 14) != kTrueColour ||
        Field32(file, kInfoAt + 16) != kUncompressed || width <= 0 || width > 0x8000 || height == 0 ||
        height < -0x8000 || height > 0x8000)
        return {};
    const int rows = height < 0 ? -height : height;
    const qsizetype stride = (qsizetype(width) * 3 + 3) / 4 * 4;
    const qsizetype bits = Field32(file, 10);
    if (bits < kInfoAt + kInfoBytes || bits + stride * rows > file.size())
        return {};
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const unsigned char*>(file.constData() + bits + stride * (height > 0 ? rows - 1 - y : y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    return image;
}

} // namespace

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // A 0x0 request gives the 1x1 monochrome bitmap (used to take a DC's
    // bitmap out of it), as the platform does.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    if (width < 0 || height < 0 || width > 32767 || height > 32767)
        return FALSE;
    auto h = std::make_shared<BitmapHandle>();
    h->image = QImage(width, height, QImage::Format_RGB32);
    if (h->image.isNull())
        return FALSE; // out of memory
    const UINT bpp = planes * bitsPerPixel;
    h->bitsPixel = bpp == 1 ? 1 : bpp == 24 ? 24 : 32;
    h->image.fill(kBlack);
    SetHandle(h);
    if (bits)
        SetBitmapBits(DWORD(RowBytes(width, h->bitsPixel)) * DWORD(height), bits);
    return TRUE;
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm)
        return FALSE;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height)
{
    if (width <= 0 || height <= 0)
        return CreateBitmap(0, 0, 1, 1, nullptr);
    return CreateBitmap(width, height, 1, 32, nullptr);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (image.isNull())
        return FALSE;
    auto h = std::make_shared<BitmapHandle>();
    h->image = image.convertToFormat(QImage::Format_RGB32);
    h->image.setDevicePixelRatio(1.0);
    h->bitsPixel = 32;
    SetHandle(h);
    return TRUE;
}

BOOL CBitmap::LoadBitmapFile(const char* path)
{
    QFile file(QString::fromStdString(CString(path).ToUtf8()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBitmapFileBytes)
        return FALSE;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("BM"))
        return FALSE;
    QImage image = PlainBitmap(bytes);
    if (image.isNull() && !image.loadFromData(bytes, "BMP"))
        return FALSE;
    return CreateFromImage(image);
}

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
        std::memset(out + n, 0, size_t(rb));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x] & 0xFFFFFF;
            std::memcpy(out + n + DWORD(x * px), &p, size_t(px));
        }
    }
    return n;
}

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
            QRgb p = 0;
            std::memcpy(&p, in + n + DWORD(x * px), size_t(px));
            line[x] = p | 0xFF000000;
        }
    }
    return n;
}

namespace {

std::map<UINT, std::string>& BitmapResources()
{
    static std::map<UINT, std::string> names;
    return names;
}

} // namespace

void RegisterBitmapResource(UINT id, const char* name) { BitmapResources()[id] = name ? name : ""; }

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    const auto found = BitmapResources().find(nIDResource);
    if (found == BitmapResources().end())
        return FALSE;
    const QImage image(QStringLiteral(":/") + QString::fromStdString(found->second));
    return image.isNull() ? FALSE : CreateFromImage(image);
}
