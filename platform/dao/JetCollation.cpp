#include "platform/dao/JetCollation.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <vector>

namespace jet {
namespace {

constexpr unsigned kEuroCode = 0x80; // code page 936's one single byte above ASCII

// The codes of one lead byte (the euro's single byte for 0x80), in order.
std::vector<uint16_t> CodesOfLead(unsigned lead)
{
    if (lead == kEuroCode)
        return {uint16_t(kEuroCode << 8)};
    std::vector<uint16_t> codes;
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
        if (trail != 0x7F)
            codes.push_back(uint16_t(lead << 8 | trail));
    return codes;
}

int ByteCount(uint16_t code) { return (code & 0xFF) ? 2 : 1; }

// Enters the character of each of `codes` that GBK defines: decoded with as
// few iconv calls as the undefined codes among them allow.
void AddCodes(iconv_t cd, const std::vector<uint16_t>& codes, std::vector<uint16_t>& table)
{
    std::vector<char> bytes;
    for (uint16_t code : codes) {
        bytes.push_back(char(code >> 8));
        if (ByteCount(code) == 2)
            bytes.push_back(char(code & 0xFF));
    }
    size_t at = 0;
    for (size_t k = 0; k < codes.size();) {
        char16_t out[256];
        char* in = bytes.data() + at;
        char* pout = reinterpret_cast<char*>(out);
        size_t inLeft = bytes.size() - at, outLeft = sizeof out;
        const size_t result = iconv(cd, &in, &inLeft, &pout, &outLeft);
        const int error = errno;
        // GBK decodes one character per code: the n-th character is the n-th code's.
        for (size_t i = 0; i < (sizeof out - outLeft) / sizeof(char16_t); ++i, ++k) {
            at += size_t(ByteCount(codes[k]));
            if (out[i] >= 0x80 && !table[out[i]]) // several codes of one character: the first
                table[out[i]] = codes[k];
        }
        if (result != size_t(-1))
            break;
        if (error == EILSEQ) { // an undefined code
            at += size_t(ByteCount(codes[k]));
            ++k;
        } else if (error != E2BIG) {
            break;
        }
    }
}

// GBK code of every BMP code point (0 = not representable), built once with
// iconv: each GBK code decoded (fewer than half as many as the BMP's points,
// and in runs) gives the same table as encoding every point.
const std::vector<uint16_t>& GbkTable()
{
    static std::vector<uint16_t> table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.assign(0x10000, 0);
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == iconv_t(-1))
            return;
        for (unsigned lead = kEuroCode; lead <= 0xFE; ++lead)
            AddCodes(cd, CodesOfLead(lead), table);
        iconv_close(cd);
    });
    return table;
}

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
        const uint16_t g = GbkTable()[cp];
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

namespace {

// How many bytes of the text are ASCII before its first other byte; looked
// for eight bytes at a time, the last eight of a longer text in one look.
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

// The rest of a text that is not all ASCII, character by character.
[[gnu::noinline]] void AppendGbkOf(const unsigned char* p, const unsigned char* end, std::string& out)
{
    const auto& table = GbkTable();
    while (p < end) {
        if (*p < 0x80) {
            const auto run = p;
            while (p < end && *p < 0x80)
                ++p;
            out.append(reinterpret_cast<const char*>(run), size_t(p - run));
            continue;
        }
        const uint32_t cp = DecodeUtf8(p, end);
        const uint16_t g = cp < 0x10000 && !table.empty() ? table[cp] : 0;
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

void Utf8ToGbk(const char* utf8, size_t len, std::string& out)
{
    // Pure ASCII (most stored text) is the same bytes in GBK.
    const auto p = reinterpret_cast<const unsigned char*>(utf8);
    const size_t ascii = AsciiPrefix(p, len);
    out.clear(); // then appended: a plain copy into the buffer held
    out.append(utf8, ascii);
    if (ascii == len)
        return;
    out.reserve(len);
    AppendGbkOf(p + ascii, p + len, out);
}

std::string Utf8ToGbk(const char* utf8, size_t len)
{
    std::string out;
    Utf8ToGbk(utf8, len, out);
    return out;
}

int RegisterCollation(sqlite3* db)
{
    // The GBK table is built by the first text that needs it, not here: opening
    // a database to show no text (the runtime's start) has no use for it.
    return sqlite3_create_collation(db, kTextCollation, SQLITE_UTF8, nullptr, &Collate);
}

} // namespace jet
