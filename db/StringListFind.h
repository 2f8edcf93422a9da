// Finding a text in a list of texts.
#pragma once

#include "platform/core/StringArray.h"

// The index of the first entry equal to `text` (byte for byte), -1 for none.
inline int IndexOfText(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text)
            return i;
    return -1;
}
