// Whether a list of texts holds a text, compared exactly.
#pragma once

#include "platform/core/StringArray.h"

inline bool Contains(const CStringArray& list, const CString& text)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text)
            return true;
    return false;
}
