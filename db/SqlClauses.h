// Taking apart the statements the system composes: the top-level WHERE and
// ORDER BY clauses, keywords followed by a blank, the read-only mark of a
// source name, and references to ODBC data sources inside SQL text.
#pragma once

#include "platform/core/String.h"

// Cuts the top-level WHERE and ORDER BY clauses off `sql`: `condition`
// receives the text after WHERE (kept as passed when there is none), `order`
// the list after ORDER BY; all three come back trimmed.
void SplitSqlClauses(CString& sql, CString& condition, CString& order);
// The statement cut before its top-level ORDER BY, in the case it was written.
CString WithoutTopLevelOrder(const CString& sql);
// The position just after `keyword` and one blank, in `text` without its
// leading blanks, in any case of letters; -1 when missing.
int FindSqlKeyword(const CString& text, const CString& keyword);
// The name without its read-only mark "//r" (string 544, any case), which
// adds dbReadOnly to `options`; the name's trailing blanks go too.
CString StripSlashRSuffix(const CString& name, int& options);
// Checks the first "[ODBC;...]" reference of the text: its data source must be
// named and registered, and not be an Access source. TRUE, with the reasons in
// the message batch, when the reference is faulty.
BOOL CheckOdbcTableSpec(const CString& sql);
