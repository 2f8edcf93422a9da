// The stored line style: six words little-endian, laid out in units/LineStyle.h.
#include "units/LineStyle.h"

#include "units/TextRecords.h"

#include <cmath>
#include <cstring>

namespace {

// Writes the low byte first whatever the host's byte order: 0x10020 goes out as 20 00 01 00.
void Put32(BYTE* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(v >> (8 * i));
}

uint32_t Get32(const BYTE* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

void StoreLineStyle(const CLineStyle& style, BYTE* out)
{
    namespace field = line_style_record;
    uint32_t width;
    // The float travels as its bit pattern; a numeric conversion would drop the fraction and store
    // 0.75 as 0.
    std::memcpy(&width, &style.width, 4);
    Put32(out + field::kDrawnWidth, uint32_t(style.drawnWidth));
    Put32(out + field::kWidthPoints, width);
    Put32(out + field::kStyleCode, style.styleCode);
    Put32(out + field::kLineColour, style.lineColour);
    Put32(out + field::kGapColour, style.gapColour);
    Put32(out + field::kHidden, uint32_t(style.hidden));
}

// Takes the words as they stand, so damaged widths come through until IsStoredLineStyleSound is
// asked.
CLineStyle LoadLineStyle(const BYTE* in)
{
    namespace field = line_style_record;
    CLineStyle style;
    const uint32_t width = Get32(in + field::kWidthPoints);
    style.drawnWidth = int32_t(Get32(in + field::kDrawnWidth));
    std::memcpy(&style.width, &width, 4);
    style.styleCode = Get32(in + field::kStyleCode);
    style.lineColour = Get32(in + field::kLineColour);
    style.gapColour = Get32(in + field::kGapColour);
    style.hidden = int32_t(Get32(in + field::kHidden));
    return style;
}

// Judges the two widths only; the style code, colours and hidden flag pass as read. A drawn width
// stored as FF FF FF FF loads as -1 and is refused, as are NaN and infinite point widths.
bool IsStoredLineStyleSound(const CLineStyle& style)
{
    return style.drawnWidth >= 0 && style.drawnWidth < kStoredValueLimit && std::isfinite(style.width)
        && style.width >= 0.0f && style.width < float(kStoredValueLimit);
}
