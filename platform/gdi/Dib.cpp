/*
 * Turns Windows device-independent bitmaps into 32-bit QImages and back. Packed blocks and BMP
 * files are first cut into a header part and a bits part; all decoding then meets in one routine
 * that checks header, tables and data length before it allocates the picture. Encoding writes
 * bottom-up rows, with a fixed palette for the low depths, and the file form puts a file header
 * before the packed one. Both directions share the size helpers, so a change there moves both.
 * Failure gives a null image or an empty array.
 */
#include "platform/gdi/Dib.h"

#include "platform/core/PopulatePages.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>
#include <cstring>

namespace {

using namespace bmp_layout;

// Larger pictures are refused rather than allocated (8192 x 8192).
constexpr qsizetype kMaxPixels = qsizetype(1) << 26;

// Colours are stored blue first. The fourth byte of a table entry is not read and alpha is set to
// opaque, so this also serves for 3-byte pixels.
QRgb Quad(const BYTE* p) { return qRgb(p[2], p[1], p[0]); }

// Copies the bytes because a value may lie at any address. Nothing is swapped, so the result
// relies on a little-endian machine.
template <class T>
T ReadLE(const BYTE* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Shift and width of a channel mask, for BI_BITFIELDS.
struct Channel {
    // A mask of 0 means that the channel is absent. Otherwise shift counts the zero bits below the
    // mask and bits the ones that follow.
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;
    int Value(DWORD px) const
    {
        // An absent channel reads as 0; its width of 0 would otherwise lead to a division by zero
        // below.
        if (!mask)
            return 0;
        const DWORD v = (px & mask) >> shift;
        // Narrow channels are stretched so that their top value gives 255: with 5 bits, 31 becomes
        // 255 and 16 becomes 131. Wide ones lose their low bits, so 10 bits are shifted down by 2.
        return bits >= 8 ? int(v >> (bits - 8)) : int((v * 255) / ((1u << bits) - 1));
    }
};

// A 24-bit row, four pixels (three words) at a time: blue, green and red
// already lie in the order a QRgb holds them.
void TrueColourRow(const BYTE* src, int width, QRgb* out)
{
    constexpr QRgb kOpaque = 0xFF000000u;
    int x = 0;
    // The bound keeps the 12-byte reads inside the row's pixels. For the bytes 01 to 0C the words
    // are 04030201, 08070605 and 0C0B0A09, and the pixels 030201, 060504, 090807 and 0C0B0A, each
    // with opaque alpha.
    for (; x + 4 <= width; x += 4, src += 12) {
        const DWORD a = ReadLE<DWORD>(src);
        const DWORD b = ReadLE<DWORD>(src + 4);
        const DWORD c = ReadLE<DWORD>(src + 8);
        out[x] = kOpaque | (a & 0xFFFFFFu);
        out[x + 1] = kOpaque | (a >> 24) | ((b & 0xFFFFu) << 8);
        out[x + 2] = kOpaque | (b >> 16) | ((c & 0xFFu) << 16);
        out[x + 3] = kOpaque | (c >> 8);
    }
    // The up to three pixels left over are read one at a time, since a word read could pass the
    // end of the data.
    for (; x < width; ++x, src += 3)
        out[x] = Quad(src);
}

// The mask 0x07E0 gives shift 5 and 6 bits. A zero mask has to leave early: the first loop waits
// for a set bit and would never end.
Channel ChannelOf(DWORD mask)
{
    Channel c;
    c.mask = mask;
    if (!mask)
        return c;
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

// The reason is optional: callers without a string pass null.
bool Fail(QString* error, const char* why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

// Data comes in byte pairs: a count and a value, or a zero and a command. A delta or a literal run
// that is cut short fails, while a missing end marker is accepted and leaves the remaining pixels
// as they were.
bool DecodeRle(const BYTE* bits, qsizetype len, int bpp, const QVector<QRgb>& palette, QImage& img)
{
    const int w = img.width(), h = img.height();
    int x = 0, row = 0; // row counted from the bottom
    auto put = [&](int index) {
        // Pixels outside the picture are dropped, yet x still moves on, so a run that is too long
        // does not wrap into the next row. An index past the palette gives black.
        if (x < w && row < h)
            img.setPixel(x, h - 1 - row, index < palette.size() ? palette[index] : 0xFF000000);
        ++x;
    };
    qsizetype i = 0;
    while (i + 1 < len) {
        const int n = bits[i], c = bits[i + 1];
        i += 2;
        if (n > 0) {
            // At 4 bits the value holds two indexes that take turns, high half first: count 3 with
            // value 0x12 gives 1, 2, 1.
            for (int k = 0; k < n; ++k)
                put(bpp == 8 ? c : (k % 2 == 0 ? c >> 4 : c & 0x0F));
            continue;
        }
        if (c == 0) { // end of line
            x = 0;
            ++row;
        } else if (c == 1) { // end of bitmap
            return true;
        } else if (c == 2) { // delta
            if (i + 1 >= len)
                return false;
            // Moves right and up without painting. The skipped pixels keep what the image held
            // before, which is what DecodeOver builds on.
            x += bits[i];
            row += bits[i + 1];
            i += 2;
        } else { // absolute run of c pixels, padded to 16 bits
            const qsizetype bytes = bpp == 8 ? c : (c + 1) / 2;
            if (i + bytes > len)
                return false;
            for (int k = 0; k < c; ++k) {
                const int b = bits[i + (bpp == 8 ? k : k / 2)];
                put(bpp == 8 ? b : (k % 2 == 0 ? b >> 4 : b & 0x0F));
            }
            // Five pixels at 4 bits take 3 bytes, and the next pair starts after 4. Without the
            // rounding all later pairs would be read one byte off.
            i += (bytes + 1) & ~qsizetype(1);
        }
        // Past the top row nothing more can be seen, so the rest of the data is not read.
        if (row >= h)
            return true;
    }
    return true;
}

} // namespace

// Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 4 words or
// 16 bytes. The product is made in the wide type, as a large width would overflow an int.
std::ptrdiff_t CDib::RowBytes(int width, int bitCount)
{
    return ((qsizetype(width) * bitCount + 31) / 32) * 4;
}

// Up to 8 bits a stored count of 0 means a full table, and larger counts are cut to it: at 4 bits,
// 0 and 20 both give 16. Above 8 bits a table is optional, but it still takes up room before the
// bits.
int CDib::ColorCount(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return int(std::min<DWORD>(h.biClrUsed, 256));
    const int full = 1 << h.biBitCount;
    return h.biClrUsed == 0 ? full : int(std::min<DWORD>(h.biClrUsed, DWORD(full)));
}

// The distance from the start of the header to the bits of a packed bitmap. An 8-bit picture with
// a full table has 40 + 256 * 4 = 1064 bytes here.
std::ptrdiff_t CDib::HeaderBytes(const BITMAPINFOHEADER& h)
{
    const qsizetype masks = (h.biCompression == BI_BITFIELDS && h.biSize == kInfoHeaderBytes) ? kMaskBytes : 0;
    return qsizetype(h.biSize) + masks + qsizetype(ColorCount(h)) * kQuadBytes;
}

// Gives -1 when no size can be told. The length of run-length data does not follow from the
// picture's size, so the header has to state it. A negative height counts by its absolute value.
std::ptrdiff_t CDib::BitsBytes(const BITMAPINFOHEADER& h)
{
    if (h.biWidth <= 0 || h.biHeight == 0)
        return -1;
    if (h.biCompression == BI_RLE4 || h.biCompression == BI_RLE8)
        return h.biSizeImage ? qsizetype(h.biSizeImage) : -1;
    const qsizetype rows = std::abs(qsizetype(h.biHeight));
    // A damaged header's sizes can pass the type's range: no image is that large.
    qsizetype bytes = 0;
    if (__builtin_mul_overflow(RowBytes(h.biWidth, h.biBitCount), rows, &bytes))
        return -1;
    return bytes;
}

QImage CDib::Decode(const void* info, std::ptrdiff_t infoBytes, const void* bits, std::ptrdiff_t bitsBytes, QString* error)
{
    return DecodeOnto(nullptr, info, infoBytes, bits, bitsBytes, error);
}

// The picture below matters only for run-length data, and only if it has the same size; otherwise
// skipped pixels are black. No reason is reported on failure.
QImage CDib::DecodeOver(const QImage& under, const void* info, std::ptrdiff_t infoBytes, const void* bits,
                        std::ptrdiff_t bitsBytes)
{
    return DecodeOnto(&under, info, infoBytes, bits, bitsBytes, nullptr);
}

// The order of the checks matters: sizes are bounded before they are used to compute others, and
// the tables are known to fit before they are read.
QImage CDib::DecodeOnto(const QImage* under, const void* info, std::ptrdiff_t infoBytes, const void* bitsPtr,
                        std::ptrdiff_t bitsBytes, QString* error)
{
    if (!info || infoBytes < kInfoHeaderBytes) {
        Fail(error, "DIB header too short");
        return QImage();
    }
    const auto* in = static_cast<const BYTE*>(info);
    BITMAPINFOHEADER h;
    std::memcpy(&h, in, sizeof h);
    const int bpp = h.biBitCount;
    // Widened before the sign is dropped, because the lowest int has no positive counterpart.
    const qsizetype height = std::abs(qsizetype(h.biHeight));
    if (h.biSize < kInfoHeaderBytes || qsizetype(h.biSize) > infoBytes || h.biWidth <= 0 || height == 0 ||
        qsizetype(h.biWidth) * height > kMaxPixels) {
        Fail(error, "DIB header has bad sizes");
        return QImage();
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        Fail(error, "DIB bit count not supported");
        return QImage();
    }
    const DWORD comp = h.biCompression;
    // Run-length pictures must be stored bottom-up, the order in which DecodeRle counts its rows,
    // so a negative height is refused for them.
    const bool rle = comp == BI_RLE4 || comp == BI_RLE8;
    if (!(comp == BI_RGB || (comp == BI_BITFIELDS && (bpp == 16 || bpp == 32)) || (comp == BI_RLE8 && bpp == 8) ||
          (comp == BI_RLE4 && bpp == 4)) || (rle && h.biHeight < 0)) {
        Fail(error, "DIB compression not supported");
        return QImage();
    }
    // Keeps the reads of masks and palette below within infoBytes.
    if (HeaderBytes(h) > infoBytes) {
        Fail(error, "DIB colour table truncated");
        return QImage();
    }
    // The three masks follow a 40-byte header and lie inside a longer one:
    // a header of a size between would end inside them.
    if (comp == BI_BITFIELDS && h.biSize > kInfoHeaderBytes && h.biSize < kInfoHeaderBytes + kMaskBytes) {
        Fail(error, "DIB colour masks truncated");
        return QImage();
    }
    // Run-length data has no length known in advance; it must merely not be empty, and DecodeRle
    // watches the end itself.
    const qsizetype need = rle ? 0 : BitsBytes(h);
    const auto* bits = static_cast<const BYTE*>(bitsPtr);
    if (!bits || bitsBytes < need || (rle && bitsBytes <= 0)) {
        Fail(error, "DIB bits truncated");
        return QImage();
    }

    QVector<QRgb> palette;
    const BYTE* table = in + h.biSize + ((comp == BI_BITFIELDS && h.biSize == kInfoHeaderBytes) ? kMaskBytes : 0);
    // Above 8 bits a table is skipped, since the pixels hold their colours themselves.
    for (int i = 0; i < ColorCount(h) && bpp <= 8; ++i)
        palette << Quad(table + kQuadBytes * i);
    // Without masks of their own, 16-bit pixels have 5 bits per channel and 32-bit ones have 8,
    // with the top byte unused.
    Channel r = ChannelOf(0x7C00), g = ChannelOf(0x03E0), b = ChannelOf(0x001F);
    if (bpp == 32) {
        r = ChannelOf(0xFF0000);
        g = ChannelOf(0x00FF00);
        b = ChannelOf(0x0000FF);
    }
    if (comp == BI_BITFIELDS) {
        // The offset is the same for both header forms: the masks start where the short header
        // ends.
        const BYTE* masks = in + kInfoHeaderBytes;
        r = ChannelOf(ReadLE<DWORD>(masks + kMaskRed));
        g = ChannelOf(ReadLE<DWORD>(masks + kMaskGreen));
        b = ChannelOf(ReadLE<DWORD>(masks + kMaskBlue));
    }

    QImage img(h.biWidth, int(height), QImage::Format_RGB32);
    if (img.isNull()) {
        Fail(error, "DIB too large for memory");
        return QImage();
    }
    PopulatePages(img.bits(), std::size_t(img.sizeInBytes()));
    if (rle) {
        // Runs may skip pixels: they stay black, or as the picture under them.
        if (under && under->size() == img.size())
            img = under->convertToFormat(QImage::Format_RGB32);
        else
            img.fill(0xFF000000);
        // A picture that fails half-way is dropped, not returned in part.
        if (!DecodeRle(bits, bitsBytes, bpp, palette, img)) {
            Fail(error, "DIB run-length data truncated");
            return QImage();
        }
        return img;
    }
    const qsizetype stride = RowBytes(h.biWidth, bpp);
    // Damaged pixels may name entries that a short table does not have; they turn black, as in
    // DecodeRle.
    auto colour = [&](int index) { return index < palette.size() ? palette[index] : 0xFF000000u; };
    for (qsizetype row = 0; row < height; ++row) {
        const BYTE* src = bits + row * stride;
        const int y = h.biHeight > 0 ? int(height - 1 - row) : int(row);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const int w = h.biWidth;
        // One loop per depth: the common true-colour rows stay tight.
        switch (bpp) {
        // The leftmost pixel sits in the highest bit, and at 4 bits in the high half of the byte.
        case 1:
            for (int x = 0; x < w; ++x)
                out[x] = colour((src[x / 8] >> (7 - x % 8)) & 1);
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                out[x] = colour((src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                out[x] = colour(src[x]);
            break;
        case 16:
            for (int x = 0; x < w; ++x) {
                const DWORD px = ReadLE<WORD>(src + 2 * x);
                out[x] = qRgb(r.Value(px), g.Value(px), b.Value(px));
            }
            break;
        case 24:
            TrueColourRow(src, w, out);
            break;
        // Only 32 bits can arrive here, as other depths were refused above. The top byte is not
        // taken as alpha.
        default:
            for (int x = 0; x < w; ++x) {
                const DWORD px = ReadLE<DWORD>(src + 4 * x);
                out[x] = qRgb(r.Value(px), g.Value(px), b.Value(px));
            }
            break;
        }
    }
    return img;
}

// The bits are taken to start right after the header, masks and table, and all that remains of the
// block is passed on as bits.
QImage CDib::DecodePacked(const void* data, std::ptrdiff_t bytes, QString* error)
{
    if (!data || bytes < kInfoHeaderBytes) {
        Fail(error, "DIB header too short");
        return QImage();
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    const qsizetype head = HeaderBytes(h);
    if (h.biSize < kInfoHeaderBytes || head > bytes) {
        Fail(error, "DIB header has bad sizes");
        return QImage();
    }
    return Decode(data, head, static_cast<const BYTE*>(data) + head, bytes - head, error);
}

// Here the file header says where the bits start. A gap after the colour table is allowed, but an
// offset that points into the header or table is refused. One equal to the file size passes this
// test and then fails in Decode for lack of bits.
QImage CDib::DecodeFile(const QByteArray& file, QString* error)
{
    if (file.size() < kFileAndInfoBytes || file[0] != 'B' || file[1] != 'M') {
        Fail(error, "not a BMP file");
        return QImage();
    }
    const auto* p = reinterpret_cast<const BYTE*>(file.constData());
    const DWORD off = ReadLE<DWORD>(p + kFileBitsOffset);
    BITMAPINFOHEADER h;
    std::memcpy(&h, p + kFileHeaderBytes, sizeof h);
    if (off < kFileAndInfoBytes || qsizetype(off) > file.size() || kFileHeaderBytes + HeaderBytes(h) > qsizetype(off)) {
        Fail(error, "BMP file has a bad bits offset");
        return QImage();
    }
    return Decode(p + kFileHeaderBytes, qsizetype(off) - kFileHeaderBytes, p + off, file.size() - off, error);
}

namespace {

// The colour table used for a depth (empty above 8 bpp).
QVector<QRgb> StandardPalette(int bitCount)
{
    QVector<QRgb> pal;
    if (bitCount == 1) {
        pal << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    } else if (bitCount == 4) {
        pal << qRgb(0, 0, 0) << qRgb(128, 0, 0) << qRgb(0, 128, 0) << qRgb(128, 128, 0) << qRgb(0, 0, 128)
            << qRgb(128, 0, 128) << qRgb(0, 128, 128) << qRgb(192, 192, 192) << qRgb(128, 128, 128)
            << qRgb(255, 0, 0) << qRgb(0, 255, 0) << qRgb(255, 255, 0) << qRgb(0, 0, 255) << qRgb(255, 0, 255)
            << qRgb(0, 255, 255) << qRgb(255, 255, 255);
    } else if (bitCount == 8) {
        // The 16 VGA colours, a 6x6x6 colour cube and a ramp of 24 greys.
        pal = StandardPalette(4);
        // A cube colour has the index 16 + 36r + 6g + b, so pure red at r = 5 is 196. With the
        // greys from 232 on, the table comes to exactly 256.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal << qRgb(r * 51, g * 51, b * 51);
        for (int i = 0; i < 24; ++i) {
            const int v = 8 + i * 10;
            pal << qRgb(v, v, v);
        }
    }
    return pal;
}

} // namespace

// A null image or another depth, 16 bits included, gives an empty array.
QByteArray CDib::EncodePacked(const QImage& source, int bitCount)
{
    if (source.isNull() || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32))
        return QByteArray();
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const QVector<QRgb> pal = StandardPalette(bitCount);
    BITMAPINFOHEADER h;
    h.biWidth = img.width();
    h.biHeight = img.height();
    h.biBitCount = WORD(bitCount);
    // Matches the table written below and is 0 above 8 bits, so HeaderBytes finds the bits at the
    // right place when the result is read back.
    h.biClrUsed = DWORD(pal.size());
    const qsizetype stride = RowBytes(h.biWidth, bitCount);
    h.biSizeImage = DWORD(stride * img.height());
    // The zero fill is needed: pixels at 1 and 4 bits are joined in with OR, and row padding and
    // unused fourth bytes are never written.
    QByteArray out(kInfoHeaderBytes + pal.size() * kQuadBytes + h.biSizeImage, '\0');
    auto* p = reinterpret_cast<BYTE*>(out.data());
    std::memcpy(p, &h, kInfoHeaderBytes);
    for (int i = 0; i < pal.size(); ++i) {
        BYTE* q = p + kInfoHeaderBytes + kQuadBytes * i;
        q[0] = BYTE(qBlue(pal[i]));
        q[1] = BYTE(qGreen(pal[i]));
        q[2] = BYTE(qRed(pal[i]));
    }
    // Remembers the answer for each colour, so the palette is searched once per distinct colour
    // and not once per pixel.
    QHash<QRgb, int> nearest;
    auto index = [&](QRgb c) {
        // The top byte is made the same for all, so that equal colours share one entry.
        c |= 0xFF000000;
        auto it = nearest.find(c);
        if (it != nearest.end())
            return *it;
        int best = 0, bestDist = INT32_MAX;
        for (int i = 0; i < pal.size(); ++i) {
            const int dr = qRed(c) - qRed(pal[i]), dg = qGreen(c) - qGreen(pal[i]), db = qBlue(c) - qBlue(pal[i]);
            const int d = dr * dr + dg * dg + db * db;
            // On a tie the earlier entry wins: white takes index 15 and not 231, its twin in the
            // cube. At 1 bit a grey of 127 goes to black and 128 to white.
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        nearest.insert(c, best);
        return best;
    };
    BYTE* bits = p + kInfoHeaderBytes + pal.size() * kQuadBytes;
    for (int y = 0; y < img.height(); ++y) {
        // Lines are stored bottom-up to match the positive height in the header.
        BYTE* row = bits + stride * (img.height() - 1 - y);
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            switch (bitCount) {
            case 1: row[x / 8] |= BYTE(index(c) << (7 - x % 8)); break;
            case 4: row[x / 2] |= BYTE(index(c) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = BYTE(index(c)); break;
            case 24:
                row[3 * x] = BYTE(qBlue(c));
                row[3 * x + 1] = BYTE(qGreen(c));
                row[3 * x + 2] = BYTE(qRed(c));
                break;
            default:
                row[4 * x] = BYTE(qBlue(c));
                row[4 * x + 1] = BYTE(qGreen(c));
                row[4 * x + 2] = BYTE(qRed(c));
                break;
            }
        }
    }
    return out;
}

QByteArray CDib::EncodeFile(const QImage& image, int bitCount)
{
    const QByteArray packed = EncodePacked(image, bitCount);
    // Passed on empty, so that a failure does not come out as a file made of a header alone.
    if (packed.isEmpty())
        return packed;
    BITMAPINFOHEADER h;
    std::memcpy(&h, packed.constData(), kInfoHeaderBytes);
    BITMAPFILEHEADER f;
    // The header is read back from the packed data, so the offset follows what was really written:
    // 54 at 24 bits, and 14 + 1064 = 1078 at 8 bits.
    f.bfOffBits = DWORD(kFileHeaderBytes + HeaderBytes(h));
    f.bfSize = DWORD(kFileHeaderBytes + packed.size());
    QByteArray out(kFileHeaderBytes, '\0');
    std::memcpy(out.data(), &f, kFileHeaderBytes);
    return out + packed;
}
