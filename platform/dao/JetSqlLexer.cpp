/*
 * Splits GBK text of the engine's SQL into tokens in one pass from left to right, and throws
 * TranslateError at the first text it can't read. LexJetSql picks a branch by the byte a token
 * starts with, takes the run that belongs to it and moves on behind it. One End token closes the
 * list, so a reader can look at the next token without first testing for the end of the vector.
 * JetSyntaxError and JetNameError build their messages and throw, so control doesn't come back
 * from them.
 */
#include "platform/dao/JetSqlLexer.h"

#include "platform/core/TextCodec.h"
#include "platform/core/Types.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace jet {

void JetSyntaxError(const std::string& nearGbk)
{
    CString text = CString::FromUtf8("表达式中有语法错误");
    if (!nearGbk.empty())
        text += CString::FromUtf8("：") + CString(nearGbk);
    throw TranslateError{3075, text};
}

CString InvalidNameText(const CString& name)
{
    // Shown with "?" for half a character, as the database would hold it: a
    // lone lead byte would take the closing quote into a character.
    std::string shown;
    const char* p = name.GetString();
    const char* end = p + name.GetLength();
    for (int n = 0; p < end; p += n) {
        n = GbkCharLength(p, end);
        // GbkCharLength gives 1 for a lead byte without a trail byte, which becomes "?". An ASCII
        // byte also has length 1 but is no lead byte, so it is copied.
        shown.append(n == 1 && IsDBCSLeadByte(BYTE(*p)) ? "?" : std::string(p, size_t(n)));
    }
    return CString::FromUtf8("“") + CString(shown) + CString::FromUtf8("”不是有效的名称。");
}

void JetNameError(const std::string& nameGbk) { throw TranslateError{3125, InvalidNameText(CString(nameGbk))}; }

namespace {

[[noreturn]] void Fail(int code, const char* gbkText)
{
    throw TranslateError{code, CString(gbkText)};
}

[[noreturn]] void SyntaxError(const std::string& nearGbk) { JetSyntaxError(nearGbk); }

// ASCII classes alone: statements are translated on every open, and the
// locale's classes cost a call per byte.
bool IsAsciiLetter(unsigned char c) { return unsigned((c | 0x20) - 'a') < 26; }
// The subtraction is unsigned, so one comparison tests both ends of the range: '/' is 47, and 47 -
// 48 wraps to a huge number that is not below 10.
bool IsAsciiDigit(unsigned char c) { return unsigned(c - '0') < 10; }
bool IsWordByte(unsigned char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }

} // namespace

