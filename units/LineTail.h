// The part of a line cut off at an offset: its text, the line's hard-break
// flag and the runs (or run parts) that cover the text. It owns its runs.
#pragma once

#include "platform/core/String.h"
#include "units/MyPtrList.h"

struct LineTail {
    CString text;
    int hardBreak = 1;
    myCPtrList runs;

    LineTail() = default;
    LineTail(const LineTail&) = delete;
    LineTail& operator=(const LineTail&) = delete;
    ~LineTail() { runs.DeleteAll(); }
};
