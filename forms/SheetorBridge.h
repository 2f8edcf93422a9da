// The spreadsheet bridge library and its entry points while an export uses it.
#pragma once

#include "platform/core/ProgramLibrary.h"
#include "platform/shell/SpreadsheetBridge.h"

struct SheetRow;

struct SheetorBridge {
    CProgramLibrary library;
    BringExcelTopEntry bringTop = nullptr;
    SheetorEntry sheetor = nullptr;
    FinishSheetorEntry finish = nullptr;
    SheetorCellsEntry cells = nullptr; // a library without it takes texts alone

    // A library without BringExcelTop or Sheetor counts as one that does not load.
    bool Load();
    // The row at its sheet row from the first column on, numbers and dates
    // as values when the library takes them; Sheetor's result.
    int Send(const SheetRow& row, int firstColumn) const;
};
