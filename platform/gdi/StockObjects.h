// Stock objects and the fixed system colour palette.
#pragma once

#include "platform/gdi/GdiDefs.h"

HGDIOBJ GetStockObject(int index);
// One fixed palette (the classic grey desktop), the same on every machine so
// drawings and stored colours do not depend on the desktop theme.
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
