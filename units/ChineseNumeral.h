// The Chinese numerals that digit cells show in place of '0' to '9': style 1
// the ordinary numerals (０一二...九), any other style the capitals (零壹贰...玖).
#pragma once

#include "platform/core/String.h"

// The numeral of a digit character in a style; empty for any other character.
CString DigitToChineseNumeral(char digit, int style);
// A text that is exactly one of the twenty numerals becomes its digit; FALSE
// (the text unchanged) otherwise.
BOOL ChineseNumeralToDigit(CString& text);
