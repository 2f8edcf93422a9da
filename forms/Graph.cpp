/*
 * Paints charts in six styles from bar slots and heights already worked out in pixels.
 * ScaleFromRange picks a round step for the value axis; Draw then paints the axes with that scale
 * and passes the bars to the painter of the chosen kind, except that a pie has no axes. The
 * painters read the origin from the object, so it must be set before Draw. A converter means
 * printer output: lengths given in screen pixels are converted with it, and without one they are
 * used as they are.
 */
#include "forms/Graph.h"

#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "units/HsvColour.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kGraphArrowHalf = 6;
constexpr int kGraphTickLength = 10;
constexpr COLORREF kGraphAxisColour = RGB(0, 0, 0);
constexpr double kGraphStepShare = 0.2;
// Also the smallest value that the six decimals printed in ScaleFromRange can show.
constexpr double kGraphLeastStep = 1e-6;
constexpr int kGraphPieThicknessPoints = 13;
constexpr float kGraphPrintPenPoints = 0.5f;
constexpr int kGraphPieInset = 2;
constexpr double kGraphFullTurn = 6.2831852;
constexpr int kGraphBandLift = 4;
constexpr int kGraphBandStroke = 8;
constexpr float kGraphFrontShade = 0.75f;
constexpr float kGraphSideShade = 0.5f;
constexpr float kGraphCylinderShade = 0.6f;
constexpr double kGraphSlant = 0.433;

// "5" from 4 up, "1" below 2, "2" between.
char GraphStepDigit(char first) { return first >= '4' ? '5' : first < '2' ? '1' : '2'; }

// Scales only the brightness and keeps hue and saturation. A colour that does not convert comes
// back unchanged.
COLORREF GraphShade(COLORREF colour, float valueShare)
{
    float hsv[3] = {0, 0, 0};
    if (!RgbToHsv(colour, hsv))
        return colour;
    return HsvToRgb(hsv[0], hsv[1], hsv[2] * valueShare);
}

// A pen and brush of one colour selected for as long as it lives.
class GraphSolidPaint {
public:
    GraphSolidPaint(CDC* dc, COLORREF colour) : m_dc(dc), m_pen(PS_SOLID, 1, colour), m_brush(colour)
    {
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldBrush = dc->SelectObject(&m_brush);
    }
    // The old objects go back before the members are destroyed, since GDI objects must not be
    // deleted while selected.
    ~GraphSolidPaint()
    {
        m_dc->SelectObject(m_oldPen);
        m_dc->SelectObject(m_oldBrush);
    }
    // A copy would put the old pen and brush back a second time.
    GraphSolidPaint(const GraphSolidPaint&) = delete;
    GraphSolidPaint& operator=(const GraphSolidPaint&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
};

// LineTo leaves out its end point, so the stroke covers top to bottom - 1.
void GraphVerticalStroke(CDC* dc, int x, int top, int bottom, COLORREF colour)
{
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
    dc->SelectObject(old);
}

// A length of the painter's, given in screen pixels, on the output.
int GraphLengthX(const CFormDocument* converter, int pixels)
{
    return converter ? ScreenToPrinterX(converter, pixels) : pixels;
}

int GraphLengthY(const CFormDocument* converter, int pixels)
{
    return converter ? ScreenToPrinterY(converter, pixels) : pixels;
}

// The label font on the printer: the screen font's sizes in printer pixels.
void GraphPrinterFont(const CFormDocument* converter, CFont* screen, CFont& printer)
{
    LOGFONTA lf{};
    // Without a screen font the printer font stays uncreated, and DrawAxes finds no handle and
    // falls back.
    if (!screen || !screen->GetLogFont(&lf))
        return;
    lf.lfHeight = ScreenToPrinterY(converter, lf.lfHeight);
    if (lf.lfWidth != 0)
        lf.lfWidth = ScreenToPrinterX(converter, lf.lfWidth);
    printer.CreateFontIndirect(&lf);
}

// Multiplies the whole step count instead of adding up steps, so rounding errors do not grow along
// the axis. Three steps of 0.05 with two decimals give "0.15"; -2 steps of 50 give "-100".
CString GraphScaleLabel(const GraphScale& scale, int64_t steps)
{
    CString label;
    if (scale.mode == 0)
        label.Format("%lld", static_cast<long long>(steps * scale.integerStep));
    else
        label.Format("%.*f", scale.decimals, double(steps) * scale.decimalStep);
    return label;
}

} // namespace

