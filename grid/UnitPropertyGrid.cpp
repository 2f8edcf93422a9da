/*
 * Holds the one installed grid, null until set; replacing it deletes nothing.
 */
#include "grid/UnitPropertyGrid.h"

namespace {
IUnitPropertyGrid* g_pUnitPropertyGrid = nullptr;
}

IUnitPropertyGrid* GetUnitPropertyGrid() { return g_pUnitPropertyGrid; }

void SetUnitPropertyGrid(IUnitPropertyGrid* grid) { g_pUnitPropertyGrid = grid; }
