// The start a record column gives the cells it renews: 14 points and the
// column's own attributes, measured once.
#pragma once

#include "units/ContentBlock.h"
#include "units/RunFormat.h"

inline CellStart ColumnCellStart()
{
    CellStart start;
    start.run = DefaultContentRunFormat();
    start.run.pointSize = 14.0f;
    start.hasRun = true;
    start.hasAttributes = true;
    start.attributes = CellTextAttributes{RGB(9, 8, 7), 0, 2};
    CContentBlock::MeasureStart(start);
    return start;
}
