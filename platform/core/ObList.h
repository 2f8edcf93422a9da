// A list of objects; it never deletes them (their owner does).
#pragma once

#include "platform/core/ListBase.h"

class CArchive;

class CObList : public CListBase<CObject*> {
    DECLARE_DYNAMIC(CObList)

public:
    explicit CObList(int blockSize = 10) : CListBase(blockSize) {}
    void Serialize(CArchive& ar) override;
};
