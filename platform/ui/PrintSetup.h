// The printer a page setup edits, and what the class library's printer
// defaults tell of it: its name, paper, orientation, resolution and the
// printable area.
#pragma once

#include "platform/core/String.h"

#include <memory>

class CWnd;
class QPrinter;

struct PrinterPage {
    CString printerName;
    BOOL landscape = FALSE;
    short paperCode = 0;        // the paper's DMPAPER code; 0 when it has none
    double paperWidthMm = 0;    // the paper as it stands in portrait
    double paperHeightMm = 0;
    int dpi = 0;
    int printableWidth = 0;     // printer pixels, as the orientation has it
    int printableHeight = 0;
};

class CPrintSetup {
public:
    CPrintSetup();
    // A printer the caller keeps (a preview's, a PDF writer's).
    explicit CPrintSetup(QPrinter* printer);
    ~CPrintSetup();
    CPrintSetup(const CPrintSetup&) = delete;
    CPrintSetup& operator=(const CPrintSetup&) = delete;

    // Takes the system's default printer; FALSE when there is none.
    BOOL CreateDefault();
    BOOL HasPrinter() const { return m_printer != nullptr; }
    // FALSE without a printer or for one that cannot print.
    BOOL GetPage(PrinterPage* page) const;
    // The page setup dialog over `parent` for one copy; TRUE on OK.
    BOOL DoPageSetup(CWnd* parent);

private:
    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer = nullptr;
};
