// The printer a page setup edits, and what the class library's printer
// defaults tell of it: its name, paper, orientation, resolution and the
// printable area.
#pragma once

#include "platform/core/String.h"

#include <functional>
#include <memory>

class CWnd;
class CPrintInfo;
class PrinterDevice;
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
    // A printer the caller keeps (a preview's, a PDF writer's); none when
    // the printing module does not load.
    explicit CPrintSetup(QPrinter* printer);
    ~CPrintSetup();
    CPrintSetup(const CPrintSetup&) = delete;
    CPrintSetup& operator=(const CPrintSetup&) = delete;

    // Takes the system's default printer, or, on a machine without one, a
    // printer that writes PDF files (A4); FALSE only when neither can be made.
    BOOL CreateDefault();
    // The printer writes PDF files and asks for the file at each job.
    BOOL IsFileOnly() const { return m_bFileOnly; }
    // Before a job on a PDF printer with no file named: the file, asked with
    // the save box (FALSE when the person cancels). Other printers: TRUE.
    BOOL ChooseOutputFile(CWnd* parent);
    // After a job: what it wrote (the PDF file's path; empty for a printer);
    // a printer made by CreateDefault asks for its file again next time.
    CString FinishJob();
    BOOL HasPrinter() const { return m_device != nullptr; }
    // FALSE without a printer or for one that cannot print.
    BOOL GetPage(PrinterPage* page) const;
    // The page setup dialog over `parent` for one copy; TRUE on OK.
    BOOL DoPageSetup(CWnd* parent);
    // The print dialog over the job's range and selection flags; TRUE on
    // OK with the range the person chose.
    BOOL DoPrintDialog(CWnd* parent, CPrintInfo* info);
    // The paper as a page layout: orientation, paper code and margins in
    // hundredths of a millimetre; FALSE without a printer.
    BOOL SetPageLayout(BOOL landscape, short paperCode);
    // Switches to the system's printer of that name, or to the PDF writer
    // for an empty name; FALSE, changing nothing, for a printer this machine
    // has not.
    BOOL SelectPrinter(const CString& name);
    // The printer's name as SelectPrinter takes it: empty for the PDF writer.
    CString GetSelectedName() const;
    // The page setup with margins in hundredths of a millimetre (left, top,
    // right, bottom), taken back on OK.
    BOOL DoPageSetupWithMargins(CWnd* parent, int margins[4]);
    void SetCopies(int copies);
    QPrinter* GetPrinter() const;
    PrinterDevice* GetDevice() const { return m_device.get(); }

    // The printer print jobs go to: the application's, or one a caller
    // (a test's PDF writer) installs. Null until one is set. Asking the
    // system for its printer is slow: the application installs how to make
    // its printer, and the first GetCurrent without one makes it.
    static CPrintSetup* GetCurrent();
    static void SetCurrent(CPrintSetup* setup);
    static void SetCurrentMaker(std::function<void()> make);
    // TRUE while a printer waits to be made: what would need it counts on it.
    static BOOL IsCurrentPending();
    // The printer set, without making one.
    static CPrintSetup* GetCurrentIfMade();
    // When the printing module beside the program cannot be loaded, says so
    // and why printing needs it, each time it is called; TRUE when it said.
    static BOOL SayIfNoPrintModule();

private:
    std::unique_ptr<PrinterDevice> m_device;
    BOOL m_bOwned = FALSE;
    BOOL m_bFileOnly = FALSE;
};
