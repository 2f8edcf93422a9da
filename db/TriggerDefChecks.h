// The checks of a project's trigger lists while its database is created:
// rows that cannot work are dropped, one warning each.
#pragma once

#include "platform/core/StringArray.h"

#include <functional>

// Runs `compile`; when it fails, what it added to the message batch is taken
// out again (what was there before stays) and comes back as lines.
BOOL CompileQuietly(const std::function<bool()>& compile, CString* lines = nullptr);

// relationPairs: (main table, foreign table) of every relation. Rows are
// runs of 12 (first kind) or 17 (second kind) cells.
void CheckFirstKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages);
void CheckSecondKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages);
