/*
 * Implements expression functions as SQLite callbacks and registers them on a connection. Two
 * tables drive it: MapFunctionName turns an expression name into its SQL name, and
 * RegisterFunctions installs the callbacks under those SQL names. A typical scalar callback
 * answers Null for a Null argument, converts the rest with AsText, AsNumber or AsDate, and then
 * sets a result or an error. Aggregates keep their state in memory that SQLite zeroes at the first
 * step, so zero bytes must be a valid start. The counters behind jet_nextval live as long as its
 * registration.
 */
#include "platform/dao/JetFunctions.h"

#include "platform/core/NumberParse.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetDate.h"
#include "platform/dao/JetValue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace jet {
namespace {

// ---------------------------------------------------------------------------
// Argument helpers

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The text is fetched before the byte count, because fetching can convert the value and the count
// must belong to the converted form. Using the count also keeps zero bytes inside the text. A Null
// gives no pointer and becomes an empty string.
std::string Text(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

std::string NumberText(double d)
{
    // Whole numbers print without a decimal point or exponent, so 3.0 gives "3". The 1e15 bound
    // also keeps the cast to long long in range.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", (long long)d);
        return buf;
    }
    char buf[40];
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// Text form of any value, as the engine converts a value to text.
std::string AsText(sqlite3_value* v)
{
    // Null turns into empty text here, so a callback that must answer Null has to test for it
    // before the call.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return NumberText(sqlite3_value_double(v));
    case SQLITE_NULL: return std::string();
    default: return Text(v);
    }
}

bool ParseNumber(const std::string& s, double& out)
{
    // A status other than Ok counts as no number, even if the text starts with digits.
    return ParseDouble(s.c_str(), out) == NumberParse::Ok;
}

// A numeric argument; text that reads as a number or a date converts.
bool AsNumber(sqlite3_value* v, double& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        // The number reading goes first and the date reading is the fallback, so "06:00" arrives
        // as 0.25. AsDate tries them in the opposite order, which matters for text that both could
        // accept.
        const std::string t = Text(v);
        return ParseNumber(t, out) || ParseDateText(t, out);
    }
    default: return false;
    }
}

bool AsDate(sqlite3_value* v, double& out)
{
    // A numeric argument is already a date value and passes through AsNumber unchanged. No range
    // is checked here; callers that need calendar parts find out from SplitDate.
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const std::string t = Text(v);
        return ParseDateText(t, out) || ParseNumber(t, out);
    }
    return AsNumber(v, out);
}

// Setting an error does not leave the callback, so callers return right after it. The length of -1
// makes SQLite measure the message itself.
void TypeMismatch(sqlite3_context* ctx) { sqlite3_result_error(ctx, "JET13 type mismatch", -1); }
void Overflow(sqlite3_context* ctx) { sqlite3_result_error(ctx, "JET6 overflow", -1); }

// Banker's rounding, as the engine rounds in conversions and Round().
double RoundHalfEven(double x, int digits = 0)
{
    // Scaling moves the digit to be rounded to the units place. Round(0.125, 2) becomes 12.5, a
    // tie that goes to the even 12, and comes back as 0.12.
    const double scale = std::pow(10.0, digits);
    const double y = x * scale;
    double r = std::nearbyint(y); // default rounding mode: to nearest, ties to even
    // An exact half keeps the result of nearbyint: 2.5 gives 2 and 3.5 gives 4. Values that are
    // not ties go to the nearest whole number with std::round.
    if (std::fabs(y - std::trunc(y)) != 0.5)
        r = std::round(y);
    return r / scale;
}

// Text functions count and cut in characters, so they work on this vector instead of UTF-8 bytes.
// DecodeUtf8 moves p forward itself, which is what ends the loop.
std::vector<uint32_t> CodePoints(const std::string& s)
{
    std::vector<uint32_t> cps;
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const auto end = p + s.size();
    while (p < end)
        cps.push_back(DecodeUtf8(p, end));
    return cps;
}

// Writes one code point in one to four bytes. U+5E74 takes the three-byte branch: the top 4 bits
// give E5, the middle 6 give B9 and the low 6 give B4.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A range that runs past the end is cut short, and one that starts past the end gives empty text.
// Callers such as FnMid rely on this instead of checking the length themselves.
std::string FromCodePoints(const std::vector<uint32_t>& cps, size_t first, size_t count)
{
    std::string out;
    for (size_t i = first; i < cps.size() && i < first + count; ++i)
        AppendUtf8(out, cps[i]);
    return out;
}

void ResultText(sqlite3_context* ctx, const std::string& s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because the callers'
    // strings die when the callback returns.
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Replaces one code point by one code point, so positions found in folded text are also valid in
// the original. Letters outside ASCII keep their case.
uint32_t FoldAscii(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// ---------------------------------------------------------------------------
// Dates

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second, Bad };

// Letter case is ignored, but the number of letters counts: "y" is the day of the year while
// "yyyy" is the year, and "w" is a weekday while "ww" is a week. "m" means month, so minutes are
// "n".
Interval ParseInterval(const std::string& s)
{
    std::string l;
    for (char c : s)
        l += char(std::tolower((unsigned char)c));
    if (l == "yyyy") return Interval::Year;
    if (l == "q") return Interval::Quarter;
    if (l == "m") return Interval::Month;
    if (l == "y") return Interval::DayOfYear;
    if (l == "d") return Interval::Day;
    if (l == "w") return Interval::Weekday;
    if (l == "ww") return Interval::Week;
    if (l == "h") return Interval::Hour;
    if (l == "n") return Interval::Minute;
    if (l == "s") return Interval::Second;
    return Interval::Bad;
}

// Seconds on one continuous time line (dates before the epoch count forward within their day).
long long TimeLine(double v)
{
    // Callers have already split v with success, which is why neither call is tested here.
    DateParts p;
    SplitDate(v, p);
    double day = 0;
    MakeDate(p.year, p.month, p.day, 0, 0, 0, day);
    // Whole days come from MakeDate at midnight and the time is added on top. -1.25 is day -1 at
    // 06:00, so it gives -86400 + 21600 = -64800. Multiplying the double by 86400 would give
    // -108000 and put the time before the day.
    return (long long)day * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
}

// Rounds toward minus infinity where the plain division rounds toward zero. FloorDiv(-64800,
// 86400) is -1, not 0, so moments before the epoch land on their own day. b must not be zero.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// index is the place of the optional argument that names the first day of the week, 1 for Sunday
// to 7 for Saturday. When it is left out, Null or outside 1 to 7, Sunday is used and no error is
// raised.
int FirstDayArg(sqlite3_context*, int argc, sqlite3_value** argv, int index)
{
    if (argc > index && !IsNull(argv[index])) {
        const int f = sqlite3_value_int(argv[index]);
        if (f >= 1 && f <= 7)
            return f;
    }
    return 1; // Sunday
}

// Weekday 1..7 counted from the given first day of the week.
int WeekdayFrom(const DateParts& p, int firstDay) { return (p.dayOfWeek - firstDay + 7) % 7 + 1; }

void FnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Null is tested before the interval, so a Null date answers Null even when the interval name
    // is unknown.
    if (IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    double d;
    DateParts p;
    const Interval iv = ParseInterval(Text(argv[0]));
    if (iv == Interval::Bad || !AsDate(argv[1], d) || !SplitDate(d, p)) { TypeMismatch(ctx); return; }
    const int first = FirstDayArg(ctx, argc, argv, 2);
    int r = 0;
    switch (iv) {
    case Interval::Year: r = p.year; break;
    case Interval::Quarter: r = (p.month - 1) / 3 + 1; break;
    case Interval::Month: r = p.month; break;
    case Interval::DayOfYear: r = p.dayOfYear; break;
    case Interval::Day: r = p.day; break;
    // Sunday is day 1, and with Monday (2) as the first day it becomes (1 - 2 + 7) % 7 + 1 = 7.
    case Interval::Weekday: r = WeekdayFrom(p, first); break;
    case Interval::Week: {
        // Week 1 holds January 1st; weeks start on the first day of the week.
        DateParts jan1 = p;
        double j;
        MakeDate(p.year, 1, 1, 0, 0, 0, j);
        SplitDate(j, jan1);
        // The weekday of January 1st says how many days of week 1 belong to the old year. In 2024
        // it is a Monday, or 2 counted from Sunday, so January 6 gives (5 + 1) / 7 + 1 = 1 and
        // January 7, a Sunday, gives (6 + 1) / 7 + 1 = 2.
        r = (p.dayOfYear - 1 + WeekdayFrom(jan1, first) - 1) / 7 + 1;
        break;
    }
    case Interval::Hour: r = p.hour; break;
    case Interval::Minute: r = p.minute; break;
    case Interval::Second: r = p.second; break;
    case Interval::Bad: break;
    }
    sqlite3_result_int(ctx, r);
}

void FnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Both dates are tested for Null before anything is converted. The result counts from the
    // first date to the second, so it is negative when the second is earlier.
    if (IsNull(argv[1]) || IsNull(argv[2])) { sqlite3_result_null(ctx); return; }
    double a, b;
    DateParts pa, pb;
    const Interval iv = ParseInterval(Text(argv[0]));
    if (iv == Interval::Bad || !AsDate(argv[1], a) || !AsDate(argv[2], b) || !SplitDate(a, pa) || !SplitDate(b, pb)) {
        TypeMismatch(ctx);
        return;
    }
    const int first = FirstDayArg(ctx, argc, argv, 3);
    // Differences are taken on the time line, because subtracting the stored doubles goes wrong
    // before the epoch, where the fraction runs against the sign. Floor division then gives the
    // day each moment falls on.
    const long long ta = TimeLine(a), tb = TimeLine(b);
    const long long da = FloorDiv(ta, 86400), db = FloorDiv(tb, 86400);
    long long r = 0;
    switch (iv) {
    // Years, quarters and months compare calendar positions, not elapsed time: December 31 to
    // January 1 is one year, one quarter and one month.
    case Interval::Year: r = pb.year - pa.year; break;
    case Interval::Quarter: r = (pb.year * 4 + (pb.month - 1) / 3) - (pa.year * 4 + (pa.month - 1) / 3); break;
    case Interval::Month: r = (pb.year * 12 + pb.month) - (pa.year * 12 + pa.month); break;
    case Interval::DayOfYear:
    case Interval::Day: r = db - da; break;
    // Counts full spans of seven days and drops the rest: 10 days give 1 and -10 days give -1.
    case Interval::Weekday: r = (db - da) / 7; break;
    case Interval::Week: {
        // Boundaries crossed: the number of first-days-of-week after a up to b.
        // Day 0 (1899-12-30) was a Saturday (weekday 7).
        const long long shift = 7 - first; // makes the first day of the week a multiple of 7
        r = FloorDiv(db + shift + 1, 7) - FloorDiv(da + shift + 1, 7);
        break;
    }
    // Counts clock hours crossed, so 10:59 to 11:01 is 1 although two minutes passed. Minutes work
    // the same way. Floor division keeps this right for negative times.
    case Interval::Hour: r = FloorDiv(tb, 3600) - FloorDiv(ta, 3600); break;
    case Interval::Minute: r = FloorDiv(tb, 60) - FloorDiv(ta, 60); break;
    case Interval::Second: r = tb - ta; break;
    case Interval::Bad: break;
    }
    sqlite3_result_int64(ctx, r);
}

void FnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[1]) || IsNull(argv[2])) { sqlite3_result_null(ctx); return; }
    double n, d;
    DateParts p;
    const Interval iv = ParseInterval(Text(argv[0]));
    if (iv == Interval::Bad || !AsNumber(argv[1], n) || !AsDate(argv[2], d) || !SplitDate(d, p)) { TypeMismatch(ctx); return; }
    // A fractional amount is cut toward zero: 1.9 adds 1 and -1.9 takes away 1.
    const long long k = (long long)std::trunc(n);
    double out = 0;
    auto addMonths = [&](long long months) {
        // Months are counted from year 0 so that a carry into the year needs no special case.
        // January 2024 minus one month is 24288 - 1 = 24287, which splits into year 2023 and
        // remainder 11, or December.
        long long total = p.year * 12LL + (p.month - 1) + months;
        const int y = int(FloorDiv(total, 12));
        const int m = int(total - y * 12LL) + 1;
        int day = p.day;
        // The day is pulled back to the end of a shorter month: January 31, 2024 plus one month
        // tries 31 and 30 and settles on February 29. The loop stops at 28, which fits in each
        // month, so it also ends when the year itself is out of range.
        while (day > 28 && !IsValidDate(y, m, day))
            --day;
        return MakeDate(y, m, day, p.hour, p.minute, p.second, out);
    };
    auto addSeconds = [&](long long secs) {
        // Adding on the time line handles dates before the epoch. -1.25 is -64800 seconds; twelve
        // hours more give -21600, which floors to day -1 with 64800 seconds left, or 18:00 on the
        // same day.
        const long long t = TimeLine(d) + secs;
        const long long day = FloorDiv(t, 86400);
        const long long rest = t - day * 86400;
        DateParts q;
        // The day number has to go through SplitDate and MakeDate again, because before the epoch
        // a time cannot simply be added to the day as a positive fraction.
        if (!SplitDate(double(day), q))
            return false;
        return MakeDate(q.year, q.month, q.day, int(rest / 3600), int(rest / 60 % 60), int(rest % 60), out);
    };
    bool ok = false;
    switch (iv) {
    case Interval::Year: ok = addMonths(k * 12); break;
    case Interval::Quarter: ok = addMonths(k * 3); break;
    case Interval::Month: ok = addMonths(k); break;
    // The three day intervals do the same here: Weekday adds calendar days and does not skip
    // weekends.
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: ok = addSeconds(k * 86400); break;
    case Interval::Week: ok = addSeconds(k * 7 * 86400); break;
    case Interval::Hour: ok = addSeconds(k * 3600); break;
    case Interval::Minute: ok = addSeconds(k * 60); break;
    case Interval::Second: ok = addSeconds(k); break;
    case Interval::Bad: break;
    }
    // Reached when the new date could not be built. An unknown interval name was already turned
    // away above as a type mismatch.
    if (!ok) { Overflow(ctx); return; }
    sqlite3_result_double(ctx, out);
}

// One body serves seven SQL functions. Part picks the field, 0 to 5 from year down to second, and
// 6 is the weekday, which alone reads an optional second argument for the first day of the week.
template <int Part>
void FnDateField(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double d;
    DateParts p;
    if (!AsDate(argv[0], d) || !SplitDate(d, p)) { TypeMismatch(ctx); return; }
    int r = 0;
    switch (Part) {
    case 0: r = p.year; break;
    case 1: r = p.month; break;
    case 2: r = p.day; break;
    case 3: r = p.hour; break;
    case 4: r = p.minute; break;
    case 5: r = p.second; break;
    case 6: r = WeekdayFrom(p, FirstDayArg(ctx, argc, argv, 1)); break;
    }
    sqlite3_result_int(ctx, r);
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, NowAsDate()); }
// The present lies after the epoch, so floor gives today at midnight, and FnTime gets the time as
// what remains above that floor.
void FnDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, std::floor(NowAsDate())); }
void FnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    const double n = NowAsDate();
    sqlite3_result_double(ctx, n - std::floor(n));
}

void FnDateSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A Null in one of the three places makes the whole result Null.
    for (int i = 0; i < 3; ++i)
        if (IsNull(argv[i])) { sqlite3_result_null(ctx); return; }
    // Months and days beyond their range roll over, as the engine does.
    const long long y = sqlite3_value_int64(argv[0]), m = sqlite3_value_int64(argv[1]), d = sqlite3_value_int64(argv[2]);
    // Month 14 of 2024 gives 24288 + 13 = 24301, which is 2025 * 12 + 1, so the date falls in
    // February 2025. Month 0 goes back to December of the year before in the same way.
    const long long total = y * 12 + (m - 1);
    const int yy = int(FloorDiv(total, 12)), mm = int(total - FloorDiv(total, 12) * 12) + 1;
    double first;
    if (!MakeDate(yy, mm, 1, 0, 0, 0, first)) { Overflow(ctx); return; }
    // The day is added to the first of the month and not passed to MakeDate, which refuses days
    // out of range. Day 0 of March 2024 is therefore February 29.
    sqlite3_result_double(ctx, first + double(d - 1));
}

