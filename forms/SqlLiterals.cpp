#include "forms/SqlLiterals.h"

#include "units/FieldType.h"
#include "units/Unit.h"

CString BracketQualifiedName(const CString& name)
{
    const int dot = name.Find('.');
    if (dot > 0)
        return BracketName(name.Left(dot)) + "." + BracketName(name.Mid(dot + 1));
    return BracketName(name);
}

BOOL KeyLiteral(CUnit& unit, const CString& text, int fieldKind, const CString& format, CString& literal)
{
    literal = text;
    switch (fieldKind) {
    case kFieldText:
    case kFieldMemo:
    case kFieldFormattedText:
        return unit.QuoteValueForSql(&literal, kFieldText, format, 1);
    case kFieldDate:
        return unit.QuoteValueForSql(&literal, kFieldDate, format, 1);
    case kFieldBoolean:
        return unit.QuoteValueForSql(&literal, kFieldBoolean, format, 0);
    case kFieldByte:
    case kFieldInteger:
    case kFieldLong:
    case kFieldSingle:
    case kFieldDouble:
    case kFieldCurrency:
    case kFieldDecimal:
    case kFieldBigInt:
        // Every number as a plain number: separators and symbols go.
        return unit.QuoteValueForSql(&literal, kFieldDouble, format, 0);
    default:
        return FALSE;
    }
}
