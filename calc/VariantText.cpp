/*
 * Turns variants into text for cells and SQL, and into numbers for arithmetic and comparison.
 * VariantToText is the general route: it branches on the type and hands display formats on to the
 * number, date, yes/no and padding helpers, and VariantToCellText builds on it. PlainCellText and
 * AppendFormattedCellText are shortcuts for common values; they answer false for what they do not
 * cover, and what they do write has to agree with the general route. Currency is handled as a
 * whole number of 1/10000 units, and a decimal goes through its digit text before it is formatted
 * or made a double.
 */
#include "calc/VariantText.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/TextPadding.h"
#include "calc/YesNoText.h"
#include "platform/core/NumberParse.h"
#include "platform/dao/JetLiteral.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// VariantToCellText cuts the first 10 characters out of this text, so the date has to stay in
// front and 10 characters wide.
constexpr const char* kStandardDateFormat = "%m/%d/%Y %H:%M:%S";

// Types shown by their name only.
const char* TypeName(VARTYPE vt)
{
    switch (vt) {
    case VT_DISPATCH: return "VT_DISPATCH";
    case VT_ERROR: return "VT_ERROR";
    case VT_VARIANT: return "VT_VARIANT";
    case VT_UNKNOWN: return "VT_UNKNOWN";
    case VT_UI2: return "VT_UI2";
    case VT_UI4: return "VT_UI4";
    case VT_I8: return "VT_I8";
    case VT_UI8: return "VT_UI8";
    case VT_INT: return "VT_INT";
    case VT_UINT: return "VT_UINT";
    case VT_VOID: return "VT_VOID";
    case VT_HRESULT: return "VT_HRESULT";
    case VT_PTR: return "VT_PTR";
    case VT_SAFEARRAY: return "VT_SAFEARRAY";
    case VT_CARRAY: return "VT_CARRAY";
    case VT_USERDEFINED: return "VT_USERDEFINED";
    case VT_LPSTR: return "VT_LPSTR";
    case VT_LPWSTR: return "VT_LPWSTR";
    case VT_FILETIME: return "VT_FILETIME";
    case VT_BLOB: return "VT_BLOB";
    case VT_STREAM: return "VT_STREAM";
    case VT_STORAGE: return "VT_STORAGE";
    case VT_STREAMED_OBJECT: return "VT_STREAMED_OBJECT";
    case VT_STORED_OBJECT: return "VT_STORED_OBJECT";
    case VT_BLOB_OBJECT: return "VT_BLOB_OBJECT";
    case VT_CF: return "VT_CF";
    case VT_CLSID: return "VT_CLSID";
    // VariantToText leaves the text empty for a type without a name here.
    default: return nullptr;
    }
}

// A number text through the display format: values already decimal text
// (currency, decimals) keep their digits when the format names decimals.
CString FormatAmountText(const CString& text, const char* format)
{
    if (text.IsEmpty())
        return text;
    // Under "2" the text 1234.5 gets two decimals, worked out on its digits and not through a
    // double. A format that does not begin with a digit goes to ApplyNumberFormat, which neither
    // adds nor drops decimals.
    if (FormatStartsWithDecimals(format))
        return FormatDecimalText(text, format);
    CString out = text;
    ApplyNumberFormat(out, format, 0);
    return out;
}

// A NaN on either side makes both comparisons false, so it orders as 0.
template <class T>
int Order(T a, T b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

LONGLONG TruncateToInt64(double v)
{
    // NaN fails both range tests below and would reach the cast, so it is taken out first.
    if (std::isnan(v))
        return 0;
    // As a double this literal is 2^63, one more than the largest LONGLONG. The test therefore
    // needs >=, because casting a double that is out of range is undefined.
    constexpr double limit = 9223372036854775807.0;
    if (v >= limit)
        return std::numeric_limits<LONGLONG>::max();
    if (v <= -limit)
        return std::numeric_limits<LONGLONG>::min();
    return LONGLONG(v);
}

} // namespace

namespace {

// An unformatted number as the shortest decimal that reads back as it
// ("inf" and "nan" as such): an exponent form cut by a cell's edge read as
// another number.
template <class Floating>
size_t ShortestChars(Floating value, char (&buffer)[kScientificChars])
{
    // to_chars writes no terminating zero, so the returned length is the only mark of where the
    // text ends.
    return size_t(std::to_chars(buffer, buffer + kScientificChars, value).ptr - buffer);
}

template <class Floating>
CString ShortestText(Floating value)
{
    char buffer[kScientificChars];
    return CString(buffer, int(ShortestChars(value, buffer)));
}

} // namespace

