// CTime: seconds since 1970-01-01 UTC (time_t), shown in local time.
#pragma once

#include "platform/core/String.h"
#include "platform/core/SystemTime.h"
#include "platform/core/TimeSpan.h"
#include "platform/core/Types.h"

#include <ctime>

class CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local date and time; dst < 0 lets the C library decide. Parts out of
    // range normalise as mktime does; a time mktime cannot represent gives 0.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& st, int dst = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime-style with the same conversions as COleDateTime::Format.
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    auto operator<=>(const CTime&) const = default;

private:
    struct tm Local() const;
    time_t m_time = 0;
};
