// The spreadsheet bridge library and its entry points while an export uses it.
#pragma once

#include "platform/core/ProgramLibrary.h"
#include "platform/shell/SpreadsheetBridge.h"

struct SheetorBridge {
    CProgramLibrary library;
    BringExcelTopEntry bringTop = nullptr;
    SheetorEntry sheetor = nullptr;
    FinishSheetorEntry finish = nullptr;

    // A library without BringExcelTop or Sheetor counts as one that does not load.
    bool Load();
};
