// Which records an export writes, as the export range dialogs ask it.
#pragma once

#include "platform/core/Types.h"

struct ExportRange {
    // 0 every record, 1 a number of rows from the current one.
    int range = 0;
    int rows = 1;
    // Only the part the cursor stands in: a detail form, the sub-view or the
    // current class of a statistics.
    BOOL currentPartOnly = FALSE;
};
