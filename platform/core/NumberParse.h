// Reading numbers from text, locale-free.
//
// The prefix readers behave as the C runtime's atoi/atol/_atoi64/atof did for
// the system: leading blanks, an optional sign, then as many characters as form
// a number; reading stops at the first other byte and text without a number
// gives 0. Integers saturate at their range instead of wrapping. Use TextToInt
// for atoi and atol (LONG is 32-bit), TextToInt64 for _atoi64, TextToDouble for
// atof (decimal only: no hexadecimal, "inf" or "nan", as the system's runtime).
//
// The checked readers take the whole text: optional blanks around one number
// and nothing else; they tell a non-number from a number out of range.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <limits>

int32_t TextToInt(const char* text);
int64_t TextToInt64(const char* text);
double TextToDouble(const char* text);
// The same, telling where it stopped: *end is past the number, or `text`
// itself when there is none (as strtod reports it).
double TextToDouble(const char* text, const char** end);

inline int64_t _atoi64(const char* text) { return TextToInt64(text); }

enum class NumberParse { Ok, NotANumber, OutOfRange };

// An integer between min and max (decimal digits with an optional sign).
NumberParse ParseInteger(const char* text, int64_t& value,
                         int64_t min = std::numeric_limits<int32_t>::min(),
                         int64_t max = std::numeric_limits<int32_t>::max());
// A decimal number with optional fraction and exponent; OutOfRange beyond the
// largest double (a value too small for a double reads as 0 or a subnormal).
NumberParse ParseDouble(const char* text, double& value);
