// The diagonal lines of a unit, stored as one 24-byte block.
#pragma once

#include "platform/core/Types.h"

struct DiagonalLineStyle {
    int32_t present = 0;
    BYTE count = 0;          // 1 to 3
    BYTE startCorner = 0;    // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    BYTE pad1[2] = {};
    COLORREF color = 0;
    int32_t penPixels = 0;
    float penPoints = 0;
    BYTE firstEighths = 0;
    BYTE secondEighths = 0;
    BYTE pad2[2] = {};
};
static_assert(sizeof(DiagonalLineStyle) == 24);
