// The appearance of a unit carried over as one record when a unit is
// replaced by a unit of another kind or an undo record restores it: fill,
// colours, vertical alignment and first-line alignment. The unit fills it
// (CUnit::GetFormat) and applies it (CUnit::SetFormat).
#pragma once

#include "platform/core/Types.h"
#include "units/FillBlock.h"

struct CUnitFormat {
    int32_t fillStyle = -1;                 // word 0 of the fill block
    int32_t fillColor = 0;                  // word 1 of the fill block
    int32_t backColor = -1;                 // -1 none
    int32_t effectiveBackColor = 0;         // the fill colour, else the background or window colour
    int32_t verticalAlignment = 0;          // 0 top, 1 centre, 2 bottom
    int8_t firstLineAlignment = 1;          // 1 when the unit has no line
    FillBlock fill;                         // a copy of the unit's fill block
    int32_t pictureMode = 0;                // meaningful only for fill kind 5
};
