// Colours in hue, saturation and value: the shaded table lines, the gradient
// fills and the chart painter shade one colour through these.
#pragma once

#include "platform/core/Types.h"

// hsv receives hue in degrees, saturation and value in 0..1. FALSE (and
// nothing written) only for a value with bits above the colour bytes and no
// colour. 0xFFFFFFFF (the automatic colour) converts as white.
BOOL RgbToHsv(COLORREF colour, float hsv[3]);
// value is clamped to 0..1; hue is expected in 0..360, saturation in 0..1.
COLORREF HsvToRgb(float hue, float saturation, float value);
