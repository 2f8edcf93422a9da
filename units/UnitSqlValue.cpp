// A unit's value text made into a literal of an SQL statement. The text may
// be anything a user typed: it goes into the statement only when it is a
// value of the field's kind, and a text literal has its quotes doubled.
#include "units/Unit.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/YesNoText.h"
#include "platform/core/NumberParse.h"
#include "platform/core/OleDateTime.h"

namespace {

enum FieldKind { kText = 0, kByte = 1, kInteger = 2, kLong = 3, kSingle = 4, kDouble = 5, kBoolean = 6, kDate = 7,
                 kCurrency = 8 };
constexpr DWORD kParseLocale = 1024;

// The number a display text shows, without symbols, separators, capitals
// or the percent sign; empty when it is no number.
CString PlainNumber(const CString& text, const CString& format)
{
    CString work = text;
    UnformatNumberText(work, format);
    RemoveCurrencySymbols(work);
    work.Remove(',');
    if (!GetPercentSuffix(format).IsEmpty())
        work.TrimRight('%');
    work.Trim();
    double value = 0;
    return ParseDouble(work, value) == NumberParse::Ok ? work : CString();
}

bool IsBooleanText(const CString& text, const CString& format)
{
    int64_t n = 0;
    if (ParseInteger(text, n) == NumberParse::Ok)
        return true;
    for (const char* word : {"True", "False", "Yes", "No", "On", "Off"})
        if (text.CompareNoCase(word) == 0)
            return true;
    return IsYesNoTrueText(text, format) || IsYesNoFalseText(text, format);
}

} // namespace

int CUnit::QuoteValueForSql(CString* value, int fieldKind, const CString& format, int quote)
{
    CString& text = *value;
    switch (fieldKind) {
    case kText:
        if (quote) {
            CString inner = text;
            inner.Replace("\"", "\"\"");
            text = "\"" + inner + "\"";
        }
        return 1;
    case kInteger:
    case kLong:
    case kSingle:
    case kDouble: {
        const CString plain = PlainNumber(text, format);
        if (plain.IsEmpty())
            return 0;
        text = plain;
        return 1;
    }
    case kDate: {
        CString standard = text;
        NormalizeDateText(standard, format);
        COleDateTime date;
        if (standard.IsEmpty() || !date.ParseDateTime(standard, 0, kParseLocale)
            || date.GetStatus() != COleDateTime::valid)
            return 0;
        text = quote ? "#" + standard + "#" : standard;
        return 1;
    }
    case kByte: {
        int64_t n = 0;
        return ParseInteger(text, n, 0, 255) == NumberParse::Ok;
    }
    case kBoolean:
        return IsBooleanText(text, format);
    case kCurrency:
        return !PlainNumber(text, format).IsEmpty();
    default:
        return 1;
    }
}
