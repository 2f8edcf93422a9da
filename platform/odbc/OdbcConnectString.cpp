#include "platform/odbc/OdbcConnectString.h"

#include "platform/odbc/OdbcError.h"

#include <cctype>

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

bool EqualsNoCase(const CString& a, const char* b)
{
    return a.CompareNoCase(b) == 0;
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

// Walks "PWD=" / "Password=" values: calls `replace` with the value's byte range.
template <class F>
CString EditPasswords(const CString& text, F replace)
{
    const std::string& s = text.str();
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        // A key starts the text or follows ';', '[', blank or a quote.
        bool keyStart = i == 0 || s[i - 1] == ';' || s[i - 1] == '[' || s[i - 1] == ' ' || s[i - 1] == '"' || s[i - 1] == '\'';
        size_t keyLen = 0;
        if (keyStart) {
            if (StartsWithNoCase(s, i, "PWD="))
                keyLen = 4;
            else if (StartsWithNoCase(s, i, "PASSWORD="))
                keyLen = 9;
        }
        if (!keyLen) {
            // Step whole GBK characters so a trail byte never starts a key.
            int n = GbkCharLength(s.data() + i, s.data() + s.size());
            out.append(s, i, size_t(n));
            i += size_t(n);
            continue;
        }
        out.append(s, i, keyLen);
        i += keyLen;
        size_t end = i;
        if (end < s.size() && s[end] == '{') {
            end = s.find('}', end);
            end = end == std::string::npos ? s.size() : end + 1;
        } else {
            while (end < s.size() && s[end] != ';' && s[end] != ']' && s[end] != '"' && s[end] != '\'')
                end += size_t(GbkCharLength(s.data() + end, s.data() + s.size()));
            end = std::min(end, s.size());
        }
        out += replace(end > i);
        i = end;
    }
    return CString(out);
}

} // namespace

bool OdbcConnectString::IsOdbc(const CString& connect)
{
    return StartsWithNoCase(connect.str(), 0, "ODBC;");
}

OdbcConnectString OdbcConnectString::Parse(const CString& connect, bool checkLength)
{
    if (checkLength && connect.GetLength() > MaxLength)
        throw OdbcError(OdbcCode::ConnectTooLong, "连接字串太长");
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
        return v.IsEmpty() ? CString() : key + CString(DriverValue(v.str()));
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
        out += ";" + k + "=" + v;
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

std::string OdbcConnectString::Key() const
{
    OdbcConnectString copy = *this;
    copy.pwd.Empty();
    return copy.DriverString();
}

CString MaskPassword(const CString& text)
{
    return EditPasswords(text, [](bool hadValue) { return hadValue ? std::string("****") : std::string(); });
}

CString StripPassword(const CString& text)
{
    return EditPasswords(text, [](bool) { return std::string(); });
}
