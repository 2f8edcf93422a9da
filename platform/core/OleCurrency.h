// COleCurrency: a signed 64-bit amount in units of 1/10000.
// The text form is locale-free: "-1234.5" (no grouping, "." as the point,
// trailing zero decimals dropped, no point for whole amounts).
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

struct CURRENCY {
    LONGLONG int64 = 0;
};
using CY = CURRENCY;

class COleCurrency {
public:
    enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

    COleCurrency() = default;
    COleCurrency(CURRENCY cy) : m_cur(cy) {}
    // units + fractional / 10000; the fraction carries its own sign.
    COleCurrency(long units, long fractional) { SetCurrency(units, fractional); }

    static COleCurrency FromAmount(LONGLONG amount) { return COleCurrency(CURRENCY{amount}); }
    LONGLONG GetAmount() const { return m_cur.int64; }

    CurrencyStatus GetStatus() const { return m_status; }
    void SetStatus(CurrencyStatus s) { m_status = s; }
    // Whole units and the fraction out of range → invalid.
    void SetCurrency(long units, long fractional);

    COleCurrency& operator=(CURRENCY cy) { m_cur = cy; m_status = valid; return *this; }
    operator CURRENCY() const { return m_cur; }

    // Sums, differences and products that leave 64 bits, and division by 0,
    // give an invalid currency; an invalid or null operand passes its status on.
    COleCurrency operator+(const COleCurrency& o) const;
    COleCurrency operator-(const COleCurrency& o) const;
    COleCurrency operator-() const;
    COleCurrency operator*(long n) const;
    COleCurrency operator/(long n) const; // truncates toward zero
    COleCurrency& operator+=(const COleCurrency& o) { return *this = *this + o; }
    COleCurrency& operator-=(const COleCurrency& o) { return *this = *this - o; }
    COleCurrency& operator*=(long n) { return *this = *this * n; }
    COleCurrency& operator/=(long n) { return *this = *this / n; }

    bool operator==(const COleCurrency& o) const { return m_status == o.m_status && m_cur.int64 == o.m_cur.int64; }
    bool operator!=(const COleCurrency& o) const { return !(*this == o); }
    bool operator<(const COleCurrency& o) const { return m_cur.int64 < o.m_cur.int64; }
    bool operator>(const COleCurrency& o) const { return m_cur.int64 > o.m_cur.int64; }
    bool operator<=(const COleCurrency& o) const { return m_cur.int64 <= o.m_cur.int64; }
    bool operator>=(const COleCurrency& o) const { return m_cur.int64 >= o.m_cur.int64; }

    // The text form above; "" for a null or invalid currency. Flags and locale
    // are accepted for the callers' sake and ignored.
    CString Format(DWORD flags = 0, DWORD lcid = 0) const;
    // Accepts blanks around, one sign ("+"/"-") in front, digits with optional
    // "," grouping in the whole part, an optional "." and decimals. Decimals
    // beyond the fourth round half away from zero. Anything else (also an
    // empty text) or an amount out of range gives FALSE, an invalid currency
    // and amount 0.
    BOOL ParseCurrency(const char* text, DWORD flags = 0, DWORD lcid = 0);

    CURRENCY m_cur;
    CurrencyStatus m_status = valid;
};
