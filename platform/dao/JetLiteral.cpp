#include "platform/dao/JetLiteral.h"

#include "platform/core/NumberParse.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Types.h"
#include "platform/dao/JetDate.h"

#include <cstring>

namespace jet {
namespace {

// A text holding a NUL would be cut there by every C-string reader.
bool HoldsNul(const CString& text) { return std::strlen(text.GetString()) != size_t(text.GetLength()); }

} // namespace

CString TextLiteral(const CString& value, char quote)
{
    const char one[2] = {quote, 0};
    const char two[3] = {quote, quote, 0};
    CString inner = value;
    inner.Replace(one, two);
    return one + inner + one;
}

CString BracketName(const CString& name)
{
    CString inner = name;
    inner.Replace("]", "]]");
    // Half a character last would take the closing bracket into a character
    // and the text after it into the name; kept apart from it, it makes the
    // lexer refuse the name as every statement holding it.
    if (TextCodec::EndsInLoneLead(name.str()))
        inner += ' ';
    return "[" + inner + "]";
}

bool NumberLiteral(const CString& text, CString& literal)
{
    double value = 0;
    if (HoldsNul(text) || ParseDouble(text.GetString(), value) != NumberParse::Ok)
        return false;
    literal = text;
    literal.Trim();
    return true;
}

bool DateLiteral(const CString& text, CString& literal)
{
    double value = 0;
    if (HoldsNul(text) || text.Find('#') >= 0 || !ParseDateText(text.ToUtf8(), value))
        return false;
    literal = "#" + text + "#";
    return true;
}

const char* BooleanLiteral(bool value) { return value ? "True" : "False"; }

} // namespace jet
