#include "units/TextToVariant.h"

#include "calc/ChineseMoney.h"
#include "calc/DateFormat.h"
#include "calc/DateInput.h"
#include "calc/DecimalRounding.h"
#include "calc/MsgBatch.h"
#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "calc/YesNoText.h"
#include "platform/core/Decimal.h"
#include "platform/core/NumberParse.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/Types.h"
#include "platform/dao/DaoConstants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr DWORD kParseLocale = 1024;
constexpr char kStandardDateFormat[] = "%m/%d/%Y %H:%M:%S";
constexpr int kCurrencyDecimals = 4;

constexpr char kOutOfRangeUtf8[] = "”超出字段的取值范围。";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CString QuotedRefusal(const CString& text, const char* reasonUtf8)
{
    return CString::FromUtf8("“") + text + CString::FromUtf8(reasonUtf8);
}

// Where refusals go instead of the batch while a text is only checked.
CString* g_refusal = nullptr;

// A value that is not stored: the variant stays empty and the batch names
// the text, so that the user learns which entry was refused.
BOOL Refuse(COleVariant& value, const CString& text, const char* reasonUtf8)
{
    value.Clear();
    const CString why = QuotedRefusal(text, reasonUtf8);
    if (g_refusal)
        *g_refusal = why;
    else
        CMsgBatch::AddText(why);
    return FALSE;
}

BOOL RefuseNumber(COleVariant& value, const CString& text, NumberParse result)
{
    return Refuse(value, text, result == NumberParse::OutOfRange ? kOutOfRangeUtf8 : "”不是有效的数值。");
}

BOOL SetNull(COleVariant& value)
{
    value.Clear();
    value.vt = VT_NULL;
    return TRUE;
}

// The text with thousands separators and currency signs removed.
CString CleanNumberText(const CString& text)
{
    CString clean = text;
    clean.Remove(',');
    RemoveCurrencySymbols(clean);
    return clean;
}

// The leading integer as atoi reads it (blanks, sign, digits; the rest
// ignored), told apart from no number and a number beyond 64 bits.
NumberParse ReadIntegerPrefix(const char* text, int64_t& result)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    if (*p == '-' || *p == '+')
        ++p;
    const char* digits = p;
    while (IsDigit(*p))
        ++p;
    if (p == digits)
        return NumberParse::NotANumber;
    return ParseInteger(CString(start, int(p - start)), result, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max()) == NumberParse::Ok
               ? NumberParse::Ok
               : NumberParse::OutOfRange;
}

// The leading decimal number as atof reads it.
NumberParse ReadDoublePrefix(const char* text, double& result)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    if (*p == '-' || *p == '+')
        ++p;
    int digitCount = 0;
    for (; IsDigit(*p); ++p)
        ++digitCount;
    if (*p == '.')
        for (++p; IsDigit(*p); ++p)
            ++digitCount;
    if (digitCount == 0)
        return NumberParse::NotANumber;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '-' || *q == '+')
            ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q))
                ++q;
            p = q;
        }
    }
    return ParseDouble(CString(start, int(p - start)), result);
}

// `shown` is the text the user typed, named when the number is refused.
BOOL IntegerToVariant(const CString& text, COleVariant& value, short daoType, const CString& shown)
{
    int64_t n = 0;
    const NumberParse read = ReadIntegerPrefix(text, n);
    if (read != NumberParse::Ok)
        return RefuseNumber(value, shown, read);
    int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    if (daoType == dbByte)
        low = 0, high = 255;
    else if (daoType == dbInteger)
        low = std::numeric_limits<int16_t>::min(), high = std::numeric_limits<int16_t>::max();
    if (n < low || n > high)
        return RefuseNumber(value, shown, NumberParse::OutOfRange);
    value.Clear();
    if (daoType == dbByte)
        value = COleVariant(static_cast<BYTE>(n));
    else if (daoType == dbInteger)
        value = COleVariant(static_cast<short>(n));
    else
        value = COleVariant(static_cast<LONG>(n));
    return TRUE;
}

