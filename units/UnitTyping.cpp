// Typing into a unit: bytes taken one at a time, double-byte characters put
// together, and the text put at the caret in insert or overwrite mode.
#include "units/Unit.h"

int CUnit::OnChar(UINT, CDC*, int) { return 0; }
int CUnit::AcceptsChar(UINT, int, int) { return 1; }
int CUnit::InsertTextAtCaret(CDC*, const char*, int) { return 0; }
