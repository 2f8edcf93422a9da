// The small languages inside definition texts: the parameter of a query's
// custom conditions ("<P>…</P>"), the input list of one condition field
// ("<IPL>…</IPL>" or "<IPLC>…</IPLC>"), the commas that separate condition
// fields, and the fields a SET clause assigns.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <vector>

// The text without its "<P>…</P>" part, trimmed; `parameter` receives what
// stood between the tags, trimmed. Without both tags the text comes back
// unchanged and `parameter` is left alone.
CString SplitParameterText(const CString& text, CString& parameter);
// The field in front of its input list, not trimmed; `list` receives the
// list from its opening tag to the end of the item (emptied first). An
// opening tag without its closing tag splits nothing.
CString SplitInputList(const CString& item, CString& list);
// For every input text of the extra-condition dialog, its value list (empty
// for none) and whether other values may be typed: "<IPL>…</IPL>" a list
// with typing, "<IPLC>…</IPLC>" choice only, anything else no list. A list
// holding "<SQL>…</SQL>" is one item, the whole source; any other is cut at
// every ";", empty pieces kept.
void ParseInputConditions(const CStringArray& inputs, std::vector<std::vector<CString>>& lists,
                          std::vector<int>& freeEntry);
// The position of the first comma at or after `start` that stands outside
// every input list, or -1.
int FindConditionSeparator(const CString& text, int start);
// Appends the field names a SET clause assigns, as written (brackets kept).
// FALSE for an empty clause, one without "SET " and at the first malformed
// assignment (the names found before it stay appended).
BOOL ParseSetClauseFields(const CString& clause, CStringArray& names);
