// A unit's value text made into a literal of an SQL statement. The text may
// be anything a user typed: it goes into the statement only as a literal of
// the field's kind, read by that kind's own parser; anything else is refused.
#include "units/Unit.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/YesNoText.h"
#include "platform/core/NumberParse.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/JetLiteral.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

enum FieldKind { kText = 0, kByte = 1, kInteger = 2, kLong = 3, kSingle = 4, kDouble = 5, kBoolean = 6, kDate = 7,
                 kCurrency = 8 };
constexpr DWORD kParseLocale = 1024;

// The number a display text shows, without symbols, separators, capitals
// or the percent sign, as a literal; empty when it is no number.
CString PlainNumber(const CString& text, const CString& format)
{
    CString work = text;
    if (!UnformatNumberText(work, format))
        return CString();
    RemoveCurrencySymbols(work);
    work.Remove(',');
    if (!GetPercentSuffix(format).IsEmpty())
        work.TrimRight('%');
    CString literal;
    return jet::NumberLiteral(work, literal) ? literal : CString();
}

// A yes/no text as a literal: a whole number stays itself (not 0 is yes);
// True, Yes, On, False, No, Off and the words of the field's format become
// True or False. A word compared only up to a NUL would take a key that is
// no yes/no value for one.
bool BooleanLiteralOf(const CString& typed, const CString& format, CString& literal)
{
    if (typed.str().find('\0') != std::string::npos)
        return false;
    CString text = typed;
    text.Trim();
    int64_t n = 0;
    if (jet::NumberLiteral(text, literal) && ParseInteger(literal, n, INT64_MIN, INT64_MAX) == NumberParse::Ok)
        return true;
    const auto any = [&](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (text.CompareNoCase(word) == 0)
                return true;
        return false;
    };
    if (any({"True", "Yes", "On"}) || IsYesNoTrueText(text, format))
        literal = jet::BooleanLiteral(true);
    else if (any({"False", "No", "Off"}) || IsYesNoFalseText(text, format))
        literal = jet::BooleanLiteral(false);
    else
        return false;
    return true;
}

} // namespace

int CUnit::QuoteValueForSql(CString* value, int fieldKind, const CString& format, int quote)
{
    CString& text = *value;
    switch (fieldKind) {
    case kText:
        // A statement ends at a NUL: such a text can be no key of a statement.
        if (text.str().find('\0') != std::string::npos)
            return 0;
        if (quote)
            text = jet::TextLiteral(text);
        return 1;
    case kInteger:
    case kLong:
    case kSingle:
    case kDouble:
    case kCurrency: {
        const CString plain = PlainNumber(text, format);
        if (plain.IsEmpty())
            return 0;
        text = plain;
        return 1;
    }
    case kDate: {
        // Parts taken from a text of another shape would make up a date: it
        // must read as a date as it is.
        CString standard = text;
        if (DateTextFitsFormat(text, format))
            NormalizeDateText(standard, format);
        COleDateTime date;
        CString literal;
        if (standard.IsEmpty() || !date.ParseDateTime(standard, 0, kParseLocale)
            || date.GetStatus() != COleDateTime::valid || !jet::DateLiteral(standard, literal))
            return 0;
        text = quote ? literal : standard;
        return 1;
    }
    case kByte: {
        int64_t n = 0;
        CString literal;
        if (!jet::NumberLiteral(text, literal) || ParseInteger(literal, n, 0, 255) != NumberParse::Ok)
            return 0;
        text = literal;
        return 1;
    }
    case kBoolean: {
        CString literal;
        if (!BooleanLiteralOf(text, format, literal))
            return 0;
        text = literal;
        return 1;
    }
    default:
        return 1;
    }
}
