// A most-recent-first list of texts (recent files, find history): a text
// used again moves to the front, and the oldest falls off past the limit.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

void AddRecentText(CStringArray& list, const CString& text, int limit);
