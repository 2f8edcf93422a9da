// A column of a regular form that shows a field of a related main table, and
// the conditions that find that table's record from cells of the same row.
#pragma once

#include "platform/core/String.h"

#include <vector>

struct AutoFillCondition {
    int column = -1;   // the cell holding the value; -1 when the form has none
    CString field;     // the main table's key field it is compared with
    int daoType = 0;
};

struct AutoFillRule {
    CString source;    // "table.field"
    int column = 0;    // the column that receives the value
    std::vector<AutoFillCondition> conditions;
    int field = -1;    // the bound field whose link made it; -1 when the builder gave it
    // The other database the table is read in (the text after " IN "); empty
    // for the project's own tables.
    CString inPath;
};

// What the form's builder knows of a column bound to a value looked up in a
// related table: the table and field shown, and the table (the partner) whose
// foreign keys find it.
struct AutoFillBinding {
    int column = 0;
    CString table;
    CString field;
    CString partner;
};