std::vector<JetToken> LexJetSql(const std::string& s)
{
    std::vector<JetToken> out;
    size_t i = 0;
    const size_t n = s.size();
    // A guess of one token per three bytes saves regrowth; a denser text still makes the vector
    // grow.
    out.reserve(n / 3 + 2);
    bool space = false;
    // Each turn skips one blank or adds one token and moves i on by at least a byte, so the loop
    // ends. The reference t points into the vector and holds only until the next token is added.
    while (i < n) {
        const unsigned char c = (unsigned char)s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            space = true;
            continue;
        }
        // Made in its place: statements are lexed on every first open.
        JetToken& t = out.emplace_back();
        t.kind = JetToken::Op;
        t.spaceBefore = space;
        t.offset = i;
        space = false;
        if (IsDBCSLeadByte(c) || IsAsciiLetter(c) || c == '_') {
            size_t j = i;
            while (j < n) {
                const unsigned char d = (unsigned char)s[j];
                // A lone lead byte stands alone, as in names and literals;
                // it is still part of the word, so the word always takes at
                // least one byte.
                if (IsDBCSLeadByte(d))
                    j += size_t(GbkCharLength(s.data() + j, s.data() + n));
                else if (IsWordByte(d))
                    ++j;
                else
                    break;
            }
            t.kind = JetToken::Word;
            t.text.assign(s, i, j - i);
            if (!TextCodec::IsWholeGbk(t.text))
                JetNameError(t.text);
            i = j;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit((unsigned char)s[i + 1]))) {
            size_t j = i;
            while (j < n && std::isdigit((unsigned char)s[j]))
                ++j;
            if (j < n && s[j] == '.') {
                ++j;
                while (j < n && std::isdigit((unsigned char)s[j]))
                    ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                // An exponent is taken only if a digit follows the e and its sign. "1e5" is one
                // number, while "1e+" gives the number 1, the word e and the operator +.
                size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < n && std::isdigit((unsigned char)s[k])) {
                    while (k < n && std::isdigit((unsigned char)s[k]))
                        ++k;
                    j = k;
                }
            }
            t.kind = JetToken::Number;
            t.text.assign(s, i, j - i);
            i = j;
        } else if (c == '&' && i + 2 < n && (s[i + 1] == 'H' || s[i + 1] == 'h') && std::isxdigit((unsigned char)s[i + 2])) {
            size_t j = i + 2;
            while (j < n && std::isxdigit((unsigned char)s[j]))
                ++j;
            t.kind = JetToken::Number;
            // Hexadecimal becomes decimal text here, so later steps see one form of whole number:
            // &H1F gives "31".
            t.text = std::to_string(std::strtoll(s.substr(i + 2, j - i - 2).c_str(), nullptr, 16));
            i = j;
        } else if (c == '[') {
            // A bracketed name; "]]" stands for "]". Steps over double-byte characters.
            size_t j = i + 1;
            std::string name;
            for (;;) {
                if (j >= n)
                    SyntaxError(s.substr(i, 20));
                const unsigned char d = (unsigned char)s[j];
                // The two-byte test comes before the one for "]", because 0x5D can be the second
                // byte of a GBK character. In the other order such a name would end in the middle
                // of a character.
                if (GbkCharLength(s.data() + j, s.data() + n) == 2) {
                    name += s.substr(j, 2);
                    j += 2;
                } else if (d == ']') {
                    if (j + 1 < n && s[j + 1] == ']') {
                        name += ']';
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    name += char(d);
                    ++j;
                }
            }
            if (!TextCodec::IsWholeGbk(name))
                JetNameError(name);
            t.kind = JetToken::Bracket;
            t.text = std::move(name);
            i = j;
        } else if (c == '"' || c == '\'' || c == '#') {
            const char q = char(c);
            size_t j = i + 1;
            std::string value;
            for (;;) {
                if (j >= n) {
                    if (q == '#')
                        SyntaxError(s.substr(i, 20));
                    Fail(3075, "\xD7\xD6\xB7\xFB\xB4\xAE\xC3\xBB\xD3\xD0\xBD\xE1\xCA\xF8"); // 字符串没有结束
                }
                const unsigned char d = (unsigned char)s[j];
                if (GbkCharLength(s.data() + j, s.data() + n) == 2) {
                    value += s.substr(j, 2);
                    j += 2;
                } else if (d == (unsigned char)q) {
                    // A doubled quote is one quote of the value, so 'it''s' reads as it's. A #
                    // doesn't double: "##" is a date with empty text.
                    if (q != '#' && j + 1 < n && s[j + 1] == q) {
                        value += q;
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    value += char(d);
                    ++j;
                }
            }
            t.kind = q == '#' ? JetToken::Date : JetToken::String;
            t.text = std::move(value);
            i = j;
        } else {
            t.kind = JetToken::Op;
            const char d = i + 1 < n ? s[i + 1] : '\0';
            if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == '!' && d == '='))
                t.text = {char(c), d};
            else if (c == '=' && (d == '<' || d == '>')) // "=<" and "=>" are "<=" and ">="
                t.text = {d, '='};
            else
                t.text.assign(1, char(c));
            // strchr also finds the zero that ends its list, so a zero byte has to be refused by
            // its own test.
            if (c == 0 || !std::strchr("<>=!+-*/\\^&(),.;", c))
                SyntaxError(s.substr(i, 20));
            // The step is the length of the token's text, which stays 2 when "=<" has been turned
            // into "<=".
            i += t.text.size();
        }
    }
    // End carries the offset just past the text, and its flag tells whether blanks came last.
    out.push_back(JetToken{JetToken::End, std::string(), space, n});
    return out;
}

} // namespace jet