CString VariantToCellText(const COleVariant& value, const char* format, SAFEARRAY** arrayOut)
{
    constexpr int kStandardDateLength = 10; // "MM/dd/yyyy" of "MM/dd/yyyy hh:mm:ss"
    CString text = VariantToText(value, arrayOut, format, 0, 0, 1); // moved out, not copied
    double wholeDays = 0;
    // The fraction of a DATE is its time of day: 2.0 shows as "01/01/1900", but 2.5 as "01/01/1900
    // 12:00:00".
    if (value.vt == VT_DATE && (!format || !*format) && std::modf(value.date, &wholeDays) == 0.0)
        return text.Left(kStandardDateLength);
    return text;
}

// The view points into `buffer` or into the value's own string, so both must outlive it and stay
// unchanged while it is read. The branches mirror those of VariantToText without a format; a
// change to one belongs in the other too.
bool PlainCellText(const COleVariant& value, const char* format, char (&buffer)[kScientificChars],
                   std::string_view& text)
{
    if (format && *format)
        return false;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        text = std::string_view();
        return true;
    case VT_I2:
    case VT_I4: {
        const long number = value.vt == VT_I2 ? long(value.iVal) : long(value.lVal);
        text = std::string_view(buffer, size_t(std::to_chars(buffer, buffer + kScientificChars, number).ptr - buffer));
        return true;
    }
    case VT_R4:
        text = std::string_view(buffer, ShortestChars(value.fltVal, buffer));
        return true;
    case VT_R8:
        text = std::string_view(buffer, ShortestChars(value.dblVal, buffer));
        return true;
    case VT_BSTR:
        text = value.bstrVal.str();
        return true;
    default:
        return false;
    }
}

bool AppendFormattedCellText(const COleVariant& value, const CString& format, std::string& out)
{
    switch (value.vt) {
    // The float is passed without widening, which selects the single-precision overload. That one
    // rounds the value as the float reads back, just as FormatSingleText does in VariantToText.
    case VT_R4: return AppendNumberText(value.fltVal, format, out);
    case VT_R8: return AppendNumberText(value.dblVal, format, out);
    default: return false;
    }
}

CString IntegerText(long value)
{
    // Even a 64-bit long takes at most 20 characters with its sign.
    char buffer[24];
    return CString(buffer, int(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
}

CString DecimalToText(const COleVariant& value)
{
    // A scale beyond the limit gives an empty text as well, which keeps the zero padding below
    // bounded.
    if (value.vt != VT_DECIMAL || value.decVal.scale > DECIMAL_MAX_SCALE)
        return CString();
    const DECIMAL& d = value.decVal;
    // All 96 bits: a large decimal shows its value rather than nothing.
    unsigned __int128 magnitude = (static_cast<unsigned __int128>(d.Hi32) << 64) | d.Lo64;
    std::string digits;
    // The loop runs at least once, so a magnitude of zero still yields the digit "0".
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // The point needs at least `scale` digits behind it. Magnitude 5 with scale 2 is filled to
    // "05" and becomes ".05"; 12345 with scale 2 needs no filling and becomes "123.45".
    if (digits.size() < d.scale)
        digits.insert(0, d.scale - digits.size(), '0');
    if (d.scale > 0)
        digits.insert(digits.size() - d.scale, 1, '.');
    // The sign goes in last, since the padding and the point are placed by counting digits only.
    if (d.sign == DECIMAL_NEG)
        digits.insert(digits.begin(), '-');
    return CString(std::move(digits));
}

CString VariantToText(const COleVariant& value, SAFEARRAY** arrayOut, const char* format, int forSql, int,
                      int applyFormat)
{
    const bool hasFormat = format && *format;
    const bool withFormat = applyFormat && hasFormat;
    CString text;
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I2:
    case VT_I4:
        text = IntegerText(value.vt == VT_I2 ? long(value.iVal) : long(value.lVal));
        if (withFormat)
            ApplyNumberFormat(text, format, 0);
        break;
    case VT_R4:
        text = withFormat ? FormatSingleText(value.fltVal, format) : ShortestText(value.fltVal);
        break;
    case VT_R8:
        text = withFormat ? FormatNumberText(value.dblVal, format) : ShortestText(value.dblVal);
        break;
    case VT_CY:
        text = COleCurrency(value.cyVal).Format();
        if (withFormat)
            text = FormatAmountText(text, format);
        break;
    case VT_DATE:
        // The SQL form wins over a display format: the literal always carries the standard text
        // between the '#' signs.
        text = COleDateTime(value.date).Format(kStandardDateFormat);
        if (forSql)
            text = "#" + text + "#";
        else if (withFormat)
            FormatDateText(text, format);
        break;
    case VT_BSTR:
        text = value.bstrVal;
        // Padding comes before quoting, so the quotes are not counted in the width.
        if (hasFormat)
            PadTextByFormat(text, format);
        if (forSql)
            text = jet::TextLiteral(text);
        break;
    case VT_BOOL:
        // The words of a yes/no format are the display's, not SQL's.
        text = forSql ? CString(jet::BooleanLiteral(value.boolVal != 0))
                      : GetYesNoText(value.boolVal != 0, format ? format : "");
        break;
    case VT_DECIMAL:
        text = DecimalToText(value);
        if (withFormat && !text.IsEmpty())
            text = FormatAmountText(text, format);
        break;
    case VT_I1:
        // The cast makes the byte print as a number: 65 gives "65", not "A".
        text = FormatString("%hd", short(value.cVal));
        break;
    case VT_UI1:
        text = FormatString("%hd", short(value.bVal));
        break;
    default:
        if (const char* name = TypeName(value.vt))
            text = name;
        if (value.vt == VT_SAFEARRAY && arrayOut)
            *arrayOut = value.parray;
        break;
    }
    // An array's type is its element type with the VT_ARRAY bit added, so it matches no case above
    // and is tested apart from the switch. The caller gets the variant's own pointer; no copy of
    // the array is made here.
    if ((value.vt & VT_ARRAY) && arrayOut)
        *arrayOut = value.parray;
    return text;
}

LONGLONG ParseCurrencyText(const CString& text)
{
    std::string digits;
    int i = 0;
    if (!text.IsEmpty() && (text[0] == '+' || text[0] == '-'))
        digits += text[i++];
    bool point = false;
    int decimals = 0;
    // Reading stops at the fourth decimal, so "1.23456" gives 12345, cut and not rounded.
    for (; i < text.GetLength() && decimals < 4; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (point)
                ++decimals;
        } else if (c == '.') {
            point = true;
        }
    }
    // Filling up to four decimals turns the digits into units of 1/10000: "1,234.5" collects
    // "12345", gets "000" and becomes 12345000. An empty text becomes "0000", which is 0.
    digits.append(size_t(4 - decimals), '0');
    return TextToInt64(digits.c_str());
}

