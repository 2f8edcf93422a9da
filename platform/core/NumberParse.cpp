/*
 * Reads numbers in two stages: a scanner finds how far the number extends, then the callers decide
 * what the rest of the text means. The prefix readers ignore whatever follows, while ParseInteger
 * and ParseDouble accept only blanks there. Integers are accumulated by hand with saturation;
 * decimals are cut out and given to strtod_l under a fixed "C" locale. Null text is read as empty
 * text.
 */
#include "platform/core/NumberParse.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool IsBlank(char c)
{
    // A fixed list instead of isspace, whose answer depends on the locale and which is undefined
    // for negative char values such as GBK bytes.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

struct IntegerScan {
    const char* end = nullptr; // past the number; null when there is none
    int64_t value = 0;         // saturated at the 64-bit range
    bool overflow = false;
};

IntegerScan ScanInteger(const char* text)
{
    IntegerScan scan;
    const char* p = SkipBlanks(text ? text : "");
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (!IsDigit(*p))
        return scan;
    // The negative side reaches one further: 2^63 against 2^63 - 1.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    uint64_t magnitude = 0;
    for (; IsDigit(*p); ++p) {
        const unsigned d = unsigned(*p - '0');
        // Tests magnitude * 10 + d > limit without computing the product, which could wrap. For a
        // positive number at 922337203685477580, a next digit 7 still fits and 8 does not. Once
        // saturated, further digits land here again, so the loop still runs to the end of the
        // number.
        if (magnitude > (limit - d) / 10) {
            scan.overflow = true;
            magnitude = limit;
        } else {
            magnitude = magnitude * 10 + d;
        }
    }
    scan.end = p;
    // Negating in unsigned arithmetic lets 2^63 become the smallest int64_t, which a signed
    // negation could not produce.
    scan.value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return scan;
}

// The extent of a decimal number at p: sign, digits, fraction, exponent.
// Returns p itself when no digit is found.
const char* ScanDecimal(const char* p)
{
    const char* const start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    for (; IsDigit(*p); ++p)
        digits = true;
    if (*p == '.')
        for (++p; IsDigit(*p); ++p)
            digits = true;
    if (!digits)
        return start;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        // The exponent counts only if a digit follows, so "2e+" ends after the "2".
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                ++e;
            p = e;
        }
    }
    return p;
}

double ToDouble(const char* begin, const char* end)
{
    // Created once and kept for the life of the program. Plain strtod would take its decimal point
    // from the current locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string number(begin, end); // so strtod sees nothing beyond the number
    return strtod_l(number.c_str(), nullptr, c);
}

} // namespace

int32_t TextToInt(const char* text)
{
    const int64_t v = ScanInteger(text).value;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int64_t TextToInt64(const char* text)
{
    return ScanInteger(text).value;
}

double TextToDouble(const char* text)
{
    const char* end = nullptr;
    return TextToDouble(text, &end);
}

double TextToDouble(const char* text, const char** end)
{
    const char* p = SkipBlanks(text ? text : "");
    const char* stop = ScanDecimal(p);
    *end = stop == p ? text : stop;
    return stop == p ? 0.0 : ToDouble(p, stop);
}

NumberParse ParseInteger(const char* text, int64_t& value, int64_t min, int64_t max)
{
    const IntegerScan scan = ScanInteger(text);
    // A null end must be tested before it is dereferenced. Trailing text outranks range, so a huge
    // number followed by "x" is NotANumber; on either failure `value` keeps what it had.
    if (!scan.end || *SkipBlanks(scan.end))
        return NumberParse::NotANumber;
    if (scan.overflow || scan.value < min || scan.value > max)
        return NumberParse::OutOfRange;
    value = scan.value;
    return NumberParse::Ok;
}

NumberParse ParseDouble(const char* text, double& value)
{
    const char* p = SkipBlanks(text ? text : "");
    const char* end = ScanDecimal(p);
    if (end == p || *SkipBlanks(end))
        return NumberParse::NotANumber;
    const double v = ToDouble(p, end);
    // ScanDecimal never lets "inf" through, so infinity here can only come from a number too
    // large, such as "1e999".
    if (std::isinf(v))
        return NumberParse::OutOfRange;
    value = v;
    return NumberParse::Ok;
}
