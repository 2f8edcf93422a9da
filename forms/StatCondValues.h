// The condition values typed into a multi-query statistics, kept per
// statistics in the environment file: for each condition variable its
// column, token, type and format, and the text typed. A stored value comes
// back only into the variable it was typed for.
#pragma once

#include "forms/StatFormSql.h"
#include "platform/core/Types.h"

#include <vector>

// The blob: int n, then per variable int column, CString token, int type,
// CString format, CString text.
std::vector<BYTE> WriteStatCondValues(const std::vector<StatConditionVariable>& variables);
// FALSE for a blob whose counts or lengths do not fit in its bytes, or that
// ends early; `out` is then empty.
BOOL ReadStatCondValues(const BYTE* data, size_t size, std::vector<StatConditionVariable>& out);
// The stored texts put into `current` where the count is unchanged and each
// stored column, token, type and format equal the current ones; the number
// of values put back.
int RestoreStatCondValues(const std::vector<StatConditionVariable>& stored,
                          std::vector<StatConditionVariable>& current);
