// CString::Format: printf with the class library's conversions, fed either by
// typed arguments (the Format template) or by a va_list (FormatV).
#include "platform/core/String.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

// A double is cut toward zero and saturated, because casting an out-of-range double to int64_t is
// undefined. The negated comparison also catches NaN, which gives 0; 1e19 gives the largest
// int64_t.
int64_t CFormatArg::Int() const
{
    switch (m_kind) {
    case Signed:
    case Unsigned:
        return m_int;
    case Real:
        if (!(std::fabs(m_real) < 9.2e18))
            return std::isnan(m_real) ? 0 : (m_real < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max());
        return int64_t(m_real);
    case Text:
        return int64_t(reinterpret_cast<uintptr_t>(m_text));
    case Pointer:
        return int64_t(reinterpret_cast<uintptr_t>(m_pointer));
    }
    return 0;
}

double CFormatArg::Double() const
{
    switch (m_kind) {
    case Signed:
        return double(m_int);
    case Unsigned:
        // The bits were stored through int64_t, so they must turn back to unsigned first;
        // otherwise a value of 2^63 or more would come out negative.
        return double(uint64_t(m_int));
    case Real:
        return m_real;
    default:
        return 0.0;
    }
}

const char* CFormatArg::Str() const
{
    return m_kind == Text ? m_text : nullptr;
}

const void* CFormatArg::Ptr() const
{
    switch (m_kind) {
    case Text:
        return m_text;
    case Pointer:
        return m_pointer;
    case Signed:
    case Unsigned:
        return reinterpret_cast<const void*>(uintptr_t(m_int));
    default:
        return nullptr;
    }
}

namespace {

// Argument size named by the conversion: 32-bit unless stated.
enum class ArgSize { Bits8, Bits16, Bits32, Bits64 };

// Cuts a value to the size the conversion names, keeping the low bits and then the sign. With
// "%hd", 70000 becomes 70000 - 65536 = 4464.
int64_t NarrowSigned(int64_t v, ArgSize size)
{
    switch (size) {
    case ArgSize::Bits8:
        return int8_t(v);
    case ArgSize::Bits16:
        return int16_t(v);
    case ArgSize::Bits32:
        return int32_t(v);
    case ArgSize::Bits64:
        break;
    }
    return v;
}

// An int of -1 arrives here sign-extended to 64 bits; cutting it to 32 makes "%u" print 4294967295
// and "%x" print ffffffff.
uint64_t NarrowUnsigned(uint64_t v, ArgSize size)
{
    switch (size) {
    case ArgSize::Bits8:
        return uint8_t(v);
    case ArgSize::Bits16:
        return uint16_t(v);
    case ArgSize::Bits32:
        return uint32_t(v);
    case ArgSize::Bits64:
        break;
    }
    return v;
}

// Reads a va_list in conversion order. It works on its own copy, so the caller's list does not
// advance and the caller still has to end it. 8-bit and 16-bit sizes are read as int, since
// variadic calls promote smaller integers; the narrowing comes later in FormatWith.
class VaArgs {
public:
    explicit VaArgs(va_list args) { va_copy(m_ap, args); }
    ~VaArgs() { va_end(m_ap); }
    int64_t Int(ArgSize size) { return size == ArgSize::Bits64 ? va_arg(m_ap, long long) : va_arg(m_ap, int); }
    uint64_t UInt(ArgSize size)
    {
        return size == ArgSize::Bits64 ? va_arg(m_ap, unsigned long long) : va_arg(m_ap, unsigned);
    }
    double Real() { return va_arg(m_ap, double); }
    const char* Str() { return va_arg(m_ap, const char*); }
    const void* Ptr() { return va_arg(m_ap, const void*); }

private:
    va_list m_ap;
};

// Typed arguments: a missing one reads as zero or null.
class ListArgs {
public:
    ListArgs(const CFormatArg* args, int count) : m_args(args), m_count(count) {}
    int64_t Int(ArgSize) { return m_next < m_count ? m_args[m_next++].Int() : 0; }
    // Goes through Int so that exactly one argument is used up; the size is ignored because
    // FormatWith narrows the result.
    uint64_t UInt(ArgSize) { return uint64_t(Int(ArgSize::Bits64)); }
    double Real() { return m_next < m_count ? m_args[m_next++].Double() : 0.0; }
    const char* Str() { return m_next < m_count ? m_args[m_next++].Str() : nullptr; }
    const void* Ptr() { return m_next < m_count ? m_args[m_next++].Ptr() : nullptr; }

private:
    const CFormatArg* m_args;
    int m_count;
    int m_next = 0;
};

// Numbers print with '.' whatever locale the process runs in.
class CLocaleScope {
public:
    // uselocale switches the calling thread only, so other threads keep their locale. The
    // destructor puts the old one back on every way out of the scope, exceptions included.
    CLocaleScope() : m_old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_old); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t m_old;
};

