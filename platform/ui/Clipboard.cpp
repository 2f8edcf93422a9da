/*
 * Offers the Win32 clipboard calls on top of Qt's clipboard, with QMimeData as the store and a
 * MIME type for each supported format. OpenClipboard begins a session; EmptyClipboard or the first
 * SetClipboardData creates the pending data, later sets add to it, and CloseClipboard hands it to
 * the system. Reads look at the pending data first, so a program sees what it has just set. The
 * Mime functions do the conversions and need no session, which lets them work on any QMimeData.
 */
#include "platform/ui/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <memory>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
const char* const kEmfMime = "application/x-orvane-emf";
// A DIB put by one of our programs comes back exactly as it was put.
const char* const kDibMime = "application/x-orvane-dib";

// A format number is kFirstRegistered plus the index here, so names are appended and not removed
// or reordered.
std::vector<CString>& RegisteredNames()
{
    static std::vector<CString> names;
    return names;
}

// A null pending means nothing was changed and closing leaves the system clipboard alone; an empty
// but non-null one means it is to be cleared.
struct ClipboardState {
    bool open = false;
    HWND owner = nullptr;
    std::unique_ptr<QMimeData> pending; // what was set since opening
};

ClipboardState& State()
{
    static ClipboardState s;
    return s;
}

QClipboard* System() { return QGuiApplication::clipboard(); }

std::unique_ptr<QMimeData> CopyOf(const QMimeData* src)
{
    // Qt owns the clipboard's own object and may replace it, so the contents are copied out.
    auto copy = std::make_unique<QMimeData>();
    if (src)
        for (const QString& f : src->formats())
            copy->setData(f, src->data(f));
    // A picture another program put there is held as an image, not as the
    // bytes of a format: it is kept as one.
    if (src && src->hasImage())
        copy->setImageData(src->imageData());
    return copy;
}

const QMimeData* Current()
{
    ClipboardState& s = State();
    if (s.pending)
        return s.pending.get();
    return System() ? System()->mimeData() : nullptr;
}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not land in a sign
// bit. The bytes 28 00 00 00 read as 40.
uint32_t U32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }

void PutU32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The image of a packed DIB; null when its header does not hold together.
QImage ImageOfDib(const BYTE* dib, size_t size)
{
    // The header fields read below reach up to byte 35, so anything shorter than the 40-byte
    // header is refused first.
    if (size < 40)
        return QImage();
    const uint32_t headerSize = U32(dib);
    if (headerSize < 40 || headerSize > size)
        return QImage();
    const uint16_t bitCount = U16(dib + 14);
    const uint32_t compression = U32(dib + 16);
    // A count of 0 stands for the full table of the bit depth: 8 bits give 256 colours.
    uint32_t colours = U32(dib + 32);
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    if (colours > 256)
        return QImage();
    // Where the pixels start in a BMP file: 14 + 40 + 4 * 256 = 1078 for a full 8-bit table, 14 +
    // 40 = 54 for 24 bits without one. The sum is 64-bit so that a huge header size cannot wrap
    // it.
    uint64_t offBits = 14ull + headerSize + 4ull * colours;
    if (compression == 3 && headerSize == 40)
        offBits += 12; // the three colour masks follow the short header
    // size does not count the 14-byte file header, so that is taken off before comparing.
    if (offBits - 14 > size)
        return QImage();
    // Puts the file header that a packed DIB lacks in front, 2 + 4 + 4 + 4 = 14 bytes, so that
    // Qt's BMP reader can decode it. A failed load leaves the image null, which MimeSetFormat
    // checks.
    QByteArray file("BM");
    PutU32(file, uint32_t(14 + size));
    PutU32(file, 0);
    PutU32(file, uint32_t(offBits));
    file.append(reinterpret_cast<const char*>(dib), qsizetype(size));
    QImage img;
    img.loadFromData(file, "BMP");
    return img;
}

