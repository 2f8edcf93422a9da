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

namespace {

// Walks a text one character at a time, knowing at each character whether
// the text before it balances and whether the character before it delimits.
class TopLevelWalk {
public:
    explicit TopLevelWalk(const CString& text)
        : m_s(text.GetString()), m_end(m_s + text.GetLength()), m_p(m_s)
    {
    }
    bool AtEnd() const { return m_p >= m_end; }
    int Position() const { return int(m_p - m_s); }
    bool Balanced() const { return m_scan.Balanced(); }
    bool Matches(const char* word, int length) const
    {
        return m_end - m_p >= length && std::memcmp(m_p, word, size_t(length)) == 0;
    }
    // A hit of `length` bytes here stands alone.
    bool Delimited(int length) const
    {
        const bool before = m_previousLength == 0 || (m_previousLength == 1 && IsDelimiterBefore(m_p[-1]));
        return before && (m_end - m_p == length || IsDelimiterAfter(m_p[length]));
    }
    // Steps over one character; false once a closer came without its opener,
    // after which no later text balances.
    bool Next()
    {
        const int length = GbkCharLength(m_p, m_end);
        if (!m_scan.Step(m_p, m_end, length))
            return false;
        if (m_scan.TakeSkip()) {
            m_p += 2;
            m_previousLength = 1;
        } else {
            m_p += length;
            m_previousLength = length;
        }
        return true;
    }

private:
    const char* m_s;
    const char* m_end;
    const char* m_p;
    int m_previousLength = 0; // of the character before m_p; 0 at the start
    BalanceScan m_scan;
};

} // namespace

BOOL FindTopLevelKeyword(const CString& text, const CString& keyword, int* position)
{
    *position = -1;
    const int k = keyword.GetLength();
    if (k == 0)
        return FALSE;
    for (TopLevelWalk walk(text); !walk.AtEnd();) {
        if (walk.Balanced() && walk.Matches(keyword.GetString(), k) && walk.Delimited(k)) {
            *position = walk.Position();
            return TRUE;
        }
        if (!walk.Next())
            return FALSE;
    }
    return FALSE;
}

int FindTopLevelKeywordPair(const CString& text, const char* first, const char* second, int start, int* length)
{
    const char* s = text.GetString();
    const int n = text.GetLength();
    const int firstLength = int(std::strlen(first)), secondLength = int(std::strlen(second));
    int from = start;
    for (TopLevelWalk walk(text); !walk.AtEnd(); ) {
        const int at = walk.Position();
        if (at >= from && walk.Matches(first, firstLength)) {
            int next = at + firstLength;
            while (next < n && s[next] == ' ')
                ++next;
            // A first word followed by anything else ends the search.
            if (n - next < secondLength || std::memcmp(s + next, second, size_t(secondLength)) != 0)
                return -1;
            *length = next + secondLength - at;
            if (walk.Balanced() && walk.Delimited(*length))
                return at;
            from = at + *length;
        }
        if (!walk.Next())
            return -1;
    }
    return -1;
}
