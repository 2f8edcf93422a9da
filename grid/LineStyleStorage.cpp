// The stored line style: drawn width, width in points (float), style code,
// line colour, gap colour and hidden mark, each four bytes little-endian.
#include "grid/LineStyle.h"

#include "units/TextRecords.h"

#include <cmath>
#include <cstring>

namespace {

// Shifting fixes the byte order whatever the machine's own is: 0x01020304 is written as the bytes
// 04 03 02 01, and Get32 puts them together again.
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
    // The float is stored as its bit pattern. Copying the bytes keeps the exact value, where a
    // cast to an integer would cut 0.5 to 0.
    uint32_t width;
    std::memcpy(&width, &style.width, 4);
    Put32(out, uint32_t(style.drawnWidth));
    Put32(out + 4, width);
    Put32(out + 8, style.styleCode);
    Put32(out + 12, style.lineColour);
    Put32(out + 16, style.gapColour);
    Put32(out + 20, uint32_t(style.hidden));
}

CLineStyle LoadLineStyle(const BYTE* in)
{
    CLineStyle style;
    const uint32_t width = Get32(in + 4);
    style.drawnWidth = int32_t(Get32(in));
    std::memcpy(&style.width, &width, 4);
    style.styleCode = Get32(in + 8);
    style.lineColour = Get32(in + 12);
    style.gapColour = Get32(in + 16);
    style.hidden = int32_t(Get32(in + 20));
    return style;
}

// LoadLineStyle accepts whatever the bytes hold, so a caller tests the result here. Both widths
// must lie from 0 up to, but not including, kStoredValueLimit; the style code, colours and hidden
// mark are not examined.
bool IsStoredLineStyleSound(const CLineStyle& style)
{
    return style.drawnWidth >= 0 && style.drawnWidth < kStoredValueLimit && std::isfinite(style.width)
        && style.width >= 0.0f && style.width < float(kStoredValueLimit);
}
