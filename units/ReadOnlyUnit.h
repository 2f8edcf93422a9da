// CReadOnlyUnit: a field whose value the system supplies. It can be looked
// at, selected and copied; typing, deleting, pasting and cutting are refused
// without a sound.
#pragma once

#include "units/FixedTextUnit.h"

class CReadOnlyUnit : public CFixedTextUnit<CUnit> {
public:
    using CFixedTextUnit<CUnit>::CFixedTextUnit;

    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
};
