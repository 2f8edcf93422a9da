// The conversion of one source value to the type of its target field. Every
// conversion is exact: a value the target cannot hold, or a text that does
// not read as the target's kind, is left as it was with a note, so that the
// record is refused and the person asked, instead of a changed value stored.
#include "project/DataXch.h"

#include "calc/DateFormat.h"
#include "calc/DecimalRounding.h"
#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT IDS_TRUE_TEXT = 410;
constexpr UINT IDS_FALSE_TEXT = 445;
constexpr UINT IDS_DECIMAL_NEEDS_RULE = 710;
constexpr char kDateNeedsRule[] = "文本类型转换为日期类型必须指定适当的转换规则。";
constexpr char kValueDoesNotFit[] = "值“%”不能转换为目标字段的类型，或超出了目标字段的范围。";
constexpr int kCurrencyDecimals = 4;
constexpr double kCurrencyScale = 10000.0;
// |amount| below 2^63 after scaling.
constexpr double kCurrencyLimit = 922337203685477.0;

using Result = int;
constexpr Result kRefused = CDataXch::kConvertRefused;
constexpr Result kNone = CDataXch::kConvertNone;
constexpr Result kDone = CDataXch::kConvertDone;

CString FromUtf8(const char* s) { return CString::FromUtf8(s); }

// The value as the refusal note shows it: a text, or what makes it, called
// only when a value is refused (most values fit, and formatting each costs).
const CString& ShownOf(const CString& text) { return text; }
// Any argument but a CString lands here and has to be callable without arguments; a CString takes
// the plain overload above, since a non-template wins an equally good match.
template <class Make> CString ShownOf(const Make& make) { return make(); }

// The value itself is not a parameter, so a refusal cannot change it. A null note is allowed and
// only loses the message.
template <class Shown> Result RefuseValue(const Shown& shown, CString* note)
{
    CString text = FromUtf8(kValueDoesNotFit);
    text.Replace("%", ShownOf(shown));
    if (note)
        *note = text;
    return kRefused;
}

// Ends in kNone, not kRefused: the value is unchanged, and the note tells a missing rule from a
// pair of types that has no conversion, which gives kNone with no note.
Result NeedRule(CString* note, const CString& text)
{
    if (note)
        *note = text;
    return kNone;
}

Result NeedDecimalRule(CString* note) { return NeedRule(note, LoadStringById(IDS_DECIMAL_NEEDS_RULE)); }

// The whole-number targets and their ranges.
bool IntegerRange(short daoType, LONGLONG& low, LONGLONG& high)
{
    switch (daoType) {
    case dbByte: low = 0; high = UCHAR_MAX; return true;
    case dbInteger: low = SHRT_MIN; high = SHRT_MAX; return true;
    case dbLong: low = INT_MIN; high = INT_MAX; return true;
    default: return false;
    }
}

// Casts without a range test, so the caller must have checked v already. The type of the cast
// picks the assignment overload, and with it the kind the variant takes.
void SetInteger(COleVariant& value, short daoType, LONGLONG v)
{
    if (daoType == dbByte)
        value = BYTE(v);
    else if (daoType == dbInteger)
        value = short(v);
    else
        value = LONG(v);
}

// A whole number into a byte, integer or long target, when it fits.
template <class Shown> Result StoreInteger(COleVariant& value, short daoType, LONGLONG v, const Shown& shown, CString* note)
{
    // The result of IntegerRange can be ignored because callers come here only for dbByte,
    // dbInteger and dbLong.
    LONGLONG low = 0, high = 0;
    IntegerRange(daoType, low, high);
    // For a byte target 255 is stored, while 256 and -1 are refused.
    if (v < low || v > high)
        return RefuseValue(shown, note);
    SetInteger(value, daoType, v);
    return kDone;
}

