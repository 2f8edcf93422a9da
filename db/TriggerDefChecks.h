// The checks of a project's trigger lists while its database is created:
// rows that cannot work are dropped, one warning each.
#pragma once

#include "platform/core/StringArray.h"

// relationPairs: (main table, foreign table) of every relation. Rows are
// runs of 12 (first kind) or 17 (second kind) cells.
void CheckFirstKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages);
void CheckSecondKindTriggerDefs(const CStringArray& relationPairs, CStringArray& rows, CStringArray& messages);
