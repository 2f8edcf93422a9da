// The editing and caret keys of a unit.
#include "units/Unit.h"

int CUnit::OnKeyDown(UINT, CDC*, int, const int*, int) { return 0; }
void CUnit::JoinWithPreviousLine(POSITION, POSITION) {}
