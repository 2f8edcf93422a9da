// What a unit lets the user change: the tests editing asks before it acts.
#include "units/Unit.h"

int CUnit::IsReadOnlyByBinding() { return 0; }
int CUnit::CanCut() { return 0; }
int CUnit::CanDeleteText() { return 1; }
int CUnit::IsFreeText() { return 1; }
