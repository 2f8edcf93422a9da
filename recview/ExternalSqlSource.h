// Whether a typed statement reads another database: a top-level IN followed
// by a quoted path ("SELECT * FROM t IN "d:\other.mdb"").
#pragma once

#include "platform/core/String.h"

// The quoted text after the statement's top-level IN clause; `found` tells
// whether there is one (the quotes may hold an empty text). IN inside
// brackets, literals or parentheses (a list of values) does not count.
CString ExternalSqlDatabase(const CString& sql, bool& found);
