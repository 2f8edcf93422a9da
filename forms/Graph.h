// The chart painter of statistics and trend charts: the axes with their
// scale labels and one of six chart kinds over a row of bars. The caller
// computes the bar heights in pixels and the scale; heights are signed,
// above the baseline when positive.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

class CDC;
class CFont;
class CFormDocument;

// The step between two scale labels: a whole number (mode 0), a decimal
// with `decimals` places (mode 1), or no scale at all (mode -1).
struct GraphScale {
    int64_t integerStep = 0;
    double decimalStep = 0.0;
    int decimals = 0;
    int mode = -1;
    // Set by the caller: pixels per unit of value.
    double pixelsPerUnit = 0.0;

    double Step() const { return mode == 0 ? double(integerStep) : decimalStep; }
};

// A fifth of the range rounded to 1, 2 or 5 times a power of ten.
void ScaleFromRange(GraphScale& scale, double maximum, double minimum);

// One bar lightest in its middle and of the full colour at both edges.
void DrawShadedBar(CDC* dc, const RECT& rect, COLORREF colour);

// The bars of a chart, indexed alike: heights in pixels, colours, and the
// left and right edge of each bar's slot (a bar stands in its middle third).
struct GraphBars {
    std::vector<int> heights;
    std::vector<COLORREF> colours;
    std::vector<int> lefts;
    std::vector<int> rights;
};

class CGraph : public CObject {
    DECLARE_DYNCREATE(CGraph)

public:
    enum Kind { kNone = 0, kFlat = 1, kShaded = 2, kSolid = 3, kPie = 4, kBand = 5, kCylinder = 6 };

    void SetOrigin(POINT origin)
    {
        m_nOriginX = origin.x;
        m_nOriginY = origin.y;
    }
    int AxesDrawn() const { return m_bAxesDrawn; }
    // The axes (every kind but the pie) and the kind's bars; any other kind
    // draws nothing. Printing passes the document as the converter: the
    // painter's own sizes and the font, given in screen pixels, then go to
    // printer pixels through points. The screen passes null.
    void Draw(const CFormDocument* converter, CDC* dc, int kind, const RECT& chart, const GraphBars& bars,
              const GraphScale& scale, CFont* font);
    void DrawAxes(const CFormDocument* converter, CDC* dc, const RECT& chart, const GraphScale& scale, CFont* font);

private:
    void DrawFlatBars(CDC* dc, const GraphBars& bars) const;
    void DrawShadedBars(CDC* dc, const GraphBars& bars) const;
    void DrawSolidBars(CDC* dc, const GraphBars& bars) const;
    void DrawPie(const CFormDocument* converter, CDC* dc, const RECT& chart, const GraphBars& bars) const;
    void DrawBand(CDC* dc, const GraphBars& bars) const;
    void DrawCylinders(CDC* dc, const GraphBars& bars) const;
    // The middle third of bar i's slot from the baseline to its height.
    RECT BarRect(const GraphBars& bars, size_t i) const;

    int m_bAxesDrawn = 0;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
};
