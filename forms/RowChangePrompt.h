// The question after a failed write of a row: drop the row's changes?
#pragma once

#include "platform/core/String.h"

#include <functional>

// TRUE when the person chose to drop the changes. table: the form's table;
// text: why the write failed; details: shown on request.
int AskCancelRowChanges(const CString& table, const CString& text, const CString& details);

// The program's row-change dialog; without one the question is a yes/no box.
using RowChangeDialog = std::function<int(const CString& table, const CString& text, const CString& details)>;
// Returns the dialog installed before.
RowChangeDialog SetRowChangeDialog(RowChangeDialog dialog);
