#include "project/CalcSections.h"

#include "platform/core/TextCodec.h"
#include "platform/dao/JetLiteral.h"
#include "platform/dao/JetSqlLexer.h"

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
            // A doubled closer stands for itself inside, as the engine's
            // lexer reads it ("]]" in a name too); a date has none.
            if (*p == closer && closer != '#' && p + 1 < end && p[1] == closer)
                ++p;
            else if (*p == closer)
                closer = 0;
        } else if (*p == '"' || *p == '\'' || *p == '#') {
            closer = *p;
        } else if (*p == '[') {
            closer = ']';
        }
    }
    return closer;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value as the text around it takes it; FALSE when it cannot stand there.
BOOL Inserted(const CalcSectionValue& value, char closer, CString& out)
{
    if (closer == '#') {
        // Inside a date nothing stands for its closer.
        out = value.text;
        return out.Find('#') < 0;
    }
    if (closer) {
        // Half a character would take a closing bracket into a character.
        if (closer == ']' && !TextCodec::IsWholeGbk(value.text.str()))
            return FALSE;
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
        const char closer = EnclosingCloserAt(out, out.GetLength());
        if (!evaluate(formula, value) || !Inserted(value, closer, inserted))
            return FALSE;
        // Half a character before a value in a name would take the value's
        // first byte, a doubled "]" too, into a character.
        if (closer == ']' && TextCodec::EndsInLoneLead(out.str()))
            return FALSE;
        from = end + close.GetLength();
        // A literal standing alone is a token of its own: a word, digit, sign
        // or point beside it would make it part of another.
        if (!closer && !out.IsEmpty() && !IsBlank(out[out.GetLength() - 1]))
            out += ' ';
        out += inserted;
        if (!closer && from < text.GetLength() && !IsBlank(text[from]))
            out += ' ';
    }
    text = out + text.Mid(from);
    return TRUE;
}
