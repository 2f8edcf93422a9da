// Display formats of number, money and currency fields: the short format
// texts the designer writes ("2千位分隔符", "$2", "2,科学记法", "中文大写元整",
// "2%") and the conversions between values and display text they govern.
// The parts of a format are found by what the format contains, not by place.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

#include <string>

// The double with n decimals, rounded half away from zero as the shortest
// text that reads back as it (2.675 → "2.68", 0.125 → "0.13"); infinities and
// NaN as printf's "%.nf" prints them. More decimals than
// CString::kFormatWidthLimit are not printed.
CString FormatFixed(double value, int decimals);
// A decimal text with exactly n decimals: cut (never rounded) when it has more,
// a point left last dropped; padded with '0's (after a new point) when it has
// fewer. A negative n leaves the text as it is. For texts that are read, not
// shown: a shown number rounds (RoundNumberDecimals).
CString FormatNumberDecimals(const CString& text, int decimals);
// A number text as it is shown with n decimals: rounded half away from zero
// ("88.125" → "88.13", "-88.125" → "-88.13"), or padded. A text that is no
// number, or a negative n, goes as FormatNumberDecimals takes it.
CString RoundNumberDecimals(const CString& text, int decimals);
// The number text with the decimals past the n-th rounded away; a text with
// n or fewer decimals, or that is no number, as it is.
CString RoundExtraDecimals(const CString& text, int decimals);

// The first run of ASCII digits of the format goes to `run`; its value is the
// number of decimals (0 and an empty run when there is none).
int GetFormatDecimals(const CString& format, CString& run);
int IsScientificFormat(const CString& format);     // contains ",科学记法"
int IsChineseCapitalFormat(const CString& format); // contains "中文大写"
int HasThousandsSeparator(const CString& format);  // contains "千位分隔符"
// The format, without its currency symbols, is not empty and begins with a digit.
int FormatStartsWithDecimals(const CString& format);

// The currency symbols ("￥" and "$"), appended to the array.
void LoadCurrencySymbols(CStringArray& symbols);
// The first symbol the format begins with; empty when none.
CString FindCurrencySymbol(const CString& format);
// "%" when the format contains '%', else empty. The value is never scaled.
CString GetPercentSuffix(const CString& format);
int StartsWithCurrencySymbol(const CString& text);
int IsCurrencySymbol(const CString& text);
// Removes every occurrence of every symbol; 1 when anything was removed.
int RemoveCurrencySymbols(CString& text);
// Every byte an ASCII digit (true for an empty text too).
int IsDigitString(const CString& text);

// A floating-point value as display text. Scientific formats give
// "+1.23X10+04"; others the fixed text with separators or Chinese capitals,
// then the currency symbol in front and the percent sign behind. Decimals
// the format does not show round half away from zero.
CString FormatNumberText(double value, const CString& format);
// The same for a single-precision value, rounded as the float reads back:
// 1.005 typed into a single field shows 1.01 with two decimals.
CString FormatSingleText(float value, const CString& format);
// FormatNumberText's and FormatSingleText's text after `out`, with no string
// made for it, for what the number columns of a list mostly show: a finite
// value under fixed decimals, with separators, symbol or percent. False, `out`
// untouched, for any other value or format.
bool AppendNumberText(double value, const CString& format, std::string& out);
bool AppendNumberText(float value, const CString& format, std::string& out);
// The same for a value that is already decimal text (currency, decimal
// fields, "1.23e+004"): rounded exactly on its digits.
CString FormatDecimalText(const CString& text, const CString& format);
// Separators, Chinese capitals (with a closing 整), or symbol and percent, on a
// digit text as it stands: no decimals are added or removed. Always 1.
int ApplyNumberFormat(CString& text, const char* format, int money);
// Display text back toward parsable text: Chinese capitals to digits, "X10"
// to "e". Symbols and separators are left for the caller. 0 when a text
// under a capitals format holds characters capitals are not written with
// (it is no amount; the digits read are still given), otherwise 1.
int UnformatNumberText(CString& text, const CString& format);

// The input mask of a number unit with a scientific format (the number unit's
// SetFormatText calls it): "+0." and n zeros, then "X10+00" ("X10+000" for 10
// or more decimals), with per position whether it is fixed and the highest
// character it takes ('+' a sign, '9' or '3' a digit, '0' fixed). 0, with
// everything emptied, for a format that is not scientific.
int BuildScientificMask(const CString& format, CString& mask, CUIntArray& fixed, CUIntArray& highest);
