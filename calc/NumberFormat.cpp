#include "calc/NumberFormat.h"

#include "calc/ChineseMoney.h"
#include "calc/DecimalRounding.h"
#include "platform/core/NumberParse.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <cmath>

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

} // namespace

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
