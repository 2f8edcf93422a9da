// An array of objects; it never deletes them (their owner does).
#pragma once

#include "platform/core/ArrayBase.h"

class CArchive;

class CObArray : public CArrayBase<CObject*> {
    DECLARE_DYNAMIC(CObArray)

public:
    void Serialize(CArchive& ar) override;
};
