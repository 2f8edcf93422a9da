/*
 * Converts between time_t and calendar parts for CTime. Building from parts goes through mktime,
 * while each getter breaks the stored seconds down anew through Local, so both depend on the
 * process's time zone. Formatting and the SYSTEMTIME conversion first turn a struct tm into
 * DateParts and pass that on.
 */
#include "platform/core/Time.h"

#include "platform/core/OleDateTime.h"

namespace {

DateParts PartsOf(const struct tm& t)
{
    DateParts p{};
    p.year = t.tm_year + 1900;
    p.month = t.tm_mon + 1;
    p.day = t.tm_mday;
    p.hour = t.tm_hour;
    p.minute = t.tm_min;
    p.second = t.tm_sec > 59 ? 59 : t.tm_sec;
    p.dayOfWeek = t.tm_wday;
    // tm_yday counts from 0, so 1 January becomes day 1.
    p.dayOfYear = t.tm_yday + 1;
    return p;
}

} // namespace

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Only the sign of dst counts; mktime takes a negative tm_isdst as unknown and works out
    // daylight saving itself.
    t.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    const time_t v = mktime(&t);
    m_time = v == time_t(-1) ? 0 : v;
}

CTime::CTime(const SYSTEMTIME& st, int dst) : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst) {}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

struct tm CTime::Local() const
{
    struct tm t {};
    // After a failed conversion the zeroed parts read as year 1900, month 1, day 0.
    if (!localtime_r(&m_time, &t))
        t = tm{};
    return t;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t {};
    if (!localtime_r(&m_time, &t))
        return false;
    st = PartsToSystemTime(PartsOf(t));
    return true;
}

CString CTime::Format(const char* format) const { return FormatDateParts(PartsOf(Local()), format); }

CString CTime::FormatGmt(const char* format) const
{
    struct tm t {};
    if (!gmtime_r(&m_time, &t))
        return CString();
    return FormatDateParts(PartsOf(t), format);
}