// The directive must match T exactly, since snprintf cannot check it. The first call measures and
// usually also delivers: up to 127 characters fit beside the terminator, and a longer result is
// printed again straight into `out`. Appending by n rather than up to a zero byte keeps a zero
// printed by %c.
template <class T>
void AppendPrintf(std::string& out, const std::string& directive, T value)
{
    char small[128];
    const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0)
        return;
    if (size_t(n) < sizeof small) {
        out.append(small, size_t(n));
        return;
    }
    const size_t at = out.size();
    // One byte more than the text, as snprintf also writes a terminator; the last resize drops it
    // again.
    out.resize(at + size_t(n) + 1);
    std::snprintf(out.data() + at, size_t(n) + 1, directive.c_str(), value);
    out.resize(at + size_t(n));
}

// glibc prints at least two exponent digits; the class library prints three.
std::string WidenExponent(std::string s)
{
    // Text without an exponent, such as "inf" or a short %g result, passes through unchanged.
    const size_t e = s.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= s.size())
        return s;
    size_t d = e + 1;
    if (s[d] == '+' || s[d] == '-')
        ++d;
    size_t digitsEnd = d;
    while (digitsEnd < s.size() && s[digitsEnd] >= '0' && s[digitsEnd] <= '9')
        ++digitsEnd;
    const size_t digits = digitsEnd - d;
    if (digits > 0 && digits < 3) {
        // Keep the field width: take pad spaces from the front, or from the
        // back when the field is left-justified.
        const size_t add = 3 - digits;
        // "1.5e-05" becomes "1.5e-005". In a field of 8, " 1.5e+10" first grows to " 1.5e+010" and
        // then loses its leading space, so it is 8 wide again. Without pad spaces the text grows.
        s.insert(d, add, '0');
        size_t lead = 0;
        while (lead < add && s[lead] == ' ')
            ++lead;
        s.erase(0, lead);
        size_t trail = 0;
        while (lead + trail < add && s.size() > trail && s[s.size() - 1 - trail] == ' ')
            ++trail;
        s.resize(s.size() - trail);
    }
    return s;
}

// Digits of a width or precision, saturated at the limit; -1 when there are none.
int ReadCount(const char*& p)
{
    if (*p < '0' || *p > '9')
        return -1;
    int v = 0;
    while (*p >= '0' && *p <= '9') {
        // Capping at each digit keeps v * 10 + 9 within 40969, so a digit run of any length cannot
        // overflow, and all its digits are still consumed.
        v = std::min(v * 10 + (*p - '0'), CString::kFormatWidthLimit);
        ++p;
    }
    return v;
}

// Steps p past the size prefix, or leaves it alone when there is none. Longer prefixes are tested
// first: if 'I' were matched before "I64", the '6' would be taken for the conversion.
ArgSize ReadSize(const char*& p)
{
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        p += 3;
        return ArgSize::Bits64;
    }
    if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        p += 3;
        return ArgSize::Bits32;
    }
    if (p[0] == 'l' && p[1] == 'l') {
        p += 2;
        return ArgSize::Bits64;
    }
    if (p[0] == 'h' && p[1] == 'h') {
        p += 2;
        return ArgSize::Bits8;
    }
    switch (*p) {
    case 'h':
        ++p;
        return ArgSize::Bits16;
    case 'I': // pointer-sized
        ++p;
        return ArgSize::Bits64;
    case 'l': // long is 32-bit in the system's calls; %lf is a double
    case 'L':
        ++p;
        return ArgSize::Bits32;
    default:
        return ArgSize::Bits32;
    }
}

