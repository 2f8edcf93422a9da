// The tokens of the engine's SQL dialect (GBK text), as the translator reads
// them: readers that must see a statement as the engine will run it (which
// table an action statement writes, where its WHERE starts) use this lexer,
// and the literal builders of JetLiteral.h write what it reads back whole.
#pragma once

#include "platform/core/String.h"

#include <cstddef>
#include <string>
#include <vector>

namespace jet {

// A failure of translation: the DAO error code (3075 syntax, 3142 text after
// the end, 3061 parameters) and a description (GBK).
struct TranslateError {
    int code;
    CString text;
};

struct JetToken {
    enum Kind { Word, Bracket, String, Date, Number, Op, End };
    Kind kind;
    std::string text; // GBK: the word, the name inside brackets, the literal's value, the operator
    bool spaceBefore = false;
    size_t offset = 0; // where the token starts in the text
};

// The whole text, ended by an End token; throws TranslateError (3075) for an
// unended literal or name and for a byte no token starts with. Blanks are
// space, tab, CR and LF. A lead byte pairs only with a GBK trail byte
// (GbkCharLength), so no quote or blank is ever taken into a character.
std::vector<JetToken> LexJetSql(const std::string& gbk);

// Throws the syntax error (3075) naming the text near it.
[[noreturn]] void JetSyntaxError(const std::string& nearGbk);

} // namespace jet
