// COleDateTimeSpan: a signed span of days, the fraction being the time of day.
#pragma once

#include "platform/core/Types.h"

class CString;

// The days and the status are kept apart: no range is checked, and SetDateTimeSpan or assignment
// from a double makes the span valid again. Sums and differences go through operator+, which
// settles the status of the result.
class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus s) { m_status = s; }
    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

    // The parts of the span rounded to whole seconds; all carry the span's sign.
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;
    // The totals are unrounded, and each is the whole span in its unit: 1.5 days is 36 hours here,
    // while GetHours returns 12.
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }

    operator double() const { return m_span; }
    COleDateTimeSpan& operator=(double days) { m_span = days; m_status = valid; return *this; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const;
    // Starts from a copy so that the status is kept and operator- can pass it on.
    COleDateTimeSpan operator-() const { COleDateTimeSpan r(*this); r.m_span = -m_span; return r; }
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) { return *this = *this + o; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) { return *this = *this - o; }

    // Compares the doubles exactly, so sums that differ in the last bit are unequal.
    bool operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
    bool operator!=(const COleDateTimeSpan& o) const { return !(*this == o); }
    // The ordering operators look at the days alone and ignore the status, unlike ==.
    bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
    bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
    bool operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
    bool operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;
};
