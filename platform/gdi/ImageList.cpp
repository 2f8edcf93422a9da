/*
 * Keeps a list of equally sized images with optional masks, draws them on a DC and stores them in
 * an archive. Every way of adding images ends in AddStrip, which cuts a strip into cells. Drawing
 * goes through Compose, which merges image, mask, background and blend into one picture. An
 * archive holds a fixed header, then one .bmp file of all images in a grid and, for masked lists,
 * a second one for the masks. The bitmap bytes are kept after reading and written back unchanged
 * until the images change.
 */
#include "platform/gdi/ImageList.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/StockObjects.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>


// The two vectors run in parallel: masks is either empty or has one entry per image, and every
// change to one must be made to the other.
struct CImageList::Pixels {
    std::vector<QImage> images; // RGB32, cx x cy
    std::vector<QImage> masks;  // RGB32, white where transparent; empty without ILC_MASK
    QByteArray readBytes;       // the bitmaps as read, until the images change
};

CImageList::CImageList() : m_pixels(std::make_unique<Pixels>()) {}

CImageList::~CImageList() = default;

int CImageList::GetImageCount() const { return int(m_pixels->images.size()); }

// Must be called whenever images or masks change; otherwise Write would put out the old bitmaps
// from the last Read.
void CImageList::Changed() { m_pixels->readBytes.clear(); }

namespace {

constexpr WORD MAGIC = 0x4C49; // "IL"
constexpr WORD VERSION = 0x0101;
// Size of the stored header: seven WORDs (14), the background colour (4), the flags (2) and four
// overlay shorts (8).
constexpr int HEADER_BYTES = 28;
// Layout used for writing only; Read works out the columns from the stored bitmap's width.
constexpr int IMAGES_PER_ROW = 4;
constexpr int MAX_IMAGE_SIDE = 1024;
// Keeps each index within a short, the type the overlay slots are stored in.
constexpr int MAX_IMAGES = 0x7FFF;
// Bounds of one stored bitmap, checked before anything is allocated.
constexpr DWORD MAX_BITMAP_FILE_BYTES = 64u << 20;
constexpr LONG MAX_BITMAP_SIDE = 32768;
// 16,777,216 pixels, for example 4096 x 4096. At the largest side of 32768 this leaves 512 for the
// other one.
constexpr qint64 MAX_BITMAP_PIXELS = 16 << 20;
constexpr QRgb OPAQUE_PIXEL = 0xFF000000; // mask black
constexpr QRgb TRANSPARENT_PIXEL = 0xFFFFFFFF; // mask white

[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::generic);
}

// A COLORREF has red in its low byte and a QRgb has blue there, so the value can't be used
// directly: 0x000000FF, red, becomes 0xFFFF0000.
QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ILC_COLORDDB serves as the mask for the depth bits. A depth without a case here is written as 24
// bits.
int BitCountOf(UINT flags)
{
    switch (flags & ILC_COLORDDB) {
    case ILC_COLOR4: return 4;
    case ILC_COLOR8: return 8;
    case ILC_COLOR32: return 32;
    default: return 24;
    }
}

