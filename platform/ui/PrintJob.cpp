#include "platform/ui/PrintJob.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PartialFile.h"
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

// A PDF file the job could not write whole: said, for the job failed, with
// the system's reason when there is one (`error`, an errno, else 0).
void ShowUnwrittenPdf(const QString& path, int error)
{
    CString text = CString::FromUtf8("PDF文件没有完整写入，打印失败；原有的文件没有改变：") + CString::FromQString(path);
    char reason[256] = {};
    if (error && CFileException(CFileException::OsErrorToException(error), error).GetErrorMessage(reason, sizeof reason))
        text += CString("\n") + reason;
    else
        text += CString::FromUtf8("\n磁盘可能已满。");
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
}

// A PDF job's pages go to a partial file beside the chosen one, which takes
// its name once whole and mended: a kill or a full disk midway leaves an
// older file there as it was.
class PdfOutput {
public:
    explicit PdfOutput(PrinterDevice* printer)
        : m_printer(printer), m_target(printer->IsPdf() ? printer->OutputFileName() : QString())
    {
    }
    ~PdfOutput() { Restore(); }
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // The printer writes the partial file; false, said, when none can be made.
    bool Begin()
    {
        if (m_target.isEmpty())
            return true;
        if (!m_file.Create(m_target.toStdString())) {
            ShowUnwrittenPdf(m_target, m_file.Error());
            return false;
        }
        m_printer->SetOutputFileName(QString::fromStdString(m_file.Path()));
        m_redirected = true;
        return true;
    }
    // The printer names the chosen file again.
    void Restore()
    {
        if (m_redirected)
            m_printer->SetOutputFileName(m_target);
        m_redirected = false;
    }
    // The written file mended and in place; false, said, when it is not whole
    // or cannot be put there.
    bool Finish()
    {
        if (m_target.isEmpty())
            return true;
        Restore();
        if (!CPdfTextMap::MendFile(m_file.Path())) {
            ShowUnwrittenPdf(m_target, 0);
            return false;
        }
        if (!m_file.Commit()) {
            ShowUnwrittenPdf(m_target, m_file.Error());
            return false;
        }
        return true;
    }

private:
    PrinterDevice* m_printer;
    const QString m_target;
    CPartialFile m_file;
    bool m_redirected = false;
};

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

int CPrintJob::Print(CView* view, CPrintInfo* info)
{
    // Said for every job: asked first here, making the printer says it no more.
    if (CPrintSetup::SayIfNoPrintModule())
        return -1;
    return Print(view, info, CPrintSetup::GetCurrent());
}

int CPrintJob::Print(CView* view, CPrintInfo* info, CPrintSetup* setup)
{
    if (!setup || !setup->GetDevice()) {
        CPrintSetup::SayIfNoPrintModule();
        return -1;
    }
    if (!view->OnPreparePrinting(info))
        return -1;
    // The settings are chosen; a PDF printer now asks where the pages go.
    if (!setup->ChooseOutputFile(view))
        return -1;
    PrinterDevice* printer = setup->GetDevice();
    PdfOutput pdf(printer);
    QPainter painter;
    if (!pdf.Begin()) {
        setup->FinishJob();
        return -1;
    }
    if (!painter.begin(printer->PaintDevice())) {
        pdf.Restore();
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
    if (!pdf.Finish()) {
        setup->FinishJob();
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
