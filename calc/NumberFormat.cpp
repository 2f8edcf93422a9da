#include "calc/NumberFormat.h"

#include "calc/ChineseMoney.h"
#include "calc/DecimalRounding.h"
#include "platform/core/NumberParse.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {

// Texts of the string table, loaded once: the table does not change while
// the program runs, and the formatters run for every cell of a record view.
const CString& ScientificMark() { static const CString s = LoadStringById(409); return s; }
const CString& ThousandsMark() { static const CString s = LoadStringById(508); return s; }
const CString& CapitalsMark() { static const CString s = LoadStringById(674); return s; }
const CString& CapitalsWholeMark() { static const CString s = LoadStringById(675); return s; }
const CString& WholeWord() { static const CString s = LoadStringById(676); return s; }
const CString& YuanWord() { static const CString s = CString::FromUtf8("元"); return s; }

const CStringArray& CurrencySymbols()
{
    static const CStringArray* symbols = [] {
        auto* list = new CStringArray;
        const CString all = LoadStringById(695);
        int start = 0;
        while (start >= 0 && start < all.GetLength()) {
            int semi = all.Find(';', start);
            const CString piece = semi < 0 ? all.Mid(start) : all.Mid(start, semi - start);
            if (!piece.IsEmpty())
                list->Add(piece);
            start = semi < 0 ? -1 : semi + 1;
        }
        return list;
    }();
    return *symbols;
}

