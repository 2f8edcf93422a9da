/*
 * Hands a fetched cell to SQLite, compares cells, and converts between calendar dates and OLE
 * dates. LinkValueSame relies on LinkValueNumber to compare numbers across kinds. OleDateFromParts
 * builds on DaysFromCivil, and OleDateToParts runs the same day arithmetic backwards.
 */
#include "platform/odbc/LinkValue.h"

#include "platform/core/NumberParse.h"

#include <cmath>

void LinkValue::Result(sqlite3_context* ctx) const
{
    switch (kind) {
    case Kind::Null: sqlite3_result_null(ctx); break;
    case Kind::Integer: sqlite3_result_int64(ctx, i); break;
    case Kind::Real: sqlite3_result_double(ctx, r); break;
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the cell may change or go away afterwards.
    case Kind::Text: sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT); break;
    case Kind::Blob: sqlite3_result_blob(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT); break;
    }
}

bool LinkValueNumber(const LinkValue& v, double& out)
{
    if (v.kind == LinkValue::Kind::Integer) {
        out = double(v.i);
        return true;
    }
    if (v.kind == LinkValue::Kind::Real) {
        out = v.r;
        return std::isfinite(v.r);
    }
    if (v.kind != LinkValue::Kind::Text)
        return false;
    const char* end = nullptr;
    out = TextToDouble(v.s.c_str(), &end);
    // Trailing spaces are passed over, so "12  " still counts as a number.
    while (end && *end == ' ')
        ++end;
    return end && end != v.s.c_str() && *end == '\0' && std::isfinite(out);
}

bool LinkValueSame(const LinkValue& now, const LinkValue& v)
{
    using Kind = LinkValue::Kind;
    double a = 0, b = 0;
    // Integer 3 and Real 3.0 are the same value here, but Text "3" is not the same as Integer 3.
    if (now.kind != Kind::Text && v.kind != Kind::Text && LinkValueNumber(now, a) && LinkValueNumber(v, b))
        return a == b;
    return now.kind == v.kind && now.kind != Kind::Integer && now.kind != Kind::Real && now.s == v.s;
}

int64_t DaysFromCivil(int y, int m, int d)
{
    // Howard Hinnant's days_from_civil, shifted to the OLE epoch.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0..399: year -1 gives era -1 and
    // yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 25569; // 1970-01-01 is OLE day 25569
}

double OleDateFromParts(int year, int month, int day, int hour, int minute, double second)
{
    double days = double(DaysFromCivil(year, month, day));
    double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // 06:00 on 1899-12-29 is day -1 and becomes -1.25, not -0.75.
    return days >= 0 ? days + frac : days - frac;
}

bool OleDateToParts(double date, int& year, int& month, int& day, int& hour, int& minute, double& second)
{
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0)
        return false;
    // Truncating toward zero undoes that sign rule: -1.25 splits into day -1 and 0.25, which is
    // 06:00.
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    // Round to the millisecond so 0.999999 of a day does not show as 23:59:59.99.
    int64_t ms = std::llround(frac * 86400000.0);
    int64_t days = int64_t(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += date >= 0 ? 1 : -1;
    }
    int64_t z = days - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, so 10 and 11 are January and February of the next calendar
    // year. Day 2 gives doy 306 and mp 10, hence 1900-01-01.
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = double(ms % 60000) / 1000.0;
    return true;
}
