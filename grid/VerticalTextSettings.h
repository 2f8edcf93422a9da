// What the vertical-text dialog gives the form: the text, its direction
// (0 upwards, 1 downwards) and whether the unit is to be vertical at all.
#pragma once

#include "platform/core/String.h"

struct VerticalTextSettings {
    CString text;
    int direction = 0;
    int vertical = 0;
};
