/*
 * Rounds numbers as decimal text, never going through binary arithmetic. ReadDecimalNumber splits
 * a text into sign, digits and a power of ten; both rounding functions then cut the digit string
 * with RoundToDigits and put the point, sign and exponent back. ShortestDecimalText makes such a
 * text from a floating value, so a caller can pass its result on to either of them. `out` is
 * assigned last, after every check has passed.
 */
#include "calc/DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Exponents beyond any double's: a text asking for more is no number shown.
constexpr long kLargestExponent = 1000;

// value = (negative ? -1 : 1) × digits × 10^exponent; no leading zeros, so
// that zero has no digits.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The exponent after 'e' or 'E' at `i`; false when it has no digits or is too large.
bool ReadExponent(const std::string& s, size_t& i, long& exponent)
{
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    const size_t first = i;
    long value = 0;
    for (; i < s.size() && IsDecimalDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        // Checked after each digit, so the value cannot overflow however long the digit run is.
        if (value > kLargestExponent)
            return false;
    }
    exponent = negative ? -value : value;
    // At least one digit is needed: "1e" and "1e+" are refused.
    return i > first;
}

bool ReadDecimalNumber(const CString& text, DecimalNumber& number)
{
    const std::string& s = text.str();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number.negative = s[i++] == '-';
    bool point = false, anyDigit = false;
    long fractionDigits = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDecimalDigit(c)) {
            anyDigit = true;
            // Leading zeros are not stored but still count as places after the point: "0.05" gives
            // digits "5" and exponent -2.
            if (!number.digits.empty() || c != '0')
                number.digits += c;
            fractionDigits += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (anyDigit && i < s.size() && (s[i] == 'e' || s[i] == 'E') && !ReadExponent(s, ++i, exponent))
        return false;
    // The whole text must be used up, so a trailing blank or letter refuses it, as does a lone "."
    // without digits.
    if (!anyDigit || i != s.size() || fractionDigits > kLargestExponent)
        return false;
    number.exponent = exponent - fractionDigits;
    return true;
}

// Adds one to a run of decimal digits ("129" → "130", "99" → "100").
void AddOne(std::string& digits)
{
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    if (i == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[i - 1];
}

// The first `keep` digits, one more when the first digit dropped is 5 or above.
std::string RoundToDigits(const std::string& digits, size_t keep)
{
    std::string kept = digits.substr(0, keep);
    // When all digits are kept nothing is rounded. A carry can make the result one digit longer
    // than `keep`: "999" kept to 2 gives "100".
    if (keep < digits.size() && digits[keep] >= '5') {
        if (kept.empty())
            kept = "0";
        AddOne(kept);
    }
    return kept.empty() ? std::string("0") : kept;
}

// The number times 10^decimals, rounded, as digits.
std::string ScaledWhole(const DecimalNumber& number, int decimals)
{
    const long shift = number.exponent + decimals;
    if (shift >= 0)
        return number.digits.empty() ? std::string("0") : number.digits + std::string(size_t(shift), '0');
    const long dropped = -shift;
    // More places dropped than there are digits means less than a tenth of the last place: "0.05"
    // at 0 decimals is 0. The test also keeps the subtraction below from wrapping.
    if (dropped > long(number.digits.size()))
        return "0";
    return RoundToDigits(number.digits, number.digits.size() - size_t(dropped));
}

bool IsAllZeros(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

template <class Floating>
CString ShortestCharsOf(Floating value)
{
    if (!std::isfinite(value))
        return CString();
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same type, so
    // the float 0.1f gives "0.1".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(buffer, int(written.ptr - buffer));
}

} // namespace

CString ShortestDecimalText(double value) { return ShortestCharsOf(value); }

CString ShortestDecimalText(float value) { return ShortestCharsOf(value); }

bool RoundDecimalText(const CString& text, int decimals, CString& out)
{
    DecimalNumber number;
    if (decimals < 0 || !ReadDecimalNumber(text, number))
        return false;
    std::string whole = ScaledWhole(number, decimals);
    const bool zero = IsAllZeros(whole);
    // Pads so that one digit stands before the point: "0.05" at 2 decimals arrives as "5", becomes
    // "005" and then "0.05".
    if (whole.size() <= size_t(decimals))
        whole.insert(0, size_t(decimals) + 1 - whole.size(), '0');
    if (decimals > 0)
        whole.insert(whole.size() - size_t(decimals), 1, '.');
    // The sign depends on the rounded digits: "-0.004" at 2 decimals shows "0.00".
    if (number.negative && !zero)
        whole.insert(whole.begin(), '-');
    out = CString(std::move(whole));
    return true;
}

bool RoundScientificText(const CString& text, int decimals, CString& out)
{
    DecimalNumber number;
    if (decimals < 0 || !ReadDecimalNumber(text, number))
        return false;
    const size_t significant = size_t(decimals) + 1;
    long exponent = 0;
    std::string mantissa(significant, '0');
    if (!number.digits.empty()) {
        // The power of the first digit: "1235" has four digits and exponent 0, so 3, and at 2
        // decimals it shows "1.24e+03".
        exponent = long(number.digits.size()) - 1 + number.exponent;
        mantissa = RoundToDigits(number.digits, significant);
        if (mantissa.size() > significant) { // 9.99 → 10.0: one place up
            mantissa.pop_back();
            ++exponent;
        }
        // Fills up short numbers: "5" at 2 decimals becomes "500", shown as "5.00e+00".
        mantissa.append(significant - mantissa.size(), '0');
    }
    // The first stored digit is never 0, so only a number without digits is zero here and loses
    // its sign.
    std::string shown = number.negative && !number.digits.empty() ? "-" : "";
    shown += mantissa[0];
    if (decimals > 0)
        shown += "." + mantissa.substr(1);
    char power[16];
    const long magnitude = std::labs(exponent);
    shown += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits; three-digit ones are written as they are.
    if (magnitude < 10)
        shown += '0';
    shown.append(power, std::to_chars(power, power + sizeof power, magnitude).ptr);
    out = CString(std::move(shown));
    return true;
}
