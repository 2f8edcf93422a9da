/*
 * Runs the device's print setup dialog for a single copy, and returns FALSE without showing
 * anything when the setup is null or has no device.
 */
#include "platform/ui/PrintSetupDialog.h"

#include "platform/ui/IdlePump_p.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/PrinterDevice_p.h"
#include "platform/ui/Wnd.h"

BOOL DoPrintSetupDialog(CPrintSetup* setup, CWnd* parent)
{
    PrinterDevice* printer = setup ? setup->GetDevice() : nullptr;
    if (!printer)
        return FALSE;
    setup->SetCopies(1);
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    return IdlePump::RunOwnLoop([printer, owner] { return printer->RunPrintSetup(owner); }) ? TRUE : FALSE;
}
