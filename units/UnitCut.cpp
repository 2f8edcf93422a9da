// Deleting the selected text of a unit.
#include "units/Unit.h"

int CUnit::Cut(CDC*, BOOL) { return 0; }
