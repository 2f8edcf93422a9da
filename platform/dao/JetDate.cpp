/*
 * Converts between calendar parts, date text and the double the engine stores, whose whole part is
 * the day and whose fraction is the time. MakeDate and SplitDate hand the arithmetic to the global
 * PartsToDate and DateToParts, and the parser and formatter build on these two. ParseDateText
 * moves one character pointer through the text and its helpers advance that same pointer, so the
 * order of their calls is the grammar.
 */
#include "platform/dao/JetDate.h"

#include "platform/core/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace jet {

bool IsValidDate(int y, int m, int d)
{
    // The month must pass this test before it indexes the table below.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February has 28 days in 1900 and 29 in 2000.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool MakeDate(int y, int m, int d, int h, int mi, int s, double& out)
{
    return ::PartsToDate(y, m, d, h, mi, s, out);
}

long long DayNumber(double value)
{
    // Truncation, not floor: -1.25 lies on day -1, while floor would give -2, a day too early.
    return (long long)std::trunc(value);
}

bool SplitDate(double value, DateParts& p)
{
    ::DateParts parts;
    if (!::DateToParts(value, parts))
        return false;
    // p is written only after success, so a failed call leaves the caller's values alone. The
    // weekday is shifted by one to make Sunday 1.
    p.year = parts.year;
    p.month = parts.month;
    p.day = parts.day;
    p.hour = parts.hour;
    p.minute = parts.minute;
    p.second = parts.second;
    p.dayOfWeek = parts.dayOfWeek + 1;
    p.dayOfYear = parts.dayOfYear;
    return true;
}

namespace {

bool ReadInt(const char*& p, int& out, int maxDigits = 9)
{
    if (!std::isdigit((unsigned char)*p))
        return false;
    long v = 0;
    int n = 0;
    // The digit limit keeps the number within an int. Further digits stay unread, so "123:00"
    // stops as 12 before '3' and fails the colon test in ParseTime.
    while (std::isdigit((unsigned char)*p) && n < maxDigits) {
        v = v * 10 + (*p++ - '0');
        ++n;
    }
    out = int(v);
    return true;
}

void SkipSpaces(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

bool ParseTime(const char*& p, int& h, int& mi, int& s)
{
    h = mi = s = 0;
    if (!ReadInt(p, h, 2))
        return false;
    if (*p != ':')
        return false;
    ++p;
    if (!ReadInt(p, mi, 2))
        return false;
    if (*p == ':') {
        ++p;
        if (!ReadInt(p, s, 2))
            return false;
    }
    SkipSpaces(p);
    if ((p[0] == 'A' || p[0] == 'a' || p[0] == 'P' || p[0] == 'p') && (p[1] == 'M' || p[1] == 'm')) {
        const bool pm = p[0] == 'P' || p[0] == 'p';
        if (h < 1 || h > 12)
            return false;
        // 12 AM becomes 0 and 12 PM becomes 12, since 12 % 12 is 0.
        h = h % 12 + (pm ? 12 : 0);
        p += 2;
    }
    return true;
}

} // namespace

bool ParseDateText(const std::string& text, double& out)
{
    const char* p = text.c_str();
    SkipSpaces(p);
    int a = 0, b = 0, c = 0, h = 0, mi = 0, s = 0;
    const char* start = p;
    bool haveDate = false;
    int y = 1899, m = 12, d = 30;
    if (ReadInt(p, a)) {
        if (*p == ':') {
            // The number was an hour, so rewind and let ParseTime read it again.
            p = start;
        } else {
            std::string sep1;
            auto readSep = [&](std::string& sep) {
                if (*p == '-' || *p == '/' || *p == '.') {
                    sep = std::string(1, *p++);
                    return true;
                }
                // 年 月 日 in UTF-8
                static const char* marks[] = {"\xE5\xB9\xB4", "\xE6\x9C\x88"};
                for (const char* mk : marks)
                    if (text.compare(size_t(p - text.c_str()), 3, mk) == 0) {
                        sep = mk;
                        p += 3;
                        return true;
                    }
                return false;
            };
            if (!readSep(sep1) || !ReadInt(p, b))
                return false;
            std::string sep2;
            if (!readSep(sep2) || !ReadInt(p, c))
                return false;
            if (text.compare(size_t(p - text.c_str()), 3, "\xE6\x97\xA5") == 0)
                p += 3;
            // A first number of 100 or more must be a year. Otherwise the first separator decides:
            // 3/4/2024 is March 4.
            if (a >= 100 || sep1 == "-" || sep1 == "\xE5\xB9\xB4") {
                y = a; m = b; d = c;
            } else {
                m = a; d = b; y = c;
            }
            // Two-digit years pivot at 30: 1/2/29 means 2029 and 1/2/30 means 1930.
            if (y < 100 && (sep1 == "/" || sep1 == ".") && a < 100)
                y += y < 30 ? 2000 : 1900;
            haveDate = true;
            SkipSpaces(p);
        }
    }
    if (*p) {
        if (*p == 'T' && haveDate)
            ++p;
        if (!ParseTime(p, h, mi, s))
            return false;
        SkipSpaces(p);
        if (*p)
            return false;
    } else if (!haveDate) {
        return false;
    }
    // A time alone is a fraction of day 0, so 06:00 gives 21600 / 86400 = 0.25.
    if (!haveDate) {
        if (h > 23 || mi > 59 || s > 59)
            return false;
        out = (h * 3600 + mi * 60 + s) / 86400.0;
        return true;
    }
    return MakeDate(y, m, d, h, mi, s, out);
}

std::string DateToText(double value)
{
    DateParts p;
    if (!SplitDate(value, p))
        return std::string();
    char buf[40];
    const bool noTime = p.hour == 0 && p.minute == 0 && p.second == 0;
    // Day 0 at midnight still prints as a date, or the text would be 00:00:00.
    if (DayNumber(value) == 0 && !noTime)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    else if (noTime)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
    return buf;
}

double NowAsDate()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // v stays 0 if the parts are refused.
    double v = 0;
    MakeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, v);
    return v;
}

} // namespace jet
