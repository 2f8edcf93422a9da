// The 25 fill patterns: 8 by 8 one-bit bitmaps whose 0 bits take the text
// colour and 1 bits the background colour when drawn through a pattern
// brush. A pattern fill stores the bitmap id of its pattern.
#pragma once

#include "platform/core/Types.h"

#include <array>

class CBitmap;

constexpr int kPatternCount = 25;
constexpr int kPatternSize = 8;

// The bitmap ids in the order the pattern lists show them.
extern const std::array<UINT, kPatternCount> kPatternBitmapIds;

// The pattern's rows, top row first, the leftmost pixel in the top bit;
// null for an id that is no pattern.
const BYTE* PatternBitmapRows(UINT id);
// The list position of a pattern id, -1 for an id that is no pattern.
int PatternIndexOfId(UINT id);
// A one-bit bitmap of the pattern; FALSE for an id that is no pattern.
BOOL LoadPatternBitmap(CBitmap* bitmap, UINT id);
