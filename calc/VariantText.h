// Field values (variants) as text, for display through a field's display
// format or for SQL, and the numeric helpers around variants and currency.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"

#include <string>
#include <string_view>

// The value as text. `arrayOut`, when given, receives the array of a
// VT_ARRAY value (and of VT_SAFEARRAY). The format applies when
// `applyFormat` is non-zero and the format is not empty (strings are padded
// by a non-empty format always; booleans always use it). For SQL, dates are
// put between '#' and strings between '"' with inner quotes doubled.
CString VariantToText(const COleVariant& value, SAFEARRAY** arrayOut = nullptr, const char* format = nullptr,
                      int forSql = 0, int unused = 0, int applyFormat = 0);
// The text a record's value shows in a cell through the cell's format: a
// date without a format shows the standard text, or its date alone when it
// has no time of day (which reads back as the same value).
CString VariantToCellText(const COleVariant& value, const char* format, SAFEARRAY** arrayOut = nullptr);
// VariantToCellText's text for the values a page of records is mostly made of
// (none, whole numbers, floating numbers, text) when there is no format:
// written into `buffer`, or the value's own text, without a string made for
// it. False, `text` untouched, for any other value or with a format.
bool PlainCellText(const COleVariant& value, const char* format, char (&buffer)[kScientificChars],
                   std::string_view& text);
// VariantToCellText's text of a floating value through a format of fixed
// decimals (AppendNumberText), after `out`, without a string made for it.
// False, `out` untouched, for any other value or format.
bool AppendFormattedCellText(const COleVariant& value, const CString& format, std::string& out);
// printf's "%d" without its format parsing: cells and the caret's place are
// formatted every time records load.
CString IntegerText(long value);
// The decimal text of a VT_DECIMAL value (".5", "-123.45"); empty for other types.
CString DecimalToText(const COleVariant& value);

// Currency text ("1,234.5", "-0.25", "￥12") as an amount in 1/10000: digits
// are kept, anything else skipped, decimals past the fourth cut.
LONGLONG ParseCurrencyText(const CString& text);
// The amount as a double (amount / 10000).
double CurrencyToDouble(LONGLONG amount);
LONGLONG IntToCurrency(LONG value);
// Integers as they are, floating values and currency truncated toward zero;
// other types 0.
LONGLONG VariantToInt64(const COleVariant& value);
// Numbers, currency and decimals as a double; other types 0.
double VariantToDouble(const COleVariant& value);
// 1 when a > b, 0 when equal, -1 when a < b, 2 when they cannot be compared.
int CompareVariants(const COleVariant& a, const COleVariant& b);
// The text a new field of the DAO type starts with ("False", "0", "0.0", the
// current time for dates); empty for other types.
CString DefaultValueText(short daoType);
