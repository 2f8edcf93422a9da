// The printing module: the toolkit's printers and print dialogs behind the
// window layer's PrinterDevice. A library of its own beside the programs,
// loaded at the first printer made.
#include "platform/ui/PrinterDevice_p.h"

#include "platform/ui/print/PageSetupForm.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <memory>

namespace {

// Forwards PrinterDevice calls to one QPrinter, which it either owns or borrows. Apart from that
// pointer it keeps no state, so changes made by a dialog or by the printer's owner show in the
// next answer.
class ModulePrinter final : public PrinterDevice {
public:
    ModulePrinter(QPrinter* printer, std::unique_ptr<QPrinter> owned) : m_owned(std::move(owned)), m_printer(printer) {}

    QPrinter* Printer() const override { return m_printer; }
    QPaintDevice* PaintDevice() const override { return m_printer; }
    bool IsValid() const override { return m_printer->isValid(); }
    bool IsPdf() const override { return m_printer->outputFormat() == QPrinter::PdfFormat; }
    bool IsSystemPrinter() const override { return m_printer->outputFormat() == QPrinter::NativeFormat; }
    QString OutputFileName() const override { return m_printer->outputFileName(); }
    // Qt also picks the output format from the name: one ending in .pdf switches to PDF, an empty
    // one back to the native format. IsPdf and IsSystemPrinter may therefore answer differently
    // afterwards.
    void SetOutputFileName(const QString& path) override { m_printer->setOutputFileName(path); }
    QString PrinterName() const override { return m_printer->printerName(); }
    QPageLayout PageLayout() const override { return m_printer->pageLayout(); }
    void SetOrientation(QPageLayout::Orientation orientation) override { m_printer->setPageOrientation(orientation); }
    void SetPageSize(const QPageSize& size) override { m_printer->setPageSize(size); }
    void SetMarginsMm(const QMarginsF& margins) override { m_printer->setPageMargins(margins, QPageLayout::Millimeter); }
    int Resolution() const override { return m_printer->resolution(); }
    void SetCopyCount(int copies) override { m_printer->setCopyCount(copies); }
    void NewPage() override { m_printer->newPage(); }

    void UsePdf() override
    {
        if (!IsPdf())
            m_printer->setOutputFormat(QPrinter::PdfFormat);
    }

    bool UseSystemPrinter(const QString& name) override
    {
        // An unknown name gives a null info, and the printer is left as it was, format included.
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            return false;
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(info.printerName());
        return true;
    }

    bool RunPageSetup(QWidget* owner, const std::function<void(const char*)>& warn) override
    {
        // Qt's page setup serves only the system's printers; its PDF writer gets ours.
        if (!IsSystemPrinter()) {
            // Accepted means the layout has already been set on the printer, since the form closes
            // that way only after setPageLayout succeeded.
            PageSetupForm form(m_printer, owner, warn);
            return form.exec() == QDialog::Accepted;
        }
        QPageSetupDialog dialog(m_printer, owner);
        return dialog.exec() == QDialog::Accepted;
    }

    // `choice` goes both ways: the offers and page limits are read before the dialog runs, the
    // result is written after it is accepted. On cancel it stays untouched.
    bool RunPrintDialog(QWidget* owner, PrintRangeChoice& choice) override
    {
        QPrintDialog dialog(m_printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, choice.offerSelection);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, choice.offerPageRange);
        if (choice.selectionFirst)
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        dialog.setMinMax(choice.minPage, choice.maxPage);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // All stands for whatever is neither a selection nor a page range. The page numbers are
        // written only for a range, so the caller should read them only then: choosing pages 3 to
        // 5 gives PageRange with fromPage 3 and toPage 5, while All leaves the old numbers in
        // place.
        choice.range = PrintRangeChoice::All;
        if (dialog.printRange() == QAbstractPrintDialog::Selection)
            choice.range = PrintRangeChoice::Selection;
        if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
            choice.range = PrintRangeChoice::PageRange;
            choice.fromPage = dialog.fromPage();
            choice.toPage = dialog.toPage();
        }
        return true;
    }

    bool RunPrintSetup(QWidget* owner) override
    {
        // Qt's print dialog chooses among the system's printers and its own PDF
        // writer; nothing is printed from here, so its accepting button reads OK.
        QPrintDialog dialog(m_printer, owner);
        // setOptions replaces the whole set, unlike setOption in RunPrintDialog, so selection and
        // page range are not offered here.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile);
        // A dialog without such a button box or button simply keeps its own text. The label is
        // looked up in Qt's own translation context and stays "OK" when no translation is loaded.
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
        return dialog.exec() == QDialog::Accepted;
    }

private:
    // Null for a borrowed printer. Calls go through m_printer in both cases; this member only
    // decides whether the printer is deleted with the device.
    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
};

} // namespace

// The caller owns the returned device, and the printer goes with it. `fileOnly` is written
// unconditionally and must not be null; true tells that the printer writes PDF files because the
// system names no default printer.
extern "C" __attribute__((visibility("default"))) PrinterDevice* OrvaneMakeDefaultPrinter(bool* fileOnly)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    std::unique_ptr<QPrinter> printer;
    *fileOnly = info.isNull();
    if (*fileOnly) {
        // No printer on this machine: pages still go to PDF files.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // The pointer is taken before the move: within one call the order of evaluating arguments is
    // not fixed, and get() after the move would give null.
    QPrinter* made = printer.get();
    return new ModulePrinter(made, std::move(printer));
}

// The device is the caller's to delete, but the QPrinter is not taken over: it has to outlive the
// device and is still there after it.
extern "C" __attribute__((visibility("default"))) PrinterDevice* OrvaneWrapPrinter(QPrinter* printer)
{
    return new ModulePrinter(printer, nullptr);
}
