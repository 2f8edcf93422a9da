// Printing a trend chart: the chosen buckets cut into slices as wide as the
// page takes, each slice on as many pages as the chart and its legend are
// high, every page with the document's page-number line. The chart scrolls
// to each slice while it prints and comes back to where it stood.
#include "trend/TrendView.h"

#include "forms/PrintFeedback.h"
#include "dialogs/DlgPrintTrend.h"
#include "project/ZarnDoc.h"
#include "grid/FormPrintState.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/StandardCommands.h"
#include "recview/RecordListHost.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kPrintKindTrend = 80;
// Stands as the last page until OnBeginPrinting has the printer's measures and can count the real
// pages.
constexpr UINT kLastPossiblePage = 0xFFFF;
// Margins come in hundredths of a millimetre: 2000 of them at 600 dots per inch make 472 dots.
constexpr double kInchPerHundredthMm = 0.0003937007874015748;
constexpr double kInchPerPoint = 0.013888888888888888;
constexpr float kLegendLinePoints = 0.5f;
// The title band's top on the screen.
constexpr int kTitleTopPixels = 10;
const char kTooNarrow[] = "横坐标刻度太宽，或打印页面太窄。不能打印。";

// Where a record set stands, to come back to it.
enum RecordsetEnd { kBeforeFirst = -1, kOnRecord = 0, kAfterLast = 1, kNoRecords = 2 };

// Exchanges the handles without making or deleting a font, so each object still owns exactly one
// of the two afterwards.
void SwapFonts(CFont& a, CFont& b)
{
    HGDIOBJ held = a.Detach();
    a.Attach(b.Detach());
    b.Attach(held);
}

// A screen font as large on paper as on the screen.
void MakePaperFont(const CFont& screen, const CFormDocument* doc, CFont& paper)
{
    // Drops the font of an earlier print run. If the screen font has no handle, the paper font
    // stays empty.
    paper.DeleteObject();
    if (!screen.GetSafeHandle())
        return;
    LOGFONTA lf{};
    screen.GetLogFont(&lf);
    lf.lfHeight = ScreenToPrinterY(doc, lf.lfHeight);
    lf.lfWidth = ScreenToPrinterX(doc, lf.lfWidth);
    paper.CreateFontIndirect(&lf);
}

} // namespace

void CTrendView::MapPrintCommands()
{
    MapCommand(Cmd::kFilePrint, &CTrendView::OnFilePrint);
    // Both print commands share one handler, so the direct one shows the print dialog as well.
    MapCommand(Cmd::kFilePrintDirect, &CTrendView::OnFilePrint);
    MapCommand(Cmd::kPrintFromPreview, &CTrendView::OnPrintFromPreview);
    MapCommand(Cmd::kFilePrintPreview, &CTrendView::OnFilePrintPreview);
    MapCommand(Cmd::kPageSetup, &CTrendView::OnPageSetup);
    for (UINT id : {UINT(Cmd::kFilePrint), UINT(Cmd::kFilePrintDirect), UINT(Cmd::kFilePrintPreview)})
        MapUpdateUI(id, &CTrendView::OnUpdatePrint);
    MapUpdateUI(Cmd::kPrintFromPreview, &CTrendView::OnUpdateAlways);
    MapUpdateUI(Cmd::kPageSetup, &CTrendView::OnUpdateAlways);
}

void CTrendView::OnUpdatePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(HasDefaultPrinter() && !m_aRecordsets.empty()); }

void CTrendView::OnFilePrint() { PrintWithCommand(Cmd::kFilePrint); }

void CTrendView::OnPrintFromPreview() { PrintWithCommand(Cmd::kPrintFromPreview); }

void CTrendView::OnFilePrintPreview() { DoPrintPreview(); }

void CTrendView::OnPageSetup()
{
    if (const RecordListHost& host = GetRecordListHost(); host.pageSetup)
        host.pageSetup(this);
}

// Runs one print job and returns what it reports, or -1 without record sets. The command is kept
// in m_print while the job runs, because OnPreparePrinting reads it to decide whether to ask; it
// is cleared afterwards so that it cannot affect a later job.
int CTrendView::PrintWithCommand(UINT command)
{
    if (m_aRecordsets.empty())
        return -1;
    m_print.command = command;
    CPrintInfo info;
    info.m_bDirect = TRUE;
    const int pages = CPrintJob::Print(this, &info);
    m_print.command = 0;
    ShowPrintedPages(pages, info);
    return pages;
}

