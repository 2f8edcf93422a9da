// A map from 16-bit keys to objects; it never deletes them.
#pragma once

#include "platform/core/MapBase.h"

class CMapWordToOb : public CMapBase<WORD, CObject*> {
    DECLARE_DYNAMIC(CMapWordToOb)
};
