#include "project/CalcSections.h"

#include "platform/dao/JetLiteral.h"

#include <algorithm>

char EnclosingCloserAt(const CString& text, int position)
{
    const char* s = text.GetString();
    const char* end = s + text.GetLength();
    const char* stop = s + std::clamp(position, 0, text.GetLength());
    char closer = 0;
    for (const char* p = s; p < stop; p += GbkCharLength(p, end)) {
        if (GbkCharLength(p, end) != 1)
            continue;
        if (closer) {
            if (*p == closer)
                closer = 0; // a doubled closer closes and opens again
        } else if (*p == '"' || *p == '\'') {
            closer = *p;
        } else if (*p == '[') {
            closer = ']';
        }
    }
    return closer;
}

namespace {

// The value as the text around it takes it; FALSE when it cannot stand there.
BOOL Inserted(const CalcSectionValue& value, char closer, CString& out)
{
    if (closer) {
        const char one[2] = {closer, 0};
        const char two[3] = {closer, closer, 0};
        out = value.text;
        out.Replace(one, two);
        return TRUE;
    }
    if (value.kind == CalcSectionValue::Date)
        return jet::DateLiteral(value.text, out);
    return value.kind == CalcSectionValue::Number && jet::NumberLiteral(value.text, out);
}

} // namespace

BOOL ExpandCalcSections(CString& text, const CString& open, const CString& close, const CalcEvaluator& evaluate)
{
    if (open.IsEmpty() || close.IsEmpty())
        return TRUE;
    CString out;
    int from = 0;
    for (;;) {
        const int start = text.Find(open.GetString(), from);
        if (start < 0)
            break;
        const int inner = start + open.GetLength();
        const int end = text.Find(close.GetString(), inner);
        if (end < 0)
            break;
        out += text.Mid(from, start - from);
        CString formula = text.Mid(inner, end - inner);
        formula.Trim();
        CalcSectionValue value;
        CString inserted;
        if (!evaluate(formula, value) || !Inserted(value, EnclosingCloserAt(out, out.GetLength()), inserted))
            return FALSE;
        out += inserted;
        from = end + close.GetLength();
    }
    text = out + text.Mid(from);
    return TRUE;
}
