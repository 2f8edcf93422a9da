// Texts measured as a new cell draws them: generated layouts size their
// columns by them.
#pragma once

#include "platform/core/String.h"

class CDC;

// The width of a text drawn on `dc` in the default run's font of a new cell.
int DefaultContentTextWidth(CDC* dc, const CString& text);