bool StartsWith(const CString& text, const CString& prefix)
{
    return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength()
        && text.str().compare(0, size_t(prefix.GetLength()), prefix.str()) == 0;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A decimals count from a format can be any run of digits; beyond what a
// number can be printed with it only costs memory.
int ClampDecimals(int n) { return std::clamp(n, 0, CString::kFormatWidthLimit); }

// "1.23e+004" → "+1.23X10+04": mantissa of sign, digit, point and n
// decimals; exponent of sign and two digits (three for formats of 10 or more
// decimals).
CString ScientificText(const CString& printed, int n, bool threeDigitExponent)
{
    const int e = printed.Find('e');
    CString mantissa = e < 0 ? printed : printed.Left(e);
    CString exponent = e < 0 ? CString() : printed.Mid(e + 1);
    if (mantissa.IsEmpty() || (mantissa[0] != '+' && mantissa[0] != '-'))
        mantissa = "+" + mantissa;
    if (exponent.IsEmpty() || (exponent[0] != '+' && exponent[0] != '-'))
        exponent = "+" + exponent;

    // Only leading zeros are dropped: an exponent of 100 or more keeps its
    // digits rather than showing a value 10^100 times too small.
    const int target = threeDigitExponent ? 4 : 3;
    while (exponent.GetLength() > target && exponent[1] == '0')
        exponent.Delete(1);
    while (exponent.GetLength() < target)
        exponent.Insert(1, '0');

    if (n == 0) {
        mantissa = mantissa.Left(2) + ".";
    } else {
        if (mantissa.Find('.') < 0)
            mantissa += '.';
        if (mantissa.GetLength() > n + 3)
            mantissa = mantissa.Left(n + 3);
        while (mantissa.GetLength() < n + 3)
            mantissa += '0';
    }
    return mantissa + "X10" + exponent;
}

CString PrintScientific(double value, int n)
{
    return FormatString(FormatString("%%.%de", n), value);
}

// The fixed-point text of a non-scientific format: separators or capitals,
// then symbol and percent of the whole format.
CString DecorateFixedText(CString text, const CString& format)
{
    if (HasThousandsSeparator(format)) {
        ApplyNumberFormat(text, ThousandsMark(), 0);
    } else {
        const int p = format.Find(CapitalsMark());
        if (p >= 0)
            ApplyNumberFormat(text, format.Mid(p), format.Find(YuanWord()) >= 0 ? 1 : 0);
    }
    if (!text.IsEmpty())
        text = FindCurrencySymbol(format) + text + GetPercentSuffix(format);
    return text;
}

void InsertThousandsSeparators(CString& text)
{
    int point = text.Find('.');
    if (point < 0)
        point = text.GetLength();
    const int lowest = (text[0] == '+' || text[0] == '-') ? 2 : 1;
    for (int i = point - 3; i >= lowest; i -= 3)
        text.Insert(i, ',');
}

// What a display format asks of a number, worked out once for the format the
// cells of a column share rather than for every cell.
struct FormatParts {
    CString format;
    bool known = false;
    int decimals = 0;
    bool threeDigitExponent = false;
    bool scientific = false;
    bool thousands = false;
    bool capitals = false;
    CString symbol;  // the currency symbol the format begins with
    CString percent; // "%" when the format has one
};

const FormatParts& PartsOf(const CString& format)
{
    thread_local FormatParts parts;
    if (parts.known && parts.format == format)
        return parts;
    CString run;
    parts.format = format;
    parts.decimals = ClampDecimals(GetFormatDecimals(format, run));
    parts.threeDigitExponent = run.GetLength() == 2;
    parts.scientific = IsScientificFormat(format) != 0;
    parts.thousands = HasThousandsSeparator(format) != 0;
    parts.capitals = IsChineseCapitalFormat(format) != 0;
    parts.symbol = FindCurrencySymbol(format);
    parts.percent = GetPercentSuffix(format);
    parts.known = true;
    return parts;
}

// DecorateFixedText for a format with thousands separators: the separators
// (the separator mark brings no symbol or percent of its own), then the
// format's symbol and percent.
CString DecorateThousandsText(CString text, const FormatParts& parts)
{
    if (text.IsEmpty())
        return text;
    InsertThousandsSeparators(text);
    if (parts.symbol.IsEmpty() && parts.percent.IsEmpty())
        return text;
    return parts.symbol + text + parts.percent;
}

// Decimals past these, and numbers whose digits with their decimals do not
// fit in 64 bits, go the way of the decimal text.
constexpr int kMostFastDecimals = 15;
constexpr int kLargestPower = 19; // 10^19 fits in 64 bits

uint64_t PowerOfTen(int exponent)
{
    uint64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// A shortest text of to_chars ("-12.5", "1e+06", "1.5e-07") as a whole
// number of its digits times a power of ten.
struct ShortDecimal {
    bool negative = false;
    uint64_t digits = 0;
    int exponent = 0;
};

// False when the digits do not fit (a fixed text of twenty digits or more).
bool ReadShortestChars(std::string_view text, ShortDecimal& number)
{
    constexpr uint64_t kLargestBeforeDigit = (std::numeric_limits<uint64_t>::max() - 9) / 10;
    size_t i = 0;
    number.negative = text[0] == '-';
    i += number.negative ? 1 : 0;
    int fractionDigits = 0;
    bool point = false;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (number.digits > kLargestBeforeDigit)
            return false;
        number.digits = number.digits * 10 + uint64_t(text[i] - '0');
        fractionDigits += point ? 1 : 0;
    }
    int exponent = 0;
    if (i < text.size()) {
        const size_t sign = i + 1; // from_chars takes no '+'
        const bool below = text[sign] == '-';
        std::from_chars(text.data() + sign + 1, text.data() + text.size(), exponent);
        exponent = below ? -exponent : exponent;
    }
    number.exponent = exponent - fractionDigits;
    return true;
}

// The number times 10^decimals rounded half away from zero, as RoundDecimalText
// rounds it; false when that does not fit in `scaled`.
bool ScaleRounded(const ShortDecimal& number, int decimals, uint64_t& scaled)
{
    const int shift = number.exponent + decimals;
    if (shift >= 0) {
        if (number.digits == 0) {
            scaled = 0;
            return true;
        }
        if (shift > kLargestPower || number.digits > std::numeric_limits<uint64_t>::max() / PowerOfTen(shift))
            return false;
        scaled = number.digits * PowerOfTen(shift);
        return true;
    }
    if (-shift > kLargestPower) {
        scaled = 0; // below half of the last decimal kept
        return true;
    }
    const uint64_t power = PowerOfTen(-shift);
    const uint64_t kept = number.digits / power;
    scaled = number.digits % power >= power / 2 ? kept + 1 : kept;
    return true;
}

// The value times 10^decimals, rounded, through its shortest text.
template <class Floating>
bool ScaleShortest(Floating value, int decimals, uint64_t& scaled, bool& negative)
{
    char shortest[kScientificChars];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    ShortDecimal number;
    if (!ReadShortestChars(std::string_view(shortest, size_t(end - shortest)), number)
        || !ScaleRounded(number, decimals, scaled))
        return false;
    negative = number.negative;
    return true;
}

// The value times 10^decimals when a whole k below 2^50 gives it (the double
// nearest to k / 10^decimals is the value): the shortest text rounds to k
// then, as both lie within a unit of the last place of the value, which is
// less than half a unit of the last decimal. No text is made for most
// amounts this way.
bool ScaleExactly(double value, int decimals, uint64_t& scaled, bool& negative)
{
    constexpr double kLargestWhole = double(uint64_t(1) << 50);
    const double power = double(PowerOfTen(decimals));
    const double magnitude = std::fabs(value) * power;
    if (!(magnitude < kLargestWhole))
        return false;
    const uint64_t whole = uint64_t(magnitude + 0.5);
    if (double(whole) / power != std::fabs(value))
        return false;
    scaled = whole;
    negative = std::signbit(value);
    return true;
}

// `scaled` with the format's decimals, separators, symbol and percent, as
// DecorateThousandsText and DecorateFixedText write it; a zero has no sign.
void AppendScaledText(uint64_t scaled, bool negative, const FormatParts& parts, std::string& out)
{
    constexpr int kGroup = 3;
    char text[64]; // 20 digits, 6 separators, a point and at most 15 decimals
    char* at = text + sizeof text;
    uint64_t rest = scaled;
    for (int i = 0; i < parts.decimals; ++i, rest /= 10)
        *--at = char('0' + rest % 10);
    if (parts.decimals > 0)
        *--at = '.';
    for (int inGroup = 0;; rest /= 10, ++inGroup) {
        if (inGroup == kGroup && parts.thousands) {
            *--at = ',';
            inGroup = 0;
        }
        *--at = char('0' + rest % 10);
        if (rest < 10)
            break;
    }
    if (negative && scaled != 0)
        *--at = '-';
    out += parts.symbol.str();
    out.append(at, size_t(text + sizeof text - at));
    out += parts.percent.str();
}

template <class Floating>
bool AppendFixedNumberText(Floating value, const CString& format, std::string& out)
{
    if (!std::isfinite(value))
        return false;
    const FormatParts& parts = PartsOf(format);
    if (parts.scientific || (parts.capitals && !parts.thousands) || parts.decimals > kMostFastDecimals)
        return false;
    uint64_t scaled = 0;
    bool negative = false;
    bool exact = false;
    if constexpr (std::is_same_v<Floating, double>)
        exact = ScaleExactly(value, parts.decimals, scaled, negative);
    if (!exact && !ScaleShortest(value, parts.decimals, scaled, negative))
        return false;
    AppendScaledText(scaled, negative, parts, out);
    return true;
}

} // namespace