// The frame hosts the preview in the chart's place once dialog 363 is answered.
BOOL CTrendView::DoPrintPreview()
{
    // One preview at a time. The dialog is answered here, before the preview exists, which is why
    // OnPreparePrinting does not ask again for this command.
    if (m_print.preview || m_aRecordsets.empty() || !RunPrintDialog(TRUE))
        return FALSE;
    const RecordListHost& host = GetRecordListHost();
    m_print.command = Cmd::kFilePrintPreview;
    // Stays set while the preview is open and is cleared in OnEndPrintPreview. A host without the
    // callback gives null, and the method returns FALSE.
    m_print.preview = host.beginPreview ? host.beginPreview(this) : nullptr;
    m_print.command = 0;
    return m_print.preview != nullptr;
}

// Asks for the range and the first page number and keeps the answers in m_print, so the next
// dialog opens with them. FALSE means cancelled or an empty range, and the callers then do not
// print.
BOOL CTrendView::RunPrintDialog(BOOL preview)
{
    const RecordListHost& host = GetRecordListHost();
    CDlgPrintTrend dlg(host.printerName ? host.printerName() : CString(), preview, this);
    dlg.m_nRange = m_print.range;
    dlg.m_nFrom = m_print.from;
    dlg.m_nTo = m_print.to;
    dlg.m_nStartPage = UINT(m_print.startPage);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    m_print.range = dlg.m_nRange;
    m_print.from = dlg.m_nFrom;
    m_print.to = dlg.m_nTo;
    const int last = std::max(m_nBucketCount - 1, 0);
    // The dialog counts buckets from 1 and m_print from 0: 3 to 7 becomes 2 to 6. A start past the
    // end is drawn back to the last bucket, and an end of 0 or beyond the chart means the last
    // bucket.
    if (dlg.m_nRange == 1) {
        m_print.firstBucket = std::clamp(dlg.m_nFrom - 1, 0, last);
        m_print.lastBucket = dlg.m_nTo - 1;
        if (m_print.lastBucket > last || m_print.lastBucket < 0)
            m_print.lastBucket = last;
        if (m_print.lastBucket < m_print.firstBucket)
            return FALSE;
    } else {
        m_print.firstBucket = 0;
        m_print.lastBucket = last;
    }
    m_print.startPage = int(std::max(dlg.m_nStartPage, 1u));
    return TRUE;
}

BOOL CTrendView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (m_aRecordsets.empty())
        return FALSE;
    pInfo->SetMaxPage(kLastPossiblePage);
    // The preview asked before it started; printing from it asks nothing.
    const UINT command = m_print.command;
    // For a plain print this is where the user is asked, and cancelling ends the job.
    if (command != Cmd::kFilePrintPreview && command != Cmd::kPrintFromPreview && !RunPrintDialog(FALSE))
        return FALSE;
    pInfo->m_bDirect = TRUE;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    if (doc && !m_strName.IsEmpty())
        doc->FindOrAddPrintParams(kPrintKindTrend, m_strName);
    if (!HasDefaultPrinter())
        return FALSE;
    return DoPreparePrinting(pInfo);
}

