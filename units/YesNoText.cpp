/*
 * Splits a yes/no format at its first '/', or falls back to two string-table words.
 */
#include "units/YesNoText.h"

#include "platform/core/StringTable.h"

CString GetYesNoText(BOOL value, const CString& format)
{
    const int slash = format.Find('/');
    if (slash > 0 && slash < format.GetLength() - 1)
        return value ? format.Left(slash) : format.Mid(slash + 1);
    return LoadStringById(value ? 410 : 445);
}
