#include "platform/ui/PrintJob.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PdfTextMap.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/PrinterDevice_p.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// A PDF file the job could not write whole: said, for the job failed.
void ShowUnwrittenPdf(const QString& path)
{
    AfxMessageBox(CString::FromUtf8("PDF文件没有完整写入，打印失败（磁盘可能已满）：") + CString::FromQString(path),
                  MB_OK | MB_ICONSTOP);
}

} // namespace

void CPrintJob::GetPageRange(const CPrintInfo& info, UINT* first, UINT* last)
{
    *first = std::max(info.GetMinPage(), info.GetFromPage());
    *last = std::min(info.GetMaxPage(), info.GetToPage());
}

BOOL CPrintJob::GetPrinterInfo(CPrintSetup* printer, DeviceInfo* out)
{
    if (!printer || !printer->GetDevice())
        return FALSE;
    *out = DeviceInfo::Of(*printer->GetDevice()->PaintDevice(), true);
    return TRUE;
}

int CPrintJob::Print(CView* view, CPrintInfo* info) { return Print(view, info, CPrintSetup::GetCurrent()); }

int CPrintJob::Print(CView* view, CPrintInfo* info, CPrintSetup* setup)
{
    if (!setup || !setup->GetDevice() || !view->OnPreparePrinting(info))
        return -1;
    // The settings are chosen; a PDF printer now asks where the pages go.
    if (!setup->ChooseOutputFile(view))
        return -1;
    PrinterDevice* printer = setup->GetDevice();
    QPainter painter;
    if (!painter.begin(printer->PaintDevice())) {
        setup->FinishJob();
        return -1;
    }
    CDC dc;
    dc.AttachPainter(&painter, DeviceInfo::Of(*printer->PaintDevice(), true));
    dc.SetNewPageHandler([printer] { printer->NewPage(); });
    view->OnBeginPrinting(&dc, info);
    UINT first = 0, last = 0;
    GetPageRange(*info, &first, &last);
    int printed = 0;
    for (UINT page = first; page <= last && info->m_bContinuePrinting; ++page) {
        info->m_nCurPage = page;
        info->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        view->OnPrepareDC(&dc, info);
        if (!info->m_bContinuePrinting)
            break;
        const int saved = dc.SaveDC();
        dc.StartPage();
        view->OnPrint(&dc, info);
        dc.EndPage();
        dc.RestoreDC(saved);
        ++printed;
    }
    view->OnEndPrinting(&dc, info);
    dc.DetachTarget();
    painter.end();
    const QString pdf = printer->IsPdf() ? printer->OutputFileName() : QString();
    if (!pdf.isEmpty() && !CPdfTextMap::MendFile(pdf.toStdString())) {
        setup->FinishJob();
        ShowUnwrittenPdf(pdf);
        return -1;
    }
    info->m_strOutputFile = setup->FinishJob();
    return printed;
}

BOOL CPrintJob::RenderPage(CView* view, CPrintInfo* info, const DeviceInfo& printer, UINT page, QImage* image)
{
    image->fill(Qt::white);
    if (printer.horzRes <= 0 || image->width() <= 0)
        return FALSE;
    QPainter painter(image);
    const double scale = double(image->width()) / printer.horzRes;
    painter.scale(scale, scale);
    CDC dc;
    dc.AttachPainter(&painter, printer);
    info->m_nCurPage = page;
    info->m_bContinuePrinting = TRUE;
    info->m_rectDraw.SetRect(0, 0, printer.horzRes, printer.vertRes);
    view->OnPrepareDC(&dc, info);
    if (!info->m_bContinuePrinting)
        return FALSE;
    dc.StartPage();
    view->OnPrint(&dc, info);
    dc.EndPage();
    dc.DetachTarget();
    return TRUE;
}
