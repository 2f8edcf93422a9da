// The unit a form's grid node holds.
#pragma once

#include "grid/TableForm.h"

inline CUnit* NodeUnit(CTableForm* form, int node) { return form->GetGridNodes()[node].unit; }
