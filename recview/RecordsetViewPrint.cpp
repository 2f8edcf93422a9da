// Printing the record list: its records as a table of their fields, all or
// a range of rows, with the column titles once per page or above every row,
// with the grid and the document's page-number line. A table wider than the
// page prints in column slices, one after another for the same rows.
#include "recview/RecordListHost.h"
#include "recview/RecordsetView.h"

#include "db/RecordsetBookmark.h"
#include "dialogs/DlgPrintRecView.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/StandardCommands.h"
#include "res/ResourceIds.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

constexpr UINT kStrOutOfMemory = 235;
constexpr double kInchPerHundredthMm = 0.0003937007874015748;
constexpr double kInchPerPoint = 0.013888888888888888;
constexpr float kGridPoints = 0.5f;
constexpr int kDefaultMargin = 2000; // hundredths of a millimetre
constexpr int kPrintKindRecordList = 64;
// A font of height 0 is drawn this many pixels high.
constexpr int kDefaultFontPixels = 12;
constexpr UINT kCellTextFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

int PointsToPrinter(int dpi, float points) { return int(points * dpi / 72.0f); }

// A screen length in printer pixels, through points.
int ScreenToPrinter(int screenDpi, int printerDpi, int pixels)
{
    return PointsToPrinter(printerDpi, float(pixels) * 72.0f / float(std::max(1, screenDpi)));
}

// A screen font as the printer's font of the same size: height and width
// (when given) from screen to printer pixels. A font without a face is the
// one the list draws with.
std::unique_ptr<CFont> FontForPrinter(LOGFONTA lf, CWnd& list, CDC& printer)
{
    if (!lf.lfFaceName[0]) {
        CFont* screen = list.GetFont();
        if (!screen)
            screen = CFont::FromHandle(HFONT(GetStockObject(SYSTEM_FONT)));
        screen->GetLogFont(&lf);
    }
    const int screenX = CScreenScale::m_nLogPixelsX, screenY = CScreenScale::m_nLogPixelsY;
    const int height = lf.lfHeight ? lf.lfHeight : -kDefaultFontPixels;
    const int printed = ScreenToPrinter(screenY, printer.GetDeviceCaps(LOGPIXELSY), std::abs(height));
    lf.lfHeight = height < 0 ? -printed : printed;
    if (lf.lfWidth)
        lf.lfWidth = ScreenToPrinter(screenX, printer.GetDeviceCaps(LOGPIXELSX), lf.lfWidth);
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return font;
}

// What a cell shows of its field, as `shown` makes it of the value; a read
// error shows its own text.
template <class Shown>
CString PrintedFieldText(CDaoRecordset& records, int field, const Shown& shown)
{
    try {
        return shown(records.GetFieldValue(field));
    } catch (CDaoException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        return CString(text);
    }
}

} // namespace

int CRecordsetView::PrintWithCommand(UINT command)
{
    m_nPrintCommand = command;
    CPrintInfo info;
    info.m_bDirect = TRUE;
    const int pages = CPrintJob::Print(this, &info);
    m_nPrintCommand = 0;
    if (const auto& show = GetRecordListHost().showPrintedPages)
        show(pages, info);
    return pages;
}

void CRecordsetView::OnFilePrint() { PrintWithCommand(Cmd::kFilePrint); }

void CRecordsetView::OnPrintFromPreview() { PrintWithCommand(Cmd::kPrintFromPreview); }

void CRecordsetView::OnFilePrintPreview() { DoPrintPreview(); }

// The frame hosts the preview in the list's place once dialog 332 is
// answered; its print button comes back as the print-from-preview command.
BOOL CRecordsetView::DoPrintPreview()
{
    if (m_pPreview || !m_pRecordset || !RunPrintDialog(TRUE))
        return FALSE;
    const auto& begin = GetRecordListHost().beginPreview;
    m_nPrintCommand = Cmd::kFilePrintPreview;
    CPreviewView* preview = begin ? begin(this) : nullptr;
    m_nPrintCommand = 0;
    // A view that refuses to print has said why.
    m_pPreview = preview;
    return preview != nullptr;
}

