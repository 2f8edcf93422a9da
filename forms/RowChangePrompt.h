// The question after a failed write of a row: drop the row's changes?
#pragma once

#include "platform/core/String.h"

// TRUE when the person chose to drop the changes. table: the form's table;
// text: why the write failed; details: shown on request.
int AskCancelRowChanges(const CString& table, const CString& text, const CString& details);
