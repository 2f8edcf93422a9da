// An array of untyped pointers; it never owns what they point to.
#pragma once

#include "platform/core/ArrayBase.h"

class CPtrArray : public CArrayBase<void*> {
    DECLARE_DYNAMIC(CPtrArray)
};
