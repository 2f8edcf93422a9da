/*
 * Converts between COLORREF bytes and hue, saturation and value, with hue handled as six sectors
 * of 60 degrees. The two functions must agree on the sector order and on 360 degrees meaning red.
 */
#include "units/HsvColour.h"

// Single precision throughout, each intermediate stored as a float, so that
// shades come out on the same bytes as the stored colours expect.
BOOL RgbToHsv(COLORREF colour, float hsv[3])
{
    if (colour == 0) {
        hsv[0] = hsv[1] = hsv[2] = 0.0f;
        return TRUE;
    }
    if (colour == 0xFFFFFF || colour == 0xFFFFFFFF) {
        hsv[0] = hsv[1] = 0.0f;
        hsv[2] = 1.0f;
        return TRUE;
    }
    const float unit = 0.003921569f;
    const float r = float(GetRValue(colour)) * unit;
    const float g = float(GetGValue(colour)) * unit;
    const float b = float(GetBValue(colour)) * unit;
    const float m = g > b ? g : b;
    const float max = r > m ? r : m;
    const float n = g < b ? g : b;
    const float min = r < n ? r : n;
    if (max <= 0.0f)
        return FALSE;
    hsv[2] = max;
    if (max == min) {
        hsv[0] = hsv[1] = 0.0f;
        return TRUE;
    }
    const float d = max - min;
    hsv[1] = d / max;
    const float rc = (max - r) / d;
    const float gc = (max - g) / d;
    const float bc = (max - b) / d;
    float h;
    // The largest channel picks the pair of sectors and the smallest decides between them.
    // RGB(255,128,0) gives 1 - 0.498, about 30 degrees; pure red takes the first branch and gives
    // 360, not 0.
    if (r == max)
        h = g == min ? 5.0f + bc : 1.0f - gc;
    else if (g == max)
        h = b == min ? 1.0f + rc : 3.0f - bc;
    else
        h = r == min ? 3.0f + gc : 5.0f - rc;
    hsv[0] = h * 60.0f;
    return TRUE;
}

COLORREF HsvToRgb(float hue, float saturation, float value)
{
    const float v = value <= 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    float e = hue * 0.016666668f;
    // Folds 360 degrees back to sector 0, with slack for rounding in the multiplication.
    if (6.0f - e < 0.001f)
        e = 0.0f;
    const int i = int(e);
    const float f = e - float(i);
    // p is the lowest channel, q falls and t rises within a sector. Hue 30 at full saturation and
    // value gives t = 127.5, truncated to 127.
    const float p = v * (1.0f - saturation) * 255.0f;
    const float q = v * (1.0f - saturation * f) * 255.0f;
    const float t = v * (1.0f - saturation * (1.0f - f)) * 255.0f;
    const float w = v * 255.0f;
    auto byte = [](float x) { return int(x) & 0xFF; };
    switch (i) {
    case 0: return RGB(byte(w), byte(t), byte(p));
    case 1: return RGB(byte(q), byte(w), byte(p));
    case 2: return RGB(byte(p), byte(w), byte(t));
    case 3: return RGB(byte(p), byte(q), byte(w));
    case 4: return RGB(byte(t), byte(p), byte(w));
    default: return RGB(byte(w), byte(p), byte(q));
    }
}
