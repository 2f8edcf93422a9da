#include "platform/core/String.h"

#include <gtest/gtest.h>

namespace {

// 乕 is 0x81 0x5B: its trail byte is '['.
const char kTrailBracket[] = "\x81\x5B";

TEST(CStringGbk, TrailBytesAreNeverCharacters)
{
    CString s = CString("a") + kTrailBracket + "b[";
    EXPECT_EQ(s.Find('['), 4);
    EXPECT_EQ(s.ReverseFind('['), 4);
    s.MakeUpper();
    EXPECT_EQ(s, CString("A") + kTrailBracket + "B[");
    EXPECT_EQ(s.Replace("[", "]"), 1);
    EXPECT_EQ(s, CString("A") + kTrailBracket + "B]");
    CString t = CString(kTrailBracket) + "[[";
    t.TrimRight("[");
    EXPECT_EQ(t, CString(kTrailBracket));
}

TEST(CStringGbk, SubstringsKeepWholeCharacters)
{
    const CString s("\xD6\xD0\xCE\xC4" "ab"); // 中文ab
    EXPECT_EQ(s.Left(3), CString("\xD6\xD0"));
    EXPECT_EQ(s.Mid(1), CString("\xCE\xC4" "ab"));
    EXPECT_EQ(s.Right(5), CString("\xCE\xC4" "ab"));
    EXPECT_EQ(s.Mid(2, 2), CString("\xCE\xC4"));
}

TEST(CStringFormat, ClassLibraryConventions)
{
    EXPECT_EQ(FormatString("%.16e", 0.1), CString("1.0000000000000001e-001"));
    EXPECT_EQ(FormatString("%I64d|%lu|%5.2f", (long long)1 << 40, 7u, 3.14159), CString("1099511627776|7| 3.14"));
}

} // namespace
