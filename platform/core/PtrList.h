// A list of untyped pointers; it never owns what they point to.
#pragma once

#include "platform/core/ListBase.h"

class CPtrList : public CListBase<void*> {
    DECLARE_DYNAMIC(CPtrList)

public:
    explicit CPtrList(int blockSize = 10) : CListBase(blockSize) {}
};
