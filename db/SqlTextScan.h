// Reading SQL text the way the system writes it: whether a keyword found in
// a text stands alone, whether quotes, parentheses and brackets balance, and
// the first keyword outside all of them. Every scan steps over double-byte
// characters, so a GBK trail byte is never taken for "[", ")" or a letter.
#pragma once

#include "platform/core/String.h"

// The hit at `position` is preceded by the start or one of blank, double
// quote, single quote, ")", ",", "]", and followed by the end or one of
// blank, double quote, single quote, "(", ",", "[".
BOOL IsKeywordDelimited(const CString& text, const CString& keyword, int position);
// Quotes of either kind, parentheses and brackets balance, read as the
// engine reads them: a quote inside a bracketed name or a bracket inside a
// literal is a character like any other, and a doubled closing quote or "]"
// stays inside. A closing one without its opening one makes the text
// unbalanced at once.
BOOL IsSqlBalanced(const CString& text);
// The first delimited occurrence of keyword whose preceding text balances,
// found in one pass over the text;
// *position is -1 when there is none. The search is exact: callers pass an
// upper-cased text for a keyword in any case.
BOOL FindTopLevelKeyword(const CString& text, const CString& keyword, int* position);
// The first `first` followed, after blanks only, by `second`, from `start`,
// that is delimited and whose preceding text balances, found in one pass;
// *length is that span's. -1 when there is none; a
// first word followed by anything else ends the search.
int FindTopLevelKeywordPair(const CString& text, const char* first, const char* second, int start, int* length);
// The start of the character that ends at `position` (-1 at the start).
int PreviousCharStart(const CString& text, int position);
