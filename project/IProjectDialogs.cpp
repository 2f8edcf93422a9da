/*
 * Holds the one installed dialogs pointer; it is null until set.
 */
#include "project/IProjectDialogs.h"

namespace {

IProjectDialogs* g_dialogs = nullptr;

} // namespace

void SetProjectDialogs(IProjectDialogs* dialogs) { g_dialogs = dialogs; }

IProjectDialogs* GetProjectDialogs() { return g_dialogs; }
