// Boolean values as the words of a yes/no format ("是/否").
#pragma once

#include "platform/core/String.h"

// The part before the '/' for a non-zero value, after it for zero, when the
// '/' stands neither first nor last; otherwise "True" or "False".
CString GetYesNoText(BOOL value, const CString& format);
// 1 when the text is the format's true word (byte for byte; "True" for an
// invalid format), else 0: a text equal to neither word is false.
BYTE YesNoTextToValue(const CString& text, const CString& format);
// Whether the text equals the part before (after) the first '/'. FALSE when
// no '/' follows the first character; an empty part counts here.
BOOL IsYesNoTrueText(const CString& text, const CString& format);
BOOL IsYesNoFalseText(const CString& text, const CString& format);
