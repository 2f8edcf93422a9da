#include "platform/ui/PrintSetup.h"

#include "platform/ui/Wnd.h"

#include "platform/ui/PrintInfo.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

CPrintSetup::CPrintSetup() = default;

CPrintSetup::CPrintSetup(QPrinter* printer) : m_printer(printer) {}

CPrintSetup::~CPrintSetup() = default;

BOOL CPrintSetup::CreateDefault()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return FALSE;
    m_owned = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    m_printer = m_owned.get();
    return TRUE;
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
    QPageSetupDialog dialog(m_printer, parent ? parent->GetWidget() : nullptr);
    return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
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
    if (dialog.exec() != QDialog::Accepted)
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

namespace {

CPrintSetup* g_currentPrinter = nullptr;

} // namespace

CPrintSetup* CPrintSetup::GetCurrent() { return g_currentPrinter; }

void CPrintSetup::SetCurrent(CPrintSetup* setup) { g_currentPrinter = setup; }

BOOL CPrintSetup::DoPageSetupWithMargins(CWnd* parent, int margins[4])
{
    if (!m_printer)
        return FALSE;
    constexpr double kMmPerHundredth = 0.01;
    m_printer->setPageMargins(QMarginsF(margins[0] * kMmPerHundredth, margins[1] * kMmPerHundredth,
                                        margins[2] * kMmPerHundredth, margins[3] * kMmPerHundredth),
                              QPageLayout::Millimeter);
    if (!DoPageSetup(parent))
        return FALSE;
    const QMarginsF m = m_printer->pageLayout().margins(QPageLayout::Millimeter);
    margins[0] = int(m.left() * 100);
    margins[1] = int(m.top() * 100);
    margins[2] = int(m.right() * 100);
    margins[3] = int(m.bottom() * 100);
    return TRUE;
}

void CPrintSetup::SetCopies(int copies)
{
    if (m_printer)
        m_printer->setCopyCount(copies);
}
