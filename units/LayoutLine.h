// One layout line of a unit's text: its metrics, placement and runs.
#pragma once

#include "platform/core/Types.h"

class myCPtrList;

enum LineAlignment : BYTE {
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
    kAlignFill = 3,
    kAlignLeftScroll = 4, // left, scrolled sideways to keep the caret in view
};

struct LayoutLine {
    int32_t totalHeight;        // text height plus spacing, pixels
    int32_t textHeight;         // tallest run, pixels
    int32_t spacingPixels;
    int32_t spacingPoints;
    int32_t selected;
    BYTE alignment;
    BYTE pad[3];
    // Written each time the line is measured.
    int32_t firstVisibleOffset;
    int32_t firstVisibleRunOffset;
    int32_t lineX;              // x of the first drawn character
    int32_t textX;              // x of offset 0
    int32_t firstVisibleRun;    // index in runs
    myCPtrList* runs;           // of RunFormat, owned
    POSITION currentRun;
    int32_t hardBreak;          // 1: the line ends its paragraph
};
