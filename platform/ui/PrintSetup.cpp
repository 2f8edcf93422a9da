#include "platform/ui/PrintSetup.h"

#include "platform/ui/Wnd.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/PageSetupForm.h"
#include "platform/ui/PrintInfo.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPageSize>
#include <QPrinterInfo>
#include <QWidget>

#include <cmath>

namespace {

constexpr const char* kPdfFilter = "PDF 文件 (*.pdf)|*.pdf||";

} // namespace

CPrintSetup::CPrintSetup() = default;

CPrintSetup::CPrintSetup(QPrinter* printer) : m_printer(printer) {}

CPrintSetup::~CPrintSetup() = default;

BOOL CPrintSetup::CreateDefault()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // No printer on this machine: pages still go to PDF files.
        m_owned = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_owned->setOutputFormat(QPrinter::PdfFormat);
        m_owned->setPageSize(QPageSize(QPageSize::A4));
        m_bFileOnly = TRUE;
    } else {
        m_owned = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    m_printer = m_owned.get();
    return m_printer->isValid() ? TRUE : FALSE;
}

BOOL CPrintSetup::ChooseOutputFile(CWnd* parent)
{
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat || !m_printer->outputFileName().isEmpty())
        return m_printer != nullptr;
    CFileDialog box(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    CString::FromUtf8(kPdfFilter), parent);
    if (box.DoModal() != IDOK)
        return FALSE;
    m_printer->setOutputFileName(box.GetPathName().ToQString());
    return TRUE;
}

CString CPrintSetup::FinishJob()
{
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat)
        return CString();
    const CString written = CString::FromQString(m_printer->outputFileName());
    // The program's own printer asks for the next job's file, also after a
    // setup turned a system printer into a PDF writer; a caller's keeps it.
    if (m_owned)
        m_printer->setOutputFileName(QString());
    return written;
}

BOOL CPrintSetup::GetPage(PrinterPage* page) const
{
    if (!m_printer || !m_printer->isValid())
        return FALSE;
    page->printerName = CString::FromQString(m_printer->printerName());
    const QPageLayout layout = m_printer->pageLayout();
    page->landscape = layout.orientation() == QPageLayout::Landscape ? TRUE : FALSE;
    page->paperCode = short(layout.pageSize().windowsId());
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    page->paperWidthMm = mm.width();
    page->paperHeightMm = mm.height();
    page->dpi = m_printer->resolution();
    const QRect printable = layout.paintRectPixels(page->dpi);
    page->printableWidth = printable.width();
    page->printableHeight = printable.height();
    return TRUE;
}

BOOL CPrintSetup::DoPageSetup(CWnd* parent)
{
    if (!m_printer)
        return FALSE;
    m_printer->setCopyCount(1);
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    // Qt's page setup serves only the system's printers; its PDF writer gets ours.
    if (m_printer->outputFormat() != QPrinter::NativeFormat) {
        PageSetupForm form(m_printer, owner);
        return IdlePump::RunOwnLoop([&form] { return form.exec(); }) == QDialog::Accepted ? TRUE : FALSE;
    }
    QPageSetupDialog dialog(m_printer, owner);
    return IdlePump::RunOwnLoop([&dialog] { return dialog.exec(); }) == QDialog::Accepted ? TRUE : FALSE;
}

BOOL CPrintSetup::DoPrintDialog(CWnd* parent, CPrintInfo* info)
{
    if (!m_printer)
        return FALSE;
    QPrintDialog dialog(m_printer, parent ? parent->GetWidget() : nullptr);
    DWORD& flags = info->m_pPD->m_pd.Flags;
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(flags & PD_NOPAGENUMS));
    if (flags & PD_SELECTION)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    dialog.setMinMax(int(info->GetMinPage()), int(info->GetMaxPage()));
    if (IdlePump::RunOwnLoop([&dialog] { return dialog.exec(); }) != QDialog::Accepted)
        return FALSE;
    flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (dialog.printRange() == QAbstractPrintDialog::Selection)
        flags |= PD_SELECTION;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        flags |= PD_PAGENUMS;
        info->m_nFromPage = UINT(dialog.fromPage());
        info->m_nToPage = UINT(dialog.toPage());
    }
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        flags |= PD_PRINTTOFILE;
    return TRUE;
}

BOOL CPrintSetup::SetPageLayout(BOOL landscape, short paperCode)
{
    if (!m_printer)
        return FALSE;
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (paperCode > 0) {
        const QPageSize size(QPageSize::id(int(paperCode)));
        if (size.isValid())
            m_printer->setPageSize(size);
    }
    return TRUE;
}

BOOL CPrintSetup::SelectPrinter(const CString& name)
{
    if (!m_printer)
        return FALSE;
    if (name.IsEmpty()) {
        if (m_printer->outputFormat() != QPrinter::PdfFormat)
            m_printer->setOutputFormat(QPrinter::PdfFormat);
        return TRUE;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name.ToQString());
    if (info.isNull())
        return FALSE;
    m_printer->setOutputFormat(QPrinter::NativeFormat);
    m_printer->setPrinterName(info.printerName());
    return TRUE;
}

CString CPrintSetup::GetSelectedName() const
{
    if (!m_printer || m_printer->outputFormat() == QPrinter::PdfFormat)
        return CString();
    return CString::FromQString(m_printer->printerName());
}

namespace {

CPrintSetup* g_currentPrinter = nullptr;
std::function<void()> g_currentMaker;

} // namespace

CPrintSetup* CPrintSetup::GetCurrent()
{
    if (!g_currentPrinter && g_currentMaker) {
        // Made once: the maker may ask for the current printer itself.
        const std::function<void()> make = std::move(g_currentMaker);
        g_currentMaker = nullptr;
        make();
    }
    return g_currentPrinter;
}

void CPrintSetup::SetCurrent(CPrintSetup* setup) { g_currentPrinter = setup; }

void CPrintSetup::SetCurrentMaker(std::function<void()> make) { g_currentMaker = std::move(make); }

BOOL CPrintSetup::IsCurrentPending() { return !g_currentPrinter && g_currentMaker ? TRUE : FALSE; }

CPrintSetup* CPrintSetup::GetCurrentIfMade() { return g_currentPrinter; }

BOOL CPrintSetup::DoPageSetupWithMargins(CWnd* parent, int margins[4])
{
    if (!m_printer)
        return FALSE;
    constexpr double kMmPerHundredth = 0.01;
    // The margins are the caller's, kept off the printer's page: printing
    // leaves them inside the printer's own printable area, and left on the
    // printer too they would count twice.
    const QMarginsF device = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    m_printer->setPageMargins(QMarginsF(margins[0] * kMmPerHundredth, margins[1] * kMmPerHundredth,
                                        margins[2] * kMmPerHundredth, margins[3] * kMmPerHundredth),
                              QPageLayout::Millimeter);
    const BOOL ok = DoPageSetup(parent);
    const QMarginsF m = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    m_printer->setPageMargins(device, QPageLayout::Millimeter);
    if (!ok)
        return FALSE;
    margins[0] = int(std::lround(m.left() * 100));
    margins[1] = int(std::lround(m.top() * 100));
    margins[2] = int(std::lround(m.right() * 100));
    margins[3] = int(std::lround(m.bottom() * 100));
    return TRUE;
}

void CPrintSetup::SetCopies(int copies)
{
    if (m_printer)
        m_printer->setCopyCount(copies);
}
