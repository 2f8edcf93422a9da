// A cell's text as a formula reads it when the cell holds no field value.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"

// A number: thousands separators left out, whole unless it has a decimal point.
COleVariant CellTextAsNumber(CString text);
