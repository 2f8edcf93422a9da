// The collation's GBK table against the text codec's own conversion, which
// encodes through iconv character by character.
#include "platform/core/TextCodec.h"
#include "platform/dao/JetCollation.h"

#include <gtest/gtest.h>

#include <cstring>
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

// A text the copy lets across as it is must be the one reading it into GBK
// and writing that back stores, at the GBK length the field's size meets.
TEST(JetCollation, ExactGbkLengthIsWhereTheRoundTripKeepsTheText)
{
    int mismatches = 0;
    for (uint32_t cp = 0x80; cp < 0x10000; ++cp) {
        const std::string utf8 = "a" + Utf8Of(cp);
        const std::string gbk = TextCodec::Utf8ToGbk(utf8);
        const bool kept = TextCodec::GbkToUtf8(gbk) == utf8;
        const long length = jet::ExactGbkLength(utf8.data(), utf8.size());
        if ((kept ? length != long(gbk.size()) : length != -1) && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << cp << ": " << std::dec << length << " for " << gbk.size();
    }
    EXPECT_EQ(mismatches, 0);

    const struct { const char* utf8; long length; } cases[] = {
        {"", 0},
        {"abcdefghijklmnopq", 17},
        {"\xE4\xB8\xAD\xE6\x96\x87 and more ASCII", 19}, // 中文 first
        {"\xE2\x82\xAC" "5", 2},                             // the euro, one byte
        {"x\xF0\x9F\x98\x80y", -1},                          // beyond the BMP
        {"\xED\x95\x9C", -1},                                // a Hangul syllable
        {"a\xC3", -1},                                       // cut short
        {"\xC3(", -1},                                       // no continuation
        {"\xC0\xAF", -1},                                    // '/' not in its shortest form
        {"\xE0\x80\xAF", -1},
        {"\xED\xA0\x80", -1},                                // a surrogate
        {"\x80", -1},                                        // a lone continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet::ExactGbkLength(c.utf8, std::strlen(c.utf8)), c.length) << c.utf8;
}

} // namespace
