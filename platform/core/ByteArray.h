// An array of bytes.
#pragma once

#include "platform/core/ArrayBase.h"
#include "platform/core/Types.h"

// Keeps bytes in the shared growable array and archives them as a count and raw bytes.
class CArchive;

class CByteArray : public CArrayBase<BYTE> {
    DECLARE_DYNAMIC(CByteArray)

public:
    void Serialize(CArchive& ar) override;
};
