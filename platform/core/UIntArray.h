// An array of 32-bit unsigned ints.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/Types.h"

class CArchive;

class CUIntArray : public CArrayBase<UINT> {
    DECLARE_DYNAMIC(CUIntArray)

public:
    void Serialize(CArchive& ar) override;
};
