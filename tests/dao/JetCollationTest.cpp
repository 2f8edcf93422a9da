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

} // namespace