void CTrendView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    PrintRun& p = m_print;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const RecordListHost& host = GetRecordListHost();
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // Set before the conversions below, which are handed this document.
    if (doc) {
        doc->m_nLogPixelsX = dpiX;
        doc->m_nLogPixelsY = dpiY;
    }
    static const int kNoMargins[4] = {0, 0, 0, 0};
    // Without margins from the host the page is used to its edges, less the one point taken off
    // below.
    const int* programMargins = host.margins ? host.margins() : nullptr;
    const int* m = programMargins ? programMargins : kNoMargins;
    p.margins.SetRect(int(m[0] * dpiX * kInchPerHundredthMm), int(m[1] * dpiY * kInchPerHundredthMm),
                      int(m[2] * dpiX * kInchPerHundredthMm), int(m[3] * dpiY * kInchPerHundredthMm));
    // One point in dots, at least 1 on a coarse device: 600 / 72 gives 8. It pads the chart from
    // the margins on each side.
    p.pointX = std::max(1, int(dpiX * kInchPerPoint));
    p.pointY = std::max(1, int(dpiY * kInchPerPoint));
    // With 4800 dots across, margins of 472 and a point of 8, the page runs from 480 to 4320.
    p.page.SetRect(p.margins.left + p.pointX, p.margins.top + p.pointY,
                   pDC->GetDeviceCaps(HORZRES) - p.margins.right - p.pointX,
                   pDC->GetDeviceCaps(VERTRES) - p.margins.bottom - p.pointY);
    // Keeps the foot of the page free for the page-number line.
    if (doc)
        p.page.bottom -= doc->GetPageNumberHeight(pDC);

    auto sx = [&](int pixels) { return ScreenToPrinterX(doc, pixels); };
    auto sy = [&](int pixels) { return ScreenToPrinterY(doc, pixels); };
    // The lower bound of 1 matters here, as the page width is divided by this step.
    p.xStep = std::max(1, sx(m_nXStep));
    p.gridStep = std::max(1, sy(m_nYGridStep));
    p.plotBottom = sy(m_nPlotBottom);
    // Taken as the difference of two converted edges, so that the plot's top is rounded in the
    // same way as its bottom.
    p.plotHeight = std::max(1, p.plotBottom - sy(m_nPlotBottom - m_nPlotHeight));
    // The same reckoning as RescalePlot and ZeroLine, in printer dots. It goes to m_print, as the
    // chart's own members must keep their screen values here.
    const double range = m_dMax - m_dMin > 0 ? m_dMax - m_dMin : 1.0;
    p.scale = p.plotHeight / range;
    p.zeroY = p.plotBottom + (m_dMin < 0 ? int(p.scale * m_dMin) : 0);
    p.yLabelWidth = sx(std::max(m_nYLabelWidth, 0));
    p.yLabelHeight = sy(std::max(m_nYLabelHeight, 0));
    // The plot has no width yet; its right edge is set once the number of steps per page is known.
    p.plot.SetRect(p.page.left + p.yLabelWidth, p.plotBottom - p.plotHeight, p.page.left + p.yLabelWidth,
                   p.plotBottom);
    p.margin = p.page.left;
    p.xAxisHeight = sy(m_nXAxisHeight);
    p.legendGap = sy(m_nLegendGap);
    p.legendColWidth = std::max(1, sx(m_nLegendColWidth));
    p.titleTop = sy(kTitleTopPixels);
    p.titleHeight = sy(m_nTitleHeight);
    p.lineWidth = doc ? doc->PointsToPixelsX(m_fLineWidth) : 1;
    p.legendLineWidth = doc ? doc->PointsToPixelsX(kLegendLinePoints) : 1;
    MakePaperFont(m_fontLabels, doc, p.labels);
    MakePaperFont(m_fontVertical, doc, p.vertical);
    MakePaperFont(m_fontTitle, doc, p.title);

    // A page narrower than three buckets prints nothing; no slice is counted.
    p.bucketsPerPage = (p.page.right - p.plot.left) / p.xStep;
    // Cuts the plot to whole steps: from 720 to a page edge at 4320 with a step of 125 there are
    // 28, so it ends at 4220.
    p.plot.right = p.plot.left + p.xStep * p.bucketsPerPage;
    // A refresh since the dialog may have left fewer buckets.
    p.lastBucket = std::min(p.lastBucket, std::max(m_nBucketCount - 1, 0));
    p.firstBucket = std::min(p.firstBucket, p.lastBucket);
    // K counts steps, and as the first bucket stands one step in, K steps hold K - 1 buckets. A
    // line chart moves on by K - 2, so neighbouring slices share a bucket and the line runs on.
    // With K = 8, 19 buckets take 3 slices (7 + 6 + 6) and 20 take 4; in the other kinds 20
    // buckets take 26 / 7 = 3.
    const int K = p.bucketsPerPage;
    const int L = p.lastBucket - p.firstBucket + 1;
    if (K <= 2)
        p.slices = 1;
    else if (m_nChartKind == kLineChart)
        p.slices = std::max(1, L / (K - 2) + (L % (K - 2) >= 2 ? 1 : 0));
    else
        p.slices = (L + K - 2) / (K - 1);
    // Rounded up, so a legend that ends at 7000 on pages 6000 high takes two pages.
    p.verticalPages = std::max(1, (PrintedLegendBottom(pDC) + p.page.Height() - 1) / std::max(1, p.page.Height()));
    p.tooNarrowShown = FALSE;
    // Numbering begins at the page asked for: start page 5 with 3 slices of 2 pages gives 5 to 10.
    // The start page changes the numbers, not which buckets are printed.
    pInfo->SetMinPage(UINT(p.startPage));
    pInfo->SetMaxPage(UINT(p.startPage + p.slices * p.verticalPages - 1));

    // Must come before the scroll, which moves the chart away from the place to be kept.
    // OnEndPrinting brings it back.
    SaveChartPlace();
    ScrollTo(p.firstBucket, FALSE);
}