void FnTimeSerial(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (IsNull(argv[i])) { sqlite3_result_null(ctx); return; }
    // Units beyond their range carry over through the sum: 1 hour and 90 minutes are 3600 + 5400 =
    // 9000 seconds, the same as 2:30.
    const double secs = sqlite3_value_double(argv[0]) * 3600 + sqlite3_value_double(argv[1]) * 60 + sqlite3_value_double(argv[2]);
    sqlite3_result_double(ctx, secs / 86400.0);
}

void FnCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double d;
    // Numbers pass through unchanged as date values; text has to read as a date or a number.
    if (!AsDate(argv[0], d)) { TypeMismatch(ctx); return; }
    sqlite3_result_double(ctx, d);
}

// ---------------------------------------------------------------------------
// Format

std::string GroupThousands(const std::string& digits)
{
    // Expects digits without sign or decimal point. A comma follows a digit when the count of
    // digits after it is a multiple of three, so 1234567 becomes 1,234,567.
    std::string out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[size_t(i)];
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out;
}

// Formats in steps: choose the section, read from it the digits wanted, round, trim or pad the
// number text, and put the literal text around it. The order matters, since each step works on the
// text the one before it left.
std::string FormatNumberPattern(double v, const std::string& pattern)
{
    // Sections: positive;negative;zero
    std::vector<std::string> sections;
    size_t start = 0;
    // The loop runs one step past the end so that the last section is stored too. Even an empty
    // pattern yields one section, so sections[0] exists.
    for (size_t i = 0; i <= pattern.size(); ++i)
        if (i == pattern.size() || pattern[i] == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    std::string fmt = sections[0];
    bool negSection = false;
    // An empty or absent section falls back to the first one. A negative section brings its own
    // marks, so -5 with "0;(0)" gives (5) and no minus sign.
    if (v < 0 && sections.size() > 1 && !sections[1].empty()) {
        fmt = sections[1];
        negSection = true;
    } else if (v == 0 && sections.size() > 2 && !sections[2].empty()) {
        fmt = sections[2];
    }
    const bool percent = fmt.find('%') != std::string::npos;
    const bool thousands = fmt.find(',') != std::string::npos;
    const size_t dot = fmt.find('.');
    int decimals = 0, minDecimals = 0;
    // Counts the places after the point. '#' raises the most that can show, while '0' also raises
    // the least that must show: "0.0#" has at most 2 and at least 1.
    if (dot != std::string::npos)
        for (size_t i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) {
            ++decimals;
            if (fmt[i] == '0')
                minDecimals = decimals;
        }
    int minInt = 0;
    for (size_t i = 0; i < (dot == std::string::npos ? fmt.size() : dot); ++i)
        if (fmt[i] == '0')
            ++minInt;
    // The number is worked on without its sign, which is put back at the end. For percent it is
    // multiplied by 100 before rounding, so the decimals count in the percent figure.
    double x = std::fabs(percent ? v * 100 : v);
    // Rounding happens here, ties to even, so that snprintf only has to print the result.
    x = RoundHalfEven(x, decimals);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    std::string num = buf;
    std::string intPart = num.substr(0, num.find('.'));
    std::string frac = num.find('.') == std::string::npos ? "" : num.substr(num.find('.') + 1);
    // Removes zeros that came from '#' places: 1.5 under "0.0#" prints as 1.50 and is cut to 1.5.
    // It stops at minDecimals, so "0.00" keeps both places.
    while ((int)frac.size() > minDecimals && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // Without a '0' before the point a zero whole part disappears: 0.5 under "#.##" gives .5, and
    // a value of 0 gives no digits.
    if (intPart == "0" && minInt == 0)
        intPart.clear();
    while ((int)intPart.size() < minInt)
        intPart = "0" + intPart;
    // Grouping comes after padding so that the added zeros are grouped too: 1234 under "000,000"
    // is padded to 001234 and becomes 001,234.
    if (thousands)
        intPart = GroupThousands(intPart);
    std::string body = intPart + (frac.empty() ? "" : "." + frac);
    // Literal text before and after the digits.
    size_t firstDigit = fmt.find_first_of("0#.,");
    size_t lastDigit = fmt.find_last_of("0#.,");
    std::string prefix, suffix;
    // Copies text around the digits, dropping quotes and percent signs. A backslash is dropped as
    // well and the character after it is kept as it is. The percent sign returns at the very end
    // of the result.
    auto literal = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"' || s[i] == '%')
                continue;
            if (s[i] == '\\' && i + 1 < s.size()) {
                out += s[++i];
                continue;
            }
            out += s[i];
        }
        return out;
    };
    if (firstDigit != std::string::npos) {
        prefix = literal(fmt.substr(0, firstDigit));
        suffix = literal(fmt.substr(lastDigit + 1));
    }
    // x is tested after rounding, so -0.001 under "0.00" gives 0.00 and not -0.00.
    std::string sign = (v < 0 && !negSection && x != 0) ? "-" : "";
    return sign + prefix + body + suffix + (percent ? "%" : "");
}

