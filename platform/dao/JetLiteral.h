// Values and names written into the engine's SQL. Every builder writes a text
// that LexJetSql reads back as exactly one token holding the value, or
// refuses the value (or, for a name, a text the lexer refuses): no typed or
// stored text can add tokens to a statement.
#pragma once

#include "platform/core/String.h"

namespace jet {

// `quote` value `quote` with every quote inside doubled.
CString TextLiteral(const CString& value, char quote = '"');
// "[" name "]" with every "]" inside doubled. A name that is not whole
// characters (TextCodec::IsWholeGbk) is no name: its text is refused by the
// lexer with the invalid-name error, so is every statement it is put into.
CString BracketName(const CString& name);
// The number a whole text holds (blanks around it allowed), as a literal; false
// for anything else: hexadecimal, "inf", "nan", a NUL, trailing text.
bool NumberLiteral(const CString& text, CString& literal);
// "#" text "#" when the engine reads the text as a date; false otherwise.
bool DateLiteral(const CString& text, CString& literal);
// The literal of a yes/no value.
const char* BooleanLiteral(bool value);

} // namespace jet