void CRecordsetView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*)
{
    m_pPreview = nullptr;
    OnEndPrinting(pDC, pInfo);
}

BOOL CRecordsetView::RunPrintDialog(BOOL preview)
{
    const auto& printer = GetRecordListHost().printerName;
    CDlgPrintRecView dlg(printer ? printer() : CString(), preview, this);
    // The last job's choices.
    dlg.m_nRange = m_print.ranged;
    dlg.m_nFrom = UINT(m_print.fromRow);
    dlg.m_nTo = UINT(m_print.toRow);
    dlg.m_nTitles = m_print.titles;
    dlg.m_bGrid = m_print.grid;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    UINT first = 1, last = 1;
    dlg.GetRowRange(&first, &last);
    m_print.titles = dlg.m_nTitles;
    m_print.ranged = dlg.m_nRange;
    m_print.fromRow = int(first);
    m_print.toRow = int(last);
    m_print.grid = dlg.m_bGrid;
    m_print.firstPage = int(dlg.GetStartPage());
    return TRUE;
}

// A saved list keeps the margins it was printed with under its name; they
// come back when the list is opened again.
void CRecordsetView::KeepPrintSettings()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    CPrintParams* params = doc ? doc->FindOrAddPrintParams(kPrintKindRecordList, m_strListName) : nullptr;
    const auto& margins = GetRecordListHost().margins;
    const int* kept = margins ? margins() : nullptr;
    if (params && kept)
        std::copy(kept, kept + std::size(params->m_rcMargins), params->m_rcMargins);
}

void CRecordsetView::ApplyPrintSettings()
{
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const CPrintParams* params = doc ? doc->ApplyPrintParams(kPrintKindRecordList, m_strListName) : nullptr;
    if (const auto& set = GetRecordListHost().setMargins; params && set)
        set(params->m_rcMargins);
}

BOOL CRecordsetView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (!m_pRecordset || GetColumnCount() <= 0)
        return FALSE;
    // The preview asked before it started; printing from it asks nothing.
    if (m_nPrintCommand != Cmd::kFilePrintPreview && m_nPrintCommand != Cmd::kPrintFromPreview
        && !RunPrintDialog(pInfo->m_bPreview))
        return FALSE;
    pInfo->m_bDirect = TRUE;
    pInfo->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    KeepPrintSettings();
    return DoPreparePrinting(pInfo);
}

