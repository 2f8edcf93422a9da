// Amounts in Chinese capitals: money style (壹佰贰拾叁元肆角伍分) and number
// style (壹佰贰拾叁点肆伍), and the way back to digit text.
#pragma once

#include "platform/core/String.h"

// The capital of digit 0..9 ("零" .. "玖"); empty for any other value.
const CString& ChineseCapitalDigit(int digit);
// The value of the capital digit that starts at `p` (two bytes), or -1.
int ChineseCapitalDigitValue(const char* p);

// A digit text (optional sign, at most one point) in capitals, money style
// when `moneyStyle` is non-zero (decimals past 分 round half away from zero
// into it). 0, with `out` empty, for an invalid text; 0
// with `out` untouched for an empty one.
int FormatChineseMoney(const CString& digits, CString& out, int moneyStyle);
// Capitals (either style, with or without 整 or 负) back to a digit text such
// as "-0.5"; characters that are no capital, unit or money word are skipped.
// 0 for an empty text, `out` untouched, and for a text holding such other
// characters (no amount in capitals), `out` as read without them.
int ParseChineseMoney(const CString& capitals, CString& out);

// How many decimals a money unit accepts for its format: the text before the
// first comma names the money unit (元 4, 十元 5 … 亿元 12); anything else 4.
// The money unit's SetMoneyFormat takes its decimals from here.
int GetMoneyFormatDecimals(const CString& moneyFormat);
