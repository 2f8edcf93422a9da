#include "forms/SheetorBridge.h"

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
    if (bringTop && sheetor)
        return true;
    library.Free();
    bringTop = nullptr;
    sheetor = nullptr;
    finish = nullptr;
    return false;
}
