// A map between untyped pointers; it never owns them.
#pragma once

#include "platform/core/MapBase.h"

class CMapPtrToPtr : public CMapBase<void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
};
