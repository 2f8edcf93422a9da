// A cell whose text is set right-aligned in a font 32,000 pixels high, as
// stored bytes may hold it: each line is far taller and wider than any unit
// that shows it, and a band of the line's own size takes gigabytes.
#pragma once

#include "units/ContentBlock.h"
#include "units/LayoutLine.h"
#include "units/RunFormat.h"
#include "units/ScreenScale.h"

constexpr int kHugeFontPixels = 32'000;

inline void GiveHugeFont(CContentBlock& cell)
{
    RunFormat run{};
    cell.GetDefaultFormat(&run);
    run.font.lfHeight = -kHugeFontPixels;
    run.pointSize = CScreenScale::PixelsToPointsY(kHugeFontPixels);
    cell.SetDefaultFormat(&run);
    cell.SetHorzAlignment(kAlignRight);
}
