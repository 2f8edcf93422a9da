/*
 * Converts between a DATE, broken-down calendar parts and text, and implements COleDateTime on top
 * of that. Reading goes from the DATE to whole seconds on a continuous time line, then to a day
 * number and a second of the day, and then to calendar parts; building a DATE runs the same way
 * back. Parsing fills a ParsedDate through a scanner and leaves calendar ranges to PartsToDate.
 * The helpers know nothing of status: the class methods test m_status before using them and set it
 * from their results.
 */
#include "platform/core/OleDateTime.h"

#include "platform/core/String.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Day numbers of 0100-01-01 and 9999-12-31.
constexpr int64_t kMinDay = -657434;
constexpr int64_t kMaxDay = 2958465;
// Days from 1970-01-01 to 1899-12-30.
constexpr int64_t kEpochOffsetDays = 25569;

// Division that rounds down, not toward zero as / does, so that moments before 1899-12-30 land on
// the right day: -64800 s / 86400 gives -1, with 21600 s left, 06:00. b is positive in every call
// here.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from 1 March, so the leap day is the last day of its year and January and
    // February belong to the year before. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe
    // 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years in eras of 400; floor division keeps
// doe in 0..146096 for negative z too.
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // The leap days are taken out of doe before dividing by 365. For day 0, doe is 135080, so yoe
    // = (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

int64_t OleDayNumber(int y, int m, int d) { return DaysFromCivil(y, m, d) + kEpochOffsetDays; }

// Seconds on the continuous time line since 1899-12-30 00:00, rounded to the
// nearest second; false outside 0100-01-01 .. 9999-12-31 23:59:59.
bool DateToSeconds(DATE dt, int64_t& secs)
{
    // The open bounds leave room for the fraction: -657434.75 is still 18:00 on the first valid
    // day. They also keep the conversion to int64_t below in range.
    if (!std::isfinite(dt) || dt <= double(kMinDay - 1) || dt >= double(kMaxDay + 1))
        return false;
    const double day = std::trunc(dt);
    const double frac = std::fabs(dt - day);
    secs = int64_t(day) * kSecondsPerDay + std::llround(frac * double(kSecondsPerDay));
    // Tested again because rounding can carry the last half second of 9999-12-31 into the next
    // day.
    return secs >= kMinDay * kSecondsPerDay && secs < (kMaxDay + 1) * kSecondsPerDay;
}

// Inverse of DateToSeconds: before day 0 the fraction is subtracted, so -64800 s is day -1 and
// 0.25, stored as -1.25.
DATE SecondsToDate(int64_t secs)
{
    const int64_t day = FloorDiv(secs, kSecondsPerDay);
    const double frac = double(secs - day * kSecondsPerDay) / double(kSecondsPerDay);
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March", "April", "May", "June",
                                     "July", "August", "September", "October", "November", "December"};

void AppendNumber(CString& out, int value, int width, bool dropZeros)
{
    if (dropZeros)
        out.AppendFormat("%d", value);
    else
        out.AppendFormat("%0*d", width, value);
}

} // namespace

// Turns the stored form into one that can be compared and added: -1.25 becomes -1 + 0.25 = -0.75.
// Values from 0 up are the same in both forms.
double DateToLinearDays(DATE dt)
{
    const double day = std::trunc(dt);
    return dt >= 0 ? dt : day + std::fabs(dt - day);
}

// floor, not trunc, finds the start of the day: -0.75 gives day -1 and fraction 0.25, stored as
// -1.25.
DATE LinearDaysToDate(double days)
{
    const double day = std::floor(days);
    const double frac = days - day;
    return day >= 0 ? day + frac : day - frac;
}

