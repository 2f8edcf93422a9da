// A map from GBK strings to GBK strings.
#pragma once

#include "platform/core/MapBase.h"
#include "platform/core/String.h"

class CMapStringToString : public CMapBase<CString, CString> {
    DECLARE_DYNAMIC(CMapStringToString)
};
