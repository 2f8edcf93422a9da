/*
 * Checks that LOGFONTA and ENUMLOGFONTEXA values turn into fixed-size byte records and back, and
 * that GB2312 face names are cut without splitting a character. SampleFont supplies a font with
 * mostly different field values, so a swapped or shifted field shows in the byte comparison. The
 * layout tests store a font, compare the raw bytes, then load the record again. The other tests
 * hand the loader fields without a terminator and the name setter names that are too long.
 */
#include "platform/core/LogFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

const char kSongTi[] = "\xCB\xCE\xCC\xE5"; // 宋体

LOGFONTA SampleFont()
{
    LOGFONTA lf;
    lf.lfHeight = -12;
    // Four different bytes: the stored order 04 03 02 01 shows that the low byte goes first.
    lf.lfWidth = 0x01020304;
    lf.lfEscapement = 900;
    lf.lfOrientation = 2700;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 2;
    lf.lfStrikeOut = 3;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = 5;
    lf.lfClipPrecision = 6;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    SetLogFontFaceName(lf, kSongTi);
    return lf;
}

TEST(LogFontCodec, StoredLayout)
{
    BYTE out[kLogFontBytes];
    // A filler that is not zero, so bytes the store fails to write, such as those after the face
    // name, differ from the expected zeros.
    std::memset(out, 0xEE, sizeof out);
    StoreLogFont(SampleFont(), out);
    const BYTE head[] = {
        0xF4, 0xFF, 0xFF, 0xFF, // height -12
        0x04, 0x03, 0x02, 0x01, // width
        0x84, 0x03, 0x00, 0x00, // escapement 900
        0x8C, 0x0A, 0x00, 0x00, // orientation 2700
        0xBC, 0x02, 0x00, 0x00, // weight 700
        1, 2, 3, 134, 5, 6, 2, 0x12,
        0xCB, 0xCE, 0xCC, 0xE5,
    };
    // The rest of the face name is zero. Built whole rather than grown: GCC 12
    // at -O3 misreads the grown vector's move as out of bounds.
    std::vector<BYTE> expected(kLogFontBytes, 0);
    // Five 4-byte numbers, eight single bytes and four name bytes make 32 of the 60 bytes; the
    // other 28 stay zero.
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(std::vector<BYTE>(out, out + kLogFontBytes), expected);

    const LOGFONTA back = LoadLogFont(out);
    BYTE again[kLogFontBytes];
    StoreLogFont(back, again);
    EXPECT_EQ(0, std::memcmp(out, again, sizeof out));
    EXPECT_EQ(back.lfHeight, -12);
    EXPECT_STREQ(back.lfFaceName, kSongTi);
}

TEST(LogFontCodec, DamagedNameStaysInsideItsField)
{
    BYTE in[kEnumLogFontExBytes];
    std::memset(in, 'A', sizeof in); // no terminator anywhere
    const ENUMLOGFONTEXA elf = LoadEnumLogFontEx(in);
    // The loader has to end each name itself: 32 bytes of 'A' leave 31 characters, and the 64-byte
    // full name leaves 63.
    EXPECT_EQ(std::strlen(elf.elfLogFont.lfFaceName), size_t(LF_FACESIZE - 1));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(elf.elfFullName)), size_t(LF_FULLFACESIZE - 1));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(elf.elfStyle)), size_t(LF_FACESIZE - 1));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(elf.elfScript)), size_t(LF_FACESIZE - 1));
}

TEST(LogFontCodec, EnumRecordLayout)
{
    ENUMLOGFONTEXA elf;
    elf.elfLogFont = SampleFont();
    std::memcpy(elf.elfFullName, "Full", 4);
    std::memcpy(elf.elfStyle, "Bold", 4);
    std::memcpy(elf.elfScript, "CHINESE_GB2312", 14);
    BYTE out[kEnumLogFontExBytes];
    StoreEnumLogFontEx(elf, out);
    BYTE font[kLogFontBytes];
    StoreLogFont(elf.elfLogFont, font);
    EXPECT_EQ(0, std::memcmp(out, font, kLogFontBytes));
    // The offsets add up from the field sizes: 60 for the font, 60 + 64 = 124 for the style, 124 +
    // 32 = 156 for the script. Each compared length takes in the terminator.
    EXPECT_EQ(0, std::memcmp(out + 60, "Full", 5));
    EXPECT_EQ(0, std::memcmp(out + 124, "Bold", 5));
    EXPECT_EQ(0, std::memcmp(out + 156, "CHINESE_GB2312", 15));
    const ENUMLOGFONTEXA back = LoadEnumLogFontEx(out);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.elfScript), "CHINESE_GB2312");
    EXPECT_STREQ(back.elfLogFont.lfFaceName, kSongTi);
}

TEST(LogFontFaceName, CutAtACharacterBoundary)
{
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "\xD6\xD0"; // 中, 32 bytes: one character too many
    // kept is the expected length in bytes, at most 31. Sixteen double-byte characters stop at 30,
    // because byte 31 would be half a character; with "a" in front, 1 + 15 * 2 = 31 fits exactly.
    struct Case {
        std::string name;
        size_t kept;
    } cases[] = {
        {"Arial", 5},
        {sixteen, 30},
        {"a" + sixteen, 31},
        {std::string(40, 'x'), 31},
    };
    for (const Case& c : cases) {
        LOGFONTA lf;
        // With no zero in the field beforehand, strlen is right only if the setter writes the
        // terminator.
        std::memset(lf.lfFaceName, 'Z', LF_FACESIZE);
        SetLogFontFaceName(lf, c.name.c_str());
        EXPECT_EQ(std::strlen(lf.lfFaceName), c.kept) << c.name;
        EXPECT_EQ(0, std::memcmp(lf.lfFaceName, c.name.data(), c.kept));
    }
}

} // namespace