BOOL FloatToVariant(const CString& text, COleVariant& value, short daoType, const CString& shown)
{
    double d = 0;
    const NumberParse read = ReadDoublePrefix(text, d);
    if (read != NumberParse::Ok)
        return RefuseNumber(value, shown, read);
    value.Clear();
    if (daoType == dbSingle) {
        if (std::fabs(d) > FLT_MAX)
            return RefuseNumber(value, shown, NumberParse::OutOfRange);
        value = COleVariant(static_cast<float>(d));
    } else {
        value = COleVariant(d);
    }
    return TRUE;
}

// Whether a digit other than zero stands past the first `scale` decimals:
// cutting those would store another number than the one typed.
bool HasDigitsPastScale(const CString& text, int scale)
{
    const int point = text.Find('.');
    if (point < 0)
        return false;
    for (int i = point + 1 + scale; i < text.GetLength(); ++i)
        if (text[i] != '0')
            return true;
    return false;
}

// An optional sign, digits and at most one point (empty counts: no value).
bool IsPlainDecimalText(const CString& text)
{
    int i = !text.IsEmpty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool point = false;
    for (; i < text.GetLength(); ++i) {
        if (text[i] == '.' && !point)
            point = true;
        else if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

bool HasDigit(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (IsDigit(text[i]))
            return true;
    return false;
}

BOOL CurrencyToVariant(const CString& text, COleVariant& value, const CString& shown)
{
    CString amount = text;
    if (!amount.IsEmpty() && IsDBCSLeadByte(static_cast<BYTE>(amount[0]))) {
        CString digits;
        ParseChineseMoney(amount, digits);
        amount = digits;
    }
    amount.Trim();
    // Only an amount is stored as one: "1a2" is no 12, and a fifth decimal
    // would be cut away.
    if (!HasDigit(amount) || !IsPlainDecimalText(amount))
        return RefuseNumber(value, shown, NumberParse::NotANumber);
    if (HasDigitsPastScale(amount, kCurrencyDecimals))
        return RefuseNumber(value, shown, NumberParse::OutOfRange);
    int64_t units = 0;
    if (ParseInteger(NormalizeCurrencyText(amount), units, std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::max()) != NumberParse::Ok)
        return RefuseNumber(value, shown, NumberParse::OutOfRange);
    value.Clear();
    value.vt = VT_CY;
    value.cyVal.int64 = units;
    return TRUE;
}

// Now, kept only as far as the format shows it.
CString CurrentTimeAsFormatShows(const CString& format)
{
    CString text = COleDateTime::GetCurrentTime().Format(kStandardDateFormat);
    FormatDateText(text, format);
    NormalizeDateText(text, format);
    return text;
}

// `shown` is the text the user sees, named when the date is refused.
BOOL StandardDateToVariant(const CString& text, COleVariant& value, const CString& shown)
{
    COleDateTime date;
    if (!date.ParseDateTime(text, 0, kParseLocale) || date.GetStatus() != COleDateTime::valid)
        return Refuse(value, shown, "”不是有效的日期。");
    value.Clear();
    value = COleVariant(date);
    return TRUE;
}

BOOL DateToVariant(const CString& text, COleVariant& value, const CString& defaultText, const CString& format,
                   BOOL strict, BOOL takeNow)
{
    if (!text.IsEmpty()) {
        COleDateTime date;
        if (!ReadTypedDate(text, format, date))
            return Refuse(value, text, "”不是有效的日期。");
        value.Clear();
        value = COleVariant(date);
        return TRUE;
    }
    if (strict) {
        if (!defaultText.IsEmpty() || !takeNow)
            return FALSE;
        const CString now = CurrentTimeAsFormatShows(format);
        return StandardDateToVariant(now, value, now);
    }
    return defaultText.IsEmpty() ? SetNull(value) : StandardDateToVariant(defaultText, value, defaultText);
}

// The conversion of one non-empty text, by type; `clean` says whether
// separators and currency signs are still to be removed.
BOOL ConvertNumber(const CString& text, COleVariant& value, short daoType, const CString& format, bool clean)
{
    CString work = clean ? CleanNumberText(text) : text;
    switch (daoType) {
    case dbByte:
    case dbInteger:
    case dbLong:
        return IntegerToVariant(work, value, daoType, text);
    case dbCurrency:
        return CurrencyToVariant(work, value, text);
    default:
        if (clean)
            UnformatNumberText(work, format);
        return FloatToVariant(work, value, daoType, text);
    }
}

// Shifts the point of a mantissa by a power of ten ("1.5", 3 → "1500").
CString ShiftDecimalPoint(const CString& mantissa, int exponent)
{
    const bool signed_ = !mantissa.IsEmpty() && (mantissa[0] == '-' || mantissa[0] == '+');
    const CString sign = signed_ && mantissa[0] == '-' ? CString('-') : CString();
    CString digits = signed_ ? mantissa.Mid(1) : mantissa;
    int point = digits.Find('.');
    if (point < 0)
        point = digits.GetLength();
    digits.Remove('.');
    const int at = point + exponent;
    if (at <= 0)
        return sign + "0." + CString('0', -at) + digits;
    if (at >= digits.GetLength())
        return sign + digits + CString('0', at - digits.GetLength());
    return sign + digits.Left(at) + "." + digits.Mid(at);
}

// "1.5e+003" into plain decimal text; false for an exponent that is no number.
bool ExpandExponent(CString& text)
{
    const int e = text.Find('e');
    CString exponent = text.Mid(e + 1);
    int64_t n = 0;
    if (ParseInteger(exponent, n, -400, 400) != NumberParse::Ok)
        return false;
    text = ShiftDecimalPoint(text.Left(e), static_cast<int>(n));
    return true;
}

} // namespace

CString NormalizeCurrencyText(const CString& text)
{
    CString out;
    int i = 0;
    if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+')) {
        out += text[0];
        i = 1;
    }
    bool afterPoint = false;
    int decimals = 0;
    for (; i < text.GetLength() && decimals < kCurrencyDecimals; ++i) {
        const char c = text[i];
        if (c == '.')
            afterPoint = true;
        else if (IsDigit(c)) {
            out += c;
            if (afterPoint)
                ++decimals;
        }
    }
    for (; decimals < kCurrencyDecimals; ++decimals)
        out += '0';
    return out;
}

