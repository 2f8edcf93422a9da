// One node of a form's lattice. Nodes live in one array of the form and are
// addressed by index; links of -1 mean no line continues that way.
#pragma once

#include "units/LineStyle.h"

class CUnit;

struct CGridNode {
    int32_t x = 0;        // stored position, logical pixels at zoom 1.0
    int32_t y = 0;
    int32_t savedX = 0;   // position before the last proportional scaling
    int32_t savedY = 0;
    int32_t zoomX = 0;    // displayed position: stored times the zoom, truncated
    int32_t zoomY = 0;
    int32_t left = 0;     // neighbour indexes
    int32_t up = 0;
    int32_t right = 0;
    int32_t down = 0;
    CLineStyle rightStyle; // the segment to the right neighbour
    CLineStyle downStyle;  // the segment to the lower neighbour
    int32_t marginX = 0;  // inner margins of the cells this node is a corner of
    int32_t marginY = 0;
    int32_t holdsUnit = 0; // top-left corner of a cell, owning its unit
    int32_t inUse = 0;
    CUnit* unit = nullptr;          // owned when holdsUnit
    CUnit* companionUnit = nullptr; // owned
    int32_t unitPosition = 0;
};
