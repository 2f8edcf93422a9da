/*
 * Reads the wall clock into a SYSTEMTIME and turns that struct into 16 bytes and back. Both clock
 * readers go through Now and differ only in the zone conversion. The codec handles the words in
 * one fixed order, low byte first, whatever the machine's byte order.
 */
#include "platform/core/SystemTime.h"

#include <ctime>

namespace {

void FromTm(const struct tm& t, long nanoseconds, SYSTEMTIME* st)
{
    st->wYear = WORD(t.tm_year + 1900);
    st->wMonth = WORD(t.tm_mon + 1);
    st->wDayOfWeek = WORD(t.tm_wday);
    st->wDay = WORD(t.tm_mday);
    st->wHour = WORD(t.tm_hour);
    st->wMinute = WORD(t.tm_min);
    // A leap second can arrive as tm_sec 60 and is stored as 59.
    st->wSecond = WORD(t.tm_sec > 59 ? 59 : t.tm_sec);
    st->wMilliseconds = WORD(nanoseconds / 1000000);
}

void Now(SYSTEMTIME* st, bool local)
{
    if (!st)
        return;
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm t {};
    if (local ? localtime_r(&ts.tv_sec, &t) : gmtime_r(&ts.tv_sec, &t))
        FromTm(t, ts.tv_nsec, st);
    else
        *st = SYSTEMTIME{};
}

void PutWord(BYTE* p, WORD v)
{
    p[0] = BYTE(v & 0xFF);
    p[1] = BYTE(v >> 8);
}
WORD GetWord(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

} // namespace

void GetSystemTime(SYSTEMTIME* st) { Now(st, false); }
void GetLocalTime(SYSTEMTIME* st) { Now(st, true); }

void StoreSystemTime(const SYSTEMTIME& st, BYTE* out)
{
    const WORD words[8] = {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        PutWord(out + 2 * i, words[i]);
}

SYSTEMTIME LoadSystemTime(const BYTE* in)
{
    SYSTEMTIME st;
    // The order must match the words array in StoreSystemTime, or stored values would load into
    // the wrong fields.
    WORD* fields[8] = {&st.wYear, &st.wMonth, &st.wDayOfWeek, &st.wDay, &st.wHour, &st.wMinute, &st.wSecond, &st.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        *fields[i] = GetWord(in + 2 * i);
    return st;
}
