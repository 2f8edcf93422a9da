// What the print dialogs ask of the program around them: the current
// printer's name, the printer setup and the page-number dialog. The program
// installs it; without one the buttons do nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CWnd;

class IPrintDialogHost {
public:
    virtual ~IPrintDialogHost() = default;
    virtual CString GetPrinterName() = 0;
    virtual void DoPrintSetup() = 0;
    // The page-number dialog (the starting page alone with startOnly); the
    // dialog's result.
    virtual int EditPageNumberFormat(UINT* startPage, int* position, BOOL startOnly) = 0;
};

void SetPrintDialogHost(IPrintDialogHost* host);
IPrintDialogHost* GetPrintDialogHost();