// Walks the pattern from left to right. A run of the same letter is one field, and its length
// chooses the form, as in d, dd, ddd and dddd. i is the shared position, and each turn of the loop
// has to move it forward.
std::string FormatDatePattern(double v, const std::string& fmt)
{
    DateParts p;
    // A value outside the range of dates is shown as a plain number.
    if (!SplitDate(v, p))
        return NumberText(v);
    static const char* monthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                       "August", "September", "October", "November", "December"};
    static const char* dayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    std::string out;
    char buf[16];
    size_t i = 0;
    auto count = [&](char c) {
        size_t n = 0;
        while (i + n < fmt.size() && std::tolower((unsigned char)fmt[i + n]) == c)
            ++n;
        return n;
    };
    // Remembers that the last field was an hour, because "m" after an hour means minutes. Blanks
    // and colons leave it as it is, so the "mm" in "hh:mm" and "hh mm" is minutes, while in
    // "yyyy-mm" it is the month.
    bool lastWasHour = false;
    while (i < fmt.size()) {
        const char c = char(std::tolower((unsigned char)fmt[i]));
        // Quoted text is copied without its quotes and not read as fields. If the closing quote is
        // absent, the text runs to the end of the pattern.
        if (fmt[i] == '"') {
            size_t j = fmt.find('"', i + 1);
            if (j == std::string::npos)
                j = fmt.size();
            out += fmt.substr(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (fmt[i] == '\\' && i + 1 < fmt.size()) {
            out += fmt[i + 1];
            i += 2;
            continue;
        }
        // This has to come before the letter fields, or the M would be read as a month. The
        // letters are taken from the pattern itself, so "am/pm" answers in lower case.
        if (fmt.compare(i, 5, "AM/PM") == 0 || fmt.compare(i, 5, "am/pm") == 0) {
            out += p.hour < 12 ? fmt.substr(i, 2) : fmt.substr(i + 3, 2);
            i += 5;
            continue;
        }
        size_t n = count(c);
        switch (c) {
        case 'y':
            if (n >= 3) { std::snprintf(buf, sizeof buf, "%04d", p.year); n = 4; }
            else if (n == 2) std::snprintf(buf, sizeof buf, "%02d", p.year % 100);
            else std::snprintf(buf, sizeof buf, "%d", p.dayOfYear);
            out += buf;
            break;
        case 'q': out += std::to_string((p.month - 1) / 3 + 1); n = 1; break;
        case 'm':
            // Three or more letters are a month name even after an hour, since minutes have only
            // the forms with one or two.
            if (lastWasHour && n <= 2) { // minutes right after hours
                std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", p.minute);
                out += buf;
            } else if (n >= 4) out += monthNames[p.month - 1];
            else if (n == 3) out += std::string(monthNames[p.month - 1]).substr(0, 3);
            else { std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", p.month); out += buf; }
            break;
        case 'd':
            if (n >= 4) out += dayNames[p.dayOfWeek - 1];
            else if (n == 3) out += std::string(dayNames[p.dayOfWeek - 1]).substr(0, 3);
            else { std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", p.day); out += buf; }
            break;
        case 'w':
            if (n >= 2) {
                double j;
                MakeDate(p.year, 1, 1, 0, 0, 0, j);
                DateParts jan1;
                SplitDate(j, jan1);
                // The same sum as the week in FnDatePart, with weeks fixed to start on Sunday.
                out += std::to_string((p.dayOfYear - 1 + jan1.dayOfWeek - 1) / 7 + 1);
                n = 2;
            } else out += std::to_string(p.dayOfWeek);
            break;
        // n is cut to 2 so that a longer run of letters is read as several fields and not
        // swallowed as one.
        case 'h': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", p.hour); out += buf; n = std::min<size_t>(n, 2); break;
        case 'n': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", p.minute); out += buf; n = std::min<size_t>(n, 2); break;
        case 's': std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", p.second); out += buf; n = std::min<size_t>(n, 2); break;
        default: out += fmt[i]; n = 1; break;
        }
        if (c != ' ' && c != ':')
            lastWasHour = c == 'h';
        i += n;
    }
    return out;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        c = char(std::tolower((unsigned char)c));
    return s;
}

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The order of tests decides the result: Null first, then an absent or empty format, which
    // gives the plain text of the value, then the named formats, and last the pattern. A value
    // that does not convert comes back as its own text, not as an error.
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const std::string fmt = argc > 1 ? AsText(argv[1]) : std::string();
    if (fmt.empty()) { ResultText(ctx, AsText(argv[0])); return; }
    const std::string l = LowerAscii(fmt);
    // Keys are in lower case because the lookup uses the lowered format. Names with an empty
    // pattern are answered by their own branches below and return before the pattern would be
    // used. In the long date the year, month and day marks are quoted so that they are copied as
    // they stand.
    static const std::map<std::string, std::string> named = {
        {"general number", ""}, {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"percent", "0.00%"},
        {"currency", "#,##0.00"}, {"scientific", ""}, {"yes/no", ""}, {"true/false", ""}, {"on/off", ""},
        {"general date", "yyyy-mm-dd hh:nn:ss"}, {"long date", "yyyy\"\xE5\xB9\xB4\"m\"\xE6\x9C\x88\"d\"\xE6\x97\xA5\""},
        {"medium date", "yy-mmm-dd"}, {"short date", "yyyy-mm-dd"}, {"long time", "hh:nn:ss"},
        {"medium time", "hh:nn AM/PM"}, {"short time", "hh:nn"}};
    std::string pattern = fmt;
    const auto it = named.find(l);
    double v;
    if (it != named.end()) {
        if (l == "yes/no" || l == "true/false" || l == "on/off") {
            if (!AsNumber(argv[0], v)) { ResultText(ctx, AsText(argv[0])); return; }
            const char* words[3][2] = {{"No", "Yes"}, {"False", "True"}, {"Off", "On"}};
            const int k = l == "yes/no" ? 0 : l == "true/false" ? 1 : 2;
            // The comparison gives 0 or 1 and picks the word, so a number other than zero,
            // negative ones included, takes the second.
            ResultText(ctx, words[k][v != 0]);
            return;
        }
        if (l == "general number") {
            if (!AsNumber(argv[0], v)) { ResultText(ctx, AsText(argv[0])); return; }
            ResultText(ctx, NumberText(v));
            return;
        }
        if (l == "scientific") {
            if (!AsNumber(argv[0], v)) { ResultText(ctx, AsText(argv[0])); return; }
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.2E", v);
            ResultText(ctx, buf);
            return;
        }
        pattern = it->second;
    }
    // A '0' or '#' anywhere makes the pattern numeric; without one it is read as a date pattern.
    // Named formats go through the same test, so "fixed" ends in FormatNumberPattern and "short
    // date" in FormatDatePattern.
    const bool numeric = pattern.find_first_of("0#") != std::string::npos;
    if (numeric) {
        if (!AsNumber(argv[0], v)) { ResultText(ctx, AsText(argv[0])); return; }
        ResultText(ctx, FormatNumberPattern(v, pattern));
        return;
    }
    if (!AsDate(argv[0], v)) { ResultText(ctx, AsText(argv[0])); return; }
    ResultText(ctx, FormatDatePattern(v, pattern));
}

// ---------------------------------------------------------------------------
// Text

void FnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // A Null count reads as 0 in SQLite, so the result is empty text. A negative count is an
    // error, and one larger than the text returns the whole text.
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    const auto cps = CodePoints(AsText(argv[0]));
    ResultText(ctx, FromCodePoints(cps, 0, size_t(n)));
}

void FnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    const auto cps = CodePoints(AsText(argv[0]));
    // Without this limit a count larger than the text would make the unsigned start position wrap
    // around.
    const size_t take = std::min<size_t>(size_t(n), cps.size());
    ResultText(ctx, FromCodePoints(cps, cps.size() - take, take));
}

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Positions count from 1, so start 1 is index 0 below, and 0 or less is an error. A Null start
    // reads as 0 and fails the same test.
    const long long start = sqlite3_value_int64(argv[1]);
    if (start < 1) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    const auto cps = CodePoints(AsText(argv[0]));
    // The full length stands for "to the end"; FromCodePoints stops there wherever the start lies.
    // A start past the end gives empty text.
    size_t count = cps.size();
    if (argc > 2 && !IsNull(argv[2])) {
        const long long n = sqlite3_value_int64(argv[2]);
        if (n < 0) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
        count = size_t(n);
    }
    ResultText(ctx, FromCodePoints(cps, size_t(start - 1), count));
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Counts characters, not bytes: a character that takes three bytes in UTF-8 counts as 1.
    // FnGbkLength measures differently.
    sqlite3_result_int64(ctx, (long long)CodePoints(AsText(argv[0])).size());
}

template <int Side> // 1 left, 2 right, 3 both
void FnTrim(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::string s = AsText(argv[0]);
    size_t b = 0, e = s.size();
    // Side is a pair of bits, 1 for the left end and 2 for the right, so 3 trims both. Just the
    // blank is removed and tabs stay. A text of blanks ends with b equal to e and gives an empty
    // result.
    if (Side & 1)
        while (b < e && s[b] == ' ')
            ++b;
    if (Side & 2)
        while (e > b && s[e - 1] == ' ')
            --e;
    ResultText(ctx, s.substr(b, e - b));
}

// Letters outside ASCII keep their case, and the byte length does not change.
template <bool Upper>
void FnCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::string s = AsText(argv[0]);
    for (char& c : s) // only ASCII bytes: UTF-8 multi-byte sequences are never ASCII
        c = Upper ? char(std::toupper((unsigned char)c)) : char(std::tolower((unsigned char)c));
    ResultText(ctx, s);
}

void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int i = 0;
    long long start = 1;
    // The start position is optional but stands first, so it is recognised by type: with three or
    // more arguments a number in first place is the start, and the texts then follow at i.
    // InStr("abc", "b", 0) has text first, so its 0 is the compare mode.
    if (argc >= 3 && (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)) {
        start = sqlite3_value_int64(argv[0]);
        i = 1;
    }
    if (start < 1) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    if (IsNull(argv[i]) || IsNull(argv[i + 1])) { sqlite3_result_null(ctx); return; }
    // A compare mode of 0 asks for an exact match. Other values, or none, ignore the case of ASCII
    // letters.
    const bool binary = argc > i + 2 && sqlite3_value_int(argv[i + 2]) == 0;
    auto hay = CodePoints(AsText(argv[i]));
    auto needle = CodePoints(AsText(argv[i + 1]));
    if (!binary) {
        for (auto& c : hay) c = FoldAscii(c);
        for (auto& c : needle) c = FoldAscii(c);
    }
    // A start one past the end is still allowed, so that an empty needle there answers the start.
    // Beyond that the answer is 0, and the test also keeps the iterator below inside the text.
    if (size_t(start) > hay.size() + 1) { sqlite3_result_int(ctx, 0); return; }
    if (needle.empty()) { sqlite3_result_int64(ctx, start); return; }
    // Searching "abcabc" for "B" from 3 begins at index 2, finds index 4 and answers 5. The
    // position counts from the beginning of the text, not from the start given.
    auto it = std::search(hay.begin() + (start - 1), hay.end(), needle.begin(), needle.end());
    sqlite3_result_int64(ctx, it == hay.end() ? 0 : (it - hay.begin()) + 1);
}

