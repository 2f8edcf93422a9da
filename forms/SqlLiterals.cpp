#include "forms/SqlLiterals.h"

#include "calc/VariantText.h"
#include "platform/core/OleDateTime.h"
#include "units/FieldType.h"

#include <cstdlib>

CString BracketName(const CString& name)
{
    CString inner = name;
    inner.Replace("]", "]]");
    return "[" + inner + "]";
}

namespace {

// Digits, one point, a leading sign and an exponent: what Jet reads as a number.
BOOL NumberLiteral(const CString& text, CString& literal)
{
    CString plain;
    const CString yuan = CString::FromUtf8("￥");
    CString rest = text;
    rest.Replace(yuan, "");
    for (int i = 0; i < rest.GetLength(); ++i) {
        const char c = rest[i];
        if (c == ',' || c == ' ' || c == '$')
            continue;
        plain += c;
    }
    if (plain.IsEmpty())
        return FALSE;
    char* end = nullptr;
    std::strtod(plain.GetString(), &end);
    if (!end || *end != '\0')
        return FALSE;
    for (int i = 0; i < plain.GetLength(); ++i)
        if ((plain[i] < '0' || plain[i] > '9') && plain[i] != '.' && plain[i] != '-' && plain[i] != '+' &&
            plain[i] != 'e' && plain[i] != 'E')
            return FALSE; // no hex, infinities or names
    literal = plain;
    return TRUE;
}

} // namespace

BOOL KeyLiteral(const CString& text, int fieldKind, CString& literal)
{
    switch (fieldKind) {
    case kFieldDate: {
        COleDateTime date;
        if (!date.ParseDateTime(text.GetString()) || date.GetStatus() != COleDateTime::valid)
            return FALSE;
        COleVariant value;
        value.vt = VT_DATE;
        value.date = date.m_dt;
        literal = VariantToText(value, nullptr, nullptr, 1);
        return TRUE;
    }
    case kFieldByte:
    case kFieldInteger:
    case kFieldLong:
    case kFieldSingle:
    case kFieldDouble:
    case kFieldCurrency:
    case kFieldDecimal:
    case kFieldBigInt:
        return NumberLiteral(text, literal);
    case kFieldBoolean: {
        CString t = text;
        t.Trim();
        literal = t;
        return NumberLiteral(t, literal) || t.CompareNoCase("True") == 0 || t.CompareNoCase("False") == 0;
    }
    default: {
        CString inner = text;
        inner.Replace("'", "''");
        literal = "'" + inner + "'";
        return TRUE;
    }
    }
}
