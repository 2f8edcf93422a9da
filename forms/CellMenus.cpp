/*
 * Tests the unit's kinds in a fixed order and returns the first match's menu, so a bound picture
 * wins.
 */
#include "forms/CellMenus.h"

#include "units/Unit.h"

UINT CellMenus::Of(CUnit& unit) const
{
    if (unit.IsPictureBound())
        return picture;
    if (unit.IsMetafileUnit())
        return metafile;
    if (unit.IsOleUnit())
        return ole;
    if (unit.IsFileUnit())
        return file;
    if (unit.IsFormattedText())
        return unit.GetInlineObjectAtCaret() ? textWithObject : text;
    return 0;
}
