// An array of 16-bit unsigned values.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/Types.h"

class CArchive;

class CWordArray : public CArrayBase<WORD> {
    DECLARE_DYNAMIC(CWordArray)

public:
    void Serialize(CArchive& ar) override;
};
