// SYSTEMTIME: eight 16-bit words, 16 bytes, as stored in undo records.
#pragma once

#include "platform/core/Types.h"

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;     // 1..12
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

constexpr int kSystemTimeBytes = 16;

// The current time in UTC and in local time.
void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);

// Little-endian codec of the stored form.
void StoreSystemTime(const SYSTEMTIME& st, BYTE* out16);
SYSTEMTIME LoadSystemTime(const BYTE* in16);
