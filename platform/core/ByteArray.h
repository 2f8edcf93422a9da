// An array of bytes.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/Types.h"

class CArchive;

class CByteArray : public CArrayBase<BYTE> {
public:
    void Serialize(CArchive& ar);
};