void FnSpace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const long long n = sqlite3_value_int64(argv[0]);
    // The upper limit bounds the memory one call can ask for. A Null count reads as 0 and gives
    // empty text.
    if (n < 0 || n > 65535) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    ResultText(ctx, std::string(size_t(n), ' '));
}

void FnString(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    const long long n = sqlite3_value_int64(argv[0]);
    if (n < 0 || n > 65535) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    std::string ch;
    // Text gives its first character, and an empty text repeats nothing. A number is cut to its
    // low byte, so 65 and 321 both stand for "A".
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT)
        ch = FromCodePoints(CodePoints(Text(argv[1])), 0, 1);
    else
        AppendUtf8(ch, uint32_t(sqlite3_value_int(argv[1]) & 0xFF));
    std::string out;
    for (long long i = 0; i < n; ++i)
        out += ch;
    ResultText(ctx, out);
}

void FnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const long long c = sqlite3_value_int64(argv[0]);
    // The bound is the last Unicode code point, so AppendUtf8 needs at most four bytes. Zero is
    // allowed, and ResultText passes the length, so the zero byte is not taken for the end.
    if (c < 0 || c > 0x10FFFF) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    std::string s;
    AppendUtf8(s, uint32_t(c));
    ResultText(ctx, s);
}

void FnAsc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const auto cps = CodePoints(AsText(argv[0]));
    if (cps.empty()) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    // A double-byte character answers its GBK code as a negative 16-bit number.
    const uint32_t key = CollationKey(cps[0]);
    // ASCII answers its own code. A key from 0x8100 to 0xFFFF wraps to a negative number: 0xC4EA
    // is 50410 and answers 50410 - 65536 = -15126. Other characters fall back to their Unicode
    // code point.
    if (cps[0] < 0x80)
        sqlite3_result_int(ctx, int(cps[0]));
    else if (key < 0x10000 && key >= 0x8100)
        sqlite3_result_int(ctx, int(int16_t(uint16_t(key))));
    else
        sqlite3_result_int(ctx, int(cps[0]));
}

void FnReplace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    std::string s = AsText(argv[0]);
    const std::string from = AsText(argv[1]), to = AsText(argv[2]);
    // An empty search text, or a Null one that AsText made empty, is found at each position
    // without moving on, so the loop below would not end.
    if (from.empty()) { ResultText(ctx, s); return; }
    std::string out;
    size_t pos = 0;
    // The search goes on after the hit in the source text, so inserted text is not searched again:
    // replacing "aa" by "a" in "aaa" gives "aa". Bytes are compared, so letter case counts.
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size())
        out += s.substr(pos, hit - pos) + to;
    out += s.substr(pos);
    ResultText(ctx, out);
}

// ---------------------------------------------------------------------------
// Conversions and tests

void FnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    // Numbers return as they are, keeping their integer or real type.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // Leading number, blanks ignored, stop at the first other character.
    std::string s;
    for (char c : AsText(argv[0]))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    // A hexadecimal prefix needs at least one character after it: "&H1F" gives 31. Reading stops
    // at the first character that is not a hexadecimal digit.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        sqlite3_result_int64(ctx, std::strtoll(s.c_str() + 2, nullptr, 16));
        return;
    }
    const double v = TextToDouble(s.c_str());
    if (!std::isfinite(v)) { sqlite3_result_int(ctx, 0); return; }
    // A whole result goes back as an integer so that "12" gives 12 and not 12.0. The bound keeps
    // the cast in range.
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, (long long)v);
    else
        sqlite3_result_double(ctx, v);
}

void FnStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // A number that is not negative gets a blank where the minus sign would stand: 5 gives " 5"
    // and -5 gives "-5".
    ResultText(ctx, (v >= 0 ? " " : "") + NumberText(v));
}

void FnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // CStr and the numeric conversions below raise an error for Null, unlike the text functions,
    // which pass Null on.
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    ResultText(ctx, AsText(argv[0]));
}

// Lo and Hi are the bounds of the target type, both included, and the kScalars table sets them for
// CInt, CLng and CByte.
template <long long Lo, long long Hi>
void FnCInteger(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // Rounding comes before the range test. CInt(2.5) gives 2, and CInt(32767.5) rounds to the
    // even 32768 and overflows. Testing first would let values through that leave the range once
    // rounded.
    const double r = RoundHalfEven(v);
    if (r < double(Lo) || r > double(Hi)) { Overflow(ctx); return; }
    sqlite3_result_int64(ctx, (long long)r);
}

void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    sqlite3_result_double(ctx, v);
}

void FnCSng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // The trip through float drops the digits that single precision cannot hold, so 0.1 comes back
    // as about 0.100000001.
    sqlite3_result_double(ctx, double(float(v)));
}

void FnCCur(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // The bound times 10000 still fits in a signed 64-bit integer, the unit in which MoneyStep
    // counts.
    if (std::fabs(v) > 922337203685477.0) { Overflow(ctx); return; }
    sqlite3_result_double(ctx, RoundHalfEven(v, 4));
}

// A value written into a currency field by a statement: a number is kept to
// the ten-thousandths as a record's write keeps it; anything else is left to
// the field.
void FnMoney(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v = 0;
    const int type = sqlite3_value_type(argv[0]);
    // For text ParseNumber has already filled v, so a real value is the one case that is read
    // below. Integers, Nulls, blobs and text that is no number take the branch that returns the
    // argument untouched.
    const bool fraction = type == SQLITE_FLOAT || (type == SQLITE_TEXT && ParseNumber(Text(argv[0]), v));
    if (!fraction) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    if (type == SQLITE_FLOAT)
        v = sqlite3_value_double(argv[0]);
    if (!StoredCurrency(v)) {
        sqlite3_result_error(ctx, "JET3349 overflow", -1);
        return;
    }
    sqlite3_result_double(ctx, v);
}

void FnCBool(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_error(ctx, "JET94 invalid use of Null", -1); return; }
    double v;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // The words are tried before the conversion, which could not read them and would report a
        // mismatch. Other text still has a chance as a number or a date.
        const std::string l = LowerAscii(Text(argv[0]));
        if (l == "true" || l == "yes" || l == "on") { sqlite3_result_int(ctx, -1); return; }
        if (l == "false" || l == "no" || l == "off") { sqlite3_result_int(ctx, 0); return; }
    }
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // True is -1, not 1, here and in the Is functions below, so comparing a result with 1 does not
    // work.
    sqlite3_result_int(ctx, v != 0 ? -1 : 0);
}

void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, IsNull(argv[0]) ? -1 : 0); }
// A field is never Empty: only an unassigned variable is, and queries have none.
void FnIsEmpty(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 0); }

void FnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v;
    const int t = sqlite3_value_type(argv[0]);
    const bool num = t == SQLITE_INTEGER || t == SQLITE_FLOAT || (t == SQLITE_TEXT && ParseNumber(Text(argv[0]), v));
    sqlite3_result_int(ctx, num ? -1 : 0);
}

void FnIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v;
    // Text has to read as a date. Numbers answer 0, although CDate would accept them.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseDateText(Text(argv[0]), v) ? -1 : 0);
}

// The condition of IIf. Null and text that does not convert count as false and raise no error,
// which differs from CBool.
bool Truth(sqlite3_value* v)
{
    double d;
    if (IsNull(v))
        return false;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        const std::string l = LowerAscii(Text(v));
        if (l == "true" || l == "yes")
            return true;
    }
    return AsNumber(v, d) && d != 0;
}

// SQLite has evaluated both values before this call, so an error in the one not chosen still ends
// the statement.
void FnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_value(ctx, Truth(argv[0]) ? argv[1] : argv[2]); }

