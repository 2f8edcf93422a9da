// The description of one sub-structure block that a table form hands to
// the form that makes a sub-structure form of it: the block's columns with
// their bindings and looks, its rows, borders and cell rectangles.
#pragma once

#include "platform/core/Point.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"
#include "units/LineStyle.h"
#include "units/RunFormat.h"

#include <vector>

class CUnitField;

// One designed column of a sub-structure.
struct SubStructColumnDesign {
    const CUnitField* binding = nullptr; // copied, not taken
    int width = 0;
    CLineStyle lineStyle;
    COLORREF backColour = COLORREF(-1);
    int vertAlignment = 1;
    BYTE horzAlignment = 1;
    RunFormat run{};
};

// What the owning form's builder collects from the design of a block.
struct SubStructDesign {
    CString name;
    CString secondText;
    CPoint offset{0, 0};
    int designValues[2] = {};
    // A total per text: "name(formula)"; the formula is the part from "(" on.
    CStringArray columnTexts;
    CUIntArray totalTargets; // per total, the owning form's cell that receives it
    CStringArray checkedValues;
    std::vector<SubStructColumnDesign> columns;
    int rowCount = -1;
    int areaHeight = 0;
    CLineStyle rowLine;
    CLineStyle newBlockLine;
    CLineStyle borders[4]; // left, top, right, bottom
    int extraValue = 0;
    int rowHeight = 30;
    int trailingValue = 0;
    // Four ints a union: first column, member count and two values.
    std::vector<int> unions;
    // Four ints a cell (left, top, right, bottom), row by row.
    CUIntArray cellRects;
    CUIntArray secondCellRects;
};
