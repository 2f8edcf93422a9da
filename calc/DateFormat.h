// Date formats such as "yyyy-MM-dd" or "yyyy年MM月dd日 hh:mm" (MM month, mm
// minute), optionally ending in ",中文大写" for dates in Chinese capitals with
// every two-digit field three characters wide (　零伍, 壹拾贰, 　贰拾).
// Dates travel as standard text "MM/dd/yyyy hh:mm:ss".
#pragma once

#include "platform/core/String.h"
#include "platform/core/UIntArray.h"

// Standard text into the text of the format (capitals included); the time
// may be left out or end at the minutes, and the date may come year first
// ("yyyy-MM-dd"). Parts a text of another length lacks become 00. An empty
// format leaves the text alone. Always 1.
int FormatDateText(CString& text, const CString& format);
// The text of the format back into standard text; parts the format lacks
// become 2000, 01 or 00. A text whose length does not match the format is left
// as it is, its capitals turned into digits. Always 1.
int NormalizeDateText(CString& text, const CString& format);
// Whether NormalizeDateText may read the text by the format's places: false
// for a text of the format's length (capitals turned into digits) that does
// not hold a digit (or the mask's '_') at each place of a field and the
// format's own characters elsewhere, or when the format has no field. Read
// by place anyway, such a text would become a made-up date (01/01/2000); it
// is left to the date parser as it is.
bool DateTextFitsFormat(const CString& text, const CString& format);
// Capitals back into digits. Without the capitals suffix in the format: 1 and
// nothing changes. With it: the format loses the suffix, and 0 when the text
// held no capital digit at all.
int ParseChineseDateText(CString& text, CString& format);
// Digits into capitals, two-digit fields padded to three characters, when the
// format has the capitals suffix; the suffix is removed from the text. Always 1.
int FormatChineseDateText(CString& text, const CString& format);
// True when the format ends in (contains) the capitals suffix.
bool HasChineseDateSuffix(const CString& format);

// The input mask of a date unit for its format (the date unit's SetFormatText
// calls it): per byte of the format without its suffix, whether it is a fixed
// separator and the highest digit it takes ('1' for a month's tens, '3' a
// day's, '2' an hour's, '5' a minute's or second's, '9' otherwise, '0' for
// separators); the empty mask is that format with its field letters as '_'.
// Answers 1 when the format asks for capitals.
int BuildDateMask(const CString& format, CString& emptyMask, CUIntArray& fixed, CUIntArray& highest);
