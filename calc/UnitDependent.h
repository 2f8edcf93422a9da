// What a unit knows of the calculations that read it: something to start
// again when its value changes. The units see them only through this base,
// so they need nothing of the calculations themselves.
#pragma once

#include "platform/core/Object.h"

class CDC;
class CContentBlock;

class CUnitDependent : public CObject {
public:
    // Computes again (row -1 and no block: the plain cells) and writes the
    // target; whether the target changed.
    virtual int Recalc(CDC* dc, int row, CContentBlock* block) = 0;
};
