/*
 * Pads short texts on the left: "42" under "6;0" becomes "000042", while a text already as wide as
 * asked is refused with FALSE.
 */
#include "calc/TextPadding.h"

#include "platform/core/NumberParse.h"

#include <algorithm>

BOOL PadTextByFormat(CString& text, const CString& format)
{
    const int semi = format.Find(';');
    if (semi <= 0)
        return FALSE;
    // A damaged format must not ask for gigabytes; field texts are far shorter.
    constexpr int kWidthLimit = 65535;
    const int width = std::min(TextToInt(format.Left(semi)), kWidthLimit);
    CString pad = format.Mid(semi + 1);
    pad.Trim();
    // A pad of two bytes passes when GBK reads them as one character.
    if (pad.IsEmpty() || GbkCharLength(pad.GetString(), pad.GetString() + pad.GetLength()) != pad.GetLength())
        return FALSE;
    if (text.GetLength() >= width)
        return FALSE;
    CString padding;
    while (padding.GetLength() + text.GetLength() < width)
        padding += pad;
    text = padding + text;
    return TRUE;
}
