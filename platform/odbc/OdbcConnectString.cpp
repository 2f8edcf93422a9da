#include "platform/odbc/OdbcConnectString.h"

#include "platform/core/TextCodec.h"
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcError.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool StartsWithNoCase(const std::string& s, size_t at, std::string_view prefix)
{
    if (s.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[at + i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Length first: a key holding a NUL is not the key its first bytes spell.
bool EqualsNoCase(const CString& a, const char* b)
{
    return size_t(a.GetLength()) == std::strlen(b) && a.CompareNoCase(b) == 0;
}

// Braces a value that could otherwise end its attribute or open a new one.
std::string DriverValue(const std::string& v)
{
    if (v.find_first_of(";{}") == std::string::npos && (v.empty() || (v.front() != ' ' && v.back() != ' ')))
        return v;
    std::string out = "{";
    for (char c : v) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

// Blanks as CString::Trim takes them: a key with them around still reads.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A password key ("PWD" or "Password", any case, blanks before "=") at i;
// the length up to and with its "=", or 0.
size_t PasswordKeyAt(const std::string& s, size_t i)
{
    size_t word = 0;
    if (StartsWithNoCase(s, i, "PWD"))
        word = 3;
    else if (StartsWithNoCase(s, i, "PASSWORD"))
        word = 8;
    else
        return 0;
    size_t j = i + word;
    while (j < s.size() && IsBlank(s[j]))
        ++j;
    return j < s.size() && s[j] == '=' ? j + 1 - i : 0;
}

// A key may start the text or follow ";", a blank, what opens a bracketed
// name or a quoted literal holding a connect text, or the punctuation or
// double-byte text of a message quoting one.
bool MayStartKey(const std::string& s, size_t i)
{
    if (i == 0)
        return true;
    const char c = s[i - 1];
    return c == ';' || c == '[' || c == '"' || c == '\'' || c == ':' || c == ',' || IsBlank(c)
           || static_cast<unsigned char>(c) >= 0x80;
}

// The closer of the name or literal open at a character, 0 for none: the
// doubled closer stays inside, as the engine's lexer reads it.
struct Enclosing {
    char closer = 0;

    // Steps over the character at s[i]; returns its length.
    size_t Step(const std::string& s, size_t i)
    {
        const size_t n = size_t(GbkCharLength(s.data() + i, s.data() + s.size()));
        if (n != 1)
            return n;
        if (closer) {
            if (s[i] != closer)
                return 1;
            if (i + 1 < s.size() && s[i + 1] == closer)
                return 2;
            closer = 0;
        } else if (s[i] == '[') {
            closer = ']';
        } else if (s[i] == '"' || s[i] == '\'') {
            closer = s[i];
        }
        return 1;
    }
    // A single closer at s[i] ends what is open (a doubled one does not).
    bool EndsAt(const std::string& s, size_t i) const
    {
        return closer && s[i] == closer && !(i + 1 < s.size() && s[i + 1] == closer);
    }
};

// Where the value starting at i ends, read as the connect parser reads it
// inside what encloses it: a braced value to its closing "}" ("}}" stays
// inside), then anything up to ";", the enclosing closer or the end.
size_t ValueEnd(const std::string& s, size_t i, const Enclosing& around)
{
    // A doubled closer inside is two bytes of the value.
    auto step = [&](size_t at) {
        if (around.closer && s[at] == around.closer)
            return size_t(2);
        return size_t(GbkCharLength(s.data() + at, s.data() + s.size()));
    };
    size_t j = i;
    if (j < s.size() && s[j] == '{') {
        ++j;
        while (j < s.size() && !around.EndsAt(s, j)) {
            if (s[j] == '}' && !(j + 1 < s.size() && s[j + 1] == '}')) {
                ++j;
                break;
            }
            j += s[j] == '}' ? 2 : step(j);
        }
    }
    while (j < s.size() && s[j] != ';' && !around.EndsAt(s, j))
        j += step(j);
    return std::min(j, s.size());
}

// An operator byte of the engine's lexer.
bool IsOperatorByte(unsigned char c) { return c != 0 && std::strchr("<>=!+-*/\\^&(),.;", c) != nullptr; }

bool IsWordByte(unsigned char c) { return std::isalnum(c) || c == '_'; }

// Where the name or literal opened at s[i] ends (past `closer`, a doubled
// closer staying inside; a date's is never doubled), its text in `inner`;
// npos when it is not closed.
size_t EnclosedEnd(const std::string& s, size_t i, char closer, std::string& inner)
{
    inner.clear();
    for (size_t j = i + 1; j < s.size();) {
        const size_t n = size_t(GbkCharLength(s.data() + j, s.data() + s.size()));
        if (n == 1 && s[j] == closer) {
            if (closer == '#' || j + 1 >= s.size() || s[j + 1] != closer)
                return j + 1;
            ++j;
        }
        inner.append(s, j, n);
        j += n;
    }
    return std::string::npos;
}

// Whether the engine's lexer reads the whole text: names and literals
// closed, names (words or bracketed) whole characters, and every other byte
// a blank, a digit or an operator. Only then do the closers of a statement end
// the values inside them; in any other text (a message quoting a connect
// text as it was) they may be part of a value.
bool ReadsAsStatement(const std::string& s)
{
    std::string inner;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '[' || c == '"' || c == '\'' || c == '#') {
            i = EnclosedEnd(s, i, c == '[' ? ']' : char(c), inner);
            if (i == std::string::npos || (c == '[' && !TextCodec::IsWholeGbk(inner)))
                return false;
        } else if (std::isalpha(c) || c == '_' || IsDBCSLeadByte(BYTE(c))) {
            size_t j = i;
            while (j < s.size() && (IsWordByte(static_cast<unsigned char>(s[j])) || IsDBCSLeadByte(BYTE(s[j]))))
                j += size_t(GbkCharLength(s.data() + j, s.data() + s.size()));
            if (!TextCodec::IsWholeGbk(std::string_view(s).substr(i, j - i)))
                return false;
            i = j;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || std::isdigit(c) || IsOperatorByte(c)) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

enum class PasswordEdit { Mask, Empty, Remove };

// A removed "key=value" takes its ";" along: the one before it (with the
// blanks between), else the one after it where nothing stands before it in
// its part; otherwise that ";" stays, so the text before cannot become the
// key of the part after ("PWD " and "=x" would read as a password).
void DropSeparatorBefore(std::string& out, bool& dropNext)
{
    size_t end = out.size();
    while (end > 0 && IsBlank(out[end - 1]))
        --end;
    // A ";" after a byte that may be a lone lead byte stays: without it the
    // byte could take the closing bracket or quote into a character.
    if (end > 0 && out[end - 1] == ';' && !(end > 1 && IsDBCSLeadByte(BYTE(out[end - 2]))))
        out.erase(end - 1);
    else if (end == 0 || out[end - 1] != ';')
        dropNext = end == 0 || out[end - 1] == '[' || out[end - 1] == '"' || out[end - 1] == '\'';
    else
        out.erase(end);
}

// A whole connect text ("ODBC;…" or an external file kind's): its values
// may hold brackets and quotes that open nothing.
bool IsWholeConnect(const CString& text)
{
    if (OdbcConnectString::IsOdbc(text))
        return true;
    if (!IsamConnect::IsIsam(text))
        return false;
    try {
        IsamConnect::Parse(text);
        return true;
    } catch (const OdbcError&) {
        return false;
    }
}

bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Free text turns into a connect text at a ";" outside names and literals,
// or at the "=" of a one-word key standing at the start or after a message's
// punctuation or double-byte text ("连接失败：DSN=…"): from there on the
// text is read as the connect parser reads it, where a bracket or quote is
// part of a value and opens nothing.
bool StartsConnectText(const std::string& s, size_t i)
{
    if (s[i] == ';')
        return true;
    if (s[i] != '=')
        return false;
    size_t j = i;
    while (j > 0 && IsBlank(s[j - 1]))
        --j;
    const size_t wordEnd = j;
    while (j > 0 && IsKeyChar(s[j - 1]))
        --j;
    if (j == wordEnd)
        return false;
    while (j > 0 && IsBlank(s[j - 1]))
        --j;
    return j == 0 || s[j - 1] == ':' || static_cast<unsigned char>(s[j - 1]) >= 0x80;
}

// Walks the password values of a text (connect texts, SQL naming them after
// IN, messages quoting either) and edits each one.
CString EditPasswords(const CString& text, PasswordEdit edit)
{
    const std::string& s = text.str();
    bool whole = IsWholeConnect(text);
    const bool statement = ReadsAsStatement(s);
    std::string out;
    Enclosing around;
    size_t i = 0;
    while (i < s.size()) {
        const size_t key = MayStartKey(s, i) ? PasswordKeyAt(s, i) : 0;
        if (!key) {
            whole = whole || (!around.closer && StartsConnectText(s, i));
            const size_t n = whole ? size_t(GbkCharLength(s.data() + i, s.data() + s.size())) : around.Step(s, i);
            out.append(s, i, n);
            i += n;
            continue;
        }
        size_t end = ValueEnd(s, i + key, around);
        if (around.closer && !statement) {
            // A connect text quoted in other text: the value runs as the
            // parser reads it, and so does the rest.
            around = Enclosing();
            end = ValueEnd(s, i + key, around);
            whole = true;
        }
        if (edit == PasswordEdit::Remove) {
            bool dropNext = false;
            DropSeparatorBefore(out, dropNext);
            i = dropNext && end < s.size() && s[end] == ';' ? end + 1 : end;
            continue;
        }
        out.append(s, i, key);
        if (edit == PasswordEdit::Mask && end > i + key)
            out += "****";
        i = end;
    }
    return CString(out);
}

// A whole "ODBC;" text is read again by the parser itself: should it still
// find a password the walk missed, the text is written again without it.
CString CheckedByParser(const CString& edited, const char* left)
{
    if (!OdbcConnectString::IsOdbc(edited))
        return edited;
    OdbcConnectString cs = OdbcConnectString::Parse(edited, false);
    if (cs.pwd.IsEmpty() || cs.pwd == left)
        return edited;
    cs.pwd = left;
    return cs.Format();
}

} // namespace

bool OdbcConnectString::IsOdbc(const CString& connect)
{
    return StartsWithNoCase(connect.str(), 0, "ODBC;");
}

OdbcConnectString OdbcConnectString::Parse(const CString& connect, bool checkLength)
{
    if (checkLength && connect.GetLength() > MaxLength)
        throw OdbcError(OdbcCode::ConnectTooLong, CString::FromUtf8("连接字串太长"));
    OdbcConnectString cs;
    int pos = IsOdbc(connect) ? 5 : 0;
    const std::string& s = connect.str();
    while (pos < int(s.size())) {
        size_t semi = s.find(';', size_t(pos));
        size_t eq = s.find('=', size_t(pos));
        size_t partEnd = semi == std::string::npos ? s.size() : semi;
        if (eq == std::string::npos || eq > partEnd) {
            pos = int(partEnd) + 1; // empty or key-less part
            continue;
        }
        CString key(s.substr(size_t(pos), eq - size_t(pos)));
        key.Trim();
        size_t vStart = eq + 1;
        std::string value;
        if (vStart < s.size() && s[vStart] == '{') {
            // Braced value: '}}' is a literal brace.
            size_t k = vStart + 1;
            for (; k < s.size(); ++k) {
                if (s[k] == '}') {
                    if (k + 1 < s.size() && s[k + 1] == '}') { value += '}'; ++k; continue; }
                    break;
                }
                value += s[k];
            }
            semi = s.find(';', k);
            partEnd = semi == std::string::npos ? s.size() : semi;
        } else {
            value = s.substr(vStart, partEnd - vStart);
        }
        if (EqualsNoCase(key, "DATABASE"))
            cs.database = value;
        else if (EqualsNoCase(key, "UID"))
            cs.uid = value;
        else if (EqualsNoCase(key, "PWD") || EqualsNoCase(key, "PASSWORD"))
            cs.pwd = value;
        else if (EqualsNoCase(key, "DSN"))
            cs.dsn = value;
        else
            cs.extra.emplace_back(key, CString(value));
        pos = int(partEnd) + 1;
    }
    return cs;
}

CString OdbcConnectString::Format() const
{
    // A value that could end its part is braced, so it reads back whole.
    auto part = [](const char* key, const CString& v) {
        return v.IsEmpty() ? CString() : key + Value(v);
    };
    CString out = "ODBC;";
    out += part("DATABASE=", database);
    out += ";";
    out += part("UID=", uid);
    out += ";";
    out += part("PWD=", pwd);
    out += ";";
    out += part("DSN=", dsn);
    for (const auto& [k, v] : extra)
        out += ";" + k + "=" + Value(v);
    return out;
}

CString OdbcConnectString::FormatWithoutPassword() const
{
    OdbcConnectString copy = *this;
    copy.pwd.Empty();
    return copy.Format();
}

std::string OdbcConnectString::DriverString() const
{
    std::string out;
    auto add = [&out](const char* key, const CString& v) {
        if (v.IsEmpty())
            return;
        if (!out.empty())
            out += ';';
        out += key;
        out += '=';
        out += DriverValue(v.ToUtf8());
    };
    add("DSN", dsn);
    for (const auto& [k, v] : extra) {
        // A key is a plain word; anything else could smuggle attributes in.
        bool plain = !k.IsEmpty();
        for (char c : k.str())
            plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ');
        if (plain)
            add(k.GetString(), v);
    }
    add("DATABASE", database);
    add("UID", uid);
    add("PWD", pwd);
    return out;
}

CString OdbcConnectString::Value(const CString& value) { return CString(DriverValue(value.str())); }

std::string OdbcConnectString::Key() const
{
    OdbcConnectString copy = *this;
    copy.pwd.Empty();
    return copy.DriverString();
}

CString MaskPassword(const CString& text)
{
    return CheckedByParser(EditPasswords(text, PasswordEdit::Mask), "****");
}

CString StripPassword(const CString& text) { return CheckedByParser(EditPasswords(text, PasswordEdit::Empty), ""); }

CString RemovePassword(const CString& text) { return CheckedByParser(EditPasswords(text, PasswordEdit::Remove), ""); }
