// The names of a trend chart's time buckets and the tip of a position,
// apart from the view so that they can be read without one.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

struct TrendAxis {
    int granularity = 0;
    // A period comparison puts every bucket into one common year (or day).
    bool comparison = false;
    COleDateTime start;
    COleDateTime end;
};

// The label of time bucket i; empty with *end set past the end of a
// comparison's axis.
CString TrendDateLabel(const TrendAxis& axis, int i, BOOL* end);
// "列: " + (bucket + 1) + " [共" + count + "列]", then the label on a line of its own.
CString TrendPositionTip(int bucket, int bucketCount, const CString& label);