double CurrencyToDouble(LONGLONG amount)
{
    // The decimals count: 12.34 stays 12.34 in sums and comparisons.
    return double(amount) / 10000.0;
}

// The value is widened before the multiplication; 300000 times 10000 would already overflow 32
// bits.
LONGLONG IntToCurrency(LONG value) { return LONGLONG(value) * 10000; }

LONGLONG VariantToInt64(const COleVariant& value)
{
    switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_I1: return value.cVal;
    case VT_UI1: return value.bVal;
    case VT_R4: return TruncateToInt64(value.fltVal);
    case VT_R8: return TruncateToInt64(value.dblVal);
    // Integer division drops the decimals toward zero: -15000, which is -1.5, gives -1.
    case VT_CY: return value.cyVal.int64 / 10000;
    default: return 0;
    }
}

double VariantToDouble(const COleVariant& value)
{
    switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_I1: return value.cVal;
    case VT_UI1: return value.bVal;
    case VT_R4: return value.fltVal;
    case VT_R8: return value.dblVal;
    case VT_CY: return CurrencyToDouble(value.cyVal.int64);
    // The text keeps all 96 bits and the scale, so precision is lost only in the one step to
    // double.
    case VT_DECIMAL: return TextToDouble(DecimalToText(value));
    default: return 0;
    }
}

int CompareVariants(const COleVariant& a, const COleVariant& b)
{
    // Types that VariantToDouble does not know count as 0 here: VT_NULL against a VT_I4 of 5 gives
    // -1. The answer 2 comes only from two values of the same type.
    if (a.vt != b.vt)
        return Order(VariantToDouble(a), VariantToDouble(b));
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_UI1: return Order(VariantToInt64(a), VariantToInt64(b));
    case VT_R4: return Order(a.fltVal, b.fltVal);
    case VT_R8: return Order(a.dblVal, b.dblVal);
    // The whole amounts are compared, so no rounding to double can make two different amounts
    // equal.
    case VT_CY: return Order(a.cyVal.int64, b.cyVal.int64);
    // By value: sign, scale and all 96 bits.
    case VT_DECIMAL: return CompareDecimals(a.decVal, b.decVal);
    // Two strings, two dates or two booleans end here.
    default: return 2;
    }
}

CString DefaultValueText(short daoType)
{
    switch (daoType) {
    case 1: return "False";
    case 2:
    case 3:
    case 4:
    case 5: return "0";
    case 6:
    case 7: return "0.0";
    // The time is taken at each call, in the same form VariantToText gives an unformatted date.
    case 8: return COleDateTime::GetCurrentTime().Format(kStandardDateFormat);
    default: return CString();
    }
}
