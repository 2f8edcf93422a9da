// An array of 32-bit unsigned values.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/Types.h"

class CArchive;

class CDWordArray : public CArrayBase<DWORD> {
    DECLARE_DYNAMIC(CDWordArray)

public:
    void Serialize(CArchive& ar) override;
};
