// The condition a text typed to find a record by the current column becomes:
// the field compared with a literal of the field's kind. A text that is no
// value of the kind is refused, so nothing typed reaches the SQL as SQL.
#pragma once

#include "platform/core/String.h"

// `condition` compares the field `fieldName` (DAO type `daoType`, display
// format `format`) with `text`: a boolean's true or false word of the format
// as TRUE or FALSE, a number without its thousands separators, a date by the
// date-input rules between "#", a text quoted with its quotes doubled and by
// LIKE when it holds "*" or "?". FALSE when the text is no value of the kind.
BOOL BuildRecordFindCondition(const CString& text, const CString& fieldName, short daoType, const CString& format,
                              CString& condition);
