// Writes the collation's GBK table at build time: the GBK code of every BMP
// code point (0 = not representable), as the system's iconv decodes GBK.
// Made here rather than when a program starts: decoding every code through
// iconv and filling the table cost a started program about a millisecond.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <vector>

namespace {

constexpr unsigned kEuroCode = 0x80; // code page 936's one single byte above ASCII
constexpr int kPerLine = 16;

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == iconv_t(-1)) {
        std::perror("iconv_open GBK");
        return 1;
    }
    std::vector<uint16_t> table(0x10000, 0);
    for (unsigned lead = kEuroCode; lead <= 0xFE; ++lead)
        AddCodes(cd, CodesOfLead(lead), table);
    iconv_close(cd);
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by GbkTableMaker at build time; not edited.\n");
    for (size_t i = 0; i < table.size(); ++i)
        std::fprintf(out, "0x%04X,%s", table[i], (i + 1) % kPerLine ? "" : "\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
