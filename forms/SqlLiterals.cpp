/*
 * Turns names and cell contents into pieces of SQL text. KeyLiteral picks a kind and leaves the
 * conversion to the column's unit, while CellValueLiteral works from the DAO type through the jet
 * helpers. The literal may be used only after a TRUE result: for a kind without one, KeyLiteral
 * leaves the raw text in it.
 */
#include "forms/SqlLiterals.h"

#include "calc/VariantText.h"
#include "platform/dao/DaoConstants.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <cmath>

CString BracketQualifiedName(const CString& name)
{
    const int dot = name.Find('.');
    // Only the first dot divides: "a.b.c" becomes "[a].[b.c]", and ".x" stays whole as "[.x]".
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

BOOL CellValueLiteral(const CString& text, const COleVariant& value, short daoType, CString& literal)
{
    literal.Empty();
    const bool number = (daoType >= dbByte && daoType <= dbDouble) || daoType == dbBigInt || daoType == dbDecimal;
    const bool textual = daoType == dbText || daoType == dbMemo;
    // Empty text decides before the parsed value is looked at, so a leftover value cannot reach
    // the statement.
    if (text.IsEmpty()) {
        literal = number ? CString("0") : textual ? jet::TextLiteral(CString()) : CString("Null");
        return TRUE;
    }
    if (textual) {
        literal = jet::TextLiteral(text);
        return TRUE;
    }
    if (number) {
        // The value the text parsed into, never the shown text itself.
        if (value.vt == VT_EMPTY || value.vt == VT_NULL)
            return FALSE;
        const double number = VariantToDouble(value);
        CString plain;
        // Whole numbers below 1e15 are written without an exponent, 1200000 as "1200000"; the rest
        // get 17 significant digits, enough to read the same double back.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
            plain.Format("%.0f", number);
        else
            plain.Format("%.17g", number);
        return jet::NumberLiteral(plain, literal) ? TRUE : FALSE;
    }
    if (daoType == dbDate) {
        return jet::DateLiteral(text, literal) ? TRUE : FALSE;
    }
    if (daoType == dbBoolean && value.vt != VT_EMPTY && value.vt != VT_NULL) {
        // Any nonzero value counts as true, so both 1 and -1 give True.
        literal = jet::BooleanLiteral(VariantToDouble(value) != 0);
        return TRUE;
    }
    return FALSE;
}
