// Paging through a unit taller than its rectangle, and bringing the caret
// line into the rectangle.
#include "units/Unit.h"

int CUnit::OnPageUp(CDC*) { return 1; }
int CUnit::OnPageDown(CDC*) { return 1; }
BOOL CUnit::ScrollTextToCaretLine(CDC*) { return FALSE; }
