/*
 * Checks conversion between GBK and UTF-8, UTF-16 and QString. Text that GBK can hold must come
 * back unchanged, while bad or unmappable input turns into question marks and raises the lossy
 * flag. Where the flag is checked, it is first set to the opposite of the expected value, so a
 * conversion that never writes it fails.
 */
#include "platform/core/String.h"
#include "platform/core/TextCodec.h"

#include <QString>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct RoundTrip {
    const char* gbk;
    const char* utf8;
};

// Bytes chosen where GBK differs from its neighbours: the euro at 0x80, the
// middle dot and dash that GB18030 maps elsewhere, a trail byte equal to '['.
const RoundTrip kRoundTrips[] = {
    {"", ""},
    {"abc [\\]", "abc [\\]"},
    {"\xD6\xD0\xCE\xC4", "中文"},
    {"\x81\x5B", "乕"},
    {"\x80", "€"},
    {"\xA1\xA4\xA1\xAA", "·—"},
};

TEST(TextCodec, GbkRoundTripsThroughUtf8Utf16AndQString)
{
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.utf8);
        const CString s(c.gbk);
        bool lossy = true;
        EXPECT_EQ(s.ToUtf8(&lossy), QString::fromUtf8(c.utf8).toStdString());
        EXPECT_FALSE(lossy);
        lossy = true;
        EXPECT_EQ(CString::FromUtf8(c.utf8, &lossy), s);
        EXPECT_FALSE(lossy);
        lossy = true;
        EXPECT_EQ(CString::FromUtf16(s.ToUtf16(), &lossy), s);
        EXPECT_FALSE(lossy);
        EXPECT_EQ(CString::FromQString(s.ToQString()), s);
        EXPECT_EQ(s.ToQString(), QString::fromUtf8(c.utf8));
    }
}

TEST(TextCodec, EmbeddedZeroBytesAreKept)
{
    // The explicit lengths keep the text after the zero byte. The character takes two bytes in GBK
    // and three in UTF-8, hence 4 and 5.
    const CString s(std::string("a\0\xD6\xD0", 4));
    EXPECT_EQ(s.ToUtf8(), std::string("a\0中", 5));
    EXPECT_EQ(CString::FromUtf8(std::string_view("a\0中", 5)).GetLength(), 4);
}

// The input is UTF-8 in one test and GBK in the other; the expected text is in the target
// encoding.
struct Lossy {
    const char* what;
    std::string input;
    std::string expected;
};

TEST(TextCodec, UnmappableOrBadUtf8BecomesOneQuestionMarkEach)
{
    // A well-formed character that GBK lacks gives one question mark for all its bytes, but
    // malformed input gives one per byte: the encoded surrogate ED A0 80 becomes three.
    const Lossy cases[] = {
        {"emoji outside GBK", "a😀b", "a?b"},
        {"Korean outside GBK", "한", "?"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"cut-off sequence at the end", "a\xE4\xB8", "a??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"good text after a bad byte", "\xFF中", "?\xD6\xD0"},
    };
    for (const Lossy& c : cases) {
        SCOPED_TRACE(c.what);
        bool lossy = false;
        EXPECT_EQ(CString::FromUtf8(c.input, &lossy), CString(c.expected));
        EXPECT_TRUE(lossy);
    }
}

TEST(TextCodec, BadGbkBytesBecomeQuestionMarksWithoutEatingAscii)
{
    // AA A1 has the shape of a pair, so both bytes are replaced together. 0x30 and the quote
    // cannot be trail bytes, so only the lead byte before them is replaced.
    const Lossy cases[] = {
        {"user-defined area pair", "a\xAA\xA1z", "a?z"},
        {"GB18030-only four-byte sequence", "\x81\x30\x81\x30", "?0?0"},
        {"byte 0xFF", "\xFF" "a", "?a"},
        {"lead byte before a quote", "\xB1'x", "?'x"},
        {"lone lead byte at the end", "ab\xD6", "ab?"},
    };
    for (const Lossy& c : cases) {
        SCOPED_TRACE(c.what);
        bool lossy = false;
        EXPECT_EQ(CString(c.input).ToUtf8(&lossy), c.expected);
        EXPECT_TRUE(lossy);
        lossy = false;
        EXPECT_EQ(CString(c.input).ToQString(&lossy), QString::fromUtf8(c.expected));
        EXPECT_TRUE(lossy);
    }
}

TEST(TextCodec, LoneSurrogatesInUtf16AreLossy)
{
    bool lossy = false;
    const std::u16string bad = {u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(CString::FromUtf16(bad, &lossy), CString("a?b?"));
    EXPECT_TRUE(lossy);
    lossy = false;
    // A proper surrogate pair is one character, so its two units give a single question mark.
    EXPECT_EQ(CString::FromUtf16(u"x\U0001F600y", &lossy), CString("x?y"));
    EXPECT_TRUE(lossy);
}

TEST(TextCodec, ThreadsConvertIndependently)
{
    std::string results[4];
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed, and the results are read
    // after the joins. Conversion state shared between threads could garble the repeated calls.
    for (auto& r : results)
        threads.emplace_back([&r] {
            for (int i = 0; i < 200; ++i)
                r = CString("\xD6\xD0\xCE\xC4").ToUtf8() + TextCodec::Utf8ToGbk("表");
        });
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, "中文\xB1\xED");
}

} // namespace
