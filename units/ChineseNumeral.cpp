/*
 * Turns digits into Chinese numerals and back through one pair of tables, converted from UTF-8 on
 * the first call to Numeral.
 */
#include "units/ChineseNumeral.h"

namespace {

const char* const kOrdinary[10] = {"０", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const char* const kCapital[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};

// The GBK text of a numeral, converted once.
const CString& Numeral(int style, int digit)
{
    static const struct Tables {
        CString ordinary[10];
        CString capital[10];
        Tables()
        {
            for (int i = 0; i < 10; ++i) {
                ordinary[i] = CString::FromUtf8(kOrdinary[i]);
                capital[i] = CString::FromUtf8(kCapital[i]);
            }
        }
    } tables;
    return style == 1 ? tables.ordinary[digit] : tables.capital[digit];
}

} // namespace

CString DigitToChineseNumeral(char digit, int style)
{
    // Keeps the table index within 0 to 9: '7' in style 1 gives index 7, 七.
    if (digit < '0' || digit > '9')
        return CString();
    return Numeral(style, digit - '0');
}

BOOL ChineseNumeralToDigit(CString& text)
{
    // Both styles are tried, so 二 and 贰 each become "2"; text is overwritten only on a match, just
    // before returning.
    for (int style : {1, 2})
        for (int d = 0; d < 10; ++d)
            if (text == Numeral(style, d)) {
                text = CString(char('0' + d));
                return TRUE;
            }
    return FALSE;
}
