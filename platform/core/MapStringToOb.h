// A map from GBK strings to objects; it never deletes them.
#pragma once

#include "platform/core/MapBase.h"
#include "platform/core/String.h"

class CMapStringToOb : public CMapBase<CString, CObject*> {
    DECLARE_DYNAMIC(CMapStringToOb)
};