// Copies literal runs and rebuilds each directive from its flags, width and precision. The size
// prefix is left out, because the value is narrowed here and integers are then passed as 64-bit
// with "ll". Source supplies the arguments, and the order of the calls matters: a '*' width first,
// then a '*' precision, then the value.
template <class Source>
std::string FormatWith(const char* fmt, Source& src)
{
    const CLocaleScope cLocale;
    const int limit = CString::kFormatWidthLimit;
    std::string out;
    const char* p = fmt ? fmt : "";
    while (*p) {
        if (*p != '%') {
            const char* text = std::strchr(p, '%');
            const size_t n = text ? size_t(text - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const char* const start = p++;
        std::string directive = "%";
        // The test of *p is needed because strchr also finds the terminating zero of its set,
        // which would carry p past the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            directive += *p++;
        if (*p == '*') {
            ++p;
            int64_t w = src.Int(ArgSize::Bits32);
            if (w < 0) { // a negative width left-justifies
                directive += '-';
                w = -w;
            }
            directive += std::to_string(std::min<int64_t>(w, limit));
        } else if (const int w = ReadCount(p); w >= 0) {
            directive += std::to_string(w);
        }
        if (*p == '.') {
            ++p;
            int64_t prec = 0;
            if (*p == '*') {
                ++p;
                prec = src.Int(ArgSize::Bits32);
            } else {
                // A '.' without digits means precision 0, so the -1 from ReadCount is raised to 0.
                prec = std::max(ReadCount(p), 0);
            }
            if (prec >= 0) // a negative precision counts as none
                directive += '.' + std::to_string(std::min<int64_t>(prec, limit));
        }
        const ArgSize size = ReadSize(p);
        // At the end of the format p stays on the terminator, so a trailing "%5" reaches the
        // default case and prints as written.
        const char conv = *p ? *p++ : '\0';
        switch (conv) {
        case 'd':
        case 'i':
            AppendPrintf(out, directive + "lld", (long long)NarrowSigned(src.Int(size), size));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            AppendPrintf(out, directive + "ll" + conv, (unsigned long long)NarrowUnsigned(src.UInt(size), size));
            break;
        case 'c':
            AppendPrintf(out, directive + 'c', int(char(src.Int(ArgSize::Bits32))));
            break;
        case 'f':
        case 'F':
            AppendPrintf(out, directive + conv, src.Real());
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            std::string piece;
            AppendPrintf(piece, directive + conv, src.Real());
            out += WidenExponent(std::move(piece));
            break;
        }
        case 's': {
            const char* s = src.Str();
            // Width and precision count bytes here, so a precision can cut a double-byte character
            // in two.
            AppendPrintf(out, directive + 's', s ? s : "(null)");
            break;
        }
        case 'p':
            AppendPrintf(out, "%p", src.Ptr());
            break;
        default: // unknown (also %n): printed as written, no argument taken
            out.append(start, size_t(p - start));
            break;
        }
    }
    return out;
}

} // namespace

void CString::FormatArgs(const char* fmt, const CFormatArg* args, int count)
{
    ListArgs src(args, count);
    // The result is complete before m_s is replaced, so an argument or the format may point into
    // this very string, as in s.Format("%s!", s).
    m_s = FormatWith(fmt, src);
}

void CString::FormatV(const char* fmt, va_list args)
{
    VaArgs src(args);
    m_s = FormatWith(fmt, src);
}

