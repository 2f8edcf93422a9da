#include "units/LineStyle.h"

#include "platform/core/StringArray.h"
#include "platform/gdi/DC.h"
#include "units/HsvColour.h"
#include "units/ScreenScale.h"
#include "units/UnitHostDocument.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// How many stroke widths a styled line takes across.
int StyledWidthFactor(DWORD code)
{
    switch (code) {
    case LINE_DOUBLE:
    case LINE_ZIGZAG: return 3;
    case LINE_TRIPLE:
    case LINE_SHADED: return 5;
    case LINE_DOUBLE_ZIGZAG: return 6;
    default: return 1;
    }
}

} // namespace

int GetStyledLineWidth(int width, DWORD code) { return width * StyledWidthFactor(code); }

float GetStyledLineWidth(float width, DWORD code) { return width * StyledWidthFactor(code); }

int CompareLineStyleClass(const CLineStyle& a, const CLineStyle& b)
{
    if (a.hidden || b.hidden)
        return 0;
    const DWORD ca = a.GetStyleClass();
    const DWORD cb = b.GetStyleClass();
    if (ca == cb)
        return 0;
    return ca > cb ? 1 : -1;
}

void AddLineWidthChoice(CStringArray& choices, const char* text)
{
    choices.Add(CString(text));
}

void FillLineWidthChoices(CStringArray& choices, DWORD code)
{
    choices.RemoveAll();
    static const char* const kWidths[] = {"0", "0.1", "0.25", "0.5", "1", "1.5", "2", "2.5", "3", "4", "5", "6"};
    int count = 12;
    if (code == LINE_DOUBLE || code == LINE_SHADED)
        count = 5;
    else if (code == LINE_TRIPLE || code == LINE_ZIGZAG || code == LINE_DOUBLE_ZIGZAG)
        count = 4;
    for (int i = 0; i < count; ++i)
        AddLineWidthChoice(choices, kWidths[i]);
}

BOOL CLineStyle::IsEqual(const CLineStyle& o) const
{
    // Word for word, as the stored records compare.
    return drawnWidth == o.drawnWidth && std::memcmp(&width, &o.width, sizeof width) == 0
        && styleCode == o.styleCode && lineColour == o.lineColour && gapColour == o.gapColour
        && hidden == o.hidden;
}

int CLineStyle::GetStyleFactor(int strokeWidth) const { return GetStyledLineWidth(strokeWidth, styleCode); }
float CLineStyle::ScaleWidthByStyle(float strokeWidth) const { return GetStyledLineWidth(strokeWidth, styleCode); }

void CLineStyle::ApplyChange(const LineStyleChange& change, BOOL vertical, float zoom)
{
    if (change.changeStyle)
        styleCode = change.styleCode;
    if (change.changeLineColour)
        lineColour = change.lineColour;
    if (change.changeGapColour)
        gapColour = change.gapColour;
    if (change.changeHidden)
        hidden = change.hidden;
    if (change.changeWidth) {
        width = change.width;
        const int pixels = vertical ? CScreenScale::PointsToPixelsX(width, zoom) : CScreenScale::PointsToPixelsY(width, zoom);
        drawnWidth = GetStyledLineWidth(pixels, styleCode);
        width = ScaleWidthByStyle(width);
    }
}

int PrinterLeastStroke(const CDC* dc, BOOL vertical)
{
    const int printer = dc->GetDeviceCaps(vertical ? LOGPIXELSX : LOGPIXELSY);
    const int screen = vertical ? CScreenScale::m_nLogPixelsX : CScreenScale::m_nLogPixelsY;
    return printer / std::max(1, screen) + 1;
}

void CLineStyle::EnsureRectFitsLine(RECT* rect, BOOL vertical, const CDC* dc) const
{
    int size = PrinterLeastStroke(dc, vertical);
    if (styleCode == LINE_DOUBLE)
        size *= 3;
    else if (styleCode == LINE_TRIPLE)
        size *= 5;
    if (vertical) {
        if (rect->right - rect->left < size)
            rect->right = rect->left + size;
    } else if (rect->bottom - rect->top < size) {
        rect->bottom = rect->top + size;
    }
}

