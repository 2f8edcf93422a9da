/*
 * Converts DECIMAL values to and from text and double and orders them by value. The two stored
 * magnitude parts are joined into one 128-bit integer for the arithmetic, which leaves room above
 * 96 bits to notice an overflow before the result is split again. Both conversions into DECIMAL
 * assign the output only once they have succeeded. Going to double runs through the text form, so
 * its handling of signs and scales applies there too.
 */
#include "platform/core/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using u128 = unsigned __int128;

const u128 kMaxMagnitude = (u128(1) << 96) - 1;
// The digits DecimalFromDouble keeps of a double.
constexpr int kDoubleDigits = 15;

u128 Magnitude(const DECIMAL& d) { return (u128(d.Hi32) << 64) | d.Lo64; }

// The magnitude must be below 2^96: higher bits are lost in the cast to Hi32.
void SetMagnitude(DECIMAL& d, u128 m)
{
    d.Hi32 = ULONG(m >> 64);
    d.Lo64 = ULONGLONG(m);
}

// Fits 128 bits up to n = 38; zero or a negative n gives 1.
u128 Pow10(int n)
{
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

std::string Digits(u128 m)
{
    std::string s;
    do {
        s.insert(s.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    return s;
}

// A zero with the sign bit set does not count as negative, so it prints without a minus and equals
// plain zero.
bool IsNegative(const DECIMAL& d) { return (d.sign & DECIMAL_NEG) != 0 && Magnitude(d) != 0; }

} // namespace

CString FormatDecimal(const DECIMAL& d)
{
    if (d.scale > DECIMAL_MAX_SCALE)
        return CString();
    std::string digits = Digits(Magnitude(d));
    // Pads so that one digit stays before the point: magnitude 5 with scale 2 becomes "005", then
    // "0.05".
    if (digits.size() <= d.scale)
        digits.insert(0, d.scale + 1 - digits.size(), '0');
    if (d.scale > 0)
        digits.insert(digits.size() - d.scale, 1, '.');
    if (IsNegative(d))
        digits.insert(0, 1, '-');
    return CString(std::move(digits));
}

bool ParseDecimal(const char* text, DECIMAL& out)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    u128 m = 0;
    int digits = 0;
    int scale = 0;
    bool point = false;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        m = m * 10 + unsigned(*p - '0');
        // Checking after each digit keeps m below 2^96 before the next multiplication, so m * 10
        // cannot overflow 128 bits.
        if (m > kMaxMagnitude)
            return false;
        ++digits;
        if (point && ++scale > DECIMAL_MAX_SCALE)
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0' || digits == 0)
        return false;
    DECIMAL d;
    d.scale = BYTE(scale);
    d.sign = negative ? DECIMAL_NEG : 0;
    SetMagnitude(d, m);
    out = d;
    return true;
}

double DecimalToDouble(const DECIMAL& d)
{
    const CString text = FormatDecimal(d);
    double v = 0;
    const char* first = text.GetString();
    // A scale above 28 gives empty text; nothing is parsed then and v stays 0.
    std::from_chars(first, first + text.GetLength(), v);
    return v;
}

bool DecimalFromDouble(double v, DECIMAL& out)
{
    if (!std::isfinite(v))
        return false;
    DECIMAL d;
    if (v == 0) {
        out = d;
        return true;
    }
    // 15 significant digits: d.dddddddddddddde±x
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                   kDoubleDigits - 1);
    *res.ptr = '\0';
    const char* e = std::strchr(buf, 'e');
    if (!e)
        return false;
    u128 m = 0;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.')
            m = m * 10 + unsigned(*p - '0');
    // 123.45 prints as 1.23450000000000e+02, so m is 123450000000000 and scale is 14 - 2 = 12;
    // dropping ten zeros below leaves 12345 with scale 2.
    int scale = kDoubleDigits - 1 - std::atoi(e + 1);
    if (scale < 0) {
        if (scale < -15)
            return false; // at least 10^30 > 2^96
        m *= Pow10(-scale);
        scale = 0;
    } else if (scale > DECIMAL_MAX_SCALE) {
        // Dropping more digits than the value has leaves 0, and a power of
        // ten that large would not fit 128 bits.
        const int dropped = scale - DECIMAL_MAX_SCALE;
        if (dropped > kDoubleDigits) {
            m = 0;
        } else {
            const u128 div = Pow10(dropped);
            m = (m + div / 2) / div;
        }
        scale = DECIMAL_MAX_SCALE;
    }
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    if (m > kMaxMagnitude)
        return false;
    d.scale = BYTE(scale);
    d.sign = (v < 0 && m != 0) ? DECIMAL_NEG : 0;
    SetMagnitude(d, m);
    out = d;
    return true;
}

int CompareDecimals(const DECIMAL& a, const DECIMAL& b)
{
    const bool na = IsNegative(a);
    const bool nb = IsNegative(b);
    if (na != nb)
        return na ? -1 : 1;
    const u128 pa = Pow10(a.scale > DECIMAL_MAX_SCALE ? DECIMAL_MAX_SCALE : a.scale);
    const u128 pb = Pow10(b.scale > DECIMAL_MAX_SCALE ? DECIMAL_MAX_SCALE : b.scale);
    // Whole parts are compared first because bringing the full magnitudes to 28 digits could
    // overflow 128 bits. For 1.5 and 1.25 the whole parts tie, and the fractions become 5 * 10^27
    // and 25 * 10^26.
    const u128 ia = Magnitude(a) / pa, ib = Magnitude(b) / pb;
    int r = 0;
    if (ia != ib) {
        r = ia < ib ? -1 : 1;
    } else {
        // Fractions brought to 28 digits fit 128 bits.
        const u128 fa = (Magnitude(a) % pa) * (Pow10(DECIMAL_MAX_SCALE) / pa);
        const u128 fb = (Magnitude(b) % pb) * (Pow10(DECIMAL_MAX_SCALE) / pb);
        r = fa == fb ? 0 : (fa < fb ? -1 : 1);
    }
    return na ? -r : r;
}