void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Without a replacement value Null becomes empty text, not 0. SQLITE_STATIC is enough there
    // because the literal outlives the call.
    if (!IsNull(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// ---------------------------------------------------------------------------
// Numbers

template <int Kind> // 0 Abs, 1 Int, 2 Fix, 3 Sgn, 4 Sqr, 5 Exp, 6 Log, 7 Sin, 8 Cos, 9 Tan, 10 Atn
void FnMath(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // Remembered from the argument before it became a double, so that Abs, Int and Fix can return
    // an integer for an integer.
    const bool integral = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    double r = 0;
    switch (Kind) {
    case 0: r = std::fabs(v); break;
    // Int and Fix differ below zero: -2.5 gives -3 here and -2 in the next case.
    case 1: r = std::floor(v); break;
    case 2: r = std::trunc(v); break;
    case 3: sqlite3_result_int(ctx, v > 0 ? 1 : v < 0 ? -1 : 0); return;
    // Square roots of negative numbers, and logarithms of zero or less further down, are refused
    // before the library call, which would give a NaN or an infinity.
    case 4: if (v < 0) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; } r = std::sqrt(v); break;
    case 5: r = std::exp(v); break;
    case 6: if (v <= 0) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; } r = std::log(v); break;
    case 7: r = std::sin(v); break;
    case 8: r = std::cos(v); break;
    case 9: r = std::tan(v); break;
    case 10: r = std::atan(v); break;
    }
    if ((Kind <= 2) && integral)
        sqlite3_result_int64(ctx, (long long)r);
    else
        sqlite3_result_double(ctx, r);
}

void FnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // Rounding to tens or hundreds through a negative count is not offered. A Null count reads as
    // 0.
    if (digits < 0 || digits > 15) { sqlite3_result_error(ctx, "JET5 invalid procedure call", -1); return; }
    sqlite3_result_double(ctx, RoundHalfEven(v, digits));
}

void FnPow(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    double a, b;
    if (!AsNumber(argv[0], a) || !AsNumber(argv[1], b)) { TypeMismatch(ctx); return; }
    sqlite3_result_double(ctx, std::pow(a, b));
}

template <bool Modulo>
void FnIntegerDivision(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    double a, b;
    if (!AsNumber(argv[0], a) || !AsNumber(argv[1], b)) { TypeMismatch(ctx); return; }
    // Both operands are rounded to whole numbers before the division, ties to even: 7.5 by 2
    // becomes 8 / 2 = 4, and 7.6 modulo 3 becomes 8 % 3 = 2.
    const double ra = RoundHalfEven(a), rb = RoundHalfEven(b);
    // Tested after rounding, because a divisor such as 0.4 becomes 0 only then.
    if (rb == 0) { sqlite3_result_error(ctx, "JET11 division by zero", -1); return; }
    // The bound lies just inside the 64-bit range. It makes the casts valid and also shuts out the
    // smallest integer, whose division by -1 would overflow.
    if (std::fabs(ra) > 9.2e18 || std::fabs(rb) > 9.2e18) { Overflow(ctx); return; }
    const long long x = (long long)ra, y = (long long)rb;
    // The quotient is cut toward zero and the remainder takes the sign of the dividend, so -7
    // modulo 3 is -1.
    sqlite3_result_int64(ctx, Modulo ? x % y : x / y);
}

// a + b: two texts join; otherwise numbers add (texts that read as numbers too).
void FnAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    // Two texts are joined even when both look like numbers: "12" and "3" give "123", while "12"
    // and the number 3 give 15.
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        ResultText(ctx, Text(argv[0]) + Text(argv[1]));
        return;
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        long long r;
        // Integers are added exactly. If the sum does not fit in 64 bits, control falls through
        // and the doubles give an approximate result, not an error.
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &r)) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    double a, b;
    if (!AsNumber(argv[0], a) || !AsNumber(argv[1], b)) { TypeMismatch(ctx); return; }
    sqlite3_result_double(ctx, a + b);
}

// a & b & …: Null counts as "", the whole is Null only when every part is.
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string out;
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (IsNull(argv[i]))
            continue;
        // Tells a row of Nulls from a row of empty texts, since out is empty for both.
        any = true;
        out += AsText(argv[i]);
    }
    if (!any)
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, out);
}

// ---------------------------------------------------------------------------
// LIKE

struct Pattern {
    const std::vector<uint32_t>& p;
    const std::vector<uint32_t>& t;
};

// Matches the class starting at p[i] (just after '['); sets `next` to the index after ']'.
bool MatchClass(const std::vector<uint32_t>& p, size_t i, uint32_t c, size_t& next, bool& valid)
{
    bool negate = false;
    if (i < p.size() && p[i] == '!') {
        negate = true;
        ++i;
    }
    bool hit = false;
    // A ']' in first place, also right after '!', is an ordinary member: "[]a]" accepts ']' and
    // 'a'.
    bool first = true;
    while (i < p.size() && (p[i] != ']' || first)) {
        uint32_t lo = FoldAscii(p[i]);
        uint32_t hi = lo;
        // A hyphen makes a range only between two members. In "[a-]" the character after it closes
        // the class, so the hyphen stands for itself.
        if (i + 2 < p.size() && p[i + 1] == '-' && p[i + 2] != ']') {
            hi = FoldAscii(p[i + 2]);
            i += 2;
        }
        // Members are compared by collation key, not by code point, so a range follows the sort
        // order. A single member is a range with equal ends.
        const uint32_t kc = CollationKey(c), kl = CollationKey(lo), kh = CollationKey(hi);
        if (kc >= kl && kc <= kh)
            hit = true;
        ++i;
        first = false;
    }
    // When the closing bracket is absent the loop ends at the end of the pattern. valid is then
    // false and next must not be used.
    valid = i < p.size();
    next = i + 1;
    return hit != negate;
}

// Matches the pattern from pi against the text from ti, and both have to end together. Steps that
// take one character loop in place; just '*' recurses.
bool MatchFrom(const std::vector<uint32_t>& p, size_t pi, const std::vector<uint32_t>& t, size_t ti)
{
    while (pi < p.size()) {
        const uint32_t pc = p[pi];
        if (pc == '*') {
            // Neighbouring stars mean the same as one and are skipped together, which saves nested
            // searches. A star at the end accepts whatever is left.
            while (pi < p.size() && p[pi] == '*')
                ++pi;
            if (pi == p.size())
                return true;
            // Tries the rest of the pattern at each later position. "a*c" on "abcc" fails at b,
            // then matches the first c with text left over, and succeeds at the second c. Each
            // further star nests another such search, so patterns with many stars can be slow.
            for (size_t k = ti; k <= t.size(); ++k)
                if (MatchFrom(p, pi, t, k))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        const uint32_t tc = t[ti];
        if (pc == '?') {
            ++pi;
        } else if (pc == '#') {
            if (tc < '0' || tc > '9')
                return false;
            ++pi;
        } else if (pc == '[') {
            size_t next;
            bool valid;
            // A class without its closing bracket makes the whole match fail. It is not read as a
            // literal '['.
            if (!MatchClass(p, pi + 1, FoldAscii(tc), next, valid) || !valid)
                return false;
            pi = next;
        } else {
            if (FoldAscii(pc) != FoldAscii(tc))
                return false;
            ++pi;
        }
        ++ti;
    }
    return ti == t.size();
}

void FnLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite calls like(pattern, text) for "text LIKE pattern".
    if (IsNull(argv[0]) || IsNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // LikeMatch takes the text first, so the arguments are swapped here. A match gives 1, not -1,
    // the way SQLite's own comparisons do.
    sqlite3_result_int(ctx, LikeMatch(AsText(argv[1]), AsText(argv[0])) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Statistics and first/last aggregates

struct Moments {
    // Running count, mean and sum of squared distances from the mean. Zero bytes describe "no
    // values yet", which is how SQLite hands the memory out.
    long long n;
    double mean;
    double m2;
};

void MomentsStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double v;
    // Nulls and values that do not convert are left out of the count and raise no error.
    if (IsNull(argv[0]) || !AsNumber(argv[0], v))
        return;
    auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
    if (!m)
        return;
    ++m->n;
    // The mean is updated between the two differences, and the product needs both the old and the
    // new one. For 2, 4, 6 the mean goes 2, 3, 4 and m2 goes 0, 2, 8, without storing the values
    // or summing large squares.
    const double d = v - m->mean;
    m->mean += d / double(m->n);
    m->m2 += d * (v - m->mean);
}

template <bool Population, bool Root>
void MomentsFinal(sqlite3_context* ctx)
{
    // Size 0 asks for existing memory without creating it, so a group in which no step stored a
    // value gives a null pointer here.
    auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, 0));
    const long long n = m ? m->n : 0;
    // For 2, 4, 6 m2 is 8: the sample variance is 8 / 2 = 4 and the population variance 8 / 3,
    // about 2.67. One value alone gives Null as a sample but 0 as a population.
    const long long denom = Population ? n : n - 1;
    if (denom <= 0) { sqlite3_result_null(ctx); return; }
    const double var = m->m2 / double(denom);
    sqlite3_result_double(ctx, Root ? std::sqrt(var) : var);
}

