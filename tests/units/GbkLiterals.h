// Source files are UTF-8 and the system's text is GBK: tests write their
// Chinese texts as UTF-8 and compare results in UTF-8 so failures read well.
#pragma once

#include "platform/core/String.h"

#include <string>

inline CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }
inline std::string Utf8(const CString& gbk) { return gbk.ToUtf8(); }
