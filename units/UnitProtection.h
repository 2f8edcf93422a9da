// The protection words of a unit, stored as one 28-byte block.
#pragma once

#include "platform/core/Types.h"

struct UnitProtection {
    int32_t background = 0;      // no new background picture or fill
    int32_t content = 0;         // no typing, pasting or cutting
    int32_t font = 0;            // no character-format changes
    int32_t reserved4 = 0;       // kept and stored as they are
    int32_t reserved5 = 0;
    int32_t displayPosition = 0; // no alignment changes
    int32_t reserved7 = 0;
};
static_assert(sizeof(UnitProtection) == 28);