BOOL TextToDecimalVariant(const CString& text, COleVariant& value, const CString& format, int fieldScale)
{
    CString run;
    const int scale = fieldScale >= 0 ? fieldScale : GetFormatDecimals(format, run);
    CString work = text;
    if (work.IsEmpty())
        return SetNull(value);
    UnformatNumberText(work, format);
    if (IsScientificFormat(format) && work.Find('e') >= 0 && !ExpandExponent(work))
        return RefuseNumber(value, text, NumberParse::NotANumber);
    work = CleanNumberText(work);
    if (!GetPercentSuffix(format).IsEmpty())
        work.TrimRight('%');
    work.Trim();
    if (!IsPlainDecimalText(work))
        return RefuseNumber(value, text, NumberParse::NotANumber);
    if (HasDigitsPastScale(work, scale))
        return RefuseNumber(value, text, NumberParse::OutOfRange);
    work = FormatNumberDecimals(work, scale);
    work.Remove('.');
    work.Trim();
    if (work.IsEmpty())
        return SetNull(value);

    const bool negative = work[0] == '-';
    const CString digits = (negative || work[0] == '+') ? work.Mid(1) : work;
    if (digits.IsEmpty() || !IsDigitString(digits))
        return RefuseNumber(value, text, NumberParse::NotANumber);
    int64_t magnitude = 0;
    if (scale > DECIMAL_MAX_SCALE ||
        ParseInteger(digits, magnitude, 0, std::numeric_limits<int64_t>::max()) != NumberParse::Ok)
        return RefuseNumber(value, text, NumberParse::OutOfRange);
    DECIMAL d;
    d.sign = negative ? DECIMAL_NEG : 0;
    d.scale = static_cast<BYTE>(scale);
    d.Hi32 = 0;
    d.Lo64 = static_cast<ULONGLONG>(magnitude);
    value.Clear();
    value = COleVariant(d);
    return TRUE;
}