void CRecordsetView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    RecordListPrint& p = m_print;
    auto* doc = dynamic_cast<CZarnDoc*>(GetDocument());
    const auto& hostMargins = GetRecordListHost().margins;
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int screenX = std::max(1, CScreenScale::m_nLogPixelsX), screenY = std::max(1, CScreenScale::m_nLogPixelsY);
    if (doc) {
        doc->m_nLogPixelsX = dpiX;
        doc->m_nLogPixelsY = dpiY;
    }
    static const int kDefaultMargins[4] = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    const int* m = hostMargins && hostMargins() ? hostMargins() : kDefaultMargins;
    p.margins.SetRect(int(m[0] * dpiX * kInchPerHundredthMm), int(m[1] * dpiY * kInchPerHundredthMm),
                      int(m[2] * dpiX * kInchPerHundredthMm), int(m[3] * dpiY * kInchPerHundredthMm));
    const int pointX = int(dpiX * kInchPerPoint), pointY = int(dpiY * kInchPerPoint);
    p.content.SetRect(p.margins.left + pointX, p.margins.top + pointY,
                      pDC->GetDeviceCaps(HORZRES) - p.margins.right - pointX,
                      pDC->GetDeviceCaps(VERTRES) - p.margins.bottom - pointY);
    if (doc)
        p.content.bottom -= doc->GetPageNumberHeight(pDC);

    // The rows as high as on the screen. A row taller than the page still
    // prints, one to a page, cut at the page's foot.
    p.rowHeight = std::max(1, ScreenToPrinter(screenY, dpiY, m_nRowHeight));
    p.titleHeight = std::max(1, ScreenToPrinter(screenY, dpiY, m_nTitleHeight));
    const int height = std::max(0, p.content.Height());
    p.rowsPerPage = p.titles == 1 ? (height - p.titleHeight) / p.rowHeight
                    : p.titles == 2 ? height / (p.titleHeight + p.rowHeight)
                                    : height / p.rowHeight;
    p.rowsPerPage = std::max(1, p.rowsPerPage);

    // The rows: all, or the range within the records.
    p.marked = 0;
    int records = 0;
    try {
        if (!m_pRecordset->IsBOF() && !m_pRecordset->IsEOF()) {
            p.bookmark = m_pRecordset->GetBookmark();
            p.marked = 1;
        }
        if (!(m_pRecordset->IsBOF() && m_pRecordset->IsEOF())) {
            m_pRecordset->MoveLast();
            records = int(m_pRecordset->GetRecordCount());
            m_pRecordset->MoveFirst();
        }
    } catch (CException* e) {
        e->Delete();
    }
    p.firstRow = p.ranged ? std::max(0, p.fromRow - 1) : 0;
    p.endRow = p.ranged ? std::min(p.toRow, records) : records;
    p.endRow = std::max(p.endRow, p.firstRow);

    // The columns as wide as on the screen, hidden ones taking no room.
    p.widths.assign(size_t(GetColumnCount()), 0);
    for (int c = 0; c < GetColumnCount(); ++c)
        if (m_arrVisible[c])
            p.widths[size_t(c)] = ScreenToPrinter(screenX, dpiX, int(m_arrWidths[c]));
    // Column slices: a column crossing the page edge goes on in the next
    // slice with the part not yet printed.
    p.slices.clear();
    const int pageWidth = std::max(1, p.content.Width());
    RecordListPrint::Slice slice;
    int sum = 0;
    for (int c = 0; c < int(p.widths.size()); ++c) {
        const int width = p.widths[size_t(c)];
        sum += width;
        while (sum > pageWidth) {
            slice.last = c;
            p.slices.push_back(slice);
            // What of this column the slices so far hold; a column wider
            // than the page goes on over several.
            const int printed = pageWidth - (sum - width);
            slice.first = c;
            slice.offset = printed;
            sum = width - printed;
        }
    }
    slice.last = int(p.widths.size()) - 1;
    p.slices.push_back(slice);

    const int rowPages = (p.endRow - p.firstRow + p.rowsPerPage - 1) / p.rowsPerPage;
    const int pages = std::max(1, rowPages) * int(p.slices.size());
    pInfo->SetMinPage(UINT(p.firstPage));
    pInfo->SetMaxPage(UINT(p.firstPage + pages - 1));
    p.gridWidth = std::max(1, PointsToPrinter(dpiX, kGridPoints));
}

void CRecordsetView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    RecordListPrint& p = m_print;
    const int saved = CZarnDoc::StartMarginedPage(this, pDC, pInfo, p.margins);
    // Pages come in any order in a preview: the page number gives the rows
    // and the slice.
    const int n = std::max(0, int(pInfo->m_nCurPage) - p.firstPage);
    const int slices = int(p.slices.size());
    const int first = p.firstRow + (n / slices) * p.rowsPerPage;
    const int end = std::min(p.endRow, first + p.rowsPerPage);
    try {
        PrintRows(pDC, first, end, p.slices[size_t(n % slices)]);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kStrOutOfMemory);
        pInfo->m_bContinuePrinting = FALSE;
    } catch (CException* e) {
        e->Delete();
        pInfo->m_bContinuePrinting = FALSE;
    }
    pDC->RestoreDC(saved);
}

