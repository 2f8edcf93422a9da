/*
 * Holds one host pointer, not owned, null until one is set.
 */
#include "dialogs/PrintDialogHost.h"

namespace {

IPrintDialogHost* g_host = nullptr;

} // namespace

void SetPrintDialogHost(IPrintDialogHost* host) { g_host = host; }

IPrintDialogHost* GetPrintDialogHost() { return g_host; }
