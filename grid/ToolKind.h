// Program-wide state of the form's mouse tools: the tool kind in force (one
// for the whole program, as only one cursor is shown), the armed format
// painter and fill bottle, and the flag of a mouse drag under way.
#pragma once

#include "platform/core/Types.h"

extern BYTE g_nToolKind;
extern int g_bFormatPainterArmed;
extern int g_bFillBottleArmed;
extern int g_bMouseDragging;
