// A pointer list that owns its elements: plain blocks made with NewBlock (or
// ::operator new), freed with ::operator delete when they leave the list.
// Only records without destructors (lines, runs) live in it.
#pragma once

#include "platform/core/PtrList.h"

#include <cstring>
#include <new>
#include <type_traits>

// A zero-filled record of type T for a myCPtrList.
template <class T>
T* NewBlock()
{
    static_assert(std::is_trivially_destructible_v<T>);
    void* p = ::operator new(sizeof(T));
    std::memset(p, 0, sizeof(T));
    return static_cast<T*>(p);
}

// A copy of a record for a myCPtrList.
template <class T>
T* CopyBlock(const T& from)
{
    static_assert(std::is_trivially_copyable_v<T>);
    void* p = ::operator new(sizeof(T));
    std::memcpy(p, &from, sizeof(T));
    return static_cast<T*>(p);
}

class myCPtrList : public CPtrList {
    DECLARE_DYNCREATE(myCPtrList)

public:
    explicit myCPtrList(int blockSize = 10) : CPtrList(blockSize) {}

    void DeleteAt(POSITION pos);
    void DeleteHead();
    // The count before removal; 0 on an empty list.
    int DeleteTail();
    void DeleteAll();
    void DeleteAllButHead();
    // Removes and frees (last - first) elements from index first on; returns
    // the position after them.
    POSITION DeleteRange(int first, int last);
    // n > 0 frees n elements at that end; n < 0 appends -n new blocks of
    // blockBytes (uninitialised).
    void ResizeTail(int n, int blockBytes);
    void ResizeHead(int n, int blockBytes);
    // Index from the head; the count when pos is not in the list.
    int IndexOf(POSITION pos) const;
};
