/*
 * Builds one SQL comparison from a typed text: the bracketed field name, an operator and a
 * literal. The DAO type picks the branch that makes the literal, and a text that gives none
 * returns FALSE before the condition is assembled, so the caller's string is then left as it was.
 * Equality is the rule; LIKE replaces it for text and memo fields when the text holds a wildcard.
 */
#include "recview/RecordFindCondition.h"

#include "calc/DateInput.h"
#include "platform/core/TextCodec.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlLexer.h"

namespace {

constexpr char kTrueFalseSeparator = '/';

// The DAO codes from dbInteger to dbDouble are consecutive, so long, currency and single fields
// pass too.
bool IsNumberType(short daoType) { return daoType >= dbInteger && daoType <= dbDouble; }

// The engine's own words for yes/no values, as the true or false literal.
bool BooleanWordLiteral(const CString& text, CString& literal)
{
    CString word = text;
    word.Trim();
    word.MakeUpper();
    for (const char* yes : {"TRUE", "YES", "ON"})
        if (word == yes) {
            literal = "TRUE";
            return true;
        }
    for (const char* no : {"FALSE", "NO", "OFF"})
        if (word == no) {
            literal = "FALSE";
            return true;
        }
    return false;
}

// The true or false word of a format "真/假" gives TRUE or FALSE; other texts
// pass only as a number or one of the engine's yes/no words.
bool FindBooleanLiteral(const CString& text, const CString& format, CString& literal)
{
    const int slash = format.Find(kTrueFalseSeparator);
    if (slash >= 0) {
        // The empty test matters for a format such as "/No": its true word is empty, and an empty
        // text would otherwise match it.
        if (!text.IsEmpty() && text == format.Left(slash)) {
            literal = "TRUE";
            return true;
        }
        if (!text.IsEmpty() && text == format.Mid(slash + 1)) {
            literal = "FALSE";
            return true;
        }
    }
    return jet::NumberLiteral(text, literal) || BooleanWordLiteral(text, literal);
}

bool HasWildcard(const CString& text) { return text.FindOneOf("*?") >= 0; }

} // namespace

BOOL BuildRecordFindCondition(const CString& text, const CString& fieldName, short daoType, const CString& format,
                              CString& condition)
{
    if (!TextCodec::IsWholeGbk(fieldName.str()))
        return FALSE;
    const CString field = jet::BracketName(fieldName);
    CString literal;
    const char* compare = " = ";
    if (daoType == dbBoolean) {
        if (!FindBooleanLiteral(text, format, literal))
            return FALSE;
    } else if (IsNumberType(daoType)) {
        // Every comma goes, wherever it stands: "1,234.5" becomes "1234.5" and "1,2" becomes "12".
        // The copy keeps the typed text intact.
        CString number = text;
        number.Remove(',');
        if (!jet::NumberLiteral(number, literal))
            return FALSE;
    } else if (daoType == dbDate) {
        // A copy, because NormalizeDateInput rewrites the string it is given.
        CString date = text;
        NormalizeDateInput(date);
        if (!jet::DateLiteral(date, literal))
            return FALSE;
    } else if (daoType == dbText || daoType == dbMemo) {
        literal = jet::TextLiteral(text, '\'');
        if (HasWildcard(text))
            compare = " LIKE ";
    } else if (!jet::NumberLiteral(text, literal)) {
        return FALSE;
    }
    condition = field + compare + literal;
    return TRUE;
}
