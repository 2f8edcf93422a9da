#include "db/SqlTextScan.h"

#include <cstring>

namespace {

bool IsOneOf(char ch, const char* set) { return ch != '\0' && std::strchr(set, ch) != nullptr; }

} // namespace

int PreviousCharStart(const CString& text, int position)
{
    const char* s = text.GetString();
    const char* end = s + text.GetLength();
    int previous = -1;
    for (int i = 0; i < position && i < text.GetLength();) {
        previous = i;
        i += GbkCharLength(s + i, end);
    }
    return previous;
}

BOOL IsKeywordDelimited(const CString& text, const CString& keyword, int position)
{
    const char* s = text.GetString();
    const int before = PreviousCharStart(text, position);
    // A double-byte character never delimits.
    if (before >= 0 && (position - before != 1 || !IsOneOf(s[before], " \"')],")))
        return FALSE;
    const int after = position + keyword.GetLength();
    return after >= text.GetLength() || IsOneOf(s[after], " \"'(,[");
}

BOOL IsSqlBalanced(const CString& text)
{
    const char* s = text.GetString();
    const char* end = s + text.GetLength();
    bool inDouble = false, inSingle = false;
    int parentheses = 0, brackets = 0;
    for (const char* p = s; p < end;) {
        const int length = GbkCharLength(p, end);
        if (length == 1) {
            const bool quoted = inDouble || inSingle;
            switch (*p) {
            case '"':
                if (!inSingle)
                    inDouble = !inDouble;
                break;
            case '\'':
                if (!inDouble)
                    inSingle = !inSingle;
                break;
            case '(':
                parentheses += quoted ? 0 : 1;
                break;
            case '[':
                brackets += quoted ? 0 : 1;
                break;
            case ')':
                if (!quoted && --parentheses < 0)
                    return FALSE;
                break;
            case ']':
                if (!quoted && --brackets < 0)
                    return FALSE;
                break;
            default:
                break;
            }
        }
        p += length;
    }
    return parentheses == 0 && brackets == 0 && !inDouble && !inSingle;
}

BOOL FindTopLevelKeyword(const CString& text, const CString& keyword, int* position)
{
    *position = -1;
    if (keyword.IsEmpty())
        return FALSE;
    for (int at = text.Find(keyword); at >= 0; at = text.Find(keyword, at + 1)) {
        if (IsKeywordDelimited(text, keyword, at) && IsSqlBalanced(text.Left(at))) {
            *position = at;
            return TRUE;
        }
    }
    return FALSE;
}
