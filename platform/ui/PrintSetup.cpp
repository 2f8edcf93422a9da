#include "platform/ui/PrintSetup.h"

#include "platform/ui/Wnd.h"

#include <QPageSetupDialog>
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