// The bottom of the printed legend below the page top.
int CTrendView::PrintedLegendBottom(CDC* dc)
{
    // The paper sizes and fonts have to be in the chart's members while the legend is laid out,
    // and the second swap puts the screen's back. OnBeginPrinting must have filled m_print by
    // then.
    SwapPaperGeometry();
    const int bottom = LayOutLegend(dc, FALSE);
    SwapPaperGeometry();
    return bottom;
}

void CTrendView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // Without print information this is ordinary screen drawing.
    if (!pInfo) {
        CView::OnPrepareDC(pDC, pInfo);
        return;
    }
    PrintRun& p = m_print;
    const int K = p.bucketsPerPage;
    if (K <= 2) {
        // The flag keeps the message to one per print run, however many times this is called.
        if (!p.tooNarrowShown)
            AfxMessageBox(CString::FromUtf8(kTooNarrow));
        p.tooNarrowShown = TRUE;
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    // Pages run through a slice from top to bottom before the next slice starts. With start page 5
    // and 2 pages a slice, page 8 has n = 3: slice 1, its second page.
    const int n = std::max(0, int(pInfo->m_nCurPage) - p.startPage);
    const int slice = n / p.verticalPages;
    p.pageInSlice = n % p.verticalPages;
    // The stride must match the slice count in OnBeginPrinting, or buckets would be left out or
    // printed twice.
    ScrollTo(p.firstBucket + slice * (m_nChartKind == kLineChart ? K - 2 : K - 1), FALSE);
    // Counts steps again, one more than the buckets: a last slice holding buckets 18 and 19 gets
    // 3. It reads m_nFirstBucket and so has to follow the scroll.
    p.bucketsOnPage = m_nFirstBucket + K - 1 < p.lastBucket + 1 ? K : p.lastBucket - m_nFirstBucket + 2;
}

void CTrendView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    PrintRun& p = m_print;
    // The saved state is restored at the end, which takes back the clipping and the origin set
    // here.
    const int saved = CZarnDoc::StartMarginedPage(this, pDC, pInfo, p.margins);
    CRect& rect = pInfo->m_rectDraw;
    pDC->IntersectClipRect(rect);
    rect.DeflateRect(p.pointX, p.pointY);
    // The pages of a slice show the chart's bands one below the other.
    const int shift = p.page.top - p.pageInSlice * p.page.Height();
    pDC->SetViewportOrg(0, shift);
    SwapPaperGeometry();
    try {
        PrintTitle(pDC);
        DrawGrid(pDC);
        DrawYAxis(pDC);
        DrawXAxis(pDC);
        DrawLegend(pDC);
        // Clipped to the plot after the axes and the legend are drawn, since those lie outside it;
        // just the series are cut off at its edges.
        pDC->IntersectClipRect(&m_rcPlot);
        for (int a = 0; a < int(m_aRecordsets.size()); ++a)
            DrawSeries(pDC, a);
    } catch (CException* e) {
        // A failed read stops the job but does not leave this method, so the swap and the restore
        // below still happen.
        e->Delete();
        pInfo->m_bContinuePrinting = FALSE;
    }
    SwapPaperGeometry();
    pDC->RestoreDC(saved);
}

void CTrendView::PrintTitle(CDC* dc)
{
    // Valid between the two swaps alone, when m_rcPlot and m_nTitleHeight hold paper sizes. The
    // top comes straight from m_print, as it is not among the swapped values.
    const CRect band(m_rcPlot.left, m_print.titleTop, m_rcPlot.right, m_print.titleTop + m_nTitleHeight);
    DrawTitleIn(dc, band);
}

