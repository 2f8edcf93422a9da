// The collation's GBK table against the text codec's own conversion, which
// encodes through iconv character by character.
#include "platform/core/TextCodec.h"
#include "platform/dao/JetCollation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8Of(uint32_t cp)
{
    std::string s;
    if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
    } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
    }
    s += char(0x80 | (cp & 0x3F));
    return s;
}

TEST(JetCollation, EveryBmpCharacterConvertsAsTheCodecConvertsIt)
{
    int mismatches = 0;
    for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string utf8 = Utf8Of(cp);
        const std::string expected = TextCodec::Utf8ToGbk(utf8);
        if (jet::Utf8ToGbk(utf8.data(), utf8.size()) != expected && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << cp;
    }
    EXPECT_EQ(mismatches, 0);
}

// Texts of every length up to 40 bytes, all ASCII or with one other
// character at any place (short texts are looked at a word at a time), read
// into a buffer that held another text.
TEST(JetCollation, TextsOfEveryLengthConvertWhereverTheirOtherCharacterStands)
{
    std::string out = "an earlier value, longer than any text below";
    for (size_t length = 0; length <= 40; ++length) {
        const std::string ascii(length, 'a');
        jet::Utf8ToGbk(ascii.data(), ascii.size(), out);
        ASSERT_EQ(out, ascii) << length << " ASCII bytes";
        for (const char* other : {"\xC3\xA9" /* é */, "\xE4\xB8\xAD" /* 中 */}) {
            for (size_t at = 0; at <= length; ++at) {
                const std::string utf8 = ascii.substr(0, at) + other + ascii.substr(at);
                jet::Utf8ToGbk(utf8.data(), utf8.size(), out);
                ASSERT_EQ(out, TextCodec::Utf8ToGbk(utf8)) << length << " ASCII bytes, the other character at " << at;
            }
        }
    }
}

} // namespace
