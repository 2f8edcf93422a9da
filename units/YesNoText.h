// Boolean values as the words of a yes/no format ("是/否").
#pragma once

#include "platform/core/String.h"

// The part before the '/' for a non-zero value, after it for zero, when the
// '/' stands neither first nor last; otherwise "True" or "False".
CString GetYesNoText(BOOL value, const CString& format);