std::vector<BYTE> DibOfImage(const QImage& image)
{
    QByteArray file;
    QBuffer buf(&file);
    buf.open(QIODevice::WriteOnly);
    if (!image.save(&buf, "BMP") || file.size() <= 14)
        return {};
    // A packed DIB is a BMP file without its first 14 bytes.
    return std::vector<BYTE>(file.begin() + 14, file.end());
}

// Built from the name rather than the number, because numbers depend on the order of registration
// in each run. Lower case matches the case-blind lookup in RegisterClipboardFormat. The index is
// not checked here, so callers test IsRegistered first.
QString MimeOfRegistered(UINT format)
{
    const size_t i = format - kFirstRegistered;
    const CString& name = RegisteredNames()[i];
    CString lower = name;
    lower.MakeLower();
    return QStringLiteral("application/x-orvane-clip.") + QString::fromLatin1(QUrl::toPercentEncoding(lower.ToQString()));
}

bool IsRegistered(UINT format)
{
    // The lower bound is tested first, as the unsigned subtraction would wrap for a smaller
    // format.
    return format >= kFirstRegistered && format - kFirstRegistered < RegisteredNames().size();
}

std::vector<BYTE> Bytes(const QByteArray& b) { return std::vector<BYTE>(b.begin(), b.end()); }

} // namespace

UINT RegisterClipboardFormat(const char* lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    auto& names = RegisteredNames();
    // A name already known, in whatever case, gets its old number back: "Abc" and "ABC" share one.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].CompareNoCase(lpszFormat) == 0)
            return kFirstRegistered + UINT(i);
    names.push_back(lpszFormat);
    return kFirstRegistered + UINT(names.size() - 1);
}

int GetClipboardFormatName(UINT format, char* lpszFormatName, int cchMaxCount)
{
    if (!IsRegistered(format) || !lpszFormatName || cchMaxCount <= 0)
        return 0;
    const CString& name = RegisteredNames()[format - kFirstRegistered];
    // Leaves room for the closing zero, then moves the cut back to the start of a character so
    // that a two-byte one is not split. The length returned leaves out the zero.
    int n = std::min(name.GetLength(), cchMaxCount - 1);
    n = name.CharStartAtOrBefore(n);
    std::memcpy(lpszFormatName, name.GetString(), size_t(n));
    lpszFormatName[n] = '\0';
    return n;
}

CString ClipboardFormatMimeType(UINT format)
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return "text/plain";
    case CF_DIB: return "image/bmp";
    case CF_ENHMETAFILE: return kEmfMime;
    default: return IsRegistered(format) ? CString::FromQString(MimeOfRegistered(format)) : CString();
    }
}

bool MimeHasFormat(const QMimeData* mime, UINT format)
{
    if (!mime)
        return false;
    switch (format) {
    case CF_TEXT:
    // Both text formats are made from the same text, so either is on offer once there is any.
    case CF_UNICODETEXT: return mime->hasText();
    case CF_DIB: return mime->hasFormat(kDibMime) || mime->hasImage();
    case CF_ENHMETAFILE: return mime->hasFormat(kEmfMime);
    default: return IsRegistered(format) && mime->hasFormat(MimeOfRegistered(format));
    }
}

bool MimeGetFormat(const QMimeData* mime, UINT format, std::vector<BYTE>& data)
{
    // Cleared up front, so a failed call does not leave old bytes with the caller.
    data.clear();
    if (!MimeHasFormat(mime, format))
        return false;
    switch (format) {
    case CF_TEXT: {
        const CString gbk = CString::FromQString(mime->text());
        data.assign(gbk.GetString(), gbk.GetString() + gbk.GetLength());
        data.push_back(0);
        return true;
    }
    case CF_UNICODETEXT: {
        const QString text = mime->text();
        // Low byte first: U+4E2D becomes 2D 4E. Two zero bytes close the text.
        for (QChar c : text) {
            data.push_back(BYTE(c.unicode() & 0xFF));
            data.push_back(BYTE(c.unicode() >> 8));
        }
        data.push_back(0);
        data.push_back(0);
        return true;
    }
    case CF_DIB:
        // The stored bytes come first, since a DIB rebuilt from the image may differ in header or
        // depth.
        if (mime->hasFormat(kDibMime)) {
            data = Bytes(mime->data(kDibMime));
            return true;
        }
        data = DibOfImage(qvariant_cast<QImage>(mime->imageData()));
        return !data.empty();
    case CF_ENHMETAFILE: data = Bytes(mime->data(kEmfMime)); return true;
    default: data = Bytes(mime->data(MimeOfRegistered(format))); return true;
    }
}

