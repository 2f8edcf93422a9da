// Names and values of a form's rows as parts of the SQL it composes: a name
// between brackets, and a cell's text as a literal of its field's kind.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/dao/JetLiteral.h"

class CUnit;

// "[" name "]" with every "]" inside doubled (the engine's own builder).
using jet::BracketName;
// "[t].[f]" for "t.f"; "[name]" for a name without a table part (or with
// the dot first).
CString BracketQualifiedName(const CString& name);

// The literal of a key's cell text by the kind of its field, through the
// column's unit (CUnit::QuoteValueForSql): texts and memos quoted with their
// quotes doubled, dates that parse between "#", numbers and money without
// their display format, separators and currency signs, booleans as True or
// False (a whole number as itself). FALSE when the text is no value of the kind, or the kind has no
// literal (long binary values).
BOOL KeyLiteral(CUnit& unit, const CString& text, int fieldKind, const CString& format, CString& literal);

// The literal of a cell's value for a statement, by its field's DAO type:
// texts quoted with their quotes doubled, numbers only from the parsed
// value, dates only when they parse, yes/no as True or False. An empty
// cell of a number field is 0, of a text field the empty text, of any
// other field Null. FALSE when the value is no literal of its kind.
BOOL CellValueLiteral(const CString& text, const COleVariant& value, short daoType, CString& literal);
