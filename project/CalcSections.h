// "<Calc>" sections of trigger conditions and update expressions: each is
// replaced by the value its formula computes, as a literal the statement
// reads as one value. A value put in is never read for sections again.
#pragma once

#include "platform/core/String.h"

#include <functional>

// What a section's formula computed: its text and its kind.
struct CalcSectionValue {
    enum Kind { Text, Number, Date };
    CString text;
    Kind kind = Text;
};

// FALSE when the formula cannot be computed.
using CalcEvaluator = std::function<BOOL(const CString& formula, CalcSectionValue& value)>;

// Replaces every section between `open` and `close`, once, left to right.
// Inside a quoted literal or a bracketed name the value's own closing
// character is doubled (a name holding half a character is refused); inside
// a date a value holding '#' is refused; elsewhere only a number or a date
// stands, as its literal, apart from what is beside it. FALSE, with the text
// as it was, when a section cannot be put in.
BOOL ExpandCalcSections(CString& text, const CString& open, const CString& close, const CalcEvaluator& evaluate);

// What a position of SQL text lies inside, as the engine's lexer reads it:
// the quote of a literal, "#" in a date, "]" in a bracketed name, or 0.
char EnclosingCloserAt(const CString& text, int position);
