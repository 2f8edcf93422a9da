/*
 * Maps booleans to the two words of a format and back, splitting it at the first '/'. GetYesNoText
 * and YesNoTextToValue take their words from the string table when either side of the '/' is
 * empty. The two IsYesNo tests use a looser split and have no such fallback.
 */
#include "calc/YesNoText.h"

#include "platform/core/StringTable.h"

namespace {

constexpr UINT kIdsTrue = 410;
constexpr UINT kIdsFalse = 445;

// The position of the '/' of a valid format (neither first nor last), or -1.
int ValidSlash(const CString& format)
{
    const int slash = format.Find('/');
    return slash > 0 && slash < format.GetLength() - 1 ? slash : -1;
}

// The first '/' when one follows the first character, or -1.
int SlashAfterFirst(const CString& format)
{
    const int slash = format.Find('/');
    // "是/" passes here but not in ValidSlash; its false word is empty, so IsYesNoFalseText matches
    // an empty text.
    return slash > 0 ? slash : -1;
}

} // namespace

CString GetYesNoText(BOOL value, const CString& format)
{
    const int slash = ValidSlash(format);
    if (slash >= 0)
        return value ? format.Left(slash) : format.Mid(slash + 1);
    return LoadStringById(value ? kIdsTrue : kIdsFalse);
}

BYTE YesNoTextToValue(const CString& text, const CString& format)
{
    const int slash = ValidSlash(format);
    const CString trueText = slash >= 0 ? format.Left(slash) : LoadStringById(kIdsTrue);
    return text == trueText ? 1 : 0;
}

BOOL IsYesNoTrueText(const CString& text, const CString& format)
{
    const int slash = SlashAfterFirst(format);
    return slash >= 0 && text == format.Left(slash);
}

BOOL IsYesNoFalseText(const CString& text, const CString& format)
{
    const int slash = SlashAfterFirst(format);
    return slash >= 0 && text == format.Mid(slash + 1);
}
