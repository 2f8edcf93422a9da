// Text of external files to UTF-8: GBK (the system's code page) unless the file
// names another. Undecodable bytes show as '?', never cut the text short.
#pragma once

#include <cstddef>
#include <string>

// `charset` is an iconv name ("CP1252"), or null for GBK.
std::string DecodeCodePage(const char* charset, const char* text, size_t length);
