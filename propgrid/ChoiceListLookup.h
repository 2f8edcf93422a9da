// Position and entry lookups in a row's choice list, shared by the row sets
// that store a pick as its index.
#pragma once

#include "platform/core/StringList.h"

// The position of `text` in `list`; -1 when absent or no list.
inline int ChoicePosition(const CStringList* list, const CString& text)
{
    if (!list)
        return -1;
    int i = 0;
    for (POSITION p = list->GetHeadPosition(); p; ++i)
        if (list->GetNext(p) == text)
            return i;
    return -1;
}

// The entry at `index`; empty outside the list, so a stored index the list
// does not hold shows an empty row.
inline CString ChoiceAt(const CStringList* list, int index)
{
    POSITION p = list && index >= 0 ? list->FindIndex(index) : nullptr;
    return p ? list->GetAt(p) : CString();
}

// What a row of list positions stores: the position of `text`; for an empty
// row the stored index when it names no entry (the row showed it empty and
// keeps it), else -1 (none).
inline int StoredChoicePosition(const CStringList* list, const CString& text, int stored)
{
    if (!text.IsEmpty())
        return ChoicePosition(list, text);
    const BOOL outside = list && (stored < -1 || stored >= int(list->GetCount()));
    return outside ? stored : -1;
}
