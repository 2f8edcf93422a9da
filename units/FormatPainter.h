// The program-wide format painter (格式刷). The form arms it with the run
// format at its active unit's caret; while it is armed, a unit gives that
// format to the text selected next, and the form to the units selected next.
#pragma once

#include "units/RunFormat.h"

extern int g_bFormatPainterArmed;

// The format the painter carries.
RunFormat& FormatPainterRun();
