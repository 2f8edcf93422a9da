// A printer as the window layer drives it. The toolkit's printing library
// lives in a module beside the programs (libOrvanePrint.so), loaded at the
// first printer made: its thousands of symbols are not bound at every start.
// Internal to the window layer and that module.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class QPaintDevice;
class QPrinter;
class QWidget;

// What the print dialog offers and what the person chose there.
struct PrintRangeChoice {
    bool offerSelection = false;
    bool offerPageRange = false;
    bool selectionFirst = false;
    int minPage = 0;
    int maxPage = 0;
    enum Range { All, Selection, PageRange } range = All;
    int fromPage = 0;
    int toPage = 0;
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;

    virtual QPrinter* Printer() const = 0;
    virtual QPaintDevice* PaintDevice() const = 0;
    virtual bool IsValid() const = 0;
    // Writes PDF files; else a system printer or the toolkit's other writers.
    virtual bool IsPdf() const = 0;
    virtual bool IsSystemPrinter() const = 0;
    virtual QString OutputFileName() const = 0;
    virtual void SetOutputFileName(const QString& path) = 0;
    virtual QString PrinterName() const = 0;
    virtual QPageLayout PageLayout() const = 0;
    virtual void SetOrientation(QPageLayout::Orientation orientation) = 0;
    virtual void SetPageSize(const QPageSize& size) = 0;
    virtual void SetMarginsMm(const QMarginsF& margins) = 0;
    virtual int Resolution() const = 0;
    virtual void SetCopyCount(int copies) = 0;
    virtual void NewPage() = 0;
    virtual void UsePdf() = 0;
    // FALSE, changing nothing, when this machine has no printer of that name.
    virtual bool UseSystemPrinter(const QString& name) = 0;

    // The dialogs, each run to its end; true on OK. `warn` shows a refusal
    // of the page setup's values with the programs' message box.
    virtual bool RunPageSetup(QWidget* owner, const std::function<void(const char*)>& warn) = 0;
    virtual bool RunPrintDialog(QWidget* owner, PrintRangeChoice& choice) = 0;
    virtual bool RunPrintSetup(QWidget* owner) = 0;
};

// The module's entries: the system's default printer, or, on a machine
// without one, a PDF writer (A4, `fileOnly` set); and a caller's printer
// driven the same way, left to the caller.
constexpr char kPrintModule[] = "OrvanePrint";
constexpr char kMakeDefaultPrinterEntry[] = "OrvaneMakeDefaultPrinter";
constexpr char kWrapPrinterEntry[] = "OrvaneWrapPrinter";
using MakeDefaultPrinter = PrinterDevice* (*)(bool* fileOnly);
using WrapPrinter = PrinterDevice* (*)(QPrinter* printer);
