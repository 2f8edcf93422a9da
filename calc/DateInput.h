// The date and time formats a designer picks from, a date typed without
// slashes read by the first of them it has the shape of, and a date as a
// person types it into a field.
#pragma once

#include "platform/core/String.h"

class COleDateTime;

#include <initializer_list>

// The 18 date and time formats in their list order (UTF-8).
const std::initializer_list<const char*>& DateFormatTexts();

// Rewrites a typed date into standard text "MM/dd/yyyy hh:mm:ss" when its
// shape (runs of digits counted, other characters kept, blanks and a last run
// left out) equals that of a format of the list; a text with a '/' after its
// first character, or of no format's shape, is left alone.
void NormalizeDateInput(CString& text);

// The date a person typed into a field shown with `format`: the format's own
// text (capitals too), or a spelling people type: yyyy-M-d, yyyy/M/d,
// yyyy.M.d, yyyy年M月d日, yyyyMMdd, M/d/yyyy, each with or without a time
// (h:mm, h:mm:ss, h时m分). A format that shows a date takes no time alone; a
// format of times alone puts a typed time on 2000-01-01, as its own text
// does. False, `date` untouched, for a text that is no valid date.
bool ReadTypedDate(const CString& text, const CString& format, COleDateTime& date);