namespace {

// Binary fractions of at most this many places (halves, quarters, ...) are
// printed from their exact digits.
constexpr int kMostBinaryPlaces = 22;
constexpr double kWholeDigitsLimit = 9007199254740992.0; // 2^53

// The significant digits and decimal exponent of a whole number below 2^53 or
// a short binary fraction, what stored amounts mostly are: such a value is
// n / 2^k exactly, that is n * 5^k / 10^k, so its exact digits come from
// integer arithmetic without the slow full-precision conversion. False for
// any other value.
bool ExactDigits(double magnitude, char (&digits)[24], int& count, int& exponent)
{
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1075; // of the mantissa taken as a whole number
    // `magnitude` must not be negative: the shift below takes every bit above the mantissa for the
    // exponent, the sign bit included.
    if (!(magnitude < kWholeDigitsLimit))
        return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int biased = int(bits >> kMantissaBits);
    uint64_t mantissa = bits & ((uint64_t(1) << kMantissaBits) - 1);
    // Normal numbers have an implied leading 1 bit that is not stored; zero and subnormals have
    // none and use the exponent of biased value 1.
    if (biased != 0)
        mantissa |= uint64_t(1) << kMantissaBits;
    // magnitude = mantissa * 2^power, made odd: places binary places after the point.
    int power = (biased != 0 ? biased : 1) - kExponentBias;
    // Zero has no lowest set bit to shift down to, so it is handled apart and ends as the single
    // digit "0" with exponent 0.
    if (mantissa == 0) {
        power = 0;
    } else {
        const int zeros = std::countr_zero(mantissa);
        mantissa >>= zeros;
        power += zeros;
    }
    // For 0.375 = 3 / 2^3, places is 3 and whole becomes 3 * 125 = 375. With three digits the
    // exponent is 3 - 1 - 3 = -1, giving 3.75e-1.
    const int places = power < 0 ? -power : 0;
    if (places > kMostBinaryPlaces)
        return false;
    uint64_t whole = power > 0 ? mantissa << power : mantissa; // below 2^53 when power > 0
    for (int i = 0; i < places; ++i) {
        // A long mantissa together with many places can exceed 64 bits; such a value is left to
        // the general conversion.
        if (whole > UINT64_MAX / 5)
            return false;
        whole *= 5;
    }
    const int length = int(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
    count = length;
    while (count > 1 && digits[count - 1] == '0')
        --count;
    // Uses the length before trailing zeros were dropped: 1200 leaves the digits "12" with
    // exponent 3.
    exponent = length - 1 - places;
    return true;
}

} // namespace

CString ScientificText(double value, int digits)
{
    char buffer[kScientificChars];
    // The buffer has no terminating zero, so the returned length must go with it.
    return CString(buffer, ScientificChars(value, digits, buffer));
}

// Values whose exact digits all fit the requested places are written directly, as nothing needs
// rounding; the rest go to std::to_chars, which rounds and ignores the locale. With digits = 4,
// -0.375 gives "-3.7500e-001". The direct path needs at most 47 characters: sign, digit, point, 39
// places and a five-character exponent.
int ScientificChars(double value, int digits, char (&buffer)[kScientificChars])
{
    // Record-bound forms print every double they load: widened in place.
    char* end = buffer;
    char shortest[24];
    int count = 0, exponent = 0;
    const int places = std::max(digits, 0);
    if (std::isfinite(value) && places < 40 && ExactDigits(std::fabs(value), shortest, count, exponent) &&
        count <= places + 1) {
        // signbit rather than value < 0, so that negative zero keeps its sign as in printf.
        if (std::signbit(value))
            *end++ = '-';
        *end++ = shortest[0];
        if (places > 0) {
            *end++ = '.';
            end = std::copy(shortest + 1, shortest + count, end);
            // The fill count cannot be negative, because this path requires count <= places + 1.
            end = std::fill_n(end, places - (count - 1), '0');
        }
        *end++ = 'e';
        *end++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 100)
            *end++ = '0';
        if (magnitude < 10)
            *end++ = '0';
        end = std::to_chars(end, buffer + sizeof buffer, magnitude).ptr;
        return int(end - buffer);
    }
    // Two characters are held back for the exponent, which may grow by that much when it is
    // widened below.
    end = std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::scientific, places).ptr;
    char* exponentAt = std::find(buffer, end, 'e');
    if (exponentAt != end) {
        char* d = exponentAt + 1;
        if (d < end && (*d == '+' || *d == '-'))
            ++d;
        const long width = long(end - d);
        if (width > 0 && width < 3) {
            // The ranges overlap, hence memmove: the digits "05" move right by one and a '0' fills
            // the gap, giving "005". Infinity and NaN have no 'e' and skip this.
            std::memmove(d + 3 - width, d, size_t(width));
            std::memset(d, '0', size_t(3 - width));
            end += 3 - width;
        }
    }
    return int(end - buffer);
}