// Puts the paper's sizes into the chart's members so that the screen's drawing code can print, and
// keeps the screen's in m_print meanwhile. A second call undoes the first, so calls must come in
// pairs. A new size that the drawing code reads needs a line here and a value in OnBeginPrinting.
void CTrendView::SwapPaperGeometry()
{
    PrintRun& p = m_print;
    std::swap(m_rcPlot, p.plot);
    std::swap(m_nXStep, p.xStep);
    std::swap(m_nYGridStep, p.gridStep);
    std::swap(m_nZeroY, p.zeroY);
    std::swap(m_nPlotHeight, p.plotHeight);
    std::swap(m_nPlotBottom, p.plotBottom);
    std::swap(m_nYLabelWidth, p.yLabelWidth);
    std::swap(m_nYLabelHeight, p.yLabelHeight);
    std::swap(m_nMargin, p.margin);
    std::swap(m_nXAxisHeight, p.xAxisHeight);
    std::swap(m_nLegendGap, p.legendGap);
    std::swap(m_nLegendColWidth, p.legendColWidth);
    std::swap(m_nTitleHeight, p.titleHeight);
    std::swap(m_dScale, p.scale);
    p.onPaper = !p.onPaper;
    SwapFonts(m_fontLabels, p.labels);
    SwapFonts(m_fontVertical, p.vertical);
    SwapFonts(m_fontTitle, p.title);
}

void CTrendView::SaveChartPlace()
{
    PrintRun& p = m_print;
    p.marks.assign(m_aRecordsets.size(), COleVariant());
    // kNoRecords is the starting value and stays for a missing or empty record set and for one
    // that throws; the restore then leaves that set alone.
    p.ends.assign(m_aRecordsets.size(), kNoRecords);
    for (size_t a = 0; a < m_aRecordsets.size(); ++a) {
        CDaoRecordset* records = m_aRecordsets[a].get();
        try {
            if (!records || (records->IsBOF() && records->IsEOF()))
                continue;
            // Before the first and after the last record there is no current record to bookmark,
            // so these places are noted by name.
            if (records->IsBOF())
                p.ends[a] = kBeforeFirst;
            else if (records->IsEOF())
                p.ends[a] = kAfterLast;
            else {
                // The bookmark is taken before the state is set, so a failure here cannot leave
                // kOnRecord without a mark.
                p.marks[a] = records->GetBookmark();
                p.ends[a] = kOnRecord;
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    p.gapDone = m_aGapDone;
    p.gapSize = m_aGapSize;
    p.firstShown = m_nFirstBucket;
    p.saved = TRUE;
}

void CTrendView::RestoreChartPlace()
{
    PrintRun& p = m_print;
    // Does nothing if no place was saved, for instance when a job ended before OnBeginPrinting,
    // and nothing on a second call.
    if (!p.saved)
        return;
    p.saved = FALSE;
    // Bounded by both sizes, in case the number of record sets has changed since the save.
    for (size_t a = 0; a < m_aRecordsets.size() && a < p.ends.size(); ++a) {
        CDaoRecordset* records = m_aRecordsets[a].get();
        try {
            switch (p.ends[a]) {
            case kOnRecord: records->SetBookmark(p.marks[a]); break;
            case kBeforeFirst:
                // Stepping back from the first record, or on from the last one below, brings the
                // set to the same end as before.
                records->MoveFirst();
                records->MovePrev();
                break;
            case kAfterLast:
                records->MoveLast();
                records->MoveNext();
                break;
            default: break;
            }
        } catch (CException* e) {
            // One record set that cannot be moved back does not keep the others from being
            // restored.
            e->Delete();
        }
    }
    m_aGapSize = p.gapSize;
    m_aGapDone = p.gapDone;
    // Set directly instead of through ScrollTo, since the record sets and gap values have been put
    // back already.
    m_nFirstBucket = p.firstShown;
    UpdateScrollBar();
    if (GetSafeHwnd())
        Invalidate();
}

void CTrendView::OnEndPrinting(CDC*, CPrintInfo*) { RestoreChartPlace(); }

void CTrendView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*)
{
    // Lets DoPrintPreview open a new preview; the chart then returns to its place as after a
    // print.
    m_print.preview = nullptr;
    OnEndPrinting(pDC, pInfo);
}
