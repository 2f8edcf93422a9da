// A table item's fields as the project's design defines them.
#pragma once

#include "grid/TableFieldDefs.h"

#include <vector>

class CZarnDoc;

// The fields of the table item at `index`; empty when it defines none.
std::vector<TableFieldRecord> ProjectFieldsOf(const CZarnDoc& doc, int index);
