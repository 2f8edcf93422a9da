/*
 * Keeps one program-wide pointer to the installed tip window, borrowed and null until set.
 */
#include "forms/UnitTipWindow.h"

namespace {

IUnitTipWindow* g_pUnitTipWindow = nullptr;

} // namespace

void SetUnitTipWindow(IUnitTipWindow* window)
{
    g_pUnitTipWindow = window;
}

IUnitTipWindow* GetUnitTipWindow()
{
    return g_pUnitTipWindow;
}