void CRecordsetView::PrintRows(CDC* dc, int firstRow, int endRow, const RecordListPrint::Slice& slice)
{
    const RecordListPrint& p = m_print;
    // The slice's columns from the left edge, less the part printed before.
    std::vector<int> lefts;
    int x = p.content.left - slice.offset;
    for (int c = slice.first; c <= slice.last; ++c) {
        lefts.push_back(x);
        x += p.widths[size_t(c)];
    }
    const int right = std::min<int>(x, p.content.right);
    const int inset = std::max(1, p.gridWidth / 2);
    CPen pen(PS_SOLID, p.gridWidth, GetSysColor(COLOR_3DLIGHT));
    CPen* oldPen = dc->SelectObject(&pen);
    // Every column prints its titles and its cells in its own fonts.
    std::vector<std::unique_ptr<CFont>> fonts, titleFonts;
    for (int c = slice.first; c <= slice.last; ++c) {
        fonts.push_back(FontForPrinter(GetColumnFont(c), *this, *dc));
        titleFonts.push_back(FontForPrinter(GetColumnTitleFont(c), *this, *dc));
    }
    CFont* oldFont = dc->SelectObject(fonts.front().get());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->GetTextColor();
    auto cellOf = [&](int c, int top, int height) {
        const int left = lefts[size_t(c - slice.first)];
        return CRect(left, top, left + p.widths[size_t(c)], top + height);
    };
    auto alignOf = [&](int c) { return m_arrHAlign[c] & (DT_CENTER | DT_RIGHT); };
    std::vector<int> lines; // the bottom of every printed row
    int y = p.content.top;
    auto printTitles = [&] {
        for (int c = slice.first; c <= slice.last; ++c) {
            if (!m_arrVisible[c])
                continue;
            CRect cell = cellOf(c, y, p.titleHeight);
            cell.DeflateRect(inset, inset);
            dc->SelectObject(titleFonts[size_t(c - slice.first)].get());
            dc->SetTextColor(m_arrTitleColors[c]);
            dc->DrawText(m_arrTitles[c], &cell, alignOf(c) | kCellTextFormat);
        }
        y += p.titleHeight;
        lines.push_back(y);
    };
    if (p.titles == 1)
        printTitles();
    if (firstRow < endRow) {
        m_pRecordset->MoveFirst();
        if (firstRow > 0)
            m_pRecordset->Move(firstRow);
    }
    for (int row = firstRow; row < endRow && !m_pRecordset->IsEOF(); ++row) {
        if (p.titles == 2)
            printTitles();
        for (int c = slice.first; c <= slice.last; ++c) {
            if (!m_arrVisible[c])
                continue;
            CRect cell = cellOf(c, y, p.rowHeight);
            dc->FillSolidRect(&cell, m_arrBackColors[c]);
            if (!ShowsCellText(c))
                continue;
            cell.DeflateRect(inset, inset);
            CString text;
            if (FieldOfColumn(c) < 0)
                text.Format("%d", row + 1);
            else if (IsDescribedColumn(c))
                text = ValueText(c, m_pRecordset->GetFieldValue(FieldOfColumn(c)));
            else
                text = PrintedFieldText(*m_pRecordset, FieldOfColumn(c),
                                        [&](const COleVariant& value) { return ValueText(c, value); });
            dc->SelectObject(fonts[size_t(c - slice.first)].get());
            dc->SetTextColor(m_arrTextColors[c]);
            dc->DrawText(text, &cell, alignOf(c) | kCellTextFormat);
        }
        y += p.rowHeight;
        lines.push_back(y);
        m_pRecordset->MoveNext();
    }
    if (p.grid) {
        const int left = lefts.front();
        dc->MoveTo(left, p.content.top);
        dc->LineTo(right, p.content.top);
        for (int line : lines) {
            dc->MoveTo(left, line);
            dc->LineTo(right, line);
        }
        for (int c = slice.first; c <= slice.last; ++c) {
            if (!m_arrVisible[c])
                continue;
            const int l = std::max<int>(lefts[size_t(c - slice.first)], p.content.left);
            dc->MoveTo(l, p.content.top);
            dc->LineTo(l, y);
        }
        dc->MoveTo(right, p.content.top);
        dc->LineTo(right, y);
    }
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CRecordsetView::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (!m_pRecordset || !m_print.marked)
        return;
    ReturnToBookmark(*m_pRecordset, m_print.bookmark);
    m_print.marked = 0;
}
