// The property the SQL harnesses share: a literal read back by the engine's
// lexer is one value of its kind; a violation aborts.
#pragma once

#include "platform/dao/JetSqlLexer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// Bytes outside printable ASCII are written as \xHH, a NUL too.
[[noreturn]] inline void Violation(const char* what, const std::string& text)
{
    std::fprintf(stderr, "property violated: %s\n[", what);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "]\n");
    std::abort();
}

inline void Require(bool holds, const char* what, const std::string& text)
{
    if (!holds)
        Violation(what, text);
}

// The tokens of `x = <literal> AND y = 1`, without the frame: what the
// literal reads as in a statement.
inline std::vector<jet::JetToken> LiteralTokens(const CString& literal)
{
    std::vector<jet::JetToken> tokens;
    try {
        tokens = jet::LexJetSql(("x = " + literal + " AND y = 1").str());
    } catch (const jet::TranslateError&) {
        Violation("a literal the lexer refuses", literal.str());
    }
    Require(tokens.size() >= 7, "a literal that swallows the statement", literal.str());
    const size_t n = tokens.size();
    Require(tokens[n - 5].kind == jet::JetToken::Word && tokens[n - 5].text == "AND" && tokens[n - 4].text == "y",
            "a literal that changes the statement", literal.str());
    return {tokens.begin() + 2, tokens.end() - 5};
}

// A number literal: an optional sign, then one number.
inline bool IsNumberLiteral(const std::vector<jet::JetToken>& t)
{
    if (t.size() == 2 && t[0].kind == jet::JetToken::Op && (t[0].text == "-" || t[0].text == "+"))
        return t[1].kind == jet::JetToken::Number;
    return t.size() == 1 && t[0].kind == jet::JetToken::Number;
}

} // namespace fuzz
