/*
 * Makes the same plain unit for every field kind.
 */
#include "forms/LongBinaryColumnUnit.h"

#include "platform/core/Rect.h"
#include "units/Unit.h"

CUnit* MakeLongBinaryColumnUnit(CWnd* owner, int fieldKind)
{
    (void)fieldKind;
    return new CUnit(CRect(), owner, nullptr, 1);
}
