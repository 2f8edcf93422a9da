/*
 * Takes blocks out of the list and frees them in the same step, because the base list frees only
 * its own nodes. A position passed to DeleteAt is invalid afterwards.
 */
#include "units/MyPtrList.h"

IMPLEMENT_DYNCREATE(myCPtrList, CPtrList)

void myCPtrList::DeleteAt(POSITION pos)
{
    // Read before RemoveAt, which ends the position.
    void* p = GetAt(pos);
    RemoveAt(pos);
    ::operator delete(p);
}

void myCPtrList::DeleteHead()
{
    if (!IsEmpty())
        ::operator delete(RemoveHead());
}

int myCPtrList::DeleteTail()
{
    const int n = GetCount();
    if (n)
        ::operator delete(RemoveTail());
    return n;
}

void myCPtrList::DeleteAll()
{
    while (!IsEmpty())
        ::operator delete(RemoveHead());
}

void myCPtrList::DeleteAllButHead()
{
    while (GetCount() > 1)
        ::operator delete(RemoveTail());
}

POSITION myCPtrList::DeleteRange(int first, int last)
{
    // The range is half-open: 2 and 5 free elements 2, 3 and 4. pos moves on before its element
    // goes, and the loop ends early where the list does.
    POSITION pos = FindIndex(first);
    for (int i = first; i < last && pos; ++i) {
        POSITION at = pos;
        GetNext(pos);
        DeleteAt(at);
    }
    return pos;
}

void myCPtrList::ResizeTail(int n, int blockBytes)
{
    for (; n > 0 && !IsEmpty(); --n)
        ::operator delete(RemoveTail());
    for (; n < 0; ++n)
        AddTail(::operator new(size_t(blockBytes)));
}

void myCPtrList::ResizeHead(int n, int blockBytes)
{
    for (; n > 0 && !IsEmpty(); --n)
        ::operator delete(RemoveHead());
    for (; n < 0; ++n)
        AddHead(::operator new(size_t(blockBytes)));
}

int myCPtrList::IndexOf(POSITION pos) const
{
    int i = 0;
    for (POSITION p = GetHeadPosition(); p; GetNext(p), ++i)
        if (p == pos)
            return i;
    return GetCount();
}
