// The rulers' digit strips: the glyphs 0 to 9 and the origin mark (10),
// 7 pixels thick, black on white. The horizontal strip runs left to right;
// the vertical one is the same strip turned to read upwards, 9 at the top.
#pragma once

#include "platform/core/Types.h"

class CBitmap;

constexpr int kRulerGlyphThickness = 7;
constexpr int kRulerOriginGlyph = 10;
constexpr int kRulerStripLength = 56;

int RulerGlyphLength(int glyph);
// The glyph's first pixel along its strip.
int RulerGlyphStart(int glyph, BOOL horizontal);
// A one-bit bitmap of the strip (56 x 7, or 7 x 56).
BOOL LoadRulerDigits(CBitmap* bitmap, BOOL horizontal);
