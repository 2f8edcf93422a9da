// A map from 16-bit keys to untyped pointers; it never owns them.
#pragma once

#include "platform/core/MapBase.h"

class CMapWordToPtr : public CMapBase<WORD, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
};
