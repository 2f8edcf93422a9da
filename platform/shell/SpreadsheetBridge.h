// The entry points of the spreadsheet bridge library ("Sheetor.dll"), as the
// programs find them by name. A row is element 0, the 1-based sheet row as decimal text, then
// the cells from the first column on (0 is column A).
#pragma once

#include "platform/core/StringArray.h"
#include "platform/shell/XlsxCell.h"

extern "C" {
using BringExcelTopEntry = int (*)();
using SheetorEntry = int (*)(CStringArray* row, int firstColumn);
using FinishSheetorEntry = void (*)();
using LoadExcelEntry = void* (*)();
// A row of typed cells, numbers and dates kept as values: the 1-based sheet
// row, the first column as for Sheetor and `count` cells. 1 when written.
using SheetorCellsEntry = int (*)(int sheetRow, int firstColumn, const XlsxCell* cells, int count);
}

// The columns a row may start at: A to AZ.
constexpr int kSheetorLastFirstColumn = 51;

// The media type the bridge's workbooks are opened as.
constexpr const char* kXlsxMediaType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