struct Kept {
    // A copy this state owns. The argument of a step is valid during that call alone, so it has to
    // be duplicated, and KeepFinal frees the last copy.
    sqlite3_value* v;
};

template <bool Last>
void KeepStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, sizeof(Kept)));
    if (!k)
        return;
    // First keeps what it has. A Null also counts as a value, since its copy is a real object, so
    // First can answer Null for a group whose later rows have values.
    if (k->v && !Last)
        return;
    // Freeing a null pointer does nothing, so the first step needs no test.
    sqlite3_value_free(k->v);
    k->v = sqlite3_value_dup(argv[0]);
}

void KeepFinal(sqlite3_context* ctx)
{
    auto* k = static_cast<Kept*>(sqlite3_aggregate_context(ctx, 0));
    if (k && k->v) {
        // The result is a copy, so the kept value can be freed right after it.
        sqlite3_result_value(ctx, k->v);
        sqlite3_value_free(k->v);
    } else {
        sqlite3_result_null(ctx);
    }
}

// Sums and averages of currency, in whole ten-thousandths as the engine adds
// money: adding the stored doubles would drift (0.1 + 0.2).
// The aggregate context is only 8-byte aligned: the 128-bit sum is kept as bytes.
struct MoneyTotal {
    // Read and written through memcpy in Sum and Add, so the alignment of the context does not
    // matter. Zero bytes read as a sum of 0.
    unsigned char sum[sizeof(__int128)];
    long long n;

    __int128 Sum() const
    {
        __int128 v;
        std::memcpy(&v, sum, sizeof v);
        return v;
    }
    void Add(long long v)
    {
        // One step adds less than 9.2e18, so 128 bits leave room for far more rows than a table
        // can hold, and the range needs testing only at the end.
        const __int128 total = Sum() + v;
        std::memcpy(sum, &total, sizeof total);
    }
};

constexpr double kMoneyScale = 10000.0;

void MoneyStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Nulls count neither in the sum nor in the average.
    if (IsNull(argv[0]))
        return;
    double v;
    if (!AsNumber(argv[0], v)) { TypeMismatch(ctx); return; }
    // Ties go to even, as the engine rounds money.
    const double scaled = std::nearbyint(v * kMoneyScale);
    // Written as a negated "less than" so that a NaN, which fails every comparison, is refused
    // too.
    if (!(std::fabs(scaled) < 9.2e18)) { Overflow(ctx); return; }
    auto* m = static_cast<MoneyTotal*>(sqlite3_aggregate_context(ctx, sizeof(MoneyTotal)));
    if (!m) { sqlite3_result_error_nomem(ctx); return; }
    m->Add((long long)scaled);
    ++m->n;
}

template <bool Average>
void MoneyFinal(sqlite3_context* ctx)
{
    auto* m = static_cast<MoneyTotal*>(sqlite3_aggregate_context(ctx, 0));
    if (!m || m->n == 0) { sqlite3_result_null(ctx); return; }
    __int128 r = m->Sum();
    if (Average) {
        const __int128 n = m->n;
        // Integer division cuts toward zero, and the remainder decides whether q moves one unit
        // away from zero. A sum of 5 over 2 rows is a tie at the even 2 and stays; 7 over 2 is a
        // tie at the odd 3 and becomes 4; -7 over 2 becomes -4.
        __int128 q = r / n;
        const __int128 rest = r % n;
        const __int128 twice = rest < 0 ? -2 * rest : 2 * rest;
        if (twice > n || (twice == n && (q & 1) != 0))
            q += r < 0 ? -1 : 1;
        r = q;
    }
    // The average is taken before this test, so a sum too large for 64 bits can still give a valid
    // average.
    if (r > INT64_MAX || r < INT64_MIN) { Overflow(ctx); return; }
    sqlite3_result_double(ctx, double((long long)r) / kMoneyScale);
}

// ---------------------------------------------------------------------------
// Autonumber and size checks

struct Counters {
    // The last number handed out, by schema, table and field. It is held in memory, so numbers
    // that were issued but not stored are forgotten with the connection.
    std::map<std::string, long long> issued;
};

// jet_nextval(table, field[, schema]): the schema of another file's table.
void FnNextVal(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* counters = static_cast<Counters*>(sqlite3_user_data(ctx));
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const std::string table = Text(argv[0]), field = Text(argv[1]);
    const std::string schema = argc > 2 ? Text(argv[2]) : std::string();
    // Makes a name an SQL identifier by wrapping it in double quotes and doubling those inside, so
    // a name with blanks or quotes stays one name.
    auto quote = [](const std::string& s) {
        std::string q = "\"";
        for (char c : s)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    const std::string sql = "SELECT max(" + quote(field) + ") FROM " + (schema.empty() ? "" : quote(schema) + ".") + quote(table);
    sqlite3_stmt* st = nullptr;
    long long top = 0;
    // An empty table gives a Null maximum, which reads as 0. A query that fails leaves top at 0 as
    // well, and numbering then goes on from the map alone.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        top = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // The separator keeps apart names that would join to the same text, such as "ab" with "c" and
    // "a" with "bc". A new key starts at 0.
    long long& last = counters->issued[schema + '\x1f' + table + '\x1f' + field];
    // Takes the larger of the two sources. If the table holds up to 7, the first call gives 8 and
    // a second call before the insert gives 9. A row stored with 20 moves the next number to 21.
    last = std::max(last, top) + 1;
    sqlite3_result_int64(ctx, last);
}

void FnGbkLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const std::string s = AsText(argv[0]);
    sqlite3_result_int(ctx, GbkLength(reinterpret_cast<const unsigned char*>(s.data()), int(s.size())));
}

// ---------------------------------------------------------------------------

struct Scalar {
    // The name used in expressions. It is null for helpers that have no such name, and
    // MapFunctionName passes over those.
    const char* jetName;
    const char* sqlName;
    int args; // -1 = variable
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Lets SQLite reuse one result for equal arguments within a statement. It has to be false for
    // functions that read the clock.
    bool deterministic;
};