bool MimeSetFormat(QMimeData* mime, UINT format, const void* data, size_t size)
{
    if (!mime || (!data && size))
        return false;
    const auto* bytes = static_cast<const char*>(data);
    switch (format) {
    case CF_TEXT: {
        // The text ends at its first zero byte.
        const size_t len = bytes ? strnlen(bytes, size) : 0;
        mime->setText(CString(bytes, int(len)).ToQString());
        return true;
    }
    case CF_UNICODETEXT: {
        std::u16string text;
        // Takes whole pairs, so an odd last byte is ignored: 5 bytes give at most two units. The
        // BYTE casts keep a negative char from filling the upper bits.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const char16_t c = char16_t(BYTE(bytes[i]) | BYTE(bytes[i + 1]) << 8);
            if (c == 0)
                break;
            text.push_back(c);
        }
        mime->setText(QString::fromStdU16String(text));
        return true;
    }
    case CF_DIB: {
        // Decoded before anything is stored, so a bad DIB leaves mime as it was. The image serves
        // other programs, the raw bytes an exact return.
        const QImage image = ImageOfDib(static_cast<const BYTE*>(data), size);
        if (image.isNull())
            return false;
        mime->setImageData(image);
        mime->setData(kDibMime, QByteArray(bytes, qsizetype(size)));
        return true;
    }
    case CF_ENHMETAFILE: mime->setData(kEmfMime, QByteArray(bytes, qsizetype(size))); return true;
    default:
        if (!IsRegistered(format))
            return false;
        mime->setData(MimeOfRegistered(format), QByteArray(bytes, qsizetype(size)));
        return true;
    }
}

BOOL OpenClipboard(HWND hWndNewOwner)
{
    ClipboardState& s = State();
    // Opening again with the same owner succeeds and keeps the pending data; another owner is
    // refused until CloseClipboard.
    if (s.open)
        return s.owner == hWndNewOwner;
    if (!System())
        return FALSE;
    s.open = true;
    s.owner = hWndNewOwner;
    s.pending.reset();
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    if (!s.open)
        return FALSE;
    // setMimeData takes ownership, hence release.
    if (s.pending)
        System()->setMimeData(s.pending.release());
    s.open = false;
    s.owner = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    if (!s.open)
        return FALSE;
    // The system clipboard keeps its contents until CloseClipboard.
    s.pending = std::make_unique<QMimeData>();
    return TRUE;
}

BOOL SetClipboardData(UINT format, const void* data, size_t size)
{
    ClipboardState& s = State();
    if (!s.open)
        return FALSE;
    // Without EmptyClipboard first, the new data joins a copy of the system's contents; after it,
    // pending exists and starts blank.
    if (!s.pending)
        s.pending = CopyOf(System()->mimeData()); // adds to what is there
    return MimeSetFormat(s.pending.get(), format, data, size);
}

BOOL IsClipboardFormatAvailable(UINT format) { return MimeHasFormat(Current(), format); }

BOOL GetClipboardData(UINT format, std::vector<BYTE>& data) { return MimeGetFormat(Current(), format, data); }

// The caller owns this copy, and later clipboard changes do not touch it.
std::unique_ptr<QMimeData> ClipboardSnapshot() { return CopyOf(Current()); }
