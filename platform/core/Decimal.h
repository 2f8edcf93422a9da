// DECIMAL: a 96-bit unsigned magnitude with a power-of-ten scale and a sign
// byte, as the database hands decimal fields over.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

constexpr BYTE DECIMAL_NEG = 0x80;
constexpr BYTE DECIMAL_MAX_SCALE = 28;

struct DECIMAL {
    WORD wReserved = 0;
    BYTE scale = 0;   // digits after the point, 0..28
    BYTE sign = 0;    // 0 or DECIMAL_NEG
    ULONG Hi32 = 0;   // high 32 bits of the magnitude
    ULONGLONG Lo64 = 0; // low 64 bits of the magnitude
};

// The value as a double (nearest, through the exact decimal text).
double DecimalToDouble(const DECIMAL& d);
// The nearest decimal with at most 15 significant digits (what a double
// reliably holds), trailing zeros of the fraction dropped. False for NaN,
// infinities and values beyond 96 bits.
bool DecimalFromDouble(double v, DECIMAL& out);
// Plain text: "-" when negative, digits, "." before the last `scale` digits
// with a leading "0" ("-0.5", "123.45", "0"). A scale above 28 gives "".
CString FormatDecimal(const DECIMAL& d);
// Accepts optional blanks, an optional sign, digits with an optional "." and
// more digits (at least one digit in all). At most 28 fraction digits and a
// magnitude below 2^96; anything else is rejected and `out` is left alone.
bool ParseDecimal(const char* text, DECIMAL& out);
// Order by value: -1, 0 or 1 (scales and signs may differ; -0 equals 0).
int CompareDecimals(const DECIMAL& a, const DECIMAL& b);
