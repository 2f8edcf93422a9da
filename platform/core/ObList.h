// A list of objects; it never deletes them (their owner does).
#pragma once

#include "platform/core/ListBase.h"

class CArchive;
class CObject;

class CObList : public CListBase<CObject*> {
public:
    explicit CObList(int blockSize = 10) : CListBase(blockSize) {}
    void Serialize(CArchive& ar);
};
