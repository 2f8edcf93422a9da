// A number shown with fewer decimals than it holds is rounded half away from
// zero (四舍五入), digit by digit on its decimal text: a currency amount
// rounds exactly, and a floating value rounds as the shortest text that reads
// back as it, which is the text a person typed (2.675 shows 2.68, although
// the nearest double lies a little below it).
#pragma once

#include "platform/core/String.h"

// The shortest decimal text that reads back as the value ("0.1", "2.675",
// "1e+300"); empty for infinities and NaN.
CString ShortestDecimalText(double value);
// The same for a single-precision value, as a float reads back ("0.1", not
// the double nearest to the float).
CString ShortestDecimalText(float value);

// A number text (a sign, digits with at most one point, an exponent "e±n")
// with exactly `decimals` decimals, rounded half away from zero; a result of
// zero has no sign. False, `out` untouched, for any other text.
bool RoundDecimalText(const CString& text, int decimals, CString& out);

// The same number in exponent form ("-1.24e+03", "0.00e+00"): one digit
// before the point and `decimals` after it, rounded half away from zero.
// False, `out` untouched, for a text that is no number.
bool RoundScientificText(const CString& text, int decimals, CString& out);