namespace {

// A rectangle spoken of along and across the line.
struct Band {
    CDC* dc;
    const RECT& rc;
    bool vertical;

    int Start() const { return vertical ? rc.top : rc.left; }
    int End() const { return vertical ? rc.bottom : rc.right; }
    int Near() const { return vertical ? rc.left : rc.top; }
    int Thickness() const { return vertical ? rc.right - rc.left : rc.bottom - rc.top; }

    // Fills [a, b) along by [c, d) across, c and d relative to the near edge.
    void Fill(int a, int b, int c, int d, COLORREF colour) const
    {
        if (b <= a || d <= c)
            return;
        if (vertical)
            dc->FillSolidRect(Near() + c, a, d - c, b - a, colour);
        else
            dc->FillSolidRect(a, Near() + c, b - a, d - c, colour);
    }
    void FillAcross(int c, int d, COLORREF colour) const { Fill(Start(), End(), c, d, colour); }
    POINT At(int along, int across) const
    {
        POINT p;
        if (vertical) {
            p.x = Near() + across;
            p.y = along;
        } else {
            p.x = along;
            p.y = Near() + across;
        }
        return p;
    }
};

// How far outside the visible area a styled line is still drawn, in widths:
// a dash period (at most 16) twice over, a zigzag step and its pen.
constexpr int64_t kPatternReach = 32;

// Cuts the rectangle along the line to the DC's visible area (with the reach
// of the patterns), so that no walk runs over segments nobody sees; a far-off
// or damaged position costs nothing. False when nothing is left.
bool ClipAlong(CDC* dc, RECT* rc, bool vertical, int thickness)
{
    RECT clip;
    if (dc->GetClipBox(&clip) == NULLREGION)
        return false;
    const int64_t reach = kPatternReach * thickness + 2;
    LONG& start = vertical ? rc->top : rc->left;
    LONG& end = vertical ? rc->bottom : rc->right;
    start = LONG(std::max<int64_t>(start, int64_t(vertical ? clip.top : clip.left) - reach));
    end = LONG(std::min<int64_t>(end, int64_t(vertical ? clip.bottom : clip.right) + reach));
    return start < end;
}

// The start moved back to a multiple of the period, in page coordinates,
// so neighbouring segments continue one pattern.
int AlignedStart(int start, int period)
{
    int m = start % period;
    if (m < 0)
        m += period;
    return start - m;
}

struct Dash {
    int offset; // in units of t within the period
    int length;
};

void DrawDashes(const Band& band, int t, int periodUnits, std::initializer_list<Dash> dashes, COLORREF colour)
{
    const int period = periodUnits * t;
    const int end = band.End();
    for (int p = AlignedStart(band.Start(), period); p < end; p += period)
        for (const Dash& d : dashes) {
            const int a = p + d.offset * t;
            if (a < end)
                band.Fill(a, a + d.length * t, 0, t, colour);
        }
}

// 45-degree strokes between the near edge (across = c0) and the far edge
// (c1), a step of `step` along the line, starting at the aligned start.
void DrawZigzag(const Band& band, int step, int c0, int c1)
{
    const int end = band.End();
    std::vector<POINT> points;
    bool nearEdge = true;
    for (int p = AlignedStart(band.Start(), 2 * step);; p += step) {
        points.push_back(band.At(p, nearEdge ? c0 : c1));
        nearEdge = !nearEdge;
        if (p >= end + step)
            break;
    }
    band.dc->Polyline(points.data(), int(points.size()));
}

} // namespace

