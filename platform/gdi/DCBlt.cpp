// Bit-block transfers, DIBs and scrolling.
#include "platform/gdi/DC.h"

#include <QPaintEngine>

#include "platform/gdi/DCPixels_p.h"
#include "platform/gdi/DeviceCoords.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/RasterSurface.h"

#include <cmath>
#include <cstring>

using namespace gdi_detail;

namespace {

// A null handle counts as not monochrome, so callers need no check of their own.
bool IsMono(const std::shared_ptr<BitmapHandle>& b) { return b && b->bitsPixel == 1; }

// Splits at half of the largest channel sum, 765: grey 128 gives 384 and turns white, while pure
// red gives 255 and turns black.
QRgb MonoOf(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c) >= 384 ? 0xFFFFFFFF : 0xFF000000;
}

} // namespace

// Works pixel by pixel over the clipped destination: pick the nearest source pixel, convert it
// between mono and colour, then combine it with brush and destination. False means only that the
// DC has no pixels to write; an empty source or destination is a success that draws nothing.
bool DCPixels::Transfer(CDC& dc, const QRect& dest, const BlitSource& src, DWORD rop, bool destMono)
{
    QImage* img = Target(dc);
    if (!img)
        return false;
    const int sw = src.image.width(), sh = src.image.height();
    if (dest.isEmpty() || sw <= 0 || sh <= 0)
        return true;
    const CDC::State& st = *dc.m_state;
    const QRgb text = ToRgb(st.textColor), bk = ToRgb(st.bkColor), solid = ToRgb(st.brush->color);
    const QImage pattern = BrushPattern(*st.brush, st.textColor, st.bkColor, st.bkMode);
    const POINT org = st.brushOrg;
    // Clipping comes first, so both the pixel loop and the dirty rectangle cover no more than what
    // can change.
    const QRegion area = QRegion(dest) & dc.EffectiveClip();
    if (rop == SRCCOPY && !src.mono && !destMono && src.image.size() == dest.size()) {
        // A plain copy: the painter moves whole rows.
        DCPainter p(dc);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(dest.topLeft(), src.image);
        dc.Dirty(area.boundingRect());
        return true;
    }
    ForEach(*img, area, [&](QRgb& px, int x, int y) {
        // Scales the offset within dest down to a source column: with 4 source pixels over 8
        // destination pixels, offset 5 gives 5 * 4 / 8 = 2. The product is 64-bit so that large
        // extents cannot overflow it.
        const int sx = std::clamp(int((qint64(x - dest.x()) * sw) / dest.width()), 0, sw - 1);
        const int sy = std::clamp(int((qint64(y - dest.y()) * sh) / dest.height()), 0, sh - 1);
        // The cast relies on 32-bit source pixels, which StretchBlt provides by handing over RGB32
        // images.
        QRgb s = reinterpret_cast<const QRgb*>(src.image.constScanLine(sy))[sx];
        // A mono source has no colours of its own: its white becomes this DC's background colour,
        // the rest its text colour. In the other direction, pixels equal to the source DC's
        // background turn white and the rest black.
        if (src.mono && !destMono)
            s = (s & 0xFFFFFF) == 0xFFFFFF ? bk : text;
        else if (!src.mono && destMono)
            s = (s & 0xFFFFFF) == (src.srcBk & 0xFFFFFF) ? 0xFFFFFFFF : 0xFF000000;
        QRgb r = rop == SRCCOPY ? (s | 0xFF000000)
                                : Rop3(rop, BrushPixel(pattern, solid, org, x, y), s, px);
        // The raster operation may have mixed in a coloured brush, so a mono destination needs its
        // result reduced to black or white again.
        px = destMono ? MonoOf(r) : r;
    });
    dc.Dirty(area.boundingRect());
    return true;
}

