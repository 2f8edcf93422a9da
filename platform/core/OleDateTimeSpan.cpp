/*
 * Splits a span kept as a double of days into days, hours, minutes and seconds, by rounding the
 * whole span to seconds first, and builds or adds spans, a null operand outranking an invalid one
 * in the result's status.
 */
#include "platform/core/OleDateTimeSpan.h"

#include <cmath>

namespace {
// The span in whole seconds, rounded to the nearest; kept inside 64 bits.
long long SpanSeconds(double days)
{
    constexpr double kLimit = 1e17; // seconds, well inside 64 bits
    const double secs = days * 86400.0;
    // Written so that NaN, which fails every ordering test, enters this branch and counts as 0.
    if (!(secs > -kLimit))
        return std::isnan(secs) ? 0 : (long long)-kLimit;
    return secs < kLimit ? std::llround(secs) : (long long)kLimit;
}
} // namespace

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    m_span = double(days) + (double(hours) * 3600 + double(minutes) * 60 + seconds) / 86400.0;
    m_status = valid;
}

long COleDateTimeSpan::GetDays() const { return long(SpanSeconds(m_span) / 86400); }
// Division and % truncate toward zero, so -1.25 days, -108000 s, gives -1 day and -30 % 24 = -6
// hours.
long COleDateTimeSpan::GetHours() const { return long(SpanSeconds(m_span) / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return long(SpanSeconds(m_span) / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return long(SpanSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const
{
    COleDateTimeSpan r(m_span + o.m_span);
    if (m_status != valid || o.m_status != valid)
        r.m_status = (m_status == null || o.m_status == null) ? null : invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const { return *this + (-o); }
