// A map from GBK strings to untyped pointers; it never owns them.
#pragma once

#include "platform/core/MapBase.h"
#include "platform/core/String.h"

class CMapStringToPtr : public CMapBase<CString, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
};