// A floating value truncated toward zero into a whole-number target.
template <class Shown> Result StoreTruncated(COleVariant& value, short daoType, double v, const Shown& shown, CString* note)
{
    // The limit lies below 2^63 (about 9.22e18), so the cast to LONGLONG is always defined; NaN
    // and the infinities are caught first. The fraction goes before the target's range is tested:
    // 255.9 becomes 255 and fits a byte.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return RefuseValue(shown, note);
    return StoreInteger(value, daoType, LONGLONG(std::trunc(v)), shown, note);
}

template <class Shown> Result StoreCurrencyOfDouble(COleVariant& value, double v, const Shown& shown, CString* note)
{
    // Has to precede llround, whose result is unspecified for NaN or for a number outside the
    // 64-bit range.
    if (!std::isfinite(v) || std::fabs(v) >= kCurrencyLimit)
        return RefuseValue(shown, note);
    // Rounded to the currency's ten-thousandths: 12.75 gives exactly 12.7500.
    value = COleCurrency::FromAmount(std::llround(v * kCurrencyScale));
    return kDone;
}

template <class Shown> Result StoreSingle(COleVariant& value, double v, const Shown& shown, CString* note)
{
    // The constant is the largest finite float. Casting a larger double to float is undefined, so
    // the test must stay ahead of the cast.
    if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38)
        return RefuseValue(shown, note);
    value = float(v);
    return kDone;
}

// The constructor with VT_BOOL is needed because assigning the bare short would make an integer
// variant, as SetInteger does for dbInteger.
void StoreBool(COleVariant& value, bool b) { value = COleVariant(short(b ? 1 : 0), VT_BOOL); }

CString TrimmedText(const CString& text)
{
    CString t = text;
    t.Trim();
    return t;
}

// The text without blanks, thousands separators and currency symbols.
CString NumberOnly(const CString& text)
{
    CString t = text;
    t.Remove(',');
    RemoveCurrencySymbols(t);
    // Trimmed last, since taking away a leading currency symbol can uncover a blank in front of
    // the digits.
    t.Trim();
    return t;
}

