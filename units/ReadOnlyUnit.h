// CReadOnlyUnit: a field whose value the system supplies. It can be looked
// at, selected and copied; typing, deleting, pasting and cutting are refused
// without a sound.
#pragma once

#include "units/Unit.h"

class CReadOnlyUnit : public CUnit {
public:
    using CUnit::CUnit;

    int OnChar(UINT, CDC*, int = 0) override { return 0; }
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
    int CanPaste() override { return 0; }
    int CanCut() override { return 0; }
    int Paste(CDC*, COleDataObject*, int, const char*) override { return 0; }
    int Cut(CDC*, BOOL) override { return 0; }
    int OnPageUp(CDC*) override { return 0; }
    int OnPageDown(CDC*) override { return 0; }
};