namespace {

// FALSE for a text refused (or an empty one with the strict flag).
BOOL ConvertText(const CString& text, COleVariant& value, short daoType, const CString& defaultText,
                 const CString& format, BOOL strict, BOOL takeNow, int fieldScale)
{
    switch (daoType) {
    case dbBoolean: {
        const CString& word = text.IsEmpty() ? defaultText : text;
        if (text.IsEmpty() && strict)
            return FALSE;
        if (word.IsEmpty())
            return SetNull(value);
        value = COleVariant(static_cast<short>(YesNoTextToValue(word, format)), VT_BOOL);
        return TRUE;
    }
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble: {
        // The byte field takes its text as it stands; the others clean it.
        const bool clean = daoType != dbByte;
        const CString work = clean ? CleanNumberText(text) : text;
        if (!work.IsEmpty())
            return ConvertNumber(text, value, daoType, format, clean);
        if (strict)
            return FALSE;
        if (defaultText.IsEmpty())
            return SetNull(value);
        return ConvertNumber(defaultText, value, daoType, format, daoType == dbCurrency);
    }
    case dbDate:
        return DateToVariant(text, value, defaultText, format, strict, takeNow);
    case dbText:
    case dbMemo:
        value.SetString(text, VT_BSTRT);
        return TRUE;
    case dbDecimal:
        return TextToDecimalVariant(text, value, format, fieldScale);
    default:
        return TRUE;
    }
}

// Decimal places of a number text, its exponent counted ("1.25" 2, "1e-05" 5).
int PlacesOf(const CString& text)
{
    const int e = text.Find('e');
    const CString mantissa = e >= 0 ? text.Left(e) : text;
    const int point = mantissa.Find('.');
    int places = point < 0 ? 0 : mantissa.GetLength() - point - 1;
    while (places > 0 && mantissa[point + places] == '0')
        --places;
    if (e >= 0)
        places -= std::atoi(text.Mid(e + 1).GetString());
    return std::max(places, 0);
}

// The places a converted value holds.
int PlacesOf(const COleVariant& value)
{
    switch (value.vt) {
    case VT_R8: return PlacesOf(ShortestDecimalText(value.dblVal));
    case VT_R4: return PlacesOf(ShortestDecimalText(value.fltVal));
    case VT_CY: return PlacesOf(COleCurrency(value.cyVal).Format());
    case VT_DECIMAL: return PlacesOf(DecimalToText(value));
    default: return 0;
    }
}

} // namespace

BOOL TextToVariant(const CString& text, COleVariant& value, short daoType, const CString& defaultText,
                   const CString& format, BOOL strict, BOOL takeNow, int fieldScale)
{
    value.Clear();
    // Without the strict flag only a refused text fails; it stores nothing
    // (the variant stays empty, not null) and the batch has named it.
    return ConvertText(text, value, daoType, defaultText, format, strict, takeNow, fieldScale) || !strict;
}

CString RefusalOfText(const CString& text, short daoType, const CString& format, int fieldScale)
{
    CString why;
    CString* const outer = g_refusal;
    g_refusal = &why;
    COleVariant value;
    ConvertText(text, value, daoType, CString(), format, FALSE, FALSE, fieldScale);
    g_refusal = outer;
    // A source's decimal field would round away the places it does not keep.
    if (why.IsEmpty() && fieldScale >= 0 && PlacesOf(value) > fieldScale)
        why = OutOfRangeRefusal(text);
    return why;
}

CString OutOfRangeRefusal(const CString& text)
{
    return QuotedRefusal(text, kOutOfRangeUtf8);
}

CString NameFieldInRefusal(const CString& fieldName, const CString& why)
{
    if (fieldName.IsEmpty())
        return why;
    return CString::FromUtf8("字段“") + fieldName + CString::FromUtf8("”：") + why;
}
