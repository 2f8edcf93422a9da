// Names and values of a form's rows as parts of the SQL it composes: a name
// between brackets, and a cell's text as a literal of its field's kind.
#pragma once

#include "platform/core/String.h"

// "[" name "]" with every "]" inside doubled.
CString BracketName(const CString& name);

// The literal of a key's cell text by the kind of its field: a text (and a
// memo) between "'" with "'" doubled; a date that parses between "#"; a number
// without its thousands separators, currency signs and blanks. FALSE when
// the text is no value of a date or number field.
BOOL KeyLiteral(const CString& text, int fieldKind, CString& literal);
