// The date and time formats a designer picks from, and a date typed without
// slashes read by the first of them it has the shape of.
#pragma once

#include "platform/core/String.h"

#include <initializer_list>

// The 18 date and time formats in their list order (UTF-8).
const std::initializer_list<const char*>& DateFormatTexts();

// Rewrites a typed date into standard text "MM/dd/yyyy hh:mm:ss" when its
// shape (runs of digits counted, other characters kept, blanks and a last run
// left out) equals that of a format of the list; a text with a '/' after its
// first character, or of no format's shape, is left alone.
void NormalizeDateInput(CString& text);