IMPLEMENT_DYNCREATE(CGraph, CObject)

void ScaleFromRange(GraphScale& scale, double maximum, double minimum)
{
    // Aims at a step of about a fifth of the range, rounded to 1, 2 or 5 times a power of ten.
    const double x = (maximum - minimum) * kGraphStepShare;
    scale.integerStep = 0;
    scale.decimalStep = 0.0;
    scale.decimals = 0;
    // Equal or reversed limits, and values that are not finite, give mode -1: DrawAxes then draws
    // the axes without ticks.
    if (!std::isfinite(x) || x < kGraphLeastStep) {
        scale.mode = -1;
        return;
    }
    char text[64];
    if (x >= 1) {
        std::snprintf(text, sizeof text, "%.2f", x);
        const std::string s = text;
        const size_t whole = s.find('.');
        // Keeps the first digit's rounding and fills the other whole places with zeros. A range of
        // 185 gives x = 37, "37.00", so the step is 20; a range of 225 gives 45 and the step 50.
        std::string step(1, GraphStepDigit(s[0]));
        step.append(whole == std::string::npos ? s.size() - 1 : whole - 1, '0');
        scale.integerStep = std::strtoll(step.c_str(), nullptr, 10);
        scale.mode = 0;
        return;
    }
    std::snprintf(text, sizeof text, "%.6f", x);
    const std::string s = text;
    const size_t point = s.find('.');
    // k becomes the place of the first decimal that is not zero, and also the number of decimals
    // the labels need. A range of 0.15 gives x = 0.03, "0.030000", so k = 2 and the step is 0.02.
    size_t k = 1;
    while (point + k < s.size() && s[point + k] == '0')
        ++k;
    if (point + k >= s.size()) {
        scale.mode = -1;
        return;
    }
    const std::string step = "0." + std::string(k - 1, '0') + GraphStepDigit(s[point + k]);
    scale.decimalStep = std::strtod(step.c_str(), nullptr);
    scale.decimals = int(k);
    scale.mode = 1;
}

// Paints the bar as vertical lines whose saturation falls towards the middle and rises again, for
// a rounded look. A bar 10 wide changes by a fifth per line: full, 0.8, 0.6, 0.4, 0.2, then back
// from 0.2 to full. A colour that does not convert draws nothing.
void DrawShadedBar(CDC* dc, const RECT& rect, COLORREF colour)
{
    float hsv[3] = {0, 0, 0};
    if (!RgbToHsv(colour, hsv))
        return;
    const int half = (rect.right - rect.left) / 2;
    const int middle = rect.left + half;
    // A bar one pixel wide has no half to divide by; it keeps the full colour.
    const float step = half > 0 ? hsv[1] / float(half) : 0.0f;
    // The full saturation is the colour itself: the conversions round.
    auto shade = [&](float saturation) {
        return saturation >= hsv[1] ? colour : HsvToRgb(hsv[0], saturation, hsv[2]);
    };
    float saturation = hsv[1];
    for (int x = rect.left; x < middle; ++x) {
        GraphVerticalStroke(dc, x, rect.top, rect.bottom, shade(saturation));
        saturation = std::max(0.0f, saturation - step);
    }
    // Rising before each line, the last line is back at the full colour.
    for (int x = middle; x < rect.right; ++x) {
        saturation = std::min(hsv[1], saturation + step);
        GraphVerticalStroke(dc, x, rect.top, rect.bottom, shade(saturation));
    }
}

