// What the print dialogs ask of the program around them: the current
// printer's name, the printer setup and the page-number dialog. The program
// installs it; without one the buttons do nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CWnd;

// The program's paper: its name, width and length in tenths of a
// millimetre and its orientation (1 portrait, 2 landscape).
struct PrintPaper {
    CString name;
    int width = 0;
    int length = 0;
    short orientation = 1;
};

class IPrintDialogHost {
public:
    virtual ~IPrintDialogHost() = default;
    virtual CString GetPrinterName() = 0;
    virtual void DoPrintSetup() = 0;
    // The page-number dialog (the starting page alone with startOnly); the
    // dialog's result.
    virtual int EditPageNumberFormat(UINT* startPage, int* position, BOOL startOnly) = 0;
    // The program's paper; FALSE when it has none.
    virtual BOOL GetPaper(PrintPaper*) { return FALSE; }
};

void SetPrintDialogHost(IPrintDialogHost* host);
IPrintDialogHost* GetPrintDialogHost();
