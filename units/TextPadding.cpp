/*
 * Left-pads a text to the width named in a "width;pad" format, returning FALSE with the text
 * untouched when no padding applies.
 */
#include "units/TextPadding.h"

#include "platform/core/NumberParse.h"

BOOL PadTextByFormat(CString& text, const CString& format)
{
    const int semi = format.Find(';');
    if (semi <= 0)
        return FALSE;
    const int width = TextToInt(format.Left(semi));
    CString pad = format.Mid(semi + 1);
    pad.Trim();
    if (pad.IsEmpty() || GbkCharLength(pad.GetString(), pad.GetString() + pad.GetLength()) != pad.GetLength())
        return FALSE;
    if (text.GetLength() >= width)
        return FALSE;
    CString padding;
    // The pad goes in whole: "xyz" with "8;ab" becomes "abababxyz", nine characters.
    while (padding.GetLength() + text.GetLength() < width)
        padding += pad;
    text = padding + text;
    return TRUE;
}
