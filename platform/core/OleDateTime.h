// COleDateTime: a DATE, days since 1899-12-30 00:00 as a double. For negative
// values the whole part counts days back and the fraction still counts the
// time forward from that day's start: -1.25 is 1899-12-29 06:00.
// Valid dates run from 100-01-01 to 9999-12-31; parts are read rounded to
// the nearest second.
#pragma once

#include "platform/core/OleDateTimeSpan.h"
#include "platform/core/SystemTime.h"
#include "platform/core/Types.h"

#include <ctime>

class CString;

using DATE = double;

// ParseDateTime and Format flags.
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD LANG_USER_DEFAULT = 0x0400;
constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) { CheckRange(); }
    COleDateTime(int year, int month, int day, int hour, int minute, int second) { SetDateTime(year, month, day, hour, minute, second); }
    COleDateTime(const SYSTEMTIME& st);
    // time_t in local time.
    COleDateTime(time_t t);

    static COleDateTime GetCurrentTime(); // local time, whole seconds

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus s) { m_status = s; }

    // 0 on success; 1 when a part is out of range (the value becomes invalid).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    // Parts of a valid value; -1 for an invalid or null one.
    int GetYear() const;
    int GetMonth() const;     // 1..12
    int GetDay() const;       // 1..31
    int GetHour() const;      // 0..23
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const; // 1 = 1 January
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    operator DATE() const { return m_dt; }
    COleDateTime& operator=(DATE dt) { m_dt = dt; CheckRange(); return *this; }
    COleDateTime& operator=(const SYSTEMTIME& st) { return *this = COleDateTime(st); }

    // Equality and order in time: -0.5 and 0.5 are the same moment, and
    // -1.75 (1899-12-29 18:00) comes after -1.25 (06:00 that day).
    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && Linear() == o.Linear(); }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return Linear() < o.Linear(); }
    bool operator>(const COleDateTime& o) const { return Linear() > o.Linear(); }
    bool operator<=(const COleDateTime& o) const { return Linear() <= o.Linear(); }
    bool operator>=(const COleDateTime& o) const { return Linear() >= o.Linear(); }

    // Arithmetic runs on the continuous time line; a result outside the valid
    // range is invalid, and an invalid or null operand passes its status on.
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& o) const;

    // strftime-style with fixed English names: %a %A %b %B %c %d %H %I %j %m
    // %M %p %S %U %w %W %x %X %y %Y %%; "#" after "%" drops the leading zeros
    // of a number (%#d). Other conversions are kept as written. "" for an
    // invalid or null value.
    CString Format(const char* format) const;
    // Default text "yyyy-mm-dd hh:mm:ss"; the time is left out at midnight.
    // VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY keep only that part.
    CString Format(DWORD flags = 0, DWORD lcid = 0) const;

    // Reads a date, a time, or a date, blanks and a time; blanks around the
    // whole text are allowed. A time alone is on 1899-12-30.
    //   dates  y-m-d  y/m/d  y.m.d   (a year of 3 or 4 digits first)
    //          m/d/y  m-d-y  m.d.y   (year last; 1 or 2 digits: 00..29 → 20xx, 30..99 → 19xx)
    //          y年m月d日              (日 may be left out; the time may follow without blank)
    //   times  h:m  h:m:s, optionally followed by AM, PM, 上午 or 下午 (hours 1..12 then);
    //          h时m分  h时m分s秒
    // Month, day, hour, minute and second take 1 or 2 digits. Flags
    // VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY drop the other part. On failure
    // the value becomes invalid (0) and FALSE is returned.
    BOOL ParseDateTime(const char* text, DWORD flags = 0, DWORD lcid = 0);

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    void CheckRange();
    double Linear() const;
};

// DATE ↔ continuous days (the fraction always counts forward in time).
double DateToLinearDays(DATE dt);
DATE LinearDaysToDate(double days);
// Broken-down parts of a DATE rounded to the second; false when out of range.
struct DateParts {
    int year, month, day, hour, minute, second, dayOfWeek /* 0 = Sunday */, dayOfYear /* 1.. */;
};
bool DateToParts(DATE dt, DateParts& parts);
// false when a part is out of range.
bool PartsToDate(int year, int month, int day, int hour, int minute, int second, DATE& out);
// strftime-style formatting of broken-down parts, shared with CTime.
CString FormatDateParts(const DateParts& parts, const char* format);
// The parts as a SYSTEMTIME (no milliseconds), shared with CTime.
SYSTEMTIME PartsToSystemTime(const DateParts& parts);
