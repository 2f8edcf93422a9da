/*
 * Binds the spreadsheet bridge's entry points and hands it rows; Send needs a successful Load
 * first and prefers the typed cell entry over plain texts.
 */
#include "forms/SheetorBridge.h"

#include "db/SheetRow.h"

namespace {

constexpr const char* kBridgeLibrary = "Sheetor.dll";

} // namespace

bool SheetorBridge::Load()
{
    if (!library.Load(kBridgeLibrary))
        return false;
    bringTop = reinterpret_cast<BringExcelTopEntry>(library.Resolve("BringExcelTop"));
    sheetor = reinterpret_cast<SheetorEntry>(library.Resolve("Sheetor"));
    finish = reinterpret_cast<FinishSheetorEntry>(library.Resolve("FinishSheetor"));
    cells = reinterpret_cast<SheetorCellsEntry>(library.Resolve("SheetorCells"));
    if (bringTop && sheetor)
        return true;
    // finish or cells may have resolved, so all four pointers are cleared; none may outlive the
    // freed library.
    library.Free();
    bringTop = nullptr;
    sheetor = nullptr;
    finish = nullptr;
    cells = nullptr;
    return false;
}

int SheetorBridge::Send(const SheetRow& row, int firstColumn) const
{
    // An empty row counts as sent: 1 without a call.
    if (cells)
        return row.cells.empty() ? 1 : cells(row.sheetRow, firstColumn, row.cells.data(), int(row.cells.size()));
    if (!sheetor)
        return 0;
    CStringArray texts = row.Texts();
    return sheetor(&texts, firstColumn);
}
