// Program-wide state of the form's mouse tools: the tool kind in force (one
// for the whole program, as only one cursor is shown), the armed format
// painter and fill bottle, and the flag of a mouse drag under way.
#pragma once

#include "platform/core/Types.h"
#include "units/FormatPainter.h"

// What a mouse position over a form means: the kind picks the cursor, the
// status-bar hint and what a press does.
enum ToolKindCode : int {
    TOOL_UNIT = 0,            // inside the active unit, which takes the mouse
    TOOL_ROW_LINE = 1,        // a horizontal line moves up or down
    TOOL_COLUMN_LINE = 2,     // a vertical line moves left or right
    TOOL_ARROW = 3,
    TOOL_NODE = 4,            // a node: an end of the mark line
    TOOL_MOVE_SELECTION = 5,  // a pending selection move, inside the form
    TOOL_COLUMNS_BELOW = 6,   // column blocks, from below the form
    TOOL_COLUMNS_ABOVE = 7,   // column blocks, from above it
    TOOL_ROWS_RIGHT = 8,      // row blocks, from right of it
    TOOL_ROWS_LEFT = 9,       // row blocks, from left of it
    TOOL_RIGHT_EDGE = 10,     // the form's right edge stretches it across
    TOOL_BOTTOM_EDGE = 11,    // the bottom edge stretches it down
    TOOL_PEN = 12,
    TOOL_ERASER = 13,         // the eraser over a node
    TOOL_CORNER = 14,         // the bottom-right corner stretches both ways
    TOOL_LAST_LINE_KIND = 15, // the line kinds the line protection refuses end here
    TOOL_FILL_BOTTLE = 19,
};

extern BYTE g_nToolKind;
extern int g_bFillBottleArmed;
extern int g_bMouseDragging;

// The tools as a program finds them when it starts: the arrow, neither the
// format painter nor the fill bottle armed, no drag.
void ResetFormTools();