// A new QImage has undefined pixels, so the fill is needed wherever a cell is only partly painted
// later.
QImage BlankImage(int cx, int cy, QRgb fill)
{
    QImage img(cx, cy, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// A mask pixel at least this light clears the image's pixel.
constexpr int kClearGray = 128;

bool IsTransparent(const QImage& mask, int x, int y)
{
    return qGray(mask.pixel(x, y)) >= kClearGray;
}

// Reads one .bmp file from the archive and decodes it, or throws.
QImage ReadBitmapFile(CArchive& ar, QByteArray* raw)
{
    using namespace bmp_layout;
    ar.EnsureBytesLeft(kFileHeaderBytes);
    BYTE fileHeader[kFileHeaderBytes];
    ar.Read(fileHeader, kFileHeaderBytes);
    DWORD size = 0;
    std::memcpy(&size, fileHeader + kFileSize, sizeof size);
    // The lower bound keeps the subtraction below from wrapping and guarantees that a whole info
    // header can be copied out of the buffer.
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M' || size < kFileAndInfoBytes || size > MAX_BITMAP_FILE_BYTES)
        Damaged();
    // Confirms that the archive holds the claimed bytes before a buffer of that size is allocated.
    ar.EnsureBytesLeft(size - kFileHeaderBytes);
    QByteArray file(qsizetype(size), '\0');
    std::memcpy(file.data(), fileHeader, kFileHeaderBytes);
    ar.Read(file.data() + kFileHeaderBytes, size - kFileHeaderBytes);
    BITMAPINFOHEADER h;
    std::memcpy(&h, file.constData() + kFileHeaderBytes, sizeof h);
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // The dimensions are checked before decoding, so an oversized bitmap is refused before memory
    // for its pixels is taken.
    if (h.biSize < kInfoHeaderBytes || h.biWidth <= 0 || h.biWidth > MAX_BITMAP_SIDE || height <= 0 || height > MAX_BITMAP_SIDE
        || qint64(h.biWidth) * height > MAX_BITMAP_PIXELS)
        Damaged();
    QImage image = CDib::DecodeFile(file);
    if (image.isNull())
        Damaged();
    // The undecoded bytes are collected for Write. Read passes the same array for image and mask,
    // so they end up in file order.
    raw->append(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

struct CImageList::Header {
    WORD magic = MAGIC;
    WORD version = VERSION;
    WORD count = 0;
    WORD capacity = 0;
    WORD grow = 0;
    WORD cx = 0;
    WORD cy = 0;
    DWORD bkColor = CLR_NONE;
    WORD flags = 0;
    std::array<short, 4> overlays{-1, -1, -1, -1};

    // Field order and widths are the stored format and must match Load.
    void Store(CArchive& ar) const
    {
        ar << magic << version << count << capacity << grow << cx << cy << UINT(bkColor) << flags;
        for (short o : overlays)
            ar << o;
    }
    void Load(CArchive& ar)
    {
        ar.EnsureBytesLeft(HEADER_BYTES);
        UINT bk = 0;
        ar >> magic >> version >> count >> capacity >> grow >> cx >> cy >> bk >> flags;
        bkColor = bk;
        for (short& o : overlays)
            ar >> o;
        // Read divides by cx and cy, so zero must be refused here.
        if (magic != MAGIC || version != VERSION || cx < 1 || cx > MAX_IMAGE_SIDE || cy < 1 || cy > MAX_IMAGE_SIDE
            || count > MAX_IMAGES)
            Damaged();
    }
};

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    // A bad size returns before anything is cleared, so the existing list survives a failed call.
    if (cx < 1 || cx > MAX_IMAGE_SIDE || cy < 1 || cy > MAX_IMAGE_SIDE)
        return FALSE;
    DeleteImageList();
    m_created = true;
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    // Capacity is only a number kept for the stored header; no room is reserved by it here.
    m_capacity = std::clamp(initial, 0, MAX_IMAGES);
    m_grow = std::clamp(grow, 0, MAX_IMAGES);
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    const bool was = m_created;
    m_created = false;
    m_cx = m_cy = 0;
    m_flags = 0;
    m_capacity = m_grow = 0;
    m_bkColor = CLR_NONE;
    m_overlays = {-1, -1, -1, -1};
    m_pixels->images.clear();
    m_pixels->masks.clear();
    m_pixels->readBytes.clear();
    return was;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    if (!m_created || !cx || !cy)
        return FALSE;
    *cx = m_cx;
    *cy = m_cy;
    return TRUE;
}

// Appends strip.width() / m_cx images and returns the index of the first, or -1. Leftover columns
// are dropped: a 70 pixel strip with 16 pixel cells gives 4 images and loses 6 columns.
int CImageList::AddStrip(const QImage& strip, const QImage& mask)
{
    if (!m_created || strip.isNull())
        return -1;
    const int n = strip.width() / m_cx;
    if (n < 1 || GetImageCount() + n > MAX_IMAGES)
        return -1;
    const QImage pixels = strip.convertToFormat(QImage::Format_RGB32);
    const bool masked = (m_flags & ILC_MASK) != 0;
    // A mask of another size is ignored, and the images then count as fully opaque.
    const bool useMask = masked && mask.size() == strip.size();
    // Read by rows: the start's tool bar and tree strips are thousands of pixels.
    const QImage clearing = useMask ? mask.convertToFormat(QImage::Format_RGB32) : QImage();
    const int first = GetImageCount();
    // A strip lower than a cell leaves the rows below it black and opaque; extra rows of a taller
    // one are cut off.
    const int rows = std::min(m_cy, pixels.height());
    for (int i = 0; i < n; ++i) {
        QImage img = BlankImage(m_cx, m_cy, qRgb(0, 0, 0));
        QImage bits = BlankImage(m_cx, m_cy, OPAQUE_PIXEL);
        for (int y = 0; y < rows; ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(pixels.constScanLine(y)) + i * m_cx;
            const auto* clear = useMask ? reinterpret_cast<const QRgb*>(clearing.constScanLine(y)) + i * m_cx : nullptr;
            auto* to = reinterpret_cast<QRgb*>(img.scanLine(y));
            auto* toBits = reinterpret_cast<QRgb*>(bits.scanLine(y));
            for (int x = 0; x < m_cx; ++x) {
                if (clear && qGray(clear[x]) >= kClearGray) {
                    toBits[x] = TRANSPARENT_PIXEL; // the image stays black there
                    continue;
                }
                // Forces the top byte to 0xFF, so stored pixels are opaque whatever the source had
                // there.
                to[x] = from[x] | OPAQUE_PIXEL;
            }
        }
        m_pixels->images.push_back(img);
        if (masked)
            m_pixels->masks.push_back(bits);
    }
    // With a capacity of 4 and a grow of 4, adding a fifth image gives 5 + 4 = 9.
    if (GetImageCount() > m_capacity)
        m_capacity = std::min(GetImageCount() + m_grow, MAX_IMAGES);
    Changed();
    return first;
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    const QImage* img = image ? image->Image() : nullptr;
    const QImage* bits = mask ? mask->Image() : nullptr;
    return img ? AddStrip(*img, bits ? *bits : QImage()) : -1;
}

int CImageList::Add(CBitmap* image, COLORREF maskColor)
{
    const QImage* img = image ? image->Image() : nullptr;
    if (!img)
        return -1;
    QImage mask(img->size(), QImage::Format_RGB32);
    // The top byte is stripped on both sides of the comparison, so only the colour decides. The
    // mask has an effect only in a list created with ILC_MASK.
    const QRgb key = ToQRgb(maskColor) & 0xFFFFFF;
    for (int y = 0; y < img->height(); ++y)
        for (int x = 0; x < img->width(); ++x)
            mask.setPixel(x, y, (img->pixel(x, y) & 0xFFFFFF) == key ? TRANSPARENT_PIXEL : OPAQUE_PIXEL);
    return AddStrip(*img, mask);
}

int CImageList::Add(const QImage& image) { return AddStrip(image, QImage()); }

int CImageList::Add(const QImage& image, const QImage& mask)
{
    return AddStrip(image, mask);
}

// Appends the new image, copies it over the old one and trims the list back, so that cutting and
// masking work just as in Add. From a strip of several cells only the first is used.
BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask)
{
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    const int count = GetImageCount();
    const int capacity = m_capacity;
    if (Add(image, mask) < 0)
        return FALSE;
    m_pixels->images[size_t(index)] = m_pixels->images[size_t(count)];
    if (!m_pixels->masks.empty())
        m_pixels->masks[size_t(index)] = m_pixels->masks[size_t(count)];
    m_pixels->images.resize(size_t(count));
    if (!m_pixels->masks.empty())
        m_pixels->masks.resize(size_t(count));
    // The append may have raised the capacity, though the list is no longer than before.
    m_capacity = capacity;
    return TRUE;
}

// An index of -1 empties the list but keeps its size and flags. Otherwise later images move down
// by one, so indexes held by callers shift.
BOOL CImageList::Remove(int index)
{
    if (!m_created || index < -1 || index >= GetImageCount())
        return FALSE;
    if (index == -1) {
        m_pixels->images.clear();
        m_pixels->masks.clear();
    } else {
        m_pixels->images.erase(m_pixels->images.begin() + index);
        if (!m_pixels->masks.empty())
            m_pixels->masks.erase(m_pixels->masks.begin() + index);
    }
    Changed();
    return TRUE;
}

// The colour is stored in the header, not in the bitmaps, so the bytes kept from reading remain
// valid and Changed isn't called.
COLORREF CImageList::SetBkColor(COLORREF color)
{
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

BOOL CImageList::SetOverlayImage(int image, int overlay)
{
    if (image < 0 || image >= GetImageCount() || overlay < 1 || overlay > 4)
        return FALSE;
    // Overlays are numbered from 1, slots from 0.
    m_overlays[size_t(overlay - 1)] = short(image);
    return TRUE;
}

QImage CImageList::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? m_pixels->images[size_t(index)] : QImage();
}

QImage CImageList::GetMask(int index) const
{
    // Bounded by the masks, not the images, so a list without masks gives a null image.
    return index >= 0 && index < int(m_pixels->masks.size()) ? m_pixels->masks[size_t(index)] : QImage();
}

// The pixels one image draws, transparent where nothing is drawn.
QImage CImageList::Compose(int index, UINT style) const
{
    // The index isn't checked here; callers must have done that.
    const QImage& img = m_pixels->images[size_t(index)];
    const QImage* mask = m_pixels->masks.empty() ? nullptr : &m_pixels->masks[size_t(index)];
    QImage out(m_cx, m_cy, QImage::Format_ARGB32);
    // Masked-out pixels stay transparent if the style asks for it or no background colour is set;
    // otherwise they take the background colour.
    const bool keepBackground = (style & ILD_TRANSPARENT) || m_bkColor == CLR_NONE;
    const QRgb blendWith = ToQRgb(GetSysColor(COLOR_HIGHLIGHT));
    // ILD_BLEND50 wins when both blend bits are set.
    const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    for (int y = 0; y < m_cy; ++y)
        for (int x = 0; x < m_cx; ++x) {
            const bool clear = mask && IsTransparent(*mask, x, y);
            QRgb c;
            if (style & ILD_MASK)
                c = mask ? (clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) : qRgb(0, 0, 0);
            else if (clear && keepBackground)
                c = 0; // fully transparent
            else
                c = clear ? ToQRgb(m_bkColor) : img.pixel(x, y);
            // Transparent pixels are skipped, as qRgb would make them opaque. At 25 percent, a red
            // of 200 against a highlight red of 0 becomes (200 * 75 + 0 * 25) / 100 = 150.
            if (blend && qAlpha(c) && !(style & ILD_MASK))
                c = qRgb((qRed(c) * (100 - blend) + qRed(blendWith) * blend) / 100,
                         (qGreen(c) * (100 - blend) + qGreen(blendWith) * blend) / 100,
                         (qBlue(c) * (100 - blend) + qBlue(blendWith) * blend) / 100);
            out.setPixel(x, y, c);
        }
    return out;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) const
{
    if (!dc || image < 0 || image >= GetImageCount())
        return FALSE;
    const RECT rc{pt.x, pt.y, pt.x + m_cx, pt.y + m_cy};
    dc->DrawImage(&rc, Compose(image, style));
    // The overlay number sits in the style from bit 8 up: 0x0200 gives 2, which uses slot 1.
    const int overlay = int((style & ILD_OVERLAYMASK) >> 8);
    if (overlay >= 1 && overlay <= 4) {
        const int o = m_overlays[size_t(overlay - 1)];
        // An unset slot is -1, and removing images leaves the slots as they are, so the index is
        // checked again at each draw. The overlay is composed without the caller's blend style and
        // keeps its own colours.
        if (o >= 0 && o < GetImageCount())
            dc->DrawImage(&rc, Compose(o, ILD_TRANSPARENT));
    }
    return TRUE;
}

QByteArray CImageList::EncodeBitmaps() const
{
    const int count = GetImageCount();
    // Rounds up: 5 images need (5 + 3) / 4 = 2 rows. An empty list still gets one row, so there is
    // a real bitmap to write.
    const int rows = std::max(1, (count + IMAGES_PER_ROW - 1) / IMAGES_PER_ROW);
    QImage strip = BlankImage(m_cx * IMAGES_PER_ROW, m_cy * rows, qRgb(0, 0, 0));
    QImage mask = BlankImage(strip.width(), strip.height(), OPAQUE_PIXEL);
    {
        // The inner block ends both painters before the images are encoded.
        QPainter ps(&strip);
        QPainter pm(&mask);
        for (int i = 0; i < count; ++i) {
            const QPoint at((i % IMAGES_PER_ROW) * m_cx, (i / IMAGES_PER_ROW) * m_cy);
            ps.drawImage(at, m_pixels->images[size_t(i)]);
            if (!m_pixels->masks.empty())
                pm.drawImage(at, m_pixels->masks[size_t(i)]);
        }
    }
    QByteArray out = CDib::EncodeFile(strip, BitCountOf(m_flags));
    // Decided by the flag, not by whether masks exist: Read expects a second bitmap whenever the
    // flag is set, even for an empty list.
    if (m_flags & ILC_MASK)
        out += CDib::EncodeFile(mask, 1);
    return out;
}

BOOL CImageList::Write(CArchive* ar) const
{
    if (!ar || !m_created)
        return FALSE;
    Header h;
    h.count = WORD(GetImageCount());
    h.capacity = WORD(m_capacity);
    h.grow = WORD(m_grow);
    h.cx = WORD(m_cx);
    h.cy = WORD(m_cy);
    h.bkColor = m_bkColor;
    h.flags = WORD(m_flags);
    h.overlays = m_overlays;
    h.Store(*ar);
    const QByteArray bitmaps = m_pixels->readBytes.isEmpty() ? EncodeBitmaps() : m_pixels->readBytes;
    ar->Write(bitmaps.constData(), UINT(bitmaps.size()));
    return TRUE;
}

// Everything is read and checked in local variables first. Damaged data throws before the members
// are touched, so the old list stays whole, though the archive has already been read part way.
BOOL CImageList::Read(CArchive* ar)
{
    if (!ar)
        return FALSE;
    Header h;
    h.Load(*ar);
    QByteArray raw;
    const QImage strip = ReadBitmapFile(*ar, &raw);
    const int columns = strip.width() / h.cx;
    const int rows = strip.height() / h.cy;
    // The size must divide evenly into cells. This also refuses a strip narrower than one cell, so
    // columns is at least 1 for the division in the loop.
    if (strip.width() % h.cx != 0 || strip.height() % h.cy != 0 || qint64(columns) * rows < h.count)
        Damaged();
    QImage mask;
    if (h.flags & ILC_MASK) {
        mask = ReadBitmapFile(*ar, &raw);
        if (mask.size() != strip.size())
            Damaged();
    }
    std::vector<QImage> images, masks;
    for (int i = 0; i < h.count; ++i) {
        // With 4 columns, image 5 comes from column 1, row 1.
        const QRect cell((i % columns) * h.cx, (i / columns) * h.cy, h.cx, h.cy);
        images.push_back(strip.copy(cell));
        if (!mask.isNull()) {
            // Stored mask pixels are reduced to pure black or white, the form AddStrip produces.
            QImage bits = mask.copy(cell);
            for (int y = 0; y < h.cy; ++y)
                for (int x = 0; x < h.cx; ++x)
                    bits.setPixel(x, y, IsTransparent(bits, x, y) ? TRANSPARENT_PIXEL : OPAQUE_PIXEL);
            masks.push_back(bits);
        }
    }
    // Resets every member, including the kept bytes, so it has to come before the assignments.
    DeleteImageList();
    m_created = true;
    m_cx = h.cx;
    m_cy = h.cy;
    m_flags = h.flags;
    m_capacity = h.capacity;
    m_grow = h.grow;
    m_bkColor = h.bkColor;
    m_overlays = h.overlays;
    m_pixels->images = std::move(images);
    m_pixels->masks = std::move(masks);
    m_pixels->readBytes = raw;
    return TRUE;
}
