// A row of condition cells without records keeps the cell on its one row:
// Enter, Down and Tab move right, Up left, and neither passes the row's ends.
#pragma once

#include "platform/core/Types.h"

// The key the move makes, or 0 when the move is refused.
UINT ConditionRowKey(UINT key, int column, int columnCount);
