/*
 * Drops the first equal entry, puts the text at index 0 and trims one entry past the limit.
 */
#include "calc/RecentTexts.h"

void AddRecentText(CStringArray& list, const CString& text, int limit)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == text) {
            list.RemoveAt(i);
            break;
        }
    list.InsertAt(0, text);
    if (list.GetSize() > limit)
        list.RemoveAt(list.GetSize() - 1);
}
