// CFormattedTextUnit: a plain unit editing the formatted text kept in a
// long-binary field. Tab is taken by the unit and changes nothing, so it
// does not leave the unit.
#pragma once

#include "units/Unit.h"

class CFormattedTextUnit : public CUnit {
public:
    using CUnit::CUnit;

    int IsFormattedText() override { return 1; }
    int OnKeyDown(UINT key, CDC* dc, int updateCaret = 1, const int* newLineFormat = nullptr,
                  int force = 0) override;
};
