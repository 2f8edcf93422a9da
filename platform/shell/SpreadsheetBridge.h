// The entry points of the spreadsheet bridge library ("Sheetor.dll"), as the
// programs find them by name. A row is element 0, the 1-based sheet row as decimal text, then
// the cells from the first column on (0 is column A).
#pragma once

#include "platform/core/StringArray.h"

extern "C" {
using BringExcelTopEntry = int (*)();
using SheetorEntry = int (*)(CStringArray* row, int firstColumn);
using FinishSheetorEntry = void (*)();
using LoadExcelEntry = void* (*)();
}

// The columns a row may start at: A to AZ.
constexpr int kSheetorLastFirstColumn = 51;

// The media type the bridge's workbooks are opened as.
constexpr const char* kXlsxMediaType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
