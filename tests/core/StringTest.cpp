/*
 * Exercises CString as a byte string that holds GBK text. Indexes and lengths count bytes, yet
 * searches, edits and cuts must treat a double-byte character as one unit, even where its trail
 * byte looks like ASCII. The formatting tests fix the expected text of each conversion, including
 * three-digit exponents, and ScientificText is held to the same output as FormatString. Comparison
 * is by unsigned bytes, with case folding limited to ASCII letters.
 */
#include "platform/core/String.h"

#include "tests/core/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <limits>
#include <map>
#include <utility>

namespace {

// 乕 is 0x81 0x5B: its trail byte is '['.
const char kTrailBracket[] = "\x81\x5B";

TEST(CStringGbk, ALineBreakIsFoundWhereverItStands)
{
    // A lead byte before a line break is a character of its own.
    const CString s = CString("\x81\n") + kTrailBracket + "\n\t";
    // The string holds a lone lead byte at 0, a line break at 1, the double-byte character at 2
    // and 3, a line break at 4 and a tab at 5. Start 3 is a trail byte and must not match '['. A
    // start past the end finds nothing, and a negative one counts as 0.
    const struct {
        char ch;
        int start, found;
    } cases[] = {{'\n', 0, 1}, {'\n', 1, 1}, {'\n', 2, 4}, {'\n', 3, 4}, {'\n', 5, -1}, {'\n', 9, -1},
                 {'\n', -3, 1}, {'\t', 0, 5},  {'[', 0, -1},  {'[', 3, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(s.Find(c.ch, c.start), c.found) << int(c.ch) << " from " << c.start;
}

TEST(CStringGbk, TrailBytesAreNeverCharacters)
{
    CString s = CString("a") + kTrailBracket + "b[";
    // The bytes are a, 0x81, 0x5B, b, '[', so a plain byte search would stop at 2 instead of 4.
    EXPECT_EQ(s.Find('['), 4);
    EXPECT_EQ(s.ReverseFind('['), 4);
    s.MakeUpper();
    EXPECT_EQ(s, CString("A") + kTrailBracket + "B[");
    EXPECT_EQ(s.Replace("[", "]"), 1);
    EXPECT_EQ(s, CString("A") + kTrailBracket + "B]");
    CString t = CString(kTrailBracket) + "[[";
    // Trimming has to stop after the two real brackets; taking the trail byte as a third would
    // leave a lone 0x81.
    t.TrimRight("[");
    EXPECT_EQ(t, CString(kTrailBracket));
}

// Every search, edit and case change must step over a double-byte character
// whose trail byte equals the ASCII byte being looked for.
TEST(CStringGbk, EveryWalkStepsOverTrailBytes)
{
    struct Case {
        const char* name;
        const char* ch; // one GBK character
        char trail;     // its trail byte
    };
    // The trail bytes that are letters also test the case changes, where altering one would turn
    // the character into a different one.
    const Case cases[] = {
        {"乕", "\x81\x5B", '['}, {"乚", "\x81\x5D", ']'}, {"乗", "\x81\x5C", '\\'},
        {"乤", "\x81\x61", 'a'}, {"丄", "\x81\x41", 'A'}, {"亃", "\x81\x7A", 'z'},
        {"盵", "\xB1\x5B", '['},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CString ch(c.ch);
        const CString t(c.trail, 1);
        // Starts true, so the check below passes only if the conversion clears it.
        bool lossy = true;
        ASSERT_FALSE(ch.ToUtf8(&lossy).empty());
        ASSERT_FALSE(lossy) << "not a GBK character";

        // Layout: x at 0, the character at 1 and 2, the lone byte at 3, y at 4, and the character
        // again at 5 and 6.
        const CString s = "x" + ch + t + "y" + ch; // the lone trail-like byte is at 3
        EXPECT_EQ(s.Find(c.trail), 3);
        EXPECT_EQ(s.Find(c.trail, 4), -1);
        EXPECT_EQ(s.Find(t), 3);
        EXPECT_EQ(s.Find(t + "y"), 3);
        // Start 2 is the trail byte of the first copy, so the next whole match is the one at 5.
        EXPECT_EQ(s.Find(ch, 2), 5);
        EXPECT_EQ(s.ReverseFind(c.trail), 3);
        EXPECT_EQ(s.FindOneOf(t), 3);

        CString upper = s;
        upper.MakeUpper();
        // toupper leaves brackets and the backslash alone, so for those rows only x and y change.
        EXPECT_EQ(upper, "X" + ch + CString(char(toupper(c.trail)), 1) + "Y" + ch);
        CString lower = s;
        lower.MakeLower();
        EXPECT_EQ(lower, "x" + ch + CString(char(tolower(c.trail)), 1) + "y" + ch);

        CString r = s;
        EXPECT_EQ(r.Replace(c.trail, '#'), 1);
        EXPECT_EQ(r, "x" + ch + "#y" + ch);
        r = s;
        EXPECT_EQ(r.Replace(t, "<>"), 1);
        EXPECT_EQ(r, "x" + ch + "<>y" + ch);
        r = s;
        EXPECT_EQ(r.Remove(c.trail), 1);
        EXPECT_EQ(r, "x" + ch + "y" + ch);

        // Both ends are trimmed down to the character, whose own trail byte equals the trimmed one
        // and must stop the right-hand trim.
        CString trimmed = t + ch + t + t;
        trimmed.TrimRight(c.trail);
        trimmed.TrimLeft(c.trail);
        EXPECT_EQ(trimmed, ch);
        trimmed = ch + t + ",";
        // The argument is a set of characters, not a suffix: the comma goes first, then the byte
        // before it, whatever their order in the set.
        trimmed.TrimRight(CString(",") + t);
        EXPECT_EQ(trimmed, ch);

        EXPECT_EQ((ch + t + ch).SpanExcluding(t), ch);
        // Tokenize reads its start from pos and moves it on, so the calls must share the variable.
        // Two tokens come out, then an empty one with pos at -1 to mark the end.
        int pos = 0;
        const CString joined = ch + t + ch;
        EXPECT_EQ(joined.Tokenize(t, pos), ch);
        EXPECT_EQ(joined.Tokenize(t, pos), ch);
        EXPECT_TRUE(joined.Tokenize(t, pos).IsEmpty());
        EXPECT_EQ(pos, -1);

        // Characters swap places but keep their own byte order: 81 5B 5B becomes 5B 81 5B, not 5B
        // 5B 81.
        CString reversed = ch + t;
        reversed.MakeReverse();
        EXPECT_EQ(reversed, t + ch);
    }
}

TEST(CStringGbk, PairsOfStringsOrderByTheirBytes)
{
    // Separate buffers whose addresses order the other way round from their text.
    CString late("b"), early("a");
    const std::pair<CString, int> second{late, 0}, first{early, 0};
    // std::pair relies on the comparison of its members, so a string comparison by pointer would
    // give the opposite answer here.
    EXPECT_TRUE(first < second);
    EXPECT_FALSE(second < first);
    std::map<std::pair<CString, int>, int> keyed;
    keyed[{CString("x"), 1}] = 7;
    // The lookup key is a new string, so it is found by its text and not by its buffer.
    EXPECT_EQ(keyed.count({CString("x"), 1}), 1u);
    EXPECT_TRUE((std::pair<CString, int>{"\xD6\xD0", 0}) > (std::pair<CString, int>{"z", 0}));
}

TEST(CStringGbk, CompareNoCaseFoldsOnlyAsciiLetters)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The underscore (0x5F) lies between 'Z' (0x5A) and 'a' (0x61). It sorts before "a" when
    // letters fold to lower case and would sort after it if they folded to upper case.
    const Case cases[] = {
        {"Name", "NAME", 0},
        {"name_", "NAME_", 0},
        {"\x81\x61", "\x81\x41", 1}, // 乤 and 丄 differ only in a letter-like trail byte
        {"\xD6\xD0" "a", "\xD6\xD0" "A", 0},
        {"a", "B", -1},
        {"_", "a", -1}, // letters fold to lower case
        {"", "a", -1},
        {"\xD6\xD0", "z", 1}, // bytes compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const int r = CString(c.a).CompareNoCase(c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        // Operator == stays case-sensitive: pairs that compare as 0 without case still differ
        // here.
        EXPECT_EQ(CString(c.a) == CString(c.b), c.sign == 0 && std::strcmp(c.a, c.b) == 0);
    }
}

TEST(CStringGbk, SubstringsKeepWholeCharacters)
{
    const CString s("\xD6\xD0\xCE\xC4" "ab"); // 中文ab
    // A cut inside a character drops that character. Left(3) keeps two bytes, while Mid(1) and
    // Right(5) would both start at byte 1 and move on to 2.
    EXPECT_EQ(s.Left(3), CString("\xD6\xD0"));
    EXPECT_EQ(s.Mid(1), CString("\xCE\xC4" "ab"));
    EXPECT_EQ(s.Right(5), CString("\xCE\xC4" "ab"));
    EXPECT_EQ(s.Mid(2, 2), CString("\xCE\xC4"));
    EXPECT_EQ(s.Mid(6), CString());
    // A negative start counts as 0 and the length still applies, so the first two bytes come back.
    EXPECT_EQ(s.Mid(-3, 2), CString("\xD6\xD0"));
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Right(99), s);
}

TEST(CStringGbk, InsertAndDeleteNeverSplitACharacter)
{
    struct Case {
        const char* what;
        void (*edit)(CString&);
        const char* expected;
    };
    // 中文ab: 中 at 0, 文 at 2.
    const Case cases[] = {
        {"insert at a boundary", [](CString& s) { s.Insert(2, "["); }, "\xD6\xD0[\xCE\xC4" "ab"},
        {"insert inside a character goes before it", [](CString& s) { s.Insert(3, '\\'); }, "\xD6\xD0\\\xCE\xC4" "ab"},
        {"insert past the end appends", [](CString& s) { s.Insert(99, "!"); }, "\xD6\xD0\xCE\xC4" "ab!"},
        {"delete one whole character", [](CString& s) { s.Delete(2, 2); }, "\xD6\xD0" "ab"},
        {"delete starting inside a character", [](CString& s) { s.Delete(1, 1); }, "\xCE\xC4" "ab"},
        {"delete ending inside a character", [](CString& s) { s.Delete(0, 3); }, "ab"},
        {"delete past the end", [](CString& s) { s.Delete(4, 99); }, "\xD6\xD0\xCE\xC4"},
        {"delete nothing", [](CString& s) { s.Delete(6); }, "\xD6\xD0\xCE\xC4" "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString s("\xD6\xD0\xCE\xC4" "ab");
        // Insert(3) moves back to 2, the start of the character it would split. Delete widens
        // instead: a range touching one byte of a character takes both, so Delete(1, 1) removes
        // bytes 0 and 1, and Delete(0, 3) removes 0 to 3.
        c.edit(s);
        EXPECT_EQ(s, CString(c.expected));
    }
}

TEST(CString, ByteAccessAndBuffers)
{
    CString s("ab");
    // The index equal to the length reads as the terminator, but writing there throws, as does any
    // access beyond it.
    EXPECT_EQ(s[2], '\0');
    EXPECT_THROW(s.GetAt(3), std::out_of_range);
    EXPECT_THROW(s.SetAt(2, 'x'), std::out_of_range);
    EXPECT_THROW(s[-1], std::out_of_range);

    // strcpy writes eleven bytes here, so a buffer asked for ten characters must also have room
    // for the terminator.
    char* buf = s.GetBuffer(10);
    std::strcpy(buf, "0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 10);
    buf = s.GetBuffer();
    buf[4] = '\0';
    // Without an argument the length is measured up to the first zero byte, so the zero written at
    // 4 shortens the text to four characters.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "0123");
    std::memcpy(s.GetBufferSetLength(3), "xyz", 3);
    // A given length is taken as it is, and the third copied byte is dropped.
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "xy");
}

// Strings order by all their bytes, unsigned, so they key sorted containers.
TEST(CString, OrderingIsByUnsignedBytes)
{
    EXPECT_LT(CString("a"), CString("\xD6\xD0"));
    // A comparison that stopped at the zero byte would see "a" in all of these.
    EXPECT_LT(CString(std::string("a\0b", 3)), CString(std::string("a\0c", 3)));
    EXPECT_NE(CString(std::string("a\0b", 3)), CString("a"));
}

TEST(CStringFormat, ClassLibraryConventions)
{
    // The exponent has at least three digits, where the C standard asks for at least two and would
    // give e-01.
    EXPECT_EQ(FormatString("%.16e", 0.1), CString("1.0000000000000001e-001"));
    EXPECT_EQ(FormatString("%I64d|%lu|%5.2f", (long long)1 << 40, 7u, 3.14159), CString("1099511627776|7| 3.14"));
}

TEST(CStringFormat, Conversions)
{
    const CString name("\xD6\xD0\xCE\xC4");
    // Integers are read at the width of the conversion, so -1 under %u prints as 4294967295. A
    // star takes its width or precision from the arguments, ahead of the value: 4, 1 gives "   1".
    // Zero padding counts the sign, so -7 in five places is -0007.
    const struct {
        CString got;
        const char* expected;
    } cases[] = {
        {FormatString("%d|%i|%5d|%-4d|%05d", -5, 42, 7, 7, -7), "-5|42|    7|7   |-0007"},
        {FormatString("%u|%lu|%x|%X", -1, DWORD(4000000000u), 255, -1), "4294967295|4000000000|ff|FFFFFFFF"},
        {FormatString("%c%c", 'O', 'K'), "OK"},
        {FormatString("%I64d|%I64u|%lld", INT64_MIN, UINT64_MAX, -1LL), "-9223372036854775808|18446744073709551615|-1"},
        {FormatString("%s|%10s|%-3s|", name, "ab", "x"), "\xD6\xD0\xCE\xC4|        ab|x  |"},
        {FormatString("%s", static_cast<const char*>(nullptr)), "(null)"},
        {FormatString("%.9e", 12345.678), "1.234567800e+004"},
        {FormatString("%e|%E", 0.0, -2.5e-7), "0.000000e+000|-2.500000E-007"},
        {FormatString("%.2e", 1e-300), "1.00e-300"},
        {FormatString("%g|%g|%g", 1e20, 0.0001, 123.0), "1e+020|0.0001|123"},
        {FormatString("%10.2e|%-10.1e|", 12345.0, 5.0), " 1.23e+004|5.0e+000  |"},
        {FormatString("%.3f|%f|%.0f", 2.0, -1.5, 1234567.0), "2.000|-1.500000|1234567"},
        {FormatString("%*d|%-*d|%.*f", 4, 1, 3, 2, 2, 3.14159), "   1|2  |3.14"},
        {FormatString("100%%"), "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, CString(c.expected));
}

// Arguments whose type differs from what the conversion names are read by
// value, never reinterpreted from the wrong bytes.
TEST(CStringFormat, MismatchedAndMissingArgumentsStaySound)
{
    // 5000000000 - 4294967296 = 705032704.
    EXPECT_EQ(FormatString("%d", int64_t(5000000000LL)), "705032704"); // 32 bits, as %d takes
    // 70000 - 65536 = 4464.
    EXPECT_EQ(FormatString("%hd", 70000), "4464");
    EXPECT_EQ(FormatString("%I64d", -3), "-3");
    EXPECT_EQ(FormatString("%f", 3), "3.000000");
    EXPECT_EQ(FormatString("%d", 2.9), "2");
    // A %s with no argument left prints the same text as a null pointer.
    EXPECT_EQ(FormatString("%d and %s", 1), "1 and (null)");
    // An unsupported conversion is copied out unchanged, and %n is one of them, so it never writes
    // through an argument.
    EXPECT_EQ(FormatString("%n|%q", 1), "%n|%q");
    EXPECT_EQ(FormatString("%d", true), "1");
    enum Kind { First = 3 };
    EXPECT_EQ(FormatString("%d", First), "3");
}

// %f rounds the exact binary value; an exact tie goes to the even digit.
TEST(CStringFormat, FixedRoundingOfTies)
{
    // 1.5 and 2.5 both print as 2, the even neighbour. 1.005 is no tie, because the nearest double
    // lies just below it.
    const struct {
        const char* fmt;
        double v;
        const char* expected;
    } cases[] = {
        {"%.2f", 0.125, "0.12"}, // exact tie: even
        {"%.2f", 0.375, "0.38"}, // exact tie: even
        {"%.2f", -0.125, "-0.12"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 1.5, "2"},
        {"%.0f", 2.5, "2"},
        {"%.2f", 1.005, "1.00"},  // 1.00499999999999989...
        {"%.2f", 2.675, "2.67"},  // 2.67499999999999982...
        {"%.1f", 0.05, "0.1"},    // 0.05000000000000000277...
        {"%.1f", 0.25, "0.2"},
        {"%.1f", 0.35, "0.3"},    // 0.34999999999999997779...
        {"%.4f", 1.00005, "1.0001"},   // 1.00005000000000010...
        {"%.1f", 1.45, "1.4"},         // 1.44999999999999995...
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatString(c.fmt, c.v), c.expected);
    }
}

TEST(CStringFormat, HugeWidthOrPrecisionIsCapped)
{
    // The precision does not fit in 32 bits, so reading it must not overflow before the cap
    // applies. The result is "1." plus the capped number of digits.
    const CString s = FormatString("%.999999999999f", 1.0);
    EXPECT_EQ(s.GetLength(), 2 + CString::kFormatWidthLimit);
    EXPECT_EQ(FormatString("%*d", 1 << 30, 1).GetLength(), CString::kFormatWidthLimit);
}

TEST(CStringFormat, NumbersIgnoreTheProcessLocale)
{
    const CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    EXPECT_EQ(FormatString("%.2f|%.1e|%g", 2.5, 2.5, 0.5), "2.50|2.5e+000|0.5");
}

TEST(CStringFormat, ScientificTextIsTheFormatsText)
{
    const double values[] = {0.0, -0.0, 0.1, -2.5e-7, 1.0 / 3.0, 12345.678, 9.999999999999999e22, 1e300, -1e-300,
                             4.9e-324, 1.7976931348623157e308, 0.25, 1e100, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                             // Whole numbers and binary fractions, printed from their shortest digits when
                             // those are exact; the last ones need more digits than the shortest form has.
                             7.5, -38000.0, 0.375, 123456789.0, 3.0517578125e-05, 1099511627775.5,
                             9007199254740991.0, 9007199254740992.0, 1e22, 1048576.00000095367431640625,
                             -4503599627370495.5};
    for (const double v : values)
        for (const int digits : {0, 1, 9, 16, 20}) {
            // The doubled percent sign leaves one in the result, so 9 digits build the format
            // "%.9e".
            const CString format = FormatString("%%.%de", digits);
            EXPECT_EQ(ScientificText(v, digits), FormatString(format.GetString(), v)) << v << " to " << digits;
        }
    // This test does not skip when no such locale exists, because the comparisons above hold
    // without one.
    const CommaLocale comma;
    if (comma.active()) {
        EXPECT_EQ(ScientificText(2.5, 1), "2.5e+000");
    }
}

TEST(CStringFormat, ScientificTextOfStoredAmountsIsTheFormatsText)
{
    // Whole numbers and binary fractions take a shorter way than other values.
    for (int i = -3000; i <= 3000; i += 7)
        for (const double v : {i * 0.25, i * 1000.0 + 0.5, i / 1024.0, i / 3.0, i * 0.01, i * 1e12, i * 12345.0})
            for (const int digits : {1, 9, 16}) {
                // The sweep mixes values exact in binary, such as i * 0.25 and i / 1024.0, with i
                // / 3.0 and i * 0.01, which generally are not, so both ways are compared.
                const CString format = FormatString("%%.%de", digits);
                EXPECT_EQ(ScientificText(v, digits), FormatString(format.GetString(), v)) << v << " to " << digits;
            }
}

// Gives FormatV a real va_list. The arguments carry no type there, so the conversion alone decides
// how each is read and callers must pass matching sizes.
CString FormatThroughVaList(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    CString s;
    s.FormatV(fmt, ap);
    va_end(ap);
    return s;
}

TEST(CStringFormat, VaListCallersReadByConversion)
{
    // %lu has to read a 32-bit DWORD, even where unsigned long is wider. The 70000 arrives as an
    // int and is cut to 16 bits by %hd.
    EXPECT_EQ(FormatThroughVaList("%s=%I64d %lu %hd %.16e", "k", (long long)-1 << 40, DWORD(7), 70000, 0.1),
              "k=-1099511627776 7 4464 1.0000000000000001e-001");
}

TEST(CStringFormat, AppendFormatKeepsWhatIsThere)
{
    CString s("x=");
    s.AppendFormat("%d", 5);
    // The string is both target and argument, so its old text must be read before the target
    // changes.
    s.AppendFormat("%s", s);
    EXPECT_EQ(s, "x=5x=5");
}

} // namespace
