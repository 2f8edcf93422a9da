#include "units/UnitScaleDocument.h"

#include "platform/gdi/DC.h"
#include "units/Unit.h"

CFormDocument* UnitScaleDocument(const CUnit& unit, const CDC* dc)
{
    CFormDocument* doc = unit.GetDocument();
    return doc || !dc ? doc : dc->GetPrintDocument<CFormDocument>();
}
