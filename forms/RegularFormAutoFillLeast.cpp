// Until the auto-fill rules exist, a row is filled before its write by the
// lookup rules alone.
#include "forms/RegularForm.h"

int CRegularForm::AutoFill(int redraw)
{
    FillFromLookupTables(redraw);
    return 0;
}
