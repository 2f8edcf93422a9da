/*
 * Turns formula values into numbers, truth values and display text. The conversions switch on the
 * tag first, since it decides which union member may be read, and a tag without a case gives 0,
 * false or an empty text.
 */
#include "calc/FormulaValue.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/OleDateTime.h"

double CFormulaValue::AsDouble() const
{
    switch (m_nTag) {
    case FV_INT: return m_nInt;
    case FV_DOUBLE: return m_dbl;
    case FV_CURRENCY: return double(m_cy) / 10000.0;
    default: return 0;
    }
}

bool CFormulaValue::IsTrue() const
{
    switch (m_nTag) {
    case FV_INT: return m_nInt != 0;
    // 0.5 and -0.99 are false, 1 and -1 true; NaN fails both comparisons and is false.
    case FV_DOUBLE: return m_dbl >= 1 || m_dbl <= -1;
    case FV_CURRENCY: return m_cy != 0;
    default: return false;
    }
}

CString FormulaValueToText(const CFormulaValue& value, const CString& displayFormat)
{
    CString run;
    const int decimals = GetFormatDecimals(displayFormat, run);
    switch (value.m_nTag) {
    case FV_DATE: {
        CString text = COleDateTime(value.m_dbl).Format("%m/%d/%Y %H:%M:%S");
        if (!displayFormat.IsEmpty())
            FormatDateText(text, displayFormat);
        return text;
    }
    case FV_TEXT:
        return value.m_text;
    case FV_DOUBLE:
        return FormatFixed(value.m_dbl, decimals);
    case FV_INT:
        if (decimals > 0)
            return FormatFixed(double(value.m_nInt), decimals);
        return FormatString("%d", value.m_nInt);
    // An empty format yields a decimals count of 0, which would drop the cents, so currency takes
    // 2 instead.
    case FV_CURRENCY:
        return RoundNumberDecimals(COleCurrency::FromAmount(value.m_cy).Format(),
                                   displayFormat.IsEmpty() ? 2 : decimals);
    default:
        return CString();
    }
}

BOOL IsSumInPageFormula(const CString& text)
{
    int i = 0;
    while (i < text.GetLength() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Only these nine characters are compared; whatever follows them does not matter.
    return text.Mid(i, 9).CompareNoCase("suminpage") == 0;
}
