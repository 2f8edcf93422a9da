// A cell that prints a running number: each printed copy shows the prefix
// followed by the copy's number of a series, zero-padded to one width.
#pragma once

#include "platform/core/String.h"

class CTableForm;

struct PrintRepeatItem {
    CTableForm* form = nullptr;
    int node = -1;     // the grid node whose cell shows the number
    CString prefix;
    CString start;     // the decimal text of the first number; also the least width
    int step = 1;
};

// The text of copy `copy` of a run of `count` copies; empty when the item
// numbers nothing (a step below 1, or a series that does not advance).
CString PrintRepeatText(const PrintRepeatItem& item, int copy, int count);
