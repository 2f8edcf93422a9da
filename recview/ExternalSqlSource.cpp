/*
 * Scans a statement once, byte by byte, for the word IN outside parentheses with a double-quoted
 * text after it, and returns the first such text. Literals, bracketed names and whole words are
 * stepped over as units, so nothing inside them can pass for the keyword.
 */
#include "recview/ExternalSqlSource.h"

namespace {

bool IsNameByte(unsigned char c)
{
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The index after the literal or bracketed name that starts at `i`.
int SkipQuoted(const CString& sql, int i, char close)
{
    const int length = sql.GetLength();
    // A doubled quote ends the literal here and the next call opens it again, so 'it''s' is still
    // skipped whole.
    for (++i; i < length; ++i)
        if (sql[i] == close)
            return i + 1;
    return length;
}

} // namespace

CString ExternalSqlDatabase(const CString& sql, bool& found)
{
    found = false;
    const int length = sql.GetLength();
    int depth = 0;
    for (int i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (c == '\'' || c == '"') {
            i = SkipQuoted(sql, i, char(c));
        } else if (c == '[') {
            i = SkipQuoted(sql, i, ']');
        } else if (c == '(' || c == ')') {
            // A stray closing parenthesis leaves the depth at 0; a negative depth would hide a
            // later IN.
            depth += c == '(' ? 1 : (depth > 0 ? -1 : 0);
            ++i;
        } else if (IsNameByte(c)) {
            // A word; a double-byte character is one unit, its second byte
            // may look like a letter.
            const int start = i;
            while (i < length && IsNameByte(static_cast<unsigned char>(sql[i])))
                i += static_cast<unsigned char>(sql[i]) >= 0x81 && i + 1 < length ? 2 : 1;
            if (depth != 0 || i - start != 2 || sql.Mid(start, 2).CompareNoCase("IN") != 0)
                continue;
            int next = i;
            while (next < length && (sql[next] == ' ' || sql[next] == '\t' || sql[next] == '\r' || sql[next] == '\n'))
                ++next;
            if (next < length && sql[next] == '"') {
                const int end = SkipQuoted(sql, next, '"');
                // For "ab" the end is 4 past the opening quote and 2 characters are cut, leaving
                // ab; an unclosed "ab ends at 3 and loses only 1. The first test keeps a lone
                // opening quote from counting as its own close.
                const bool closed = end > next + 1 && sql[end - 1] == '"';
                found = true;
                return sql.Mid(next + 1, end - next - (closed ? 2 : 1));
            }
        } else {
            ++i;
        }
    }
    return CString();
}