bool AppendNumberText(double value, const CString& format, std::string& out)
{
    return AppendFixedNumberText(value, format, out);
}

bool AppendNumberText(float value, const CString& format, std::string& out)
{
    return AppendFixedNumberText(value, format, out);
}

CString FormatFixed(double value, int decimals)
{
    decimals = ClampDecimals(decimals);
    CString rounded;
    if (RoundDecimalText(ShortestDecimalText(value), decimals, rounded))
        return rounded;
    return FormatString(FormatString("%%.%df", decimals), value); // infinities and NaN
}

CString RoundNumberDecimals(const CString& text, int decimals)
{
    CString rounded;
    if (decimals >= 0 && RoundDecimalText(text, ClampDecimals(decimals), rounded))
        return rounded;
    return FormatNumberDecimals(text, decimals);
}

CString RoundExtraDecimals(const CString& text, int decimals)
{
    const int point = text.Find('.');
    CString rounded;
    if (point < 0 || text.GetLength() - point - 1 <= decimals || !RoundDecimalText(text, decimals, rounded))
        return text;
    return rounded;
}

CString FormatNumberDecimals(const CString& text, int decimals)
{
    if (decimals < 0)
        return text;
    decimals = ClampDecimals(decimals);
    CString out = text;
    const int point = out.Find('.');
    if (point < 0) {
        if (decimals > 0)
            out += "." + CString('0', decimals);
        return out;
    }
    const int have = out.GetLength() - point - 1;
    if (have > decimals) {
        out = out.Left(point + 1 + decimals);
        if (decimals == 0)
            out = out.Left(point);
    } else if (have < decimals) {
        out += CString('0', decimals - have);
    }
    return out;
}

int GetFormatDecimals(const CString& format, CString& run)
{
    run.Empty();
    const int len = format.GetLength();
    int i = 0;
    while (i < len && !(format.IsCharStart(i) && IsAsciiDigit(format[i])))
        ++i;
    int end = i;
    while (end < len && IsAsciiDigit(format[end]))
        ++end;
    run = format.Mid(i, end - i);
    return run.IsEmpty() ? 0 : TextToInt(run);
}

int IsScientificFormat(const CString& format) { return format.Find(ScientificMark()) >= 0; }
int IsChineseCapitalFormat(const CString& format) { return format.Find(CapitalsMark()) >= 0; }
int HasThousandsSeparator(const CString& format) { return format.Find(ThousandsMark()) >= 0; }

int FormatStartsWithDecimals(const CString& format)
{
    CString plain = format;
    RemoveCurrencySymbols(plain);
    return !plain.IsEmpty() && IsAsciiDigit(plain[0]);
}

void LoadCurrencySymbols(CStringArray& symbols)
{
    const CStringArray& all = CurrencySymbols();
    for (int i = 0; i < all.GetSize(); ++i)
        symbols.Add(all[i]);
}

