#include "platform/dao/JetCollation.h"

#include <sqlite3.h>

#include <cstring>

namespace jet {
namespace {

// GBK code of every BMP code point (0 = not representable), made at build
// time from the system's GBK decoder.
constexpr uint16_t kGbkOfBmp[0x10000] = {
#include "GbkTable.inc"
};

int Collate(void*, int lenA, const void* a, int lenB, const void* b)
{
    return CompareText(static_cast<const char*>(a), size_t(lenA), static_cast<const char*>(b), size_t(lenB));
}

} // namespace

uint32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || end - p < extra)
        return c;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

uint32_t CollationKey(uint32_t cp)
{
    // One key per character; single bytes are shifted into the high byte so a
    // character compares as its GBK bytes would.
    if (cp < 0x80) {
        if (cp >= 'A' && cp <= 'Z')
            cp += 'a' - 'A';
        return cp << 8;
    }
    if (cp < 0x10000) {
        const uint16_t g = kGbkOfBmp[cp];
        if (g)
            return g;
    }
    return 0x10000 + cp;
}

int CompareText(const char* a, size_t lenA, const char* b, size_t lenB)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + lenA;
    const auto eb = pb + lenB;
    while (pa < ea && pb < eb) {
        // Fast path for ASCII on both sides.
        if (*pa < 0x80 && *pb < 0x80) {
            unsigned ca = *pa++, cb = *pb++;
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        const uint32_t ka = CollationKey(DecodeUtf8(pa, ea));
        const uint32_t kb = CollationKey(DecodeUtf8(pb, eb));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

// Looked for eight bytes at a time, the last eight of a longer text in one look.
size_t AsciiPrefix(const unsigned char* p, size_t len)
{
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t word;
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        std::memcpy(&word, p + i, 8);
        if (word & kHigh)
            break;
    }
    if (i + 8 > len && len >= 8) {
        std::memcpy(&word, p + len - 8, 8);
        if (!(word & kHigh))
            return len;
    }
    while (i < len && p[i] < 0x80)
        ++i;
    return i;
}

namespace {

// The rest of a text that is not all ASCII, character by character.
void AppendGbkOf(const unsigned char* p, const unsigned char* end, std::string& out)
{
    while (p < end) {
        if (*p < 0x80) {
            const auto run = p;
            while (p < end && *p < 0x80)
                ++p;
            out.append(reinterpret_cast<const char*>(run), size_t(p - run));
            continue;
        }
        const uint32_t cp = DecodeUtf8(p, end);
        const uint16_t g = cp < 0x10000 ? kGbkOfBmp[cp] : 0;
        if (!g) {
            out += '?';
        } else if (g & 0xFF) {
            out += char(g >> 8);
            out += char(g & 0xFF);
        } else {
            out += char(g >> 8);
        }
    }
}

} // namespace

void AppendGbkOfText(const char* utf8, size_t len, std::string& out)
{
    const auto p = reinterpret_cast<const unsigned char*>(utf8);
    const size_t ascii = AsciiPrefix(p, len);
    out.append(utf8, ascii);
    if (ascii == len)
        return;
    out.reserve(out.size() + (len - ascii));
    AppendGbkOf(p + ascii, p + len, out);
}

long ExactGbkLength(const char* utf8, size_t len)
{
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    const auto* end = p + len;
    long length = long(AsciiPrefix(p, len));
    p += length;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            ++length;
            continue;
        }
        const auto* start = p;
        const uint32_t cp = DecodeUtf8(p, end);
        // Only a character's shortest form reads back as the same bytes; the
        // table holds what the decoder gives back, so a code it has is exact.
        const ptrdiff_t used = p - start;
        if (cp < 0x80 || cp >= 0x10000 || used != (cp < 0x800 ? 2 : 3))
            return -1;
        const uint16_t g = kGbkOfBmp[cp];
        if (!g)
            return -1;
        length += (g & 0xFF) ? 2 : 1;
    }
    return length;
}

std::string Utf8ToGbk(const char* utf8, size_t len)
{
    std::string out;
    Utf8ToGbk(utf8, len, out);
    return out;
}

int RegisterCollation(sqlite3* db)
{
    return sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, &Collate);
}

} // namespace jet
