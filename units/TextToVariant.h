// Texts of units into the values written to database fields, by the field's
// DAO type and the unit's display format.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"

// Writes into `value` the value of `text` for a field of `daoType`. An empty
// text takes `defaultText` (strict: refused); with neither the value is
// VT_NULL. With `strict` and `takeNow` an empty date with an empty default is
// the current time as the format shows it. Text and memo values are kept as
// they are, an empty text too. A text that is no value of the type, or whose
// value does not fit the field, is refused: the variant left empty and a
// message naming the text in the message batch; FALSE with `strict`, else
// TRUE. Types without a conversion leave the variant empty; TRUE. An empty
// variant stores nothing; VT_NULL sets the field to null. `fieldScale`, the
// places a source's decimal field keeps (-1: not known), is a decimal's scale
// in place of the format's: the field decides what is stored, the format how
// it shows.
BOOL TextToVariant(const CString& text, COleVariant& value, short daoType, const CString& defaultText,
                   const CString& format, BOOL strict, BOOL takeNow, int fieldScale = -1);

// Why `text` is refused as a value of a field of `daoType` ("“2026-02-30”不是
// 有效的日期。"); empty when it is taken (an empty text is). With `fieldScale`
// a number with more places than the decimal field it goes to keeps is refused
// as out of range too. Adds nothing to the batch.
CString RefusalOfText(const CString& text, short daoType, const CString& format, int fieldScale = -1);

// The refusal of a number that does not fit its field ("“7.12345”超出字段的取值
// 范围。").
CString OutOfRangeRefusal(const CString& text);

// A refusal as the person sees it: the field named first ("字段“单价”：…");
// without a name the refusal alone.
CString NameFieldInRefusal(const CString& fieldName, const CString& why);

// A decimal field's value: the scale is the field's when known (`fieldScale`
// from 0), else the format's first run of digits, and the decimals are padded
// to it; zeros past it are dropped. An empty text gives VT_NULL. A text that
// is no number, has a digit other than zero past the scale, or does not fit 64
// bits at that scale, is refused as above.
BOOL TextToDecimalVariant(const CString& text, COleVariant& value, const CString& format, int fieldScale = -1);

// The integer text of the amount times 10000: a leading sign and every digit,
// decimals past the fourth dropped, missing ones filled with '0'
// ("12.5" → "125000", "1,234.56789" → "12345678").
CString NormalizeCurrencyText(const CString& text);
