// Conversions between the system's GBK text and the UTF-8/UTF-16 of the world
// around it (Qt, file names, the database). Used only at those boundaries.
//
// GBK here is the Chinese code page as the system's files hold it: single bytes
// 0x00-0x7F, 0x80 for the euro sign, and the two-byte table (lead 0x81-0xFE).
// Nothing else is accepted: no user-defined areas, no four-byte sequences.
// A character that cannot be converted, or a byte that is not valid input,
// becomes one '?'; *lossy tells whether that happened. The conversion never fails.
#pragma once

#include <string>
#include <string_view>

namespace TextCodec {

std::string GbkToUtf8(std::string_view gbk, bool* lossy = nullptr);
// GbkToUtf8's text appended to out, without a string made for it when the
// text is ASCII.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out);
std::string Utf8ToGbk(std::string_view utf8, bool* lossy = nullptr);
std::u16string GbkToUtf16(std::string_view gbk, bool* lossy = nullptr);
std::string Utf16ToGbk(std::u16string_view utf16, bool* lossy = nullptr);

// Whether every byte is part of a character the code page has: no lone lead
// byte, no pair that is no character. Only such a text reaches the world
// around as itself; a name that is not would be another name there.
bool IsWholeGbk(std::string_view gbk);
// Whether the last character is half of one (a lone lead byte), which would
// take a byte put after it into a character.
bool EndsInLoneLead(std::string_view gbk);

} // namespace TextCodec
