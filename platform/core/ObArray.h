// An array of objects; it never deletes them (their owner does).
#pragma once

#include "platform/core/ArrayBase.h"

class CArchive;
class CObject;

class CObArray : public CArrayBase<CObject*> {
public:
    void Serialize(CArchive& ar);
};