// The whole text as a number (C notation); false for anything else.
bool ReadNumber(const CString& text, double& out)
{
    const CString t = TrimmedText(text);
    if (t.IsEmpty())
        return false;
    const char* s = t.GetString();
    char* end = nullptr;
    // strtod sets errno on a range error but never resets it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    const double v = std::strtod(s, &end);
    // strtod reads the longest prefix that is a number, so the end pointer decides: end == s means
    // nothing was read, and a remaining character means trailing text, as in "12abc". The isfinite
    // test turns away "inf" and "nan", which strtod accepts. Out is written on success only.
    if (end == s || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// The whole text as an exact decimal (plain digits, or a number with an
// exponent through the nearest 15-digit decimal).
bool ReadDecimal(const CString& text, DECIMAL& out)
{
    const CString t = TrimmedText(text);
    // The decimal parser goes first because a double holds only 15 to 17 significant digits; the
    // way through ReadNumber is left for texts such as "1E3".
    if (ParseDecimal(t.GetString(), out))
        return true;
    double v = 0;
    return ReadNumber(t, v) && DecimalFromDouble(v, out);
}

// Decimal text into currency: ten-thousandths, further digits cut as the
// currency field itself does.
bool DecimalTextToCurrency(const CString& text, LONGLONG& amount)
{
    DECIMAL d;
    if (!ReadDecimal(text, d))
        return false;
    // With exactly four decimals, dropping the point leaves the count of ten-thousandths: "-12.75"
    // becomes "-12.7500", then "-127500", and after the sign is split off 127500 is read and
    // negated.
    const CString fixed = FormatNumberDecimals(FormatDecimal(d), kCurrencyDecimals);
    CString digits = fixed;
    digits.Remove('.');
    const bool negative = digits.Left(1) == "-";
    if (negative)
        digits = digits.Mid(1);
    // The largest LONGLONG has 19 digits, so a longer run cannot fit.
    if (digits.GetLength() > 19)
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long magnitude = std::strtoull(digits.GetString(), &end, 10);
    // A 19-digit number can still be above LLONG_MAX, yet it fits an unsigned 64-bit integer, so
    // it is read unsigned and compared here. Limiting the magnitude this way also keeps the
    // negation below from overflowing.
    if (errno == ERANGE || magnitude > (unsigned long long)LLONG_MAX)
        return false;
    amount = negative ? -LONGLONG(magnitude) : LONGLONG(magnitude);
    return true;
}

int RuleDecimals(const CString& rule)
{
    // Only filled because GetFormatDecimals asks for it; the count of decimals is all that is
    // used.
    CString run;
    return GetFormatDecimals(rule, run);
}

// Text made a decimal by the rule: its number format read back, then scaled
// to the rule's decimals.
bool ParseDecimalText(const CString& text, const CString& rule, DECIMAL& out)
{
    CString t = text;
    // The rule works on the untouched text, before NumberOnly takes out separators and symbols
    // that may belong to the rule's format.
    UnformatNumberText(t, rule);
    t = NumberOnly(t);
    DECIMAL d;
    if (!ReadDecimal(t, d))
        return false;
    return ParseDecimal(FormatNumberDecimals(FormatDecimal(d), RuleDecimals(rule)).GetString(), out);
}

// The last step of every conversion into a decimal. The rule supplies the number of decimals, so
// without one nothing is stored and the caller gets kNone with a note. The value is assigned only
// after the whole text has been read.
Result StoreDecimalText(COleVariant& value, const CString& text, const CString* rule, CString* note)
{
    if (!rule || rule->IsEmpty())
        return NeedDecimalRule(note);
    DECIMAL d;
    if (!ParseDecimalText(text, *rule, d))
        return RefuseValue(text, note);
    value = d;
    return kDone;
}

// The rule's true and false texts: the '/' must be neither first nor last.
CString FormatBoolText(bool b, const CString& rule)
{
    const int slash = rule.Find('/');
    // With "yes/no" the slash is at 3 of 6 characters, so true gives "yes" and false gives "no".
    // Rules such as "yes/" or "/no", or none at all, take both texts from the string table.
    if (slash > 0 && slash < rule.GetLength() - 1)
        return b ? rule.Left(slash) : rule.Mid(slash + 1);
    return LoadStringById(b ? IDS_TRUE_TEXT : IDS_FALSE_TEXT);
}

bool TextToBool(const CString& s, const CString* rule)
{
    const int slash = rule ? rule->Find('/') : -1;
    // Without a slash the leading whole number decides: "5" is true, "0" and "abc" are false.
    if (slash < 0)
        return std::atoi(s.GetString()) != 0;
    const CString yes = rule->Left(slash);
    const CString no = rule->Mid(slash + 1);
    // "/no" names only the false text, so everything else is true; "yes/" below names only the
    // true text, so everything else is false.
    if (slash == 0)
        return s != no;
    if (slash == rule->GetLength() - 1)
        return s == yes;
    // With both texts given, whatever is not the false text counts as true. The second comparison
    // matters only when both halves are the same, where a match then means true.
    return s != no || s == yes;
}

CString NumberText(double v, const CString* rule, bool single)
{
    if (rule && !rule->IsEmpty())
        return FormatNumberText(v, *rule);
    // A float reaches this function widened to double. Cast back, 0.1 is written as "0.1"; as a
    // double it would come out as 0.10000000149011612.
    return single ? ShortestDecimalText(float(v)) : ShortestDecimalText(v);
}

Result FromInteger(COleVariant& value, short type, LONG v, const CString* rule, CString* note)
{
    // Gives both the text in a refusal note and the value stored in text targets.
    const auto shown = [v] { return FormatString("%d", int(v)); };
    switch (type) {
    case dbBoolean: StoreBool(value, v != 0); return kDone;
    case dbByte:
    case dbInteger:
    case dbLong: return StoreInteger(value, type, v, shown, note);
    // Widened before the multiplication: 2147483647 becomes 21474836470000, which needs 64 bits.
    // Every LONG fits a currency, so no range test is made.
    case dbCurrency: value = COleCurrency::FromAmount(LONGLONG(v) * 10000); return kDone;
    case dbSingle: value = float(v); return kDone;
    case dbDouble: value = double(v); return kDone;
    case dbText:
    case dbMemo: value = shown(); return kDone;
    case dbDecimal: return StoreDecimalText(value, shown(), rule, note);
    default: return kNone;
    }
}

Result FromFloating(COleVariant& value, short type, double v, bool single, const CString* rule, CString* note)
{
    // No rule is passed, so a refusal note shows the plain number even when the field has a
    // format.
    const auto shown = [v, single] { return NumberText(v, nullptr, single); };
    switch (type) {
    case dbBoolean: StoreBool(value, v != 0.0); return kDone;
    case dbByte:
    case dbInteger:
    case dbLong: return StoreTruncated(value, type, v, shown, note);
    case dbCurrency: return StoreCurrencyOfDouble(value, v, shown, note);
    case dbSingle: return StoreSingle(value, v, shown, note);
    case dbDouble: value = v; return kDone;
    case dbText:
    case dbMemo: value = NumberText(v, rule, single); return kDone;
    case dbDecimal: {
        // Tested here already, although StoreDecimalText tests it too, because the rule is
        // dereferenced on the way there.
        if (!rule || rule->IsEmpty())
            return NeedDecimalRule(note);
        // The rule is used twice: VariantToText writes the number by it, and StoreDecimalText
        // reads that text back by it and sets the scale.
        const CString text = VariantToText(COleVariant(v), nullptr, rule->GetString(), 0, 0, 1);
        return StoreDecimalText(value, text, rule, note);
    }
    default: return kNone;
    }
}

Result FromCurrency(COleVariant& value, short type, LONGLONG amount, const CString* rule, CString* note)
{
    // Built from the amount, not taken from the variant, so it stays usable while value is being
    // overwritten.
    const COleCurrency cy = COleCurrency::FromAmount(amount);
    const auto shown = [&cy] { return cy.Format(0); };
    switch (type) {
    case dbBoolean: StoreBool(value, amount != 0); return kDone;
    case dbByte:
    case dbInteger:
    // Integer division cuts toward zero, as StoreTruncated does: 12.75 is held as 127500 and gives
    // 12, and -12.75 gives -12.
    case dbLong: return StoreInteger(value, type, amount / 10000, shown, note);
    // Exact: 12.75 stays 12.75.
    case dbSingle: return StoreSingle(value, double(amount) / kCurrencyScale, shown, note);
    case dbDouble: value = double(amount) / kCurrencyScale; return kDone;
    case dbText:
    case dbMemo: value = shown(); return kDone;
    case dbDecimal: {
        if (!rule || rule->IsEmpty())
            return NeedDecimalRule(note);
        const CString text = VariantToText(COleVariant(cy), nullptr, rule->GetString(), 0, 0, 1);
        return StoreDecimalText(value, text, rule, note);
    }
    default: return kNone;
    }
}

Result FromDate(COleVariant& value, short type, DATE date, const CString* rule)
{
    // Only the text kinds are handled. Every other target, a date field included, gets kNone and
    // keeps the value as it is.
    if (type != dbText && type != dbMemo)
        return kNone;
    // A fixed month-first layout with a 24-hour clock; FormatDateText rewrites it in place when
    // there is a rule, otherwise it is stored like this.
    CString text = COleDateTime(date).Format("%m/%d/%Y %H:%M:%S");
    if (rule && !rule->IsEmpty())
        FormatDateText(text, *rule);
    value = text;
    return kDone;
}

Result TextToDate(COleVariant& value, const CString& s, const CString* rule, CString* note)
{
    if (!rule || rule->IsEmpty())
        return NeedRule(note, FromUtf8(kDateNeedsRule));
    // The rule is applied to a copy, so that a refusal can still show the text as it came in.
    CString text = s;
    NormalizeDateText(text, *rule);
    COleDateTime date;
    // A successful parse is not enough: the resulting date must also report a valid status.
    if (!date.ParseDateTime(text.GetString(), 0) || date.GetStatus() != COleDateTime::valid)
        return RefuseValue(s, note);
    value = date;
    return kDone;
}

Result FromText(COleVariant& value, short type, LONG size, const CString* rule, CString* note)
{
    // Text into text needs no copy of the text, record after record.
    if (type == dbMemo)
        return kDone;
    if (type == dbText) {
        // A text no longer than size is left alone without building a new string.
        if (size < value.bstrVal.GetLength())
            value = CutTextOnCharacter(value.bstrVal, size);
        return kDone;
    }
    // The assignments below replace the variant's text, so parsing and refusal notes work on this
    // copy.
    const CString s = value.bstrVal;
    double v = 0;
    switch (type) {
    case dbBoolean: StoreBool(value, TextToBool(s, rule)); return kDone;
    case dbByte:
    case dbInteger:
    case dbLong:
        // The rule plays no part for whole numbers: "1,250.9" loses its comma, is read as 1250.9
        // and stored as 1250.
        if (!ReadNumber(NumberOnly(s), v))
            return RefuseValue(s, note);
        return StoreTruncated(value, type, v, s, note);
    case dbCurrency: {
        LONGLONG amount = 0;
        // Read as a decimal and not as a double, so that amounts with many digits keep their
        // ten-thousandths.
        if (!DecimalTextToCurrency(NumberOnly(s), amount))
            return RefuseValue(s, note);
        value = COleCurrency::FromAmount(amount);
        return kDone;
    }
    case dbSingle:
    case dbDouble: {
        CString t = s;
        // As in ParseDecimalText, the rule's format is undone before NumberOnly strips the rest.
        if (rule && !rule->IsEmpty())
            UnformatNumberText(t, *rule);
        if (!ReadNumber(NumberOnly(t), v))
            return RefuseValue(s, note);
        if (type == dbSingle)
            return StoreSingle(value, v, s, note);
        value = v;
        return kDone;
    }
    case dbDate: return TextToDate(value, s, rule, note);
    case dbDecimal: return StoreDecimalText(value, s, rule, note);
    default: return kNone;
    }
}

// True becomes -1 in the number fields, as in an Automation boolean. A byte is unsigned and gets
// 255, the same bits; currency gets -10000 ten-thousandths, which is -1. A decimal target differs:
// it is made from the text "1" by the rule.
Result FromBool(COleVariant& value, short type, bool b, const CString* rule, CString* note)
{
    switch (type) {
    case dbBoolean: StoreBool(value, b); return kDone;
    case dbByte: value = BYTE(b ? 255 : 0); return kDone;
    case dbInteger: value = short(b ? -1 : 0); return kDone;
    case dbLong: value = LONG(b ? -1 : 0); return kDone;
    case dbCurrency: value = COleCurrency::FromAmount(b ? -10000 : 0); return kDone;
    case dbSingle: value = float(b ? -1.0f : 0.0f); return kDone;
    case dbDouble: value = b ? -1.0 : 0.0; return kDone;
    case dbText:
    case dbMemo: value = FormatBoolText(b, rule ? *rule : CString()); return kDone;
    case dbDecimal: return StoreDecimalText(value, b ? "1" : "0", rule, note);
    default: return kNone;
    }
}

Result FromDecimal(COleVariant& value, short type, const CString* rule, CString* note)
{
    // Text and decimal are both taken out before any branch assigns to value.
    const CString t = DecimalToText(value);
    const DECIMAL d = value.decVal;
    double v = 0;
    switch (type) {
    // The 96 bits of the number are spread over these two members; sign and scale play no part, so
    // 0.00 is false.
    case dbBoolean: StoreBool(value, d.Hi32 != 0 || d.Lo64 != 0); return kDone;
    case dbByte:
    case dbInteger:
    case dbLong:
        if (!ReadNumber(t, v))
            return RefuseValue(t, note);
        return StoreTruncated(value, type, v, t, note);
    case dbCurrency: {
        LONGLONG amount = 0;
        // Goes through the text, because a double could not hold all the digits of a large
        // currency amount.
        if (!DecimalTextToCurrency(t, amount))
            return RefuseValue(t, note);
        value = COleCurrency::FromAmount(amount);
        return kDone;
    }
    case dbSingle: return StoreSingle(value, DecimalToDouble(d), t, note);
    case dbDouble: value = DecimalToDouble(d); return kDone;
    case dbText:
    case dbMemo: value = t; return kDone;
    // Even a decimal into a decimal needs the rule, since it is scaled to the rule's decimals.
    case dbDecimal: return StoreDecimalText(value, t, rule, note);
    default: return kNone;
    }
}

// A value already of its field's own kind stays as it is (no rule applies
// to it): most fields of a copy are such.
bool IsOwnKind(VARTYPE vt, short daoType)
{
    // Only kinds that need no work at all belong here. A text may still have to be cut to the
    // field's size and a decimal scaled by its rule, so both go through ConvertOtherKind.
    return (vt == VT_I4 && daoType == dbLong) || (vt == VT_I2 && daoType == dbInteger) ||
           (vt == VT_R8 && daoType == dbDouble);
}

} // namespace

// The result can be shorter than size when the limit falls inside a character. A size of 0 or less
// gives an empty text.
CString CutTextOnCharacter(const CString& text, int size)
{
    // Left keeps whole characters only.
    return size <= 0 ? CString() : text.Left(size);
}

namespace {

// Picks the source by the variant's tag and reads only the member that belongs to it. Numbers,
// dates and booleans are handed over by value, so the called function can overwrite the variant
// freely. Kept out of line, this switch adds nothing to the short path in ConvertFieldValue.
[[gnu::noinline]] Result ConvertOtherKind(COleVariant* value, short daoType, LONG size, const CString* rule, CString* note)
{
    switch (value->vt) {
    case VT_EMPTY:
    case VT_NULL: return kNone;
    case VT_I2: return FromInteger(*value, daoType, value->iVal, rule, note);
    case VT_I4: return FromInteger(*value, daoType, value->lVal, rule, note);
    // The true flag remembers that the double began as a float, which NumberText needs for the
    // shortest text.
    case VT_R4: return FromFloating(*value, daoType, value->fltVal, true, rule, note);
    case VT_R8: return FromFloating(*value, daoType, value->dblVal, false, rule, note);
    case VT_CY: return FromCurrency(*value, daoType, value->cyVal.int64, rule, note);
    case VT_DATE: return FromDate(*value, daoType, value->date, rule);
    case VT_BSTR: return FromText(*value, daoType, size, rule, note);
    case VT_BOOL: return FromBool(*value, daoType, value->boolVal != 0, rule, note);
    case VT_DECIMAL: return FromDecimal(*value, daoType, rule, note);
    default: return kNone;
    }
}

} // namespace

// With kDone the variant holds the target's kind; with kNone or kRefused it is unchanged. The note
// is written only for a refusal or a missing rule and is not cleared otherwise, so a caller that
// reuses it must empty it. Size matters only for dbText, and value, rule and note may each be
// null.
int CDataXch::ConvertFieldValue(COleVariant* value, short daoType, LONG size, const CString* rule, CString* note)
{
    if (!value)
        return kNone;
    if (IsOwnKind(value->vt, daoType))
        return kDone;
    return ConvertOtherKind(value, daoType, size, rule, note);
}