// Works out the device rectangles, cuts the source to its bitmap, brings the source pixels into an
// unscaled RGB32 image, mirrors it if asked and hands it to Transfer. The painter is used only
// when the DC offers no pixels of its own.
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    // Tested before src is looked at, because operations without a source may come with a null
    // src.
    if (!RopUsesSource(rop))
        return PatBlt(x, y, w, h, rop);
    Ready();
    if (src)
        src->Ready();
    if (!src || !src->m_surface || src->m_surface->isNull())
        return FALSE;
    // The far edges are saturated sums, since x + w may exceed the int range.
    QRect dest = DeviceRect(x, y, SaturatedSum(x, w), SaturatedSum(y, h));
    QRect from = src->DeviceRect(xSrc, ySrc, SaturatedSum(xSrc, wSrc), SaturatedSum(ySrc, hSrc));
    if (dest.isEmpty() || from.isEmpty())
        return TRUE;
    const QImage& sImg = *src->m_surface;
    // Mirroring depends on the signs differing: w = -10 with wSrc = 10 flips, while -10 with -10
    // does not.
    const bool flipH = (w < 0) != (wSrc < 0), flipV = (h < 0) != (hSrc < 0);
    // As from a bitmap: the part of the source rectangle outside it paints
    // nothing. Only the pixels that exist are copied, onto the destination
    // pixels that sample them, so a source rectangle reaching far past its
    // bitmap costs no more than the bitmap.
    const QRect inside = from & RasterSurface::Bounds(sImg);
    if (inside.isEmpty())
        return TRUE;
    if (inside != from) {
        // Destination pixel i samples source pixel floor(i * whole / extent).
        auto part = [](int start, int extent, int64_t cutFrom, int64_t cutTo, int64_t whole, bool flip) {
            // When mirrored, the cut is measured from the opposite edge: of 10 source pixels, the
            // part 2 to 10 becomes 0 to 8.
            if (flip) {
                const int64_t t = whole - cutTo;
                cutTo = whole - cutFrom;
                cutFrom = t;
            }
            // Rounds up to the first destination pixel that samples source pixel c or a later one.
            // With extent 10, whole 4 and c = 1 this is ceil(10 / 4) = 3: pixel 3 samples floor(12
            // / 10) = 1, pixel 2 still samples 0.
            auto first = [&](int64_t c) { return int(start + (c * extent + whole - 1) / whole); };
            return std::make_pair(first(cutFrom), first(cutTo));
        };
        // QRect's right and bottom are inclusive, hence the + 1 that makes the cut half-open.
        const auto [x0, x1] = part(dest.x(), dest.width(), inside.left() - from.left(), inside.right() + 1 - from.left(),
                                   from.width(), flipH);
        const auto [y0, y1] = part(dest.y(), dest.height(), inside.top() - from.top(), inside.bottom() + 1 - from.top(),
                                   from.height(), flipV);
        dest = QRect(x0, y0, x1 - x0, y1 - y0);
        from = inside;
        // Shrinking can skip the remaining pixels altogether: with 100 source pixels on 10, the
        // part 1 to 5 starts and ends at pixel 1.
        if (dest.isEmpty())
            return TRUE;
    }
    const qreal sdpr = sImg.devicePixelRatio();
    BlitSource bs;
    // Two image objects can share one pixel buffer, so the addresses of the pixels are compared as
    // well as the surfaces.
    const bool sameSurface = src->m_surface == m_surface || (m_surface && m_surface->constBits() == sImg.constBits());
    // The view owns no pixels, so the source surface has to stay alive and unchanged until the
    // drawing below is done.
    if (!sameSurface && sdpr == 1.0 && sImg.format() == QImage::Format_RGB32) {
        // Another surface of the blit's own format: its pixels are read where
        // they are (a read-only view; blits of cells run for every cell drawn).
        bs.image = QImage(sImg.constScanLine(from.y()) + size_t(from.x()) * sizeof(QRgb), from.width(), from.height(),
                          sImg.bytesPerLine(), QImage::Format_RGB32);
    } else {
        // Copy first: the source may be the destination itself.
        bs.image = sImg.copy(QRect(int(from.x() * sdpr), int(from.y() * sdpr), int(from.width() * sdpr),
                                   int(from.height() * sdpr)))
                       .scaled(from.size())
                       .convertToFormat(QImage::Format_RGB32);
    }
    // From here on sizes are counted in plain pixels; a leftover ratio would make the painter draw
    // the image at another size.
    bs.image.setDevicePixelRatio(1.0);
    // Mirroring the image here lets Transfer work with positive extents only.
    if (flipH || flipV)
        bs.image = bs.image.mirrored(flipH, flipV);
    // The selected bitmap describes the pixels only for a memory DC; for other DCs it is ignored.
    bs.mono = src->m_memory && IsMono(src->m_state->bitmap);
    bs.srcBk = ToRgb(src->m_state->bkColor);
    const bool destMono = m_memory && IsMono(m_state->bitmap);
    if (DCPixels::Target(*this))
        return DCPixels::Transfer(*this, dest, bs, rop, destMono);
    DCPainter p(*this);
    if (!p)
        return FALSE;
    if (rop == SRCPAINT && !p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
        // A printer cannot OR: black adds nothing, so it is left out and
        // the rest drawn over the page.
        QImage over = bs.image.convertToFormat(QImage::Format_ARGB32);
        // A pixel value of 0 is fully transparent in ARGB32, so SourceOver leaves the page as it
        // is there.
        for (int row = 0; row < over.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(over.scanLine(row));
            for (int col = 0; col < over.width(); ++col)
                if ((line[col] & 0xFFFFFF) == 0)
                    line[col] = 0;
        }
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->drawImage(QRectF(dest), over);
        return TRUE;
    }
    switch (rop) {
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case NOTSRCCOPY: p->setCompositionMode(QPainter::RasterOp_NotSource); break;
    default: p->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    p->drawImage(QRectF(dest), bs.image);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    if (!RopUsesSource(rop))
        return PatBlt(x, y, w, h, rop);
    if (!src)
        return FALSE;
    // The source extent is the destination's in device units, mapped back
    // through the source's mapping.
    SIZE ext{w, h};
    // Both conversions are needed for an unscaled copy: if this DC has 2 device units per logical
    // unit and the source has 1, a width of 10 becomes 20 device units and then 20 source units.
    LPtoDP(&ext);
    src->DPtoLP(&ext);
    return StretchBlt(x, y, w, h, src, xSrc, ySrc, w < 0 ? -ext.cx : ext.cx, h < 0 ? -ext.cy : ext.cy, rop);
}

