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
// unended literal or name and for a byte no token starts with, and (3125)
// for a name that is not whole characters. Blanks are space, tab, CR and LF.
// A lead byte pairs only with a GBK trail byte (GbkCharLength), so no quote
// or blank is ever taken into a character.
std::vector<JetToken> LexJetSql(const std::string& gbk);

// Throws the syntax error (3075) naming the text near it.
[[noreturn]] void JetSyntaxError(const std::string& nearGbk);

// A name that is not whole characters (TextCodec::IsWholeGbk: half a
// character, or a pair that is no character) is no name: a lone lead byte
// would take the byte after it (a closing bracket) into a character, and the
// database would hold another name than the one asked for. The lexer refuses
// such a name, as a word or in brackets; so do the catalog and the builders.
// "“name”不是有效的名称。", the engine's invalid-name message (3125), half a
// character shown as "?".
CString InvalidNameText(const CString& name);
// Throws that error (3125) as a failure of translation.
[[noreturn]] void JetNameError(const std::string& nameGbk);

} // namespace jet
