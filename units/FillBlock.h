// The fill record of a unit's background and of a run's glyphs: eleven
// 32-bit words, stored as they are.
#pragma once

#include "platform/core/Types.h"

struct FillBlock {
    int32_t style = -1;     // -1: no fill; pattern resource id or gradient style
    int32_t color = 0;      // first colour; -1 the window colour
    int32_t kind = 0;       // 1 pattern, 2-4 gradient, 5 picture, 6 texture, 7 solid
    int32_t word3 = 0;      // picture mode, pattern background or gradient colour
    int32_t words4to9[6] = {};
    int32_t word10 = 0;     // picture path position or gradient invert flag
};
static_assert(sizeof(FillBlock) == 44);

// Fill kinds (word 2).
constexpr int kFillPattern = 1;
constexpr int kFillValueGradient = 2;
constexpr int kFillHueGradient = 4;
constexpr int kFillPicture = 5;
constexpr int kFillTexture = 6;
constexpr int kFillSolid = 7;

// Picture display modes (word 3 of a picture fill).
constexpr int kPictureStretched = 1;
constexpr int kPictureTiled = 2;

// 44 zero bytes, then the style -1.
void InitFillBlock(FillBlock* block);
