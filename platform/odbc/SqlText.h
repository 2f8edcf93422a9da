// Quoting for the statements this layer composes: names and literals are always
// quoted whole, never pasted.
#pragma once

#include <string>

// `s` between `quote` characters, each inner one doubled: "name" or 'literal'.
inline std::string SqlQuoted(const std::string& s, char quote)
{
    std::string out(1, quote);
    for (char c : s) {
        out += c;
        if (c == quote)
            out += c;
    }
    return out + quote;
}

// A module argument as SQLite passes it (still quoted) back to its text.
inline std::string SqlUnquoted(const char* arg)
{
    std::string s = arg ? arg : "";
    if (s.size() < 2 || (s.front() != '\'' && s.front() != '"') || s.back() != s.front())
        return s;
    char q = s.front();
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        out += s[i];
        if (s[i] == q && s[i + 1] == q)
            ++i;
    }
    return out;
}
