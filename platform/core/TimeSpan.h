// CTimeSpan: a length of time in whole seconds.
#pragma once

#include "platform/core/Types.h"

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    // 1 day, 2 hours, 3 minutes and 4 seconds become ((24 + 2) * 60 + 3) * 60 + 4 = 93784.
    // Widening days to time_t first keeps the whole sum out of 32-bit arithmetic.
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((time_t(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONGLONG GetTotalSeconds() const { return m_span; }
    // What is left after whole days: 93784 s is 26 total hours less 24, so 2. Division truncates
    // toward zero, so a span of -90 s reads as -1 minute and -30 seconds.
    LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const { return LONG(GetTotalSeconds() - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_span; }

    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_span + o.m_span); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_span - o.m_span); }
    CTimeSpan& operator+=(CTimeSpan o) { m_span += o.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan o) { m_span -= o.m_span; return *this; }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    time_t m_span = 0;
};
