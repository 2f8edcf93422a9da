// The unixODBC headers, made to agree with our fixed-width Windows-style types
// (they would otherwise declare ULONG, BOOL… as `long`-based types of their own).
#pragma once

#include "platform/core/Types.h"

#ifndef ALREADY_HAVE_WINDOWS_TYPE
#define ALREADY_HAVE_WINDOWS_TYPE 1
#endif
#ifndef FAR
#define FAR
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef SQL_API
#define SQL_API
#endif
// The same window handle type as the window layer's, so both may be seen at once.
struct HWND__;
using HWND = HWND__*;
using SQLHWND = void*;
using SCHAR = signed char;
using SQLSCHAR = signed char;
using UWORD = unsigned short;
using SWORD = short;
using SDWORD = int;
using UDWORD = unsigned int;
using SDOUBLE = double;
using SFLOAT = float;
using RETCODE = short;
using PTR = void*;
using WCHAR = unsigned short; // unixODBC is built with 2-byte wide characters
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPDWORD = DWORD*;

#include <sql.h>
#include <sqlext.h>
