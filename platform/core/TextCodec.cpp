#include "platform/core/TextCodec.h"

#include "platform/core/String.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// glibc's GBK is the code page 936 table (also under the names CP936 and
// WINDOWS-936): the euro at 0x80 and no user-defined areas. GB18030 would
// accept four-byte sequences and encode characters outside GBK, so it is not used.
constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

enum Direction { GbkUtf8, Utf8Gbk, GbkUtf16, Utf16Gbk, DirectionCount };

// Descriptors are opened once per thread (iconv_t is not shareable between
// threads while converting) and closed when the thread ends.
class Descriptors {
public:
    ~Descriptors()
    {
        for (iconv_t cd : m_cd)
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }
    iconv_t Get(Direction d)
    {
        static constexpr const char* kTo[] = {kUtf8, kGbk, kUtf16, kGbk};
        static constexpr const char* kFrom[] = {kGbk, kUtf8, kGbk, kUtf16};
        if (m_cd[d] == iconv_t(-1))
            m_cd[d] = iconv_open(kTo[d], kFrom[d]);
        return m_cd[d];
    }

private:
    iconv_t m_cd[DirectionCount] = {iconv_t(-1), iconv_t(-1), iconv_t(-1), iconv_t(-1)};
};

iconv_t Descriptor(Direction d)
{
    thread_local Descriptors cache;
    return cache.Get(d);
}

bool IsGbkTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// How many bytes of bad input one '?' stands for. A well-formed pair that has no
// mapping is one character; a stray lead byte is one byte, so the ASCII byte
// after it (a quote, a bracket) is kept.
size_t GbkBadLength(const unsigned char* p, size_t left)
{
    if (left >= 2 && IsDBCSLeadByte(p[0]) && IsGbkTrail(p[1]))
        return 2;
    return 1;
}

// The length of the well-formed UTF-8 character at p, or 1 for a bad byte.
size_t Utf8BadLength(const unsigned char* p, size_t left)
{
    size_t n;
    uint32_t min;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 1;
    }
    if (left < n)
        return 1;
    uint32_t cp = p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 1;
    return n;
}

// UTF-16 in native byte order: a surrogate pair is one character.
size_t Utf16BadLength(const unsigned char* p, size_t left)
{
    if (left < 2)
        return left;
    char16_t u0;
    std::memcpy(&u0, p, 2);
    if (u0 >= 0xD800 && u0 <= 0xDBFF && left >= 4) {
        char16_t u1;
        std::memcpy(&u1, p + 2, 2);
        if (u1 >= 0xDC00 && u1 <= 0xDFFF)
            return 4;
    }
    return 2;
}

using BadLength = size_t (*)(const unsigned char*, size_t);

// Runs one conversion; every bad or unmappable input character becomes
// `replacement` (the output encoding's '?').
std::string Convert(Direction d, const void* data, size_t size, BadLength badLength,
                    std::string_view replacement, bool* lossy)
{
    if (lossy)
        *lossy = false;
    std::string out;
    if (size == 0)
        return out;
    iconv_t cd = Descriptor(d);
    if (cd == iconv_t(-1)) {
        // No converter on this machine: report everything as lost rather than guess.
        if (lossy)
            *lossy = true;
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(static_cast<const char*>(data));
    size_t inLeft = size;
    out.resize(size * 2 + 16);
    size_t used = 0;
    while (inLeft > 0) {
        char* o = out.data() + used;
        size_t oLeft = out.size() - used;
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        used = out.size() - oLeft;
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ (bad or unmappable) or EINVAL (cut short at the end).
        if (out.size() - used < replacement.size())
            out.resize(out.size() * 2 + replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
        const size_t skip = badLength(reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (lossy)
            *lossy = true;
    }
    out.resize(used);
    return out;
}

std::u16string ToU16(const std::string& bytes)
{
    std::u16string s(bytes.size() / 2, u'\0');
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

// ASCII reads the same in GBK and in UTF-8: such a text needs no converter.
bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const std::string_view kQuestion8 = "?";
const std::string_view kQuestion16 = std::endian::native == std::endian::little ? std::string_view("?\0", 2)
                                                                                 : std::string_view("\0?", 2);

} // namespace

namespace TextCodec {

std::string GbkToUtf8(std::string_view gbk, bool* lossy)
{
    if (IsAscii(gbk)) {
        if (lossy)
            *lossy = false;
        return std::string(gbk);
    }
    return Convert(GbkUtf8, gbk.data(), gbk.size(), GbkBadLength, kQuestion8, lossy);
}

void AppendGbkAsUtf8(std::string_view gbk, std::string& out)
{
    if (IsAscii(gbk))
        out.append(gbk);
    else
        out += Convert(GbkUtf8, gbk.data(), gbk.size(), GbkBadLength, kQuestion8, nullptr);
}

std::string Utf8ToGbk(std::string_view utf8, bool* lossy)
{
    if (IsAscii(utf8)) {
        if (lossy)
            *lossy = false;
        return std::string(utf8);
    }
    return Convert(Utf8Gbk, utf8.data(), utf8.size(), Utf8BadLength, kQuestion8, lossy);
}

std::u16string GbkToUtf16(std::string_view gbk, bool* lossy)
{
    return ToU16(Convert(GbkUtf16, gbk.data(), gbk.size(), GbkBadLength, kQuestion16, lossy));
}

std::string Utf16ToGbk(std::u16string_view utf16, bool* lossy)
{
    return Convert(Utf16Gbk, utf16.data(), utf16.size() * 2, Utf16BadLength, kQuestion8, lossy);
}

bool EndsInLoneLead(std::string_view gbk)
{
    const char* p = gbk.data();
    const char* end = p + gbk.size();
    const char* last = nullptr;
    for (; p < end; p += GbkCharLength(p, end))
        last = p;
    return last && last + 1 == end && IsDBCSLeadByte(BYTE(*last));
}

bool IsWholeGbk(std::string_view gbk)
{
    if (IsAscii(gbk)) // as most names are
        return true;
    bool lossy = false;
    GbkToUtf8(gbk, &lossy);
    return !lossy;
}

} // namespace TextCodec

CString CString::FromUtf8(std::string_view utf8, bool* lossy)
{
    return CString(TextCodec::Utf8ToGbk(utf8, lossy));
}

std::string CString::ToUtf8(bool* lossy) const
{
    return TextCodec::GbkToUtf8(m_s, lossy);
}

CString CString::FromUtf16(std::u16string_view utf16, bool* lossy)
{
    return CString(TextCodec::Utf16ToGbk(utf16, lossy));
}

std::u16string CString::ToUtf16(bool* lossy) const
{
    return TextCodec::GbkToUtf16(m_s, lossy);
}

CString CString::FromQString(const QString& s, bool* lossy)
{
    return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())), lossy);
}

QString CString::ToQString(bool* lossy) const
{
    const std::u16string u = ToUtf16(lossy);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}
