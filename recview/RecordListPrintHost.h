// What printing a record list needs of the program: the chosen printer, the
// page margins and the report of a finished job in the status bar. The
// program installs it; without it a list prints on the default printer with
// the default margins and reports nothing.
#pragma once

#include "platform/core/String.h"

#include <functional>

class CPrintInfo;

struct RecordListPrintHost {
    std::function<CString()> printerName;
    // The four margins in hundredths of a millimetre; null for the defaults.
    std::function<const int*()> margins;
    std::function<void(int pages, const CPrintInfo& info)> showPrintedPages;
};

// Installs `host`; returns the one installed before.
RecordListPrintHost SetRecordListPrintHost(RecordListPrintHost host);
const RecordListPrintHost& GetRecordListPrintHost();