// Several expression names may share one SQL name, as CDate, CVDate, DateValue and TimeValue do;
// rows that share it must have the same callback, since the last one registered wins. The row
// named "like" replaces SQLite's two-argument LIKE, so the operator follows the pattern rules of
// MatchFrom on this connection.
const Scalar kScalars[] = {
    {"Year", "jet_year", 1, FnDateField<0>, true},
    {"Month", "jet_month", 1, FnDateField<1>, true},
    {"Day", "jet_day", 1, FnDateField<2>, true},
    {"Hour", "jet_hour", 1, FnDateField<3>, true},
    {"Minute", "jet_minute", 1, FnDateField<4>, true},
    {"Second", "jet_second", 1, FnDateField<5>, true},
    {"Weekday", "jet_weekday", -1, FnDateField<6>, true},
    {"DatePart", "jet_datepart", -1, FnDatePart, true},
    {"DateDiff", "jet_datediff", -1, FnDateDiff, true},
    {"DateAdd", "jet_dateadd", 3, FnDateAdd, true},
    {"DateSerial", "jet_dateserial", 3, FnDateSerial, true},
    {"TimeSerial", "jet_timeserial", 3, FnTimeSerial, true},
    {"DateValue", "jet_cdate", 1, FnCDate, true},
    {"TimeValue", "jet_cdate", 1, FnCDate, true},
    {"Now", "jet_now", 0, FnNow, false},
    {"Date", "jet_date", 0, FnDate, false},
    {"Time", "jet_time", 0, FnTime, false},
    {"Format", "jet_format", -1, FnFormat, true},
    {"Left", "jet_left", 2, FnLeft, true},
    {"Right", "jet_right", 2, FnRight, true},
    {"Mid", "jet_mid", -1, FnMid, true},
    {"Len", "jet_len", 1, FnLen, true},
    {"Trim", "jet_trim", 1, FnTrim<3>, true},
    {"LTrim", "jet_ltrim", 1, FnTrim<1>, true},
    {"RTrim", "jet_rtrim", 1, FnTrim<2>, true},
    {"UCase", "jet_ucase", 1, FnCase<true>, true},
    {"LCase", "jet_lcase", 1, FnCase<false>, true},
    {"InStr", "jet_instr", -1, FnInStr, true},
    {"Space", "jet_space", 1, FnSpace, true},
    {"String", "jet_string", 2, FnString, true},
    {"Chr", "jet_chr", 1, FnChr, true},
    {"Asc", "jet_asc", 1, FnAsc, true},
    {"Replace", "jet_replace", 3, FnReplace, true},
    {"IIf", "jet_iif", 3, FnIIf, true},
    {"Nz", "jet_nz", -1, FnNz, true},
    {"Val", "jet_val", 1, FnVal, true},
    {"Str", "jet_str", 1, FnStr, true},
    {"CStr", "jet_cstr", 1, FnCStr, true},
    {"CInt", "jet_cint", 1, FnCInteger<-32768, 32767>, true},
    {"CLng", "jet_clng", 1, FnCInteger<-2147483648LL, 2147483647LL>, true},
    {"CByte", "jet_cbyte", 1, FnCInteger<0, 255>, true},
    {"CDbl", "jet_cdbl", 1, FnCDbl, true},
    {"CSng", "jet_csng", 1, FnCSng, true},
    {"CDate", "jet_cdate", 1, FnCDate, true},
    {"CVDate", "jet_cdate", 1, FnCDate, true},
    {"CCur", "jet_ccur", 1, FnCCur, true},
    {"CBool", "jet_cbool", 1, FnCBool, true},
    {"IsNull", "jet_isnull", 1, FnIsNull, true},
    {"IsEmpty", "jet_isempty", 1, FnIsEmpty, true},
    {"IsNumeric", "jet_isnumeric", 1, FnIsNumeric, true},
    {"IsDate", "jet_isdate", 1, FnIsDate, true},
    {"Abs", "jet_abs", 1, FnMath<0>, true},
    {"Int", "jet_int", 1, FnMath<1>, true},
    {"Fix", "jet_fix", 1, FnMath<2>, true},
    {"Sgn", "jet_sgn", 1, FnMath<3>, true},
    {"Sqr", "jet_sqr", 1, FnMath<4>, true},
    {"Exp", "jet_exp", 1, FnMath<5>, true},
    {"Log", "jet_log", 1, FnMath<6>, true},
    {"Sin", "jet_sin", 1, FnMath<7>, true},
    {"Cos", "jet_cos", 1, FnMath<8>, true},
    {"Tan", "jet_tan", 1, FnMath<9>, true},
    {"Atn", "jet_atn", 1, FnMath<10>, true},
    {"Round", "jet_round", -1, FnRound, true},
    {nullptr, "jet_pow", 2, FnPow, true},
    {nullptr, "jet_idiv", 2, FnIntegerDivision<false>, true},
    {nullptr, "jet_mod", 2, FnIntegerDivision<true>, true},
    {nullptr, "jet_concat", -1, FnConcat, true},
    {nullptr, "jet_add", 2, FnAdd, true},
    {nullptr, "jet_like", 2, FnLike, true},
    {nullptr, "like", 2, FnLike, true},
    {nullptr, "jet_gbklen", 1, FnGbkLength, true},
    {nullptr, "jet_money", 1, FnMoney, true},
};

// step runs once per row and final once per group; they share state through the aggregate context,
// so a row must pair functions that use the same struct.
struct Aggregate {
    const char* jetName;
    const char* sqlName;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

const Aggregate kAggregates[] = {
    {"StDev", "jet_stdev", MomentsStep, MomentsFinal<false, true>},
    {"StDevP", "jet_stdevp", MomentsStep, MomentsFinal<true, true>},
    {"Var", "jet_var", MomentsStep, MomentsFinal<false, false>},
    {"VarP", "jet_varp", MomentsStep, MomentsFinal<true, false>},
    {"First", "jet_first", KeepStep<false>, KeepFinal},
    {"Last", "jet_last", KeepStep<true>, KeepFinal},
    // Sum and Avg of currency (the statement's typing chooses them).
    {nullptr, "jet_cysum", MoneyStep, MoneyFinal<false>},
    {nullptr, "jet_cyavg", MoneyStep, MoneyFinal<true>},
};

bool SameName(const char* a, const std::string& b)
{
    // Equal lengths are settled first, so the loop can index both texts by the length of one.
    if (std::strlen(a) != b.size())
        return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

} // namespace

bool LikeMatch(const std::string& text, const std::string& pattern)
{
    // Takes the text first and the pattern second, the reverse of SQLite's like callback. Both are
    // decoded once here, and the recursion works on references to these vectors.
    return MatchFrom(CodePoints(pattern), 0, CodePoints(text), 0);
}

// Measures UTF-8 text in double-byte units: ASCII counts 1, and another character counts 1 or 2
// depending on its collation key. An empty text gives 0.
int GbkLength(const unsigned char* p, int len)
{
    const unsigned char* end = p + len;
    int n = 0;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            ++n;
            continue;
        }
        // DecodeUtf8 moves p past the whole character, so this branch needs no step of its own.
        const uint32_t key = CollationKey(DecodeUtf8(p, end));
        n += (key < 0x10000 && (key & 0xFF)) ? 2 : (key < 0x10000 ? 1 : 2);
    }
    return n;
}

const char* MapFunctionName(const std::string& jetName)
{
    // Scalars are searched before aggregates. SQLite's own Sum, Count and the like are in neither
    // table, so a null answer does not mean that the name is unknown to SQL. The pointer returned
    // is a literal from the table and must not be freed.
    for (const Scalar& s : kScalars)
        if (s.jetName && SameName(s.jetName, jetName))
            return s.sqlName;
    for (const Aggregate& a : kAggregates)
        if (a.jetName && SameName(a.jetName, jetName))
            return a.sqlName;
    return nullptr;
}

bool IsAggregateName(const std::string& name)
{
    static const char* builtins[] = {"Sum", "Avg", "Count", "Min", "Max"};
    for (const char* b : builtins)
        if (SameName(b, name))
            return true;
    // Both names are compared, so the answer is the same before and after a name went through
    // MapFunctionName. That also covers jet_cysum and jet_cyavg, which have just the SQL name.
    for (const Aggregate& a : kAggregates)
        if ((a.jetName && SameName(a.jetName, name)) || SameName(a.sqlName, name))
            return true;
    return false;
}

// Stops at the first failure and returns its SQLite code; functions registered up to then stay in
// place.
int RegisterFunctions(sqlite3* db)
{
    for (const Scalar& s : kScalars) {
        const int flags = SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, s.sqlName, s.args, flags, nullptr, s.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    for (const Aggregate& a : kAggregates) {
        const int rc = sqlite3_create_function_v2(db, a.sqlName, 1, SQLITE_UTF8, nullptr, nullptr, a.step, a.final, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    // Both forms of jet_nextval share one Counters object, so they draw from the same numbers. The
    // two-argument registration owns it and carries the destructor, which SQLite also calls if
    // that registration fails, so nothing is deleted here.
    auto* counters = new Counters;
    const int rc = sqlite3_create_function_v2(db, "jet_nextval", 2, SQLITE_UTF8, counters, FnNextVal, nullptr, nullptr,
                                              [](void* p) { delete static_cast<Counters*>(p); });
    if (rc != SQLITE_OK)
        return rc;
    // Registered without a destructor, because a second one would delete the shared object twice.
    return sqlite3_create_function_v2(db, "jet_nextval", 3, SQLITE_UTF8, counters, FnNextVal, nullptr, nullptr, nullptr);
}

} // namespace jet
