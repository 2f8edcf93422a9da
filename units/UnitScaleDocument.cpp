/*
 * Prefers the unit's own document and falls back on the DC's print document.
 */
#include "units/UnitScaleDocument.h"

#include "platform/gdi/DC.h"
#include "units/Unit.h"

IUnitHostDocument* UnitScaleDocument(const CUnit& unit, const CDC* dc)
{
    IUnitHostDocument* doc = unit.GetDocument();
    return doc || !dc ? doc : dc->GetPrintDocument<IUnitHostDocument>();
}