void CLineStyle::Draw(CDC* dc, const RECT& rect, BOOL vertical, BOOL scaled, const IUnitHostDocument* doc) const
{
    if (drawnWidth == 0 || (vertical ? rect.right <= rect.left : rect.bottom <= rect.top))
        return;
    // On a picture smaller than its device (the preview) a thinner line
    // would fall between the pixels; paper shows it.
    const SIZE pixel = dc->GetUnitsPerPixel();
    RECT visible = rect;
    if (vertical)
        visible.right = std::max<LONG>(visible.right, visible.left + pixel.cx);
    else
        visible.bottom = std::max<LONG>(visible.bottom, visible.top + pixel.cy);
    const int t = vertical ? visible.right - visible.left : visible.bottom - visible.top;
    if (!ClipAlong(dc, &visible, vertical != 0, t))
        return;
    const Band band{dc, visible, vertical != 0};
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    const COLORREF oldBk = dc->GetBkColor();

    switch (styleCode) {
    case LINE_DASH:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 6, {{0, 3}}, lineColour);
        break;
    case LINE_DASH_OPEN:
        DrawDashes(band, t, 4, {{0, 3}}, lineColour);
        break;
    case LINE_DASH_LONG_SHORT:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 15, {{0, 6}, {9, 3}}, lineColour);
        break;
    case LINE_DASH_DOT_DOT:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 16, {{0, 6}, {8, 2}, {12, 2}}, lineColour);
        break;
    case LINE_DOT:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 2, {{0, 1}}, lineColour);
        break;
    case LINE_DOT_SPARSE:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 4, {{0, 1}}, lineColour);
        break;
    case LINE_DASH_DOT:
        band.FillAcross(0, t, gapColour);
        DrawDashes(band, t, 6, {{0, 3}, {4, 1}}, lineColour);
        break;
    case LINE_DOUBLE: {
        const int s = t / 3;
        band.FillAcross(0, t, gapColour);
        band.FillAcross(0, s, lineColour);
        band.FillAcross(t - s, t, lineColour);
        break;
    }
    case LINE_TRIPLE: {
        const int a = t / 5;
        band.FillAcross(0, t, gapColour);
        band.FillAcross(0, a, lineColour);
        band.FillAcross(t - 3 * a, t - 2 * a, lineColour);
        band.FillAcross(t - a, t, lineColour);
        break;
    }
    case LINE_ZIGZAG:
    case LINE_DOUBLE_ZIGZAG: {
        // A band too thin for a stroke up and down (a printed hairline) has
        // no room for a zigzag: it shows as a solid line.
        if (t < 2) {
            band.FillAcross(0, t, lineColour);
            break;
        }
        const bool twin = styleCode == LINE_DOUBLE_ZIGZAG;
        const int divisor = twin ? 6 : 3;
        const int penWidth = scaled && doc
            ? doc->PointsToPixelsY(width * (twin ? 0.16666667f : 0.33333334f))
            : drawnWidth / divisor;
        band.FillAcross(0, t, gapColour);
        CPen pen(PS_SOLID, penWidth, lineColour);
        CPen* oldPen = dc->SelectObject(&pen);
        if (twin) {
            const int half = t / 2;
            DrawZigzag(band, t, 0, half - 1);
            DrawZigzag(band, t, half, t - 1);
        } else {
            DrawZigzag(band, t - 1, 0, t - 1);
        }
        dc->SelectObject(oldPen);
        break;
    }
    case LINE_SHADED: {
        float hsv[3] = {0, 0, 0};
        RgbToHsv(lineColour, hsv);
        const COLORREF dark = HsvToRgb(hsv[0], hsv[1], 0.4f);
        const COLORREF middle = HsvToRgb(hsv[0], hsv[1], 0.8f);
        const COLORREF light = HsvToRgb(hsv[0], hsv[1] * 0.4f, 1.0f);
        const int b = t / 5;
        const COLORREF shades[5] = {dark, middle, light, middle, dark};
        for (int i = 0; i < 5; ++i)
            band.FillAcross(i * b, (i + 1) * b, shades[i]);
        break;
    }
    default:
        band.FillAcross(0, t, lineColour);
        break;
    }

    dc->SetBkColor(oldBk);
    dc->SetROP2(oldRop);
}
