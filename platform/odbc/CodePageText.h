// Text of external files to UTF-8: GBK (the system's code page) unless the file
// names another. Undecodable bytes show as '?', never cut the text short.
// Text written back is converted exactly or not at all.
#pragma once

#include <cstddef>
#include <string>

// `charset` is an iconv name ("CP1252"), or null for GBK.
std::string DecodeCodePage(const char* charset, const char* text, size_t length);
// UTF-8 to the code page; false when a character has no place in it.
bool EncodeCodePage(const char* charset, const std::string& utf8, std::string& out);
