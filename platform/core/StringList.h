// A list of GBK strings.
#pragma once

#include "platform/core/ListBase.h"
#include "platform/core/String.h"

class CArchive;

class CStringList : public CListBase<CString> {
    DECLARE_DYNAMIC(CStringList)

public:
    // Explicit, so a plain int is not silently turned into an empty list.
    explicit CStringList(int blockSize = 10) : CListBase(blockSize) {}
    void Serialize(CArchive& ar) override;
};