CString FindCurrencySymbol(const CString& format)
{
    const CStringArray& all = CurrencySymbols();
    for (int i = 0; i < all.GetSize(); ++i)
        if (StartsWith(format, all[i]))
            return all[i];
    return CString();
}

CString GetPercentSuffix(const CString& format)
{
    return format.Find('%') >= 0 ? CString("%") : CString();
}

int StartsWithCurrencySymbol(const CString& text)
{
    return FindCurrencySymbol(text).IsEmpty() ? 0 : 1;
}

int IsCurrencySymbol(const CString& text)
{
    const CStringArray& all = CurrencySymbols();
    for (int i = 0; i < all.GetSize(); ++i)
        if (text == all[i])
            return 1;
    return 0;
}

int RemoveCurrencySymbols(CString& text)
{
    const CStringArray& all = CurrencySymbols();
    int removed = 0;
    for (int i = 0; i < all.GetSize(); ++i)
        removed += text.Replace(all[i], "");
    return removed > 0 ? 1 : 0;
}

int IsDigitString(const CString& text)
{
    for (char c : text.str())
        if (!IsAsciiDigit(c))
            return 0;
    return 1;
}

CString FormatNumberText(double value, const CString& format)
{
    if (std::isfinite(value))
        return FormatDecimalText(ShortestDecimalText(value), format);
    CString run;
    const int n = ClampDecimals(GetFormatDecimals(format, run));
    if (IsScientificFormat(format))
        return ScientificText(PrintScientific(value, n), n, run.GetLength() == 2);
    return DecorateFixedText(FormatFixed(value, n), format);
}

CString FormatSingleText(float value, const CString& format)
{
    if (std::isfinite(value))
        return FormatDecimalText(ShortestDecimalText(value), format);
    return FormatNumberText(double(value), format);
}

CString FormatDecimalText(const CString& text, const CString& format)
{
    const FormatParts& parts = PartsOf(format);
    const int n = parts.decimals;
    if (parts.thousands && !parts.scientific)
        return DecorateThousandsText(RoundNumberDecimals(text, n), parts);
    if (parts.scientific) {
        // Currency arrives as plain decimal text: it is put into exponent
        // form digit by digit, so that it rounds as it is.
        CString printed;
        if (!RoundScientificText(text, n, printed))
            printed = text.Find('e') >= 0 || text.Find('E') >= 0 ? text : PrintScientific(TextToDouble(text), n);
        printed.Replace('E', 'e');
        return ScientificText(printed, n, parts.threeDigitExponent);
    }
    return DecorateFixedText(RoundNumberDecimals(text, n), format);
}

int ApplyNumberFormat(CString& text, const char* format, int money)
{
    if (text.IsEmpty())
        return 1;
    const CString fmt(format);
    if (HasThousandsSeparator(fmt)) {
        InsertThousandsSeparators(text);
        text = FindCurrencySymbol(fmt) + text + GetPercentSuffix(fmt);
    } else if (IsChineseCapitalFormat(fmt)) {
        CString capitals;
        FormatChineseMoney(text, capitals, money);
        text = capitals;
        // A text that is no number shows nothing, not a lone 整.
        if (!text.IsEmpty() && fmt.Find(CapitalsWholeMark()) >= 0)
            text += WholeWord();
    } else {
        text = FindCurrencySymbol(fmt) + text + GetPercentSuffix(fmt);
    }
    return 1;
}

int UnformatNumberText(CString& text, const CString& format)
{
    if (text.IsEmpty())
        return 1;
    if (IsDBCSLeadByte(BYTE(text[0])) && IsChineseCapitalFormat(format)) {
        CString digits;
        const int read = ParseChineseMoney(text, digits);
        text = digits;
        return read;
    }
    if (IsScientificFormat(format))
        text.Replace("X10", "e");
    return 1;
}

int BuildScientificMask(const CString& format, CString& mask, CUIntArray& fixed, CUIntArray& highest)
{
    mask.Empty();
    fixed.RemoveAll();
    highest.RemoveAll();
    if (!IsScientificFormat(format))
        return 0;
    CString run;
    const int n = ClampDecimals(GetFormatDecimals(format, run));
    const auto put = [&](char ch, char top, UINT isFixed) {
        mask += ch;
        highest.Add(UINT(BYTE(top)));
        fixed.Add(isFixed);
    };
    put('+', '+', 0);
    put('0', '9', 0);
    put('.', '0', 1);
    for (int i = 0; i < n; ++i)
        put('0', '9', 0);
    put('X', '0', 1);
    put('1', '0', 1);
    put('0', '0', 1);
    put('+', '+', 0);
    put('0', '3', 0);
    put('0', '9', 0);
    if (run.GetLength() == 2)
        put('0', '9', 0);
    return 1;
}
