#include "db/SqlTextScan.h"

#include <cstring>

namespace {

bool IsOneOf(char ch, const char* set) { return ch != '\0' && std::strchr(set, ch) != nullptr; }
bool IsDelimiterBefore(char ch) { return IsOneOf(ch, " \"')],"); }
bool IsDelimiterAfter(char ch) { return IsOneOf(ch, " \"'(,["); }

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
    if (before >= 0 && (position - before != 1 || !IsDelimiterBefore(s[before])))
        return FALSE;
    const int after = position + keyword.GetLength();
    return after >= text.GetLength() || IsDelimiterAfter(s[after]);
}

namespace {

// Quotes, brackets and parentheses read one character at a time, as the
// engine's lexer reads them: no quote counts inside a bracketed name, no
// bracket or parenthesis inside a literal, and a doubled closing quote or
// bracket stays inside.
class BalanceScan {
public:
    // Steps over the character at p (of `length` bytes); false once a
    // closing parenthesis or bracket came without its opening one.
    bool Step(const char* p, const char* end, int length)
    {
        if (length != 1 || m_broken)
            return !m_broken;
        const char c = *p;
        if (m_closer) {
            if (c == m_closer) {
                if (p + 1 < end && p[1] == m_closer)
                    m_skip = true;
                else
                    m_closer = 0;
            }
            return true;
        }
        switch (c) {
        case '"':
        case '\'':
            m_closer = c;
            break;
        case '[':
            m_closer = ']';
            break;
        case '(':
            ++m_parentheses;
            break;
        case ')':
        case ']':
            m_broken = c == ']' || --m_parentheses < 0;
            break;
        default:
            break;
        }
        return !m_broken;
    }
    // The doubled closer just seen: its second byte is stepped over.
    bool TakeSkip()
    {
        const bool skip = m_skip;
        m_skip = false;
        return skip;
    }
    bool Balanced() const { return !m_broken && !m_closer && m_parentheses == 0; }

private:
    char m_closer = 0; // the quote or "]" that ends what is open
    bool m_skip = false;
    bool m_broken = false;
    int m_parentheses = 0;
};

} // namespace

BOOL IsSqlBalanced(const CString& text)
{
    const char* s = text.GetString();
    const char* end = s + text.GetLength();
    BalanceScan scan;
    for (const char* p = s; p < end;) {
        const int length = GbkCharLength(p, end);
        if (!scan.Step(p, end, length))
            return FALSE;
        p += scan.TakeSkip() ? 2 : length;
    }
    return scan.Balanced();
}

BOOL FindTopLevelKeyword(const CString& text, const CString& keyword, int* position)
{
    *position = -1;
    const int n = text.GetLength(), k = keyword.GetLength();
    if (k == 0)
        return FALSE;
    // One pass: the balance of the text before each character is known as
    // the scan reaches it.
    const char* s = text.GetString();
    const char* end = s + n;
    BalanceScan scan;
    int previousLength = 0; // of the character before p; 0 at the start
    for (const char* p = s; p < end;) {
        const int at = int(p - s);
        if (scan.Balanced() && at + k <= n && std::memcmp(p, keyword.GetString(), size_t(k)) == 0
            && (previousLength == 0 || (previousLength == 1 && IsDelimiterBefore(p[-1])))
            && (at + k == n || IsDelimiterAfter(s[at + k]))) {
            *position = at;
            return TRUE;
        }
        const int length = GbkCharLength(p, end);
        if (!scan.Step(p, end, length))
            return FALSE;
        if (scan.TakeSkip()) {
            p += 2;
            previousLength = 1;
        } else {
            p += length;
            previousLength = length;
        }
    }
    return FALSE;
}