// The header often sits at offset 14 of a file image: read it unaligned.
static BITMAPINFOHEADER DibHeader(const BITMAPINFO* info)
{
    BITMAPINFOHEADER h;
    std::memcpy(&h, static_cast<const void*>(info), sizeof h);
    return h;
}

static QImage DibImage(const void* bits, const BITMAPINFO* info)
{
    if (!bits || !info)
        return QImage();
    const BITMAPINFOHEADER h = DibHeader(info);
    const qsizetype head = CDib::HeaderBytes(h);
    const qsizetype bytes = CDib::BitsBytes(h);
    // Refuses headers shorter than the 40 bytes of BITMAPINFOHEADER and DIBs without a usable
    // size, so Decode never sees them.
    if (bytes <= 0 || head < 40)
        return QImage();
    return CDib::Decode(info, head, bits, bytes);
}

// Puts the decoded image into a temporary memory DC and lets StretchBlt do the mapping, clipping
// and raster operation. The start row is turned to count from the top: for 100 bottom-up rows,
// ySrc 10 and hSrc 20 give 100 - 10 - 20 = 70.
static BOOL DrawDib(CDC& dc, const QImage& dib, const BITMAPINFOHEADER& h, int x, int y, int w, int hgt, int xSrc,
                    int ySrc, int wSrc, int hSrc, DWORD rop)
{
    // Source rows count from the bottom of a bottom-up DIB.
    const int top = h.biHeight > 0 ? SaturatedInt(int64_t(dib.height()) - ySrc - hSrc) : ySrc;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateFromImage(dib);
    mem.SelectObject(&bmp);
    return dc.StretchBlt(x, y, w, hgt, &mem, xSrc, top, wSrc, hSrc, rop);
}

int CDC::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (usage != DIB_RGB_COLORS)
        return 0;
    const QImage dib = DibImage(bits, info);
    if (dib.isNull())
        return 0;
    if (!DrawDib(*this, dib, DibHeader(info), x, y, w, h, xSrc, ySrc, wSrc, hSrc, rop))
        return 0;
    // Success is reported as the number of source rows, which is positive even for a mirrored
    // source.
    return std::abs(hSrc);
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT scanLines,
                           const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (usage != DIB_RGB_COLORS || !info || scanLines == 0)
        return 0;
    // The bits hold scanLines rows starting at DIB row startScan.
    const qsizetype head = CDib::HeaderBytes(DibHeader(info));
    // The header and colour table are copied because the height is changed below, and the caller's
    // structure has to stay as it was.
    QByteArray band(reinterpret_cast<const char*>(info), head);
    BITMAPINFOHEADER bh;
    std::memcpy(&bh, band.constData(), sizeof bh);
    // The height becomes that of the band, so decoding expects just the rows in bits; the sign is
    // kept because it holds the row order. For a band of 16 rows, 480 becomes 16 and -480 becomes
    // -16.
    bh.biHeight = bh.biHeight < 0 ? -int(scanLines) : int(scanLines);
    std::memcpy(band.data(), &bh, sizeof bh);
    const QImage dib = DibImage(bits, reinterpret_cast<const BITMAPINFO*>(band.constData()));
    if (dib.isNull())
        return 0;
    // Source rows count within the band, from its bottom (or top when top-down).
    const int srcInBand = ySrc - int(startScan);
    // Rows outside the band are cut off by StretchBlt. For 480 bottom-up rows drawn whole,
    // startScan 16 and 16 lines, srcInBand is -16 and the top row 16 + 16 - 480 = -448, so at a
    // one-to-one mapping the band lands on rows 448 to 463.
    DrawDib(*this, dib, bh, x, y, int(w), int(h), xSrc, srcInBand, int(w), int(h), SRCCOPY);
    return int(scanLines);
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    return dc ? dc->StretchDIBits(x, y, w, h, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop) : 0;
}

