/*
 * Both functions use the same section and key, so a saved width is what the next load finds.
 */
#include "app/DockWndPos.h"

#include "platform/core/Profile.h"

namespace {
const char kSettings[] = "Settings";
const char kDockWndPos[] = "DockWndPos";
} // namespace

int LoadDockWndPos() { return int(GetProfileInt(kSettings, kDockWndPos, kInitialDockWndPos)); }

void SaveDockWndPos(int pos) { WriteProfileInt(kSettings, kDockWndPos, pos); }
