// CGradientPainter: fills a rectangle with one of the 22 gradient styles of
// the fill blocks, line by line, the colours running through hue, saturation
// and value.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CDC;

// Two floats: a start and an end of one colour component.
struct GradientPair {
    float first = 0.0f;
    float second = 0.0f;
};

constexpr int kFirstGradientStyle = 1;
constexpr int kLastGradientStyle = 22;

class CGradientPainter {
public:
    // invert non-zero draws every line in its complement colour.
    explicit CGradientPainter(int invert = 0) : m_nInvert(invert) {}
    void SetInvert(int invert) { m_nInvert = invert; }
    int GetInvert() const { return m_nInvert; }

    // rect's right and bottom are exclusive. With a hue pair both colours are
    // (H, S0, V1) with H running through the pair; without one, colours a and
    // b keep their hue, their saturation is capped at S0 and the value runs
    // through the value pair. Styles outside 1..22 paint nothing.
    void Draw(CDC* dc, const RECT* rect, int style, const GradientPair* value, const GradientPair* saturation,
              const GradientPair* hue, COLORREF a, COLORREF b) const;

private:
    int m_nInvert = 0;
};