// Serves three kinds of call: a zero bit count asks only for the format, null bits ask for header
// and colours, otherwise rows are copied as well. The first two return 1, the last the number of
// rows.
int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage)
{
    if (!bitmap || bitmap->type != OBJ_BITMAP || !info || usage != DIB_RGB_COLORS)
        return 0;
    const QImage& img = static_cast<BitmapHandle*>(bitmap)->image;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < 40)
        return 0;
    // Read now because biHeight is overwritten below with the bitmap's own height.
    const bool topDown = h.biHeight < 0;
    if (h.biBitCount == 0) {
        h.biWidth = img.width();
        h.biHeight = img.height();
        h.biPlanes = 1;
        h.biBitCount = WORD(static_cast<BitmapHandle*>(bitmap)->bitsPixel == 1 ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(CDib::RowBytes(img.width(), h.biBitCount) * img.height());
        return 1;
    }
    // Compressed output is not produced: the size stays 0, which tells the
    // caller to ask again for uncompressed rows.
    if (h.biCompression != BI_RGB) {
        h.biSizeImage = 0;
        return 0;
    }
    const int bpp = h.biBitCount;
    const QByteArray packed = CDib::EncodePacked(img, bpp);
    if (packed.isEmpty())
        return 0;
    BITMAPINFOHEADER enc;
    std::memcpy(&enc, packed.constData(), sizeof enc);
    h.biWidth = img.width();
    h.biHeight = topDown ? -img.height() : img.height();
    h.biPlanes = 1;
    h.biSizeImage = enc.biSizeImage;
    h.biClrUsed = enc.biClrUsed;
    const int colours = CDib::ColorCount(enc);
    // The caller's structure needs room for the whole colour table, which can be longer than the
    // single entry that BITMAPINFO declares.
    std::memcpy(info->bmiColors, packed.constData() + bmp_layout::kInfoHeaderBytes,
                size_t(colours) * bmp_layout::kQuadBytes);
    if (!bits)
        return 1;
    const qsizetype stride = CDib::RowBytes(img.width(), bpp);
    const char* rows = packed.constData() + bmp_layout::kInfoHeaderBytes + colours * bmp_layout::kQuadBytes; // bottom-up
    const UINT height = UINT(img.height());
    if (startScan >= height)
        return 0;
    // Cuts the request at the last row: of 100 rows, 20 lines from row 90 give 10. The subtraction
    // cannot wrap because startScan is below height here.
    const UINT n = std::min(scanLines, height - startScan);
    auto* out = static_cast<char*>(bits);
    for (UINT i = 0; i < n; ++i) {
        // Row i of the output band: DIB row startScan + i counted from the
        // bottom (or from the top for a top-down request).
        const UINT dibRow = startScan + i;
        // The encoded rows are bottom-up, so a top-down request reads them backwards: with 100
        // rows, output row 0 from scan 0 comes from index 99.
        const UINT bottomUpIndex = topDown ? height - 1 - dibRow : dibRow;
        std::memcpy(out + qsizetype(i) * stride, rows + qsizetype(bottomUpIndex) * stride, size_t(stride));
    }
    return int(n);
}

// The image is stretched to fill the mapped rectangle, whatever its own size.
void CDC::DrawImage(const RECT* rc, const QImage& image)
{
    if (!rc || image.isNull())
        return;
    const QRect d = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    DCPainter p(*this);
    if (!p)
        return;
    p->drawImage(QRectF(d), image);
    Dirty(d);
}

// Moves pixels where the DC has them and reports the area left to repaint, in device units,
// through either or both of the optional outputs.
BOOL CDC::ScrollDC(int dx, int dy, const RECT* scroll, const RECT* clip, CRgn* rgnUpdate, RECT* rcUpdate)
{
    const QRect bounds = DeviceBounds().boundingRect();
    const QRect s = scroll ? DeviceRect(scroll->left, scroll->top, scroll->right, scroll->bottom) : bounds;
    const QRect c = clip ? DeviceRect(clip->left, clip->top, clip->right, clip->bottom) : bounds;
    // The amounts are device units; the rectangles logical.
    const int ddx = dx, ddy = dy;
    QRegion update;
    if (QImage* img = DCPixels::Target(*this)) {
        const QRect limit = c & EffectiveClip().boundingRect();
        update = RasterSurface::Scroll(*img, ddx, ddy, s, limit);
        Dirty((s.translated(ddx, ddy) & limit));
    } else {
        // Without pixels nothing can be moved, so the whole scrolled area within the clip is
        // reported for repainting.
        update = QRegion(s & c);
    }
    if (rgnUpdate)
        rgnUpdate->CreateFromRegion(update);
    if (rcUpdate) {
        // RECT has exclusive right and bottom edges and QRect inclusive ones, hence the + 1 below;
        // an empty update gives an all-zero rectangle.
        const QRect b = update.boundingRect();
        *rcUpdate = update.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    }
    return TRUE;
}