bool DateToParts(DATE dt, DateParts& p)
{
    int64_t secs = 0;
    if (!DateToSeconds(dt, secs))
        return false;
    const int64_t day = FloorDiv(secs, kSecondsPerDay);
    const int64_t sod = secs - day * kSecondsPerDay;
    CivilFromDays(day - kEpochOffsetDays, p.year, p.month, p.day);
    p.hour = int(sod / 3600);
    p.minute = int(sod / 60 % 60);
    p.second = int(sod % 60);
    // Day 0 must give 6: (0 + 7 + 6) % 7. Adding 7 first lifts the negative remainder of earlier
    // days.
    p.dayOfWeek = int(((day % 7) + 7 + 6) % 7); // 1899-12-30 was a Saturday
    p.dayOfYear = int(day - OleDayNumber(p.year, 1, 1) + 1);
    return true;
}

// out is left alone on failure. The month test has to come before DaysInMonth, which indexes its
// table by the month.
bool PartsToDate(int year, int month, int day, int hour, int minute, int second, DATE& out)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const int64_t d = OleDayNumber(year, month, day);
    out = SecondsToDate(d * kSecondsPerDay + (hour * 3600 + minute * 60 + second));
    return true;
}

// Copies the format, replacing conversions from p. The names are looked up by p.dayOfWeek and
// p.month without a check, so p must hold real parts, as DateToParts gives. A null format gives an
// empty text.
CString FormatDateParts(const DateParts& p, const char* format)
{
    CString out;
    if (!format)
        return out;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        ++f;
        const bool drop = *f == '#';
        if (drop)
            ++f;
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        const int yday0 = p.dayOfYear - 1;
        switch (*f) {
        case 'a': out += CString(kDayNames[p.dayOfWeek], 3); break;
        case 'A': out += kDayNames[p.dayOfWeek]; break;
        case 'b': out += CString(kMonthNames[p.month - 1], 3); break;
        case 'B': out += kMonthNames[p.month - 1]; break;
        case 'c': out += FormatDateParts(p, "%m/%d/%y %H:%M:%S"); break;
        case 'd': AppendNumber(out, p.day, 2, drop); break;
        case 'H': AppendNumber(out, p.hour, 2, drop); break;
        case 'I': AppendNumber(out, hour12, 2, drop); break;
        case 'j': AppendNumber(out, p.dayOfYear, 3, drop); break;
        case 'm': AppendNumber(out, p.month, 2, drop); break;
        case 'M': AppendNumber(out, p.minute, 2, drop); break;
        case 'p': out += p.hour < 12 ? "AM" : "PM"; break;
        case 'S': AppendNumber(out, p.second, 2, drop); break;
        // Weeks start on Sunday and days before the first Sunday are week 0: 1 January on a Sunday
        // gives (0 + 7 - 0) / 7 = 1, on a Monday (0 + 7 - 1) / 7 = 0.
        case 'U': AppendNumber(out, (yday0 + 7 - p.dayOfWeek) / 7, 2, drop); break;
        case 'w': AppendNumber(out, p.dayOfWeek, 1, drop); break;
        // The same with Monday as the first day: (dayOfWeek + 6) % 7 turns Monday into 0 and
        // Sunday into 6.
        case 'W': AppendNumber(out, (yday0 + 7 - (p.dayOfWeek + 6) % 7) / 7, 2, drop); break;
        case 'x': out += FormatDateParts(p, "%m/%d/%y"); break;
        case 'X': out += FormatDateParts(p, "%H:%M:%S"); break;
        case 'y': AppendNumber(out, p.year % 100, 2, drop); break;
        case 'Y': AppendNumber(out, p.year, 4, drop); break;
        case '%': out += '%'; break;
        // Returning here also keeps the loop's ++f from stepping past the terminator; a final "%#"
        // ends up here too.
        case '\0': return out; // a lone '%' at the end
        default: // unknown conversions are kept as written
            out += '%';
            if (drop)
                out += '#';
            out += *f;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime::COleDateTime(time_t t)
{
    struct tm tmv {};
    if (!localtime_r(&t, &tmv))
        m_status = invalid;
    else
        SetDateTime(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(time(nullptr)); }

// Sets only the status: an out-of-range m_dt is kept as given, unlike in SetDateTime, which resets
// it to 0.
void COleDateTime::CheckRange()
{
    int64_t secs = 0;
    m_status = DateToSeconds(m_dt, secs) ? valid : invalid;
}

double COleDateTime::Linear() const { return DateToLinearDays(m_dt); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    DATE dt = 0;
    if (!PartsToDate(year, month, day, hour, minute, second, dt)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

namespace {
// Shared body of the part getters; each passes a picker for one field. The range is tested as well
// as the status, because SetStatus can mark any value valid.
template <typename F> int PartOf(const COleDateTime& d, F pick)
{
    DateParts p;
    if (d.GetStatus() != COleDateTime::valid || !DateToParts(d.m_dt, p))
        return -1;
    return pick(p);
}
} // namespace

int COleDateTime::GetYear() const { return PartOf(*this, [](const DateParts& p) { return p.year; }); }
int COleDateTime::GetMonth() const { return PartOf(*this, [](const DateParts& p) { return p.month; }); }
int COleDateTime::GetDay() const { return PartOf(*this, [](const DateParts& p) { return p.day; }); }
int COleDateTime::GetHour() const { return PartOf(*this, [](const DateParts& p) { return p.hour; }); }
int COleDateTime::GetMinute() const { return PartOf(*this, [](const DateParts& p) { return p.minute; }); }
int COleDateTime::GetSecond() const { return PartOf(*this, [](const DateParts& p) { return p.second; }); }
int COleDateTime::GetDayOfWeek() const { return PartOf(*this, [](const DateParts& p) { return p.dayOfWeek + 1; }); }
int COleDateTime::GetDayOfYear() const { return PartOf(*this, [](const DateParts& p) { return p.dayOfYear; }); }

SYSTEMTIME PartsToSystemTime(const DateParts& p)
{
    SYSTEMTIME st{};
    st.wYear = WORD(p.year);
    st.wMonth = WORD(p.month);
    st.wDayOfWeek = WORD(p.dayOfWeek);
    st.wDay = WORD(p.day);
    st.wHour = WORD(p.hour);
    st.wMinute = WORD(p.minute);
    st.wSecond = WORD(p.second);
    st.wMilliseconds = 0;
    return st;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    DateParts p;
    if (m_status != valid || !DateToParts(m_dt, p))
        return false;
    st = PartsToSystemTime(p);
    return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
        r.m_status = (m_status == null || span.GetStatus() == COleDateTimeSpan::null) ? null : invalid;
        return r;
    }
    // -1.25 plus half a day is -0.75 + 0.5 = -0.25 on the linear scale, stored as -1.75, 18:00 the
    // same day. Adding to m_dt directly would give -0.75, 18:00 a day later. The constructor then
    // checks the range.
    return COleDateTime(LinearDaysToDate(Linear() + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const
{
    COleDateTimeSpan r;
    if (m_status != valid || o.m_status != valid) {
        r.SetStatus((m_status == null || o.m_status == null) ? COleDateTimeSpan::null : COleDateTimeSpan::invalid);
        return r;
    }
    // Subtracting the raw DATEs would be wrong across day 0: from -1.25 to 0.25 is 0.25 - (-0.75)
    // = 1 day, not 1.5.
    r.m_span = Linear() - o.Linear();
    return r;
}

CString COleDateTime::Format(const char* format) const
{
    DateParts p;
    if (m_status != valid || !DateToParts(m_dt, p))
        return CString();
    return FormatDateParts(p, format);
}

// The date flag is tested first and wins if both are set. Midnight is judged on the rounded parts,
// so a time less than half a second before it prints as the next date alone.
CString COleDateTime::Format(DWORD flags, DWORD) const
{
    DateParts p;
    if (m_status != valid || !DateToParts(m_dt, p))
        return CString();
    if (flags & VAR_DATEVALUEONLY)
        return FormatDateParts(p, "%Y-%m-%d");
    if (flags & VAR_TIMEVALUEONLY)
        return FormatDateParts(p, "%H:%M:%S");
    const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    return FormatDateParts(p, midnight ? "%Y-%m-%d" : "%Y-%m-%d %H:%M:%S");
}

// ---------------------------------------------------------------------------
namespace {

// GBK words of the Chinese forms.
constexpr std::string_view kYear = "\xC4\xEA";      // 年
constexpr std::string_view kMonth = "\xD4\xC2";     // 月
constexpr std::string_view kDay = "\xC8\xD5";       // 日
constexpr std::string_view kHour = "\xCA\xB1";      // 时
constexpr std::string_view kMinute = "\xB7\xD6";    // 分
constexpr std::string_view kSecond = "\xC3\xEB";    // 秒
constexpr std::string_view kMorning = "\xC9\xCF\xCE\xE7";   // 上午
constexpr std::string_view kAfternoon = "\xCF\xC2\xCE\xE7"; // 下午

// Cursor over text it does not own, so the text must outlive it. A failed read leaves the position
// unchanged, though Number may have changed its output value; parsers that read several items go
// back with Reset.
class DateScanner {
public:
    explicit DateScanner(std::string_view s) : m_s(s) {}

    bool AtEnd() const { return m_pos >= m_s.size(); }
    size_t Pos() const { return m_pos; }
    void Reset(size_t pos) { m_pos = pos; }

    // A run of 1..maxDigits digits; its length goes to *digits.
    bool Number(int& value, int* digits = nullptr, int maxDigits = 4)
    {
        size_t n = 0;
        value = 0;
        while (m_pos + n < m_s.size() && m_s[m_pos + n] >= '0' && m_s[m_pos + n] <= '9') {
            value = value * 10 + (m_s[m_pos + n] - '0');
            // A run that is too long fails as a whole instead of being split, and the limit keeps
            // value from overflowing.
            if (++n > size_t(maxDigits))
                return false;
        }
        if (n == 0)
            return false;
        m_pos += n;
        if (digits)
            *digits = int(n);
        return true;
    }
    bool Char(char c)
    {
        if (AtEnd() || m_s[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool OneOf(const char* set, char& which)
    {
        if (AtEnd() || !std::strchr(set, m_s[m_pos]) || m_s[m_pos] == '\0')
            return false;
        which = m_s[m_pos++];
        return true;
    }
    bool Word(std::string_view w)
    {
        if (m_s.substr(m_pos, w.size()) != w)
            return false;
        m_pos += w.size();
        return true;
    }
    // w must be in upper case: only the text's letters a to z are folded.
    bool WordNoCase(const char* w)
    {
        const size_t n = std::strlen(w);
        if (m_s.size() - m_pos < n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            char c = m_s[m_pos + i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c != w[i])
                return false;
        }
        m_pos += n;
        return true;
    }
    int Blanks()
    {
        int n = 0;
        while (!AtEnd() && (m_s[m_pos] == ' ' || m_s[m_pos] == '\t')) {
            ++m_pos;
            ++n;
        }
        return n;
    }

private:
    std::string_view m_s;
    size_t m_pos = 0;
};

struct ParsedDate {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The count of digits decides, not the value: "24" is 2024, but "0024" stays 24, which PartsToDate
// then rejects.
int WidenYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

bool ParseNumericDate(DateScanner& sc, ParsedDate& r)
{
    const size_t start = sc.Pos();
    int a = 0, b = 0, c = 0, da = 0, dc = 0, db = 0;
    char sep1 = 0, sep2 = 0;
    // Both separators must be the same, so "2024-1/5" is no date. r is written only after all
    // three numbers are read.
    if (!sc.Number(a, &da) || !sc.OneOf("/-.", sep1) || !sc.Number(b, &db, 2) || !sc.OneOf("/-.", sep2)
        || sep1 != sep2 || !sc.Number(c, &dc)) {
        sc.Reset(start);
        return false;
    }
    if (da >= 3) { // year first
        // No Reset is needed: the next character is not a digit, so the ParseTime that follows
        // fails too.
        if (dc > 2)
            return false;
        r.year = a;
        r.month = b;
        r.day = c;
    } else {
        r.month = a;
        r.day = b;
        r.year = WidenYear(c, dc);
    }
    return true;
}

bool ParseChineseDate(DateScanner& sc, ParsedDate& r)
{
    const size_t start = sc.Pos();
    int y = 0, m = 0, d = 0, dy = 0;
    if (!sc.Number(y, &dy) || !sc.Word(kYear) || !sc.Number(m, nullptr, 2) || !sc.Word(kMonth)
        || !sc.Number(d, nullptr, 2)) {
        sc.Reset(start);
        return false;
    }
    sc.Word(kDay);
    r.year = WidenYear(y, dy);
    r.month = m;
    r.day = d;
    return true;
}

bool ParseTime(DateScanner& sc, ParsedDate& r)
{
    const size_t start = sc.Pos();
    int h = 0, m = 0, s = 0;
    if (!sc.Number(h, nullptr, 2)) {
        return false;
    }
    if (sc.Word(kHour)) {
        if (!sc.Number(m, nullptr, 2) || !sc.Word(kMinute))
            return sc.Reset(start), false;
        const size_t beforeSeconds = sc.Pos();
        // Digits without the seconds word are handed back, so ParseDateText finds text left over
        // and refuses it.
        if (sc.Number(s, nullptr, 2) && !sc.Word(kSecond))
            sc.Reset(beforeSeconds), s = 0;
    } else {
        if (!sc.Char(':') || !sc.Number(m, nullptr, 2))
            return sc.Reset(start), false;
        if (sc.Char(':') && !sc.Number(s, nullptr, 2))
            return sc.Reset(start), false;
        const size_t beforeMark = sc.Pos();
        sc.Blanks();
        const bool am = sc.WordNoCase("AM") || sc.Word(kMorning);
        const bool pm = !am && (sc.WordNoCase("PM") || sc.Word(kAfternoon));
        if (am || pm) {
            // Checked here because h % 12 would fold 13 into 1. 12 AM becomes 0, 12 PM stays 12
            // and 1 PM becomes 13.
            if (h < 1 || h > 12)
                return false;
            h = (h % 12) + (pm ? 12 : 0);
        } else {
            sc.Reset(beforeMark);
        }
    }
    r.hour = h;
    r.minute = m;
    r.second = s;
    return true;
}

bool ParseDateText(std::string_view text, ParsedDate& r)
{
    DateScanner sc(text);
    sc.Blanks();
    const bool chinese = ParseChineseDate(sc, r);
    const bool hasDate = chinese || ParseNumericDate(sc, r);
    if (hasDate) {
        const int blanks = sc.Blanks();
        if (sc.AtEnd())
            return true;
        if (blanks == 0 && !chinese)
            return false;
    }
    if (!ParseTime(sc, r))
        return false;
    sc.Blanks();
    return sc.AtEnd();
}

} // namespace

BOOL COleDateTime::ParseDateTime(const char* text, DWORD flags, DWORD)
{
    ParsedDate r;
    DATE dt = 0;
    if (!text || !ParseDateText(text, r)) {
        m_dt = 0;
        m_status = invalid;
        return FALSE;
    }
    // The flags act after the whole text was read, so the dropped part must still be well formed,
    // but its ranges are not checked. With both flags set the result is 0.
    if (flags & VAR_DATEVALUEONLY)
        r.hour = r.minute = r.second = 0;
    if (flags & VAR_TIMEVALUEONLY) {
        r.year = 1899;
        r.month = 12;
        r.day = 30;
    }
    if (!PartsToDate(r.year, r.month, r.day, r.hour, r.minute, r.second, dt)) {
        m_dt = 0;
        m_status = invalid;
        return FALSE;
    }
    m_dt = dt;
    m_status = valid;
    return TRUE;
}
