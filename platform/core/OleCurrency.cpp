/*
 * Does fixed-point money arithmetic on a LONGLONG that counts ten-thousandths of a unit, paired
 * with a status. Each operator settles the status first and computes only on valid operands; a
 * result that does not fit becomes an invalid amount instead of wrapping. ParseCurrency and Format
 * convert to and from plain decimal text, and neither uses its two DWORD arguments.
 */
#include "platform/core/OleCurrency.h"

#include <cstdlib>
#include <limits>

namespace {

// An amount of 12.34 is held as 123400.
constexpr LONGLONG kScale = 10000;

COleCurrency Invalid()
{
    COleCurrency c;
    c.m_status = COleCurrency::invalid;
    return c;
}

// The status a binary operation passes on, or valid when both are valid.
COleCurrency::CurrencyStatus Combined(COleCurrency::CurrencyStatus a, COleCurrency::CurrencyStatus b)
{
    // Null is tested first, so null combined with invalid gives null.
    if (a == COleCurrency::null || b == COleCurrency::null)
        return COleCurrency::null;
    if (a != COleCurrency::valid || b != COleCurrency::valid)
        return COleCurrency::invalid;
    return COleCurrency::valid;
}

COleCurrency WithStatus(COleCurrency::CurrencyStatus s)
{
    COleCurrency c;
    c.m_status = s;
    return c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits of the whole part, with "," allowed between digits only.
bool ReadWholePart(const char*& p, unsigned __int128& whole, int& digits)
{
    // A comma needs a digit on both sides, but group sizes are not checked: "1,234" reads as 1234
    // and "1,2,3" as 123.
    while (IsDigit(*p) || (*p == ',' && digits > 0 && IsDigit(p[1]))) {
        if (*p != ',') {
            whole = whole * 10 + unsigned(*p - '0');
            // Checking after each digit keeps the value small enough that the next multiplication
            // cannot overflow 128 bits, however long the text is.
            if (whole > (unsigned __int128)std::numeric_limits<LONGLONG>::max())
                return false;
            ++digits;
        }
        ++p;
    }
    return true;
}

} // namespace

void COleCurrency::SetCurrency(long units, long fractional)
{
    // The parts are simply added, each with its own sign: units -1 with fractional 5000 gives
    // -5000, which is -0.5. The 128-bit type holds the product before the range check.
    const __int128 v = (__int128)units * kScale + fractional;
    if (fractional <= -kScale || fractional >= kScale || v > std::numeric_limits<LONGLONG>::max()
        || v < std::numeric_limits<LONGLONG>::min()) {
        *this = Invalid();
        return;
    }
    m_cur.int64 = LONGLONG(v);
    m_status = valid;
}

COleCurrency COleCurrency::operator+(const COleCurrency& o) const
{
    const CurrencyStatus s = Combined(m_status, o.m_status);
    if (s != valid)
        return WithStatus(s);
    LONGLONG r = 0;
    if (__builtin_add_overflow(m_cur.int64, o.m_cur.int64, &r))
        return Invalid();
    return FromAmount(r);
}

COleCurrency COleCurrency::operator-(const COleCurrency& o) const
{
    const CurrencyStatus s = Combined(m_status, o.m_status);
    if (s != valid)
        return WithStatus(s);
    LONGLONG r = 0;
    if (__builtin_sub_overflow(m_cur.int64, o.m_cur.int64, &r))
        return Invalid();
    return FromAmount(r);
}

COleCurrency COleCurrency::operator-() const
{
    if (m_status != valid)
        return WithStatus(m_status);
    // The most negative amount has no positive counterpart in 64 bits.
    if (m_cur.int64 == std::numeric_limits<LONGLONG>::min())
        return Invalid();
    return FromAmount(-m_cur.int64);
}

COleCurrency COleCurrency::operator*(long n) const
{
    if (m_status != valid)
        return WithStatus(m_status);
    LONGLONG r = 0;
    if (__builtin_mul_overflow(m_cur.int64, LONGLONG(n), &r))
        return Invalid();
    return FromAmount(r);
}

COleCurrency COleCurrency::operator/(long n) const
{
    if (m_status != valid)
        return WithStatus(m_status);
    // Besides zero, dividing the most negative amount by -1 has to be caught, as its quotient does
    // not fit. Other quotients are cut toward zero at the fourth decimal.
    if (n == 0 || (n == -1 && m_cur.int64 == std::numeric_limits<LONGLONG>::min()))
        return Invalid();
    return FromAmount(m_cur.int64 / n);
}

CString COleCurrency::Format(DWORD, DWORD) const
{
    if (m_status != valid)
        return CString();
    const LONGLONG v = m_cur.int64;
    // Magnitude without overflow at the most negative amount.
    const unsigned long long mag = v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    CString text = FormatString("%s%llu", v < 0 ? "-" : "", mag / kScale);
    unsigned frac = unsigned(mag % kScale);
    if (frac != 0) {
        int width = 4;
        // Drops trailing zeros while the width keeps the leading ones: 3400 becomes 34 at width 2,
        // printed ".34", and 500 becomes 5 at width 2, printed ".05". The loop ends because frac
        // is not zero.
        while (frac % 10 == 0) {
            frac /= 10;
            --width;
        }
        text.AppendFormat(".%0*u", width, frac);
    }
    return text;
}

// The amount is made invalid before anything is read, so each failing return leaves it invalid and
// not at its old value.
BOOL COleCurrency::ParseCurrency(const char* text, DWORD, DWORD)
{
    *this = Invalid();
    if (!text)
        return FALSE;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned __int128 whole = 0;
    int digits = 0;
    if (!ReadWholePart(p, whole, digits))
        return FALSE;
    unsigned __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (*p == '.') {
        ++p;
        // Four decimals are kept and the fifth alone decides the rounding; later digits are read
        // but have no effect.
        for (; IsDigit(*p); ++p, ++fracDigits) {
            if (fracDigits < 4)
                frac = frac * 10 + unsigned(*p - '0');
            else if (fracDigits == 4)
                roundUp = *p >= '5';
        }
    }
    while (IsBlank(*p))
        ++p;
    // Digits on one side of the point are enough: ".5" and "5." pass, while "." alone, empty text
    // or trailing characters fail.
    if (*p != '\0' || digits + fracDigits == 0)
        return FALSE;
    // Scales a short fraction up to ten-thousandths: for "1.5", frac goes from 5 to 5000.
    for (int i = fracDigits; i < 4; ++i)
        frac *= 10;
    // Rounding works on the magnitude, so halves move away from zero: "-0.00005" becomes -0.0001.
    // A carry into the whole part needs no special case: "0.99995" gives 9999 + 1, exactly one
    // unit.
    unsigned __int128 mag = whole * kScale + frac + (roundUp ? 1 : 0);
    const unsigned __int128 limit = negative ? (unsigned __int128)std::numeric_limits<LONGLONG>::max() + 1
                                             : (unsigned __int128)std::numeric_limits<LONGLONG>::max();
    if (mag > limit)
        return FALSE;
    // Negating as unsigned also covers the most negative amount, whose magnitude does not fit a
    // LONGLONG.
    m_cur.int64 = negative ? LONGLONG(0 - (unsigned long long)mag) : LONGLONG(mag);
    m_status = valid;
    return TRUE;
}
