// An array of GBK strings.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/String.h"

class CArchive;

class CStringArray : public CArrayBase<CString> {
    DECLARE_DYNAMIC(CStringArray)

public:
    void Serialize(CArchive& ar) override;
};
