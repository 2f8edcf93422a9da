// The style of one table-line segment, and the painter that draws a styled
// line into a rectangle.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Types.h"

class CDC;
class CStringArray;
class IUnitHostDocument;

// Style codes. The high 16 bits are the style class: where two lines cross,
// the higher class runs through.
enum LineStyleCode : DWORD {
    LINE_SOLID = 0x10,
    LINE_DASH = 0x40,          // dashes of 3t every 6t on the gap colour
    LINE_DASH_OPEN = 0x41,     // dashes of 3t every 4t, gaps left as they are
    LINE_DASH_LONG_SHORT = 0x42,
    LINE_DASH_DOT_DOT = 0x43,
    LINE_DOT = 0x50,           // dots of t every 2t
    LINE_DOT_SPARSE = 0x55,    // dots of t every 4t
    LINE_DASH_DOT = 0x60,
    LINE_DOUBLE = 0x10020,
    LINE_TRIPLE = 0x10030,
    LINE_ZIGZAG = 0x20070,
    LINE_DOUBLE_ZIGZAG = 0x20080,
    LINE_SHADED = 0x30010,
};

// What the table-line dialog hands over: the new values and which of them
// to apply. The width is in points, before the style's stroke factor.
struct LineStyleChange {
    float width = 0.0f;
    DWORD styleCode = LINE_SOLID;
    COLORREF lineColour = 0;
    COLORREF gapColour = 0;
    int32_t hidden = 0;
    int32_t changeStyle = 0;
    int32_t changeLineColour = 0;
    int32_t changeGapColour = 0;
    int32_t changeHidden = 0;
    int32_t changeWidth = 0;
};

// The table-line dialog's 48-byte record: the change, a word kept zero and
// the scope it applies to (offset 44): 1 the selected line, 2 every edge of
// the selected units, 3 their outer border, 4 their inner edges, 5 every
// line of the form, 6 the active unit's borders, 7 the table's outer border.
struct LineStyleSettings {
    LineStyleChange change;
    int32_t reserved = 0;
    int32_t scope = 0;
};
static_assert(sizeof(LineStyleSettings) == 48, "the table-line record is 48 bytes");

// Six 32-bit words, copied whole between nodes, forms, undo records and
// files (24 bytes in every stored layout).
struct CLineStyle {
    int32_t drawnWidth = 0;   // total thickness on the screen, pixels at the form's zoom
    float width = 0.0f;       // total thickness in points
    DWORD styleCode = 0;
    COLORREF lineColour = 0;
    COLORREF gapColour = 0;
    int32_t hidden = 0;       // non-zero: painted with the view's background

    BOOL IsEqual(const CLineStyle& other) const;
    BOOL IsDifferent(const CLineStyle& other) const { return !IsEqual(other); }
    void CopyFrom(const CLineStyle& other) { *this = other; }
    void CopyTo(CLineStyle& other) const { other = *this; }
    DWORD GetStyleClass() const { return styleCode >> 16; }

    // A width in stroke units scaled to the total of this style.
    int GetStyleFactor(int strokeWidth) const;
    float ScaleWidthByStyle(float strokeWidth) const;
    // Style before width, so a change of both uses the new code's factor.
    void ApplyChange(const LineStyleChange& change, BOOL vertical, float zoom);
    // Preview printing: widens a rectangle thinner than the least stroke of
    // dc's printer.
    void EnsureRectFitsLine(RECT* rect, BOOL vertical, const CDC* dc) const;
    // Paints the style into rect; scaled (printing) takes the zigzag pen from
    // the width in points through the document's print conversion.
    void Draw(CDC* dc, const RECT& rect, BOOL vertical, BOOL scaled = FALSE, const IUnitHostDocument* doc = nullptr) const;
};
static_assert(sizeof(CLineStyle) == 24, "a line style is six 32-bit words");

// The 24 stored bytes of a style, field by field (units/LineStyleStorage.cpp);
// undo records keep a style the same way.
constexpr int kLineStyleBytes = 24;
namespace line_style_record {
constexpr int kDrawnWidth = 0;
constexpr int kWidthPoints = 4; // float
constexpr int kStyleCode = 8;
constexpr int kLineColour = 12;
constexpr int kGapColour = 16;
constexpr int kHidden = 20;
static_assert(kHidden + 4 == kLineStyleBytes);
} // namespace line_style_record
void StoreLineStyle(const CLineStyle& style, BYTE* out24);
CLineStyle LoadLineStyle(const BYTE* in24);
// A read style whose widths a damaged file cannot have made up.
bool IsStoredLineStyleSound(const CLineStyle& style);

int GetStyledLineWidth(int width, DWORD code);
float GetStyledLineWidth(float width, DWORD code);
// 0 when either style is hidden or both have the same class; +1 when a's
// class is higher, -1 when lower.
int CompareLineStyleClass(const CLineStyle& a, const CLineStyle& b);
// The width texts (points) the table-line dialog offers for a style code.
void FillLineWidthChoices(CStringArray& choices, DWORD code);
void AddLineWidthChoice(CStringArray& choices, const char* text);

// A printer's least stroke across a vertical or horizontal line: its pixels
// per inch over the screen's, plus one.
int PrinterLeastStroke(const CDC* dc, BOOL vertical);