void CGraph::Draw(const CFormDocument* converter, CDC* dc, int kind, const RECT& chart, const GraphBars& bars,
                  const GraphScale& scale, CFont* font)
{
    if (kind < kFlat || kind > kCylinder)
        return;
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    // The axes come first, so the bars are painted over them.
    if (kind != kPie)
        DrawAxes(converter, dc, chart, scale, font);
    switch (kind) {
    case kFlat: DrawFlatBars(dc, bars); break;
    case kShaded: DrawShadedBars(dc, bars); break;
    case kSolid: DrawSolidBars(dc, bars); break;
    case kPie: DrawPie(converter, dc, chart, bars); break;
    case kBand: DrawBand(dc, bars); break;
    case kCylinder: DrawCylinders(dc, bars); break;
    default: break;
    }
    dc->SetROP2(oldRop);
}

void CGraph::DrawAxes(const CFormDocument* converter, CDC* dc, const RECT& chart, const GraphScale& scale, CFont* font)
{
    // Never below one pixel, however coarse the printer.
    const int penWidth = converter ? std::max(converter->PointsToPixelsX(kGraphPrintPenPoints), 1) : 1;
    const int arrowX = GraphLengthX(converter, kGraphArrowHalf);
    const int arrowY = GraphLengthY(converter, kGraphArrowHalf);
    const int tickLength = GraphLengthX(converter, kGraphTickLength);
    CPen pen(PS_SOLID, penWidth, kGraphAxisColour);
    CPen* oldPen = dc->SelectObject(&pen);
    const int ox = m_nOriginX, oy = m_nOriginY;
    dc->MoveTo(chart.left, oy);
    dc->LineTo(chart.right, oy);
    // LineTo leaves the pen at the arrow's tip, so the first barb starts from there; the second
    // needs its own MoveTo.
    dc->LineTo(chart.right - arrowX, oy - arrowY);
    dc->MoveTo(chart.right, oy);
    dc->LineTo(chart.right - arrowX, oy + arrowY);
    dc->MoveTo(ox, chart.bottom);
    dc->LineTo(ox, chart.top);
    dc->LineTo(ox - arrowX, chart.top + arrowY);
    dc->MoveTo(ox, chart.top);
    dc->LineTo(ox + arrowX, chart.top + arrowY);
    const double spacing = scale.pixelsPerUnit * scale.Step();
    // Less than a pixel between ticks would divide by zero or make a flood of labels, so such a
    // scale gets none.
    if (scale.mode != -1 && spacing >= 1.0 && std::isfinite(spacing)) {
        const int64_t ticks = int64_t((chart.bottom - chart.top) / spacing);
        CFont printerFont;
        if (converter)
            GraphPrinterFont(converter, font, printerFont);
        // Falls back to the given font; if that is null too, the device context keeps the one it
        // has.
        CFont* labelFont = printerFont.GetSafeHandle() ? &printerFont : font;
        CFont* oldFont = labelFont ? dc->SelectObject(labelFont) : nullptr;
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc->SetTextColor(kGraphAxisColour);
        const int h = dc->GetTextExtent("99", 2).cy;
        auto tick = [&](int y, int64_t steps) {
            dc->MoveTo(ox, y);
            dc->LineTo(ox - tickLength, y);
            // The box runs from x = 0 to the end of the tick and the text is set right, so longer
            // labels grow to the left. Half the text height centres it on the tick.
            RECT box{0, y - h / 2, ox - tickLength, y - h / 2 + h};
            dc->DrawText(GraphScaleLabel(scale, steps), &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        };
        // With a spacing of 40, the origin at 150 and a chart from 0 to 200, ticks is 5. The
        // upward loop marks 150, 110, 70 and 30, then stops at -10; the downward one marks 190 and
        // stops at 230.
        for (int64_t l = 0; l < ticks; ++l) {
            const int y = oy - int(double(l) * spacing);
            if (y <= chart.top)
                break;
            tick(y, l);
        }
        // Starts at 1, as the origin already has its label.
        for (int64_t l = 1; l < ticks; ++l) {
            const int y = int(double(l) * spacing) + oy;
            if (y > chart.bottom)
                break;
            tick(y, -l);
        }
        dc->SetTextColor(oldColour);
        dc->SetBkMode(oldMode);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
    dc->SelectObject(oldPen);
    m_bAxesDrawn = 1;
}

// The bar takes the middle third of its slot: a slot from 30 to 120 gives 60 to 90. A negative
// height reaches below the origin, and min and max keep top above bottom. With the origin at 200,
// height -50 gives 200 to 250.
RECT CGraph::BarRect(const GraphBars& bars, size_t i) const
{
    const int third = (bars.rights[i] - bars.lefts[i]) / 3;
    const int left = bars.lefts[i] + third;
    const int end = m_nOriginY - bars.heights[i];
    return RECT{left, std::min(m_nOriginY, end), left + third, std::max(m_nOriginY, end)};
}

void CGraph::DrawFlatBars(CDC* dc, const GraphBars& bars) const
{
    for (size_t i = 0; i < bars.heights.size(); ++i) {
        if (bars.heights[i] == 0)
            continue;
        GraphSolidPaint paint(dc, bars.colours[i]);
        const RECT r = BarRect(bars, i);
        dc->Rectangle(&r);
    }
}

void CGraph::DrawShadedBars(CDC* dc, const GraphBars& bars) const
{
    for (size_t i = 0; i < bars.heights.size(); ++i)
        if (bars.heights[i] != 0)
            DrawShadedBar(dc, BarRect(bars, i), bars.colours[i]);
}

void CGraph::DrawSolidBars(CDC* dc, const GraphBars& bars) const
{
    for (size_t i = 0; i < bars.heights.size(); ++i) {
        const int h = bars.heights[i];
        if (h == 0)
            continue;
        // A slot 120 wide gives a front 40 wide, and a depth of 17 to the right and 10 upwards.
        const int t = (bars.rights[i] - bars.lefts[i]) / 3;
        const int d = t / 4;
        const int g = int(t * kGraphSlant);
        // A negative bar moves left by g and down by d, so that the back edge of its upper face
        // lies on the axis; a positive bar stands on the axis with its front.
        const int shift = h > 0 ? 0 : g;
        const int x0 = bars.lefts[i] + t - shift, x1 = bars.lefts[i] + 2 * t - shift;
        const int top = h > 0 ? m_nOriginY - h : m_nOriginY + d;
        const int bottom = h > 0 ? m_nOriginY : m_nOriginY - h + d;
        const COLORREF colour = bars.colours[i];
        {
            GraphSolidPaint paint(dc, GraphShade(colour, kGraphFrontShade));
            const POINT front[] = {{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}};
            dc->Polygon(front, 4);
        }
        {
            GraphSolidPaint paint(dc, colour);
            const POINT upper[] = {{x0, top}, {x1, top}, {x1 + g, top - d}, {x0 + g, top - d}};
            dc->Polygon(upper, 4);
        }
        // The three faces differ only in brightness: the upper one has the full colour, the front
        // 0.75 of it and the side 0.5.
        GraphSolidPaint paint(dc, GraphShade(colour, kGraphSideShade));
        const POINT side[] = {{x1, top}, {x1 + g, top - d}, {x1 + g, bottom - d}, {x1, bottom}};
        dc->Polygon(side, 4);
    }
}

void CGraph::DrawPie(const CFormDocument* converter, CDC* dc, const RECT& chart, const GraphBars& bars) const
{
    double total = 0;
    // Slices go by size alone, so a negative height takes its share like a positive one. When all
    // are zero nothing is drawn, which also avoids dividing by zero.
    for (int h : bars.heights)
        total += std::abs(h);
    if (total <= 0 || bars.heights.empty())
        return;
    const int thickness = std::max(1, converter ? converter->PointsToPixelsY(float(kGraphPieThicknessPoints))
                                                : CScreenScale::IntPointsToPixelsY(kGraphPieThicknessPoints, 1.0f));
    const int inset = GraphLengthY(converter, kGraphPieInset);
    const int radius = (chart.right - chart.left) / 2;
    const int cx = chart.left + radius;
    int cy = chart.top + (chart.bottom - chart.top) / 2 + thickness / 2;
    RECT ellipse{chart.left, chart.top + inset + thickness / 2, chart.right, chart.bottom - inset + thickness / 2};
    const size_t last = bars.heights.size() - 1;
    // Stacks whole pies from the bottom up, each one pixel higher than the last. The rims left
    // uncovered form the thick edge, so the order of layers matters. With a thickness of 13 the
    // centre moves from 6 pixels below the middle to 6 above.
    for (int layer = 0; layer < thickness; ++layer, --cy, --ellipse.top, --ellipse.bottom) {
        const POINT first{cx + radius, cy};
        POINT start = first;
        double angle = 0;
        for (size_t i = 0; i <= last; ++i) {
            const int h = bars.heights[i];
            if (h == 0)
                continue;
            POINT end = first;
            // The last slice ends exactly at the starting point, so rounded angles leave no gap
            // there.
            if (i != last) {
                angle += std::abs(h) * kGraphFullTurn / total;
                // The sine is subtracted because y grows downwards, which makes the slices run
                // anticlockwise. Heights 30 and 10 put the first end at three quarters of a turn,
                // straight below the centre.
                end = POINT{cx + int(radius * std::cos(angle)), cy - int(radius * std::sin(angle))};
            }
            CPen pen(PS_SOLID, 1, GraphShade(bars.colours[i], kGraphFrontShade));
            CBrush brush(bars.colours[i]);
            CPen* oldPen = dc->SelectObject(&pen);
            CBrush* oldBrush = dc->SelectObject(&brush);
            dc->Pie(&ellipse, start, end);
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
            start = end;
        }
    }
}

// Joins the slot centres of neighbouring bars, so a single bar draws nothing. The strokes start
// kGraphBandLift above the value and are kGraphBandStroke high, which centres the band on it.
void CGraph::DrawBand(CDC* dc, const GraphBars& bars) const
{
    for (size_t i = 0; i + 1 < bars.heights.size(); ++i) {
        const int x1 = bars.lefts[i] + (bars.rights[i] - bars.lefts[i]) / 2;
        const int x2 = bars.lefts[i + 1] + (bars.rights[i + 1] - bars.lefts[i + 1]) / 2;
        const int y1 = m_nOriginY - bars.heights[i] - kGraphBandLift;
        const int y2 = m_nOriginY - bars.heights[i + 1] - kGraphBandLift;
        float from[3] = {0, 0, 0}, to[3] = {0, 0, 0};
        if (!RgbToHsv(bars.colours[i], from) || !RgbToHsv(bars.colours[i + 1], to))
            continue;
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
        // Walks the line in whole pixels with an integer error term. Each turn moves x, y or both
        // by one, so it reaches the end point exactly and the strokes leave no holes.
        int x = x1, y = y1, err = dx - dy;
        for (;;) {
            // The first colour fades to grey at the middle, the second comes back from it.
            const float share = dx > 0 ? float(std::abs(x - x1)) / float(dx) : 0.0f;
            // A quarter of the way along, the first colour has half its saturation; at the half
            // the second starts from zero. If both centres share one x, the share stays 0 and the
            // first colour is used throughout.
            const COLORREF colour = share < 0.5f ? HsvToRgb(from[0], from[1] * (1 - 2 * share), from[2])
                                                 : HsvToRgb(to[0], to[1] * (2 * share - 1), to[2]);
            GraphVerticalStroke(dc, x, y, y + kGraphBandStroke, colour);
            if (x == x2 && y == y2)
                break;
            const int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 < dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

void CGraph::DrawCylinders(CDC* dc, const GraphBars& bars) const
{
    for (size_t i = 0; i < bars.heights.size(); ++i) {
        if (bars.heights[i] == 0)
            continue;
        const RECT r = BarRect(bars, i);
        // Half the height of the end ellipses: a slot 120 wide gives a cylinder 40 wide with
        // ellipses 20 high.
        const int b = (bars.rights[i] - bars.lefts[i]) / 12;
        {
            GraphSolidPaint paint(dc, GraphShade(bars.colours[i], kGraphCylinderShade));
            dc->Ellipse(r.left, r.bottom - b, r.right, r.bottom + b);
            dc->Rectangle(&r);
        }
        // The lid comes last, in the full colour, because it must cover the upper edge of the
        // darker body.
        GraphSolidPaint paint(dc, bars.colours[i]);
        dc->Ellipse(r.left, r.top - b, r.right, r.top + b);
    }
}
