// A designed regular form bound to records: each column whose design names
// a field of the table shows that field, with the kind, size and format the
// project defines for it; the other columns show none.
#pragma once

#include "grid/TableFieldDefs.h"
#include "platform/core/String.h"

#include <vector>

class CRegularForm;

// The number of fields bound.
int BindColumnsToFields(CRegularForm& form, const CString& table, const std::vector<TableFieldRecord>& fields);
