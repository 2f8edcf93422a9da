// Printing the records of a record form: the records the job's range names,
// read one by one from the record set into a scratch row, page after page;
// the title row on top of each page or above every record; the job's row
// spacing after each record. A form without records prints its rows. In
// fill-in printing each column's choice says whether its cells print.
// Screen lengths reach the printer through points.
#include "forms/RegularForm_p.h"
#include "forms/LentRecordset.h"
#include "forms/RegularFormPrivate.h"

#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "grid/FormDocument.h"
#include "grid/FormList.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr double kPointsPerTenthMm = 72.0 / 254.0;
enum PrintNotify { kLayoutStart = 1 };
enum Range { kRangeAll = 0, kRangeCurrent = 1, kRangeCurrentOn = 2, kRangeCurrentCount = 3 };
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
// A column's 套打输出 choice: 否, 是, 屏蔽占位.
enum FillInMode { kFillInNotPrinted = 0, kFillInPrinted = 1, kFillInDisplayForm = 2 };

int HalfUp(int w) { return w - w / 2; }

int TenthsMmToPrinter(const CFormDocument* doc, int tenths, bool horizontal)
{
    const float points = float(std::abs(tenths) * kPointsPerTenthMm);
    const int size = !doc ? int(points) : horizontal ? doc->PointsToPixelsX(points) : doc->PointsToPixelsY(points);
    return tenths < 0 ? -size : size;
}

// A printer length back in form pixels, through points at zoom 1.
int PrinterToScreenY(const CFormDocument* doc, int pixels)
{
    if (!doc)
        return pixels;
    return CScreenScale::PointsToPixelsY(float(doc->PixelsToPointsY(pixels)));
}

} // namespace

// One printed record in form pixels, the spacing after it in printer pixels.
struct RecordPrintMetrics {
    int row = 0;
    int title = 0;
    int top = 0;     // the title on top of the list
    int pitch = 0;   // one record with its title
    int keep = 0;    // the part of the bottom line below the last row
    int spacing = 0;
};

static RecordPrintMetrics MeasureRecordPrint(const CRegularForm& form, const RecordPrintJob& job,
                                             const CTableForm* title)
{
    RecordPrintMetrics m;
    m.row = form.GetRecordRowHeight();
    if (title) {
        CRect rect;
        title->GetFormRect(rect);
        m.title = rect.Height();
    }
    m.top = job.titlesOnTop && !job.titlesEveryRow ? m.title : 0;
    m.pitch = m.row + (job.titlesEveryRow ? m.title : 0);
    m.keep = HalfUp(form.GetBorderStyle(kBottom).drawnWidth);
    m.spacing = job.spacing;
    return m;
}

// The top of record i of a page below the list's top, printer pixels.
static int RecordTop(const CFormDocument* doc, const RecordPrintMetrics& m, int i)
{
    return ScreenToPrinterY(doc, m.top + i * m.pitch) + i * m.spacing;
}

void CRegularForm::OnPrintNotify(int event, CDC* dc, CPrintInfo* info)
{
    (void)dc;
    if (event != kLayoutStart)
        return;
    rd->m_pPrinter->job = RecordPrintJob{};
    if (!rd->m_pRecordset)
        return;
    const auto* settings = info ? static_cast<const PrintSettings*>(info->m_lpUserData) : nullptr;
    FinishCount();
    const int records = std::max(0, rd->m_nRowCount - rd->m_nAppendRows);
    // On the new-record row, which holds no record yet, the current record
    // is the last one, as the record set stands there.
    rd->m_pPrinter->job = MakePrintJob(settings, records, IsOnAppendRow() ? records - 1 : rd->m_nCurRecord);
}

RecordPrintJob CRegularForm::MakePrintJob(const PrintSettings* settings, int records, int current)
{
    current = std::clamp(current, 0, records);
    RecordPrintJob job;
    job.active = 1;
    job.end = records;
    const int range = settings ? settings->nRange : kRangeAll;
    if (range != kRangeAll)
        job.first = current;
    if (range == kRangeCurrent)
        job.end = std::min(records, current + 1);
    else if (range == kRangeCurrentCount)
        job.end = std::min(records, current + std::max(1, settings->nCount));
    if (settings) {
        job.titlesOnTop = settings->bTitlesOnTop;
        job.titlesEveryRow = settings->bTitlesEveryRow;
        job.spacing = std::max(0, settings->nRowSpacingDocPix);
        job.overlay = settings->bOverlay;
    } else {
        job.titlesOnTop = 1;
    }
    return job;
}

int CRegularForm::GetSelectedRecordRange(int* first, int* end) const
{
    if (!rd->m_bSelection || !rd->m_pRecordset)
        return 0;
    int top = 0, bottom = 0;
    GetSelectedRowRange(&top, &bottom);
    const int records = std::max(0, rd->m_nRowCount - rd->m_nAppendRows);
    *first = std::clamp(rd->m_nTopRecord + top, 0, records);
    *end = std::clamp(rd->m_nTopRecord + bottom + 1, *first, records);
    return 1;
}

int CRegularForm::LimitPrintToSelection()
{
    int first = 0, end = 0;
    RecordPrintJob& job = rd->m_pPrinter->job;
    if (!job.active || !GetSelectedRecordRange(&first, &end))
        return 1;
    job.first = first;
    job.end = end;
    // Only the new-record row selected: nothing to print.
    return first < end;
}

void CRegularForm::EndPrinting(CPrintInfo* info)
{
    (void)info;
    rd->m_pPrinter->job = RecordPrintJob{};
}

void CRegularForm::SetPrintJob(const RecordPrintJob& job)
{
    rd->m_pPrinter->job = job;
}

const RecordPrintJob& CRegularForm::GetPrintJob() const
{
    return rd->m_pPrinter->job;
}

void CRegularForm::SetTitleForm(CTableForm* form)
{
    rd->m_pPrinter->titleForm = form;
}

double CRegularForm::GetRowSpacingPt() const
{
    return rd->m_pPrinter->rowSpacingPt;
}

void CRegularForm::SetRowSpacingPt(double points)
{
    rd->m_pPrinter->rowSpacingPt = points < 0 ? 0 : points;
}

CTableForm* CRegularForm::GetPrintTitleForm() const
{
    CTableForm* title = rd->m_pPrinter->titleForm;
    if (!rd->m_pPrinter->job.active || !title)
        return nullptr;
    // Only while the title row still stands right above the form.
    const CFormList* list = GetFormList();
    const int index = GetFormIndex();
    return list && index > 0 && list->GetFormAt(index - 1) == title ? title : nullptr;
}

int CRegularForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    if (!rd->m_pPrinter->job.active || !rd->m_pRecordset)
        return rd->m_pPrinter->FitRows(page, state, verticalCheck);
    return rd->m_pPrinter->FitRecords(page, state, verticalCheck);
}

int CRegularForm::FitPrintJobOnPage(const RECT* page, FormPrintState* state, int verticalCheck)
{
    return rd->m_pPrinter->FitRecords(page, state, verticalCheck);
}

int CRegularForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                            int* height, int dataOnly)
{
    if (!rd->m_pPrinter->job.active || !rd->m_pRecordset)
        return rd->m_pPrinter->PrintRows(dc, clip, context, state, height, dataOnly);
    return rd->m_pPrinter->PrintRecords(dc, clip, context, state, height, dataOnly);
}

// The records are counted by their place in the job's range, not by moving
// the record set: pages are laid out once and printed in any order.
int CRegularFormPrinter::FitRecords(const RECT* page, FormPrintState* state, int verticalCheck)
{
    CRegularForm& f = m_form;
    f.CTableForm::ComputePrintLayout(page, state, 0);
    if (!verticalCheck)
        return -1;
    const CFormDocument* doc = f.GetDocument();
    const int pageHeight = CRect(page).Height();
    if (state->continued)
        state->yOffset = 0;
    else
        state->firstRow = job.first;
    const RecordPrintMetrics m = MeasureRecordPrint(f, job, f.GetPrintTitleForm());
    const int available = PrinterToScreenY(doc, pageHeight - state->yOffset);
    state->pageFull = state->finishedVertically = 0;
    state->further[0] = state->further[1] = state->further[2] = 0;
    const int remaining = std::max(0, job.end - state->firstRow);
    // The height of n records in form pixels, the spacings between them included.
    auto heightOf = [&](int n) {
        return m.top + n * m.pitch + (n > 1 ? PrinterToScreenY(doc, (n - 1) * m.spacing) : 0);
    };
    if (remaining > 0 && heightOf(1) + m.keep > PrinterToScreenY(doc, pageHeight))
        AfxThrowUserException(); // a record taller than a page
    int rows = 0;
    while (rows < remaining && heightOf(rows + 1) + m.keep <= available)
        ++rows;
    state->rowCount = rows;
    state->finishedVertically = rows >= remaining;
    const int sum = rows > 0 ? heightOf(rows) + m.keep : 0;
    const int used = rows > 0 ? RecordTop(doc, m, rows) - m.spacing + ScreenToPrinterY(doc, m.keep) : 0;
    state->pageFull = !state->finishedVertically || state->yOffset + used >= pageHeight;
    state->heightUsed = state->yOffset + used + state->gapHandling;
    return sum;
}

namespace {

// One line of a record row on the page, drawn in its style.
void PrintRecordLine(CDC* dc, const CFormDocument* doc, const CLineStyle& style, int x1, int y1, int x2, int y2)
{
    if (style.hidden)
        return;
    const bool vertical = x1 == x2;
    const int width = std::max(1, vertical ? ScreenToPrinterX(doc, std::max(1, style.drawnWidth))
                                           : ScreenToPrinterY(doc, std::max(1, style.drawnWidth)));
    const CRect rect = vertical ? CRect(x1 - width / 2, y1, x1 - width / 2 + width, y2)
                                : CRect(x1, y1 - width / 2, x2, y1 - width / 2 + width);
    style.Draw(dc, rect, vertical, TRUE, doc);
}

} // namespace

int CRegularFormPrinter::PrintRecords(CDC* dc, const RECT* clip, const FormPrintContext* context,
                                      const FormPrintState* state, int* height, int dataOnly)
{
    CRegularForm& f = m_form;
    if (height)
        *height = 0;
    const int rows = state->rowCount;
    if (rows == 0)
        return 1;
    const CFormDocument* doc = f.GetDocument();
    const PrintSettings* settings = context ? context->settings : nullptr;
    const POINT pageOrigin = context ? context->pageOrigin : POINT{0, 0};
    const CPoint origin(pageOrigin.x + state->xOffset, pageOrigin.y + state->yOffset);
    CTableForm* title = f.GetPrintTitleForm();
    const RecordPrintMetrics m = MeasureRecordPrint(f, job, title);
    const int row = ScreenToPrinterY(doc, m.row);
    const int titleHeight = ScreenToPrinterY(doc, m.title);
    // Fill-in printing moves the data by the preprinted form's corrections.
    CPoint fix(0, 0);
    if (dataOnly && settings) {
        fix.x = TenthsMmToPrinter(doc, settings->nMarginFixX, true);
        fix.y = TenthsMmToPrinter(doc, settings->nMarginFixY, false);
    }
    auto printTitle = [&](int y) {
        CRect own, titleRect;
        f.GetFormRect(own);
        title->GetFormRect(titleRect);
        FormPrintState titleState;
        titleState.xOffset = state->xOffset + ScreenToPrinterX(doc, titleRect.left - own.left);
        titleState.yOffset = y - pageOrigin.y;
        title->PrintForm(dc, clip, context, &titleState, nullptr, dataOnly);
    };
    // Between records set apart or under their own titles each record has
    // its own frame; else the lines run over the whole list.
    const bool framePerRecord = job.titlesEveryRow || m.spacing > 0;
    const std::vector<int> lefts = ColumnEdges(origin.x);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(clip);
    COleVariant bookmark;
    const bool marked = !f.rd->m_pRecordset->IsBOF() && !f.rd->m_pRecordset->IsEOF();
    int result = 1;
    try {
        if (marked)
            bookmark = f.rd->m_pRecordset->GetBookmark();
        if (title && m.top > 0)
            printTitle(origin.y);
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        const RecordRowLayout layout = f.MakeRowLayout();
        CDaoDatabase* database = f.rd->m_pProjectDb ? &f.rd->m_pProjectDb->GetDaoDatabase() : nullptr;
        // Table record sets have no absolute position.
        f.rd->m_pRecordset->MoveFirst();
        if (state->firstRow > 0)
            f.rd->m_pRecordset->Move(state->firstRow);
        std::vector<std::pair<int, const CLineStyle*>> bottoms;
        for (int i = 0; i < rows && !f.rd->m_pRecordset->IsEOF(); ++i) {
            int y = origin.y + RecordTop(doc, m, i);
            if (job.titlesEveryRow && title) {
                printTitle(y);
                y += titleHeight;
            }
            std::unique_ptr<CUnitArray> block(f.LoadPrintedRecord(layout, database, state->firstRow + i + 1));
            PrintRow(dc, &screen, block.get(), lefts, y, f.rd->m_nRowHeight, fix, dataOnly, 1);
            if (!dataOnly && framePerRecord)
                RowLines(dc, lefts, y, y + row);
            bottoms.emplace_back(y + row, &f.rd->m_lsDefault);
            if (i + 1 < rows)
                f.rd->m_pRecordset->MoveNext();
        }
        const int top = origin.y + ScreenToPrinterY(doc, m.top);
        if (!dataOnly && !framePerRecord && !bottoms.empty())
            ListLines(dc, lefts, top, bottoms);
        if (height && !bottoms.empty())
            *height = bottoms.back().first + ScreenToPrinterY(doc, m.keep) - origin.y;
    } catch (CDaoException* e) {
        AfxMessageBox(f.DaoErrorText(e, 0).GetString());
        e->Delete();
        result = 0;
    } catch (...) {
        ShowFormPrintFailure();
        result = 0;
    }
    if (marked)
        ReturnToBookmark(*f.rd->m_pRecordset, bookmark);
    dc->RestoreDC(saved);
    return result;
}

int CRegularForm::PrintRecordsOf(CDaoRecordset* records, CDC* dc, const RECT* clip, const FormPrintContext* context,
                                 const FormPrintState* state, int dataOnly, int* height)
{
    if (height)
        *height = 0;
    if (!records)
        return 1;
    const CLentRecordset lent(rd->m_pRecordset, records);
    return rd->m_pPrinter->PrintRecords(dc, clip, context, state, height, dataOnly);
}

// The current record as a scratch row: its serial number written, the
// row's calculations run over it and its statistics filled as the screen's
// loading prepared them (a failed preparation was said there).
CUnitArray* CRegularForm::LoadPrintedRecord(const RecordRowLayout& layout, CDaoDatabase* database, int number)
{
    std::unique_ptr<CUnitArray> block(NewRowBlock(rd->m_nRowHeight, 0));
    block->LoadFromRecord(rd->m_pRecordset, layout, database);
    WriteSerialNumbers(block.get(), number);
    LoadOffRowInnerRecords(block.get());
    RecalcReadRow(block.get());
    if (rd->m_pStatistics->RefsBuilt())
        rd->m_pStatistics->FillBlock(block.get(), -1);
    return block.release();
}

std::vector<int> CRegularFormPrinter::ColumnEdges(int left) const
{
    CRegularForm& f = m_form;
    const int columns = f.GetColumnCount();
    std::vector<int> lefts(size_t(columns) + 1);
    for (int c = 0; c <= columns; ++c)
        lefts[size_t(c)] = left + ScreenToPrinterX(f.GetDocument(), f.GetColumnsWidth(c));
    return lefts;
}

void CRegularFormPrinter::PrintRow(CDC* dc, CDC* screen, CUnitArray* block, const std::vector<int>& lefts, int top,
                                   int rowHeight, POINT fix, int dataOnly, int withBindings)
{
    CRegularForm& f = m_form;
    for (int c = 0; c < f.GetColumnCount(); ++c) {
        CContentBlock* cell = block->GetCell(c);
        // Without a record set only what was typed into the rows prints.
        if (!cell || (!f.rd->m_pRecordset && cell->IsEmpty()))
            continue;
        const CUnitField* binding = withBindings ? f.GetColumnBinding(c) : nullptr;
        PrintCell(dc, screen, cell, c, lefts, top, rowHeight, dataOnly ? binding : nullptr, fix, dataOnly);
    }
}

// fillIn is the column's binding in fill-in printing: it says whether the
// cell prints and whether its unit first lays out its display form; only
// such cells move by the corrections.
void CRegularFormPrinter::PrintCell(CDC* dc, CDC* screen, CContentBlock* cell, int c, const std::vector<int>& lefts,
                                    int top, int rowHeight, const CUnitField* fillIn, POINT fix, int dataOnly)
{
    CRegularForm& f = m_form;
    const CFormDocument* doc = f.GetDocument();
    const int fillInMode = fillIn ? fillIn->Definition().listIndex : kFillInPrinted;
    if (fillInMode == kFillInNotPrinted)
        return;
    // The cell inside its lines, in form pixels for the unit's layout.
    const CLineStyle* leftLine = c > 0 ? f.GetColumnLineStyle(c - 1) : &f.rd->m_lsBorder[kLeft];
    const CLineStyle* rightLine = c + 1 < f.GetColumnCount() ? f.GetColumnLineStyle(c) : &f.rd->m_lsBorder[kRight];
    const int cl = leftLine ? HalfUp(leftLine->drawnWidth) : 0;
    const int cr = rightLine ? rightLine->drawnWidth / 2 : 0;
    const int ch = HalfUp(f.rd->m_lsInner.drawnWidth);
    const CRect inner(cl, ch, f.GetColumnWidth(c) - cr, rowHeight - f.rd->m_lsInner.drawnWidth / 2);
    if (inner.IsRectEmpty())
        return;
    CRect page(lefts[size_t(c)] + ScreenToPrinterX(doc, inner.left), top + ScreenToPrinterY(doc, inner.top),
               lefts[size_t(c)] + ScreenToPrinterX(doc, inner.right), top + ScreenToPrinterY(doc, inner.bottom));
    page.bottom = std::min<int>(page.bottom, top + ScreenToPrinterY(doc, rowHeight));
    if (fillIn)
        page.OffsetRect(-fix.x, -fix.y);
    CUnit* unit = f.GetColumnPainter(c);
    if (!unit) {
        if (!f.rd->m_pPainter)
            f.rd->m_pPainter = f.MakePainterUnit();
        unit = f.rd->m_pPainter;
    }
    unit->AttachContent(cell, &inner, screen, nullptr);
    if (fillInMode == kFillInDisplayForm)
        unit->PrepareLineDisplay();
    unit->DrawObjects(dc, screen, page.left, page.top, page.right, page.bottom, 0, &page, -1, -1, !dataOnly);
    if (unit != f.d->m_pActiveUnit)
        unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
}

void CRegularFormPrinter::RowLines(CDC* dc, const std::vector<int>& lefts, int top, int bottom)
{
    CRegularForm& f = m_form;
    const CFormDocument* doc = f.GetDocument();
    const int columns = f.GetColumnCount();
    const int left = lefts.front(), right = lefts.back();
    PrintRecordLine(dc, doc, f.rd->m_lsInner, left, top, right, top);
    PrintRecordLine(dc, doc, f.rd->m_lsInner, left, bottom, right, bottom);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kLeft], left, top, left, bottom);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kRight], right, top, right, bottom);
    for (int c = 0; c + 1 < columns; ++c)
        if (const CLineStyle* style = f.GetColumnLineStyle(c))
            PrintRecordLine(dc, doc, *style, lefts[size_t(c) + 1], top, lefts[size_t(c) + 1], bottom);
}

// The lines of rows printed one under the other: the column lines over the
// whole height, each row's bottom line in its style but the last, and the
// frame around them. Lengths in printer pixels.
void CRegularFormPrinter::ListLines(CDC* dc, const std::vector<int>& lefts, int top,
                                    const std::vector<std::pair<int, const CLineStyle*>>& bottoms)
{
    CRegularForm& f = m_form;
    const CFormDocument* doc = f.GetDocument();
    const int left = lefts.front(), right = lefts.back();
    const int bottom = bottoms.back().first;
    for (int c = 0; c + 1 < f.GetColumnCount(); ++c)
        if (const CLineStyle* style = f.GetColumnLineStyle(c))
            PrintRecordLine(dc, doc, *style, lefts[size_t(c) + 1], top, lefts[size_t(c) + 1], bottom);
    for (size_t r = 0; r + 1 < bottoms.size(); ++r)
        PrintRecordLine(dc, doc, *bottoms[r].second, left, bottoms[r].first, right, bottoms[r].first);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kTop], left, top, right, top);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kBottom], left, bottom, right, bottom);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kLeft], left, top, left, bottom);
    PrintRecordLine(dc, doc, f.rd->m_lsBorder[kRight], right, top, right, bottom);
}

// The rows go on until the first row of the last block: its further rows
// only fill the screen.
int CRegularFormPrinter::FitRows(const RECT* page, FormPrintState* state, int verticalCheck)
{
    CRegularForm& f = m_form;
    f.CTableForm::ComputePrintLayout(page, state, 0);
    if (!verticalCheck)
        return -1;
    const CFormDocument* doc = f.GetDocument();
    const int pageHeight = CRect(page).Height();
    if (state->continued)
        state->yOffset = 0;
    const int available = PrinterToScreenY(doc, pageHeight - state->yOffset);
    const int pageRows = PrinterToScreenY(doc, pageHeight);
    // The larger half of the bottom line lies below the last row.
    const int keep = HalfUp(f.rd->m_lsBorder[kBottom].drawnWidth);
    state->pageFull = state->finishedVertically = 0;
    state->further[0] = state->further[1] = state->further[2] = 0;
    POSITION pos = nullptr;
    int offset = 0;
    if (!f.GetRowBlockAt(state->firstRow, &pos, &offset))
        return -1;
    const POSITION last = f.rd->m_rows.List()->GetTailPosition();
    const int limit = f.DrawnRowLimit();
    int sum = 0, rows = 0;
    auto finish = [&](int fitting) {
        state->rowCount = rows;
        state->heightUsed = state->yOffset + ScreenToPrinterY(doc, fitting + keep) + state->gapHandling;
        return fitting;
    };
    while (pos) {
        const POSITION at = pos;
        const CUnitArray* block = f.BlockAt(at);
        f.rd->m_rows.List()->GetNext(pos);
        const int span = at == last ? 1 : block->GetRowSpan();
        for (; offset < span; ++offset) {
            if (state->firstRow + rows >= limit) {
                state->finishedVertically = 1;
                return finish(sum);
            }
            const int h = offset == 0 ? block->GetHeight() : f.rd->m_nRowHeight;
            // A row that does not fit an empty page would never be placed.
            if (h + keep > pageRows)
                AfxThrowUserException();
            if (sum + h + keep > available) {
                state->pageFull = 1;
                return finish(sum);
            }
            sum += h;
            ++rows;
        }
        offset = 0;
        if (at == last) {
            state->finishedVertically = 1;
            if (state->yOffset + ScreenToPrinterY(doc, sum + keep) >= pageHeight)
                state->pageFull = 1;
            return finish(sum);
        }
    }
    return -1;
}

int CRegularFormPrinter::PrintRows(CDC* dc, const RECT* clip, const FormPrintContext* context,
                                   const FormPrintState* state, int* height, int dataOnly)
{
    CRegularForm& f = m_form;
    if (height)
        *height = 0;
    if (state->rowCount == 0)
        return 1;
    const CFormDocument* doc = f.GetDocument();
    const POINT pageOrigin = context ? context->pageOrigin : POINT{0, 0};
    const CPoint origin(pageOrigin.x + state->xOffset, pageOrigin.y + state->yOffset);
    const std::vector<int> lefts = ColumnEdges(origin.x);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(clip);
    int result = 1;
    try {
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        POSITION pos = nullptr;
        int offset = 0;
        if (!f.GetRowBlockAt(state->firstRow, &pos, &offset))
            pos = nullptr;
        // Every printed row's bottom in form pixels below the top, with the
        // line under it.
        std::vector<std::pair<int, const CLineStyle*>> bottoms;
        int sum = 0;
        const POSITION last = f.rd->m_rows.List()->GetTailPosition();
        for (int printed = 0; pos && (state->rowCount < 0 || printed < state->rowCount);) {
            const POSITION at = pos;
            CUnitArray* block = f.BlockAt(at);
            const int span = at == last ? 1 : block->GetRowSpan();
            if (offset >= span)
                break;
            const int h = offset == 0 ? block->GetHeight() : f.rd->m_nRowHeight;
            if (offset == 0)
                PrintRow(dc, &screen, block, lefts, origin.y + ScreenToPrinterY(doc, sum), h, CPoint(0, 0), dataOnly, 0);
            sum += h;
            bottoms.emplace_back(sum, offset == 0 ? &block->LineStyle() : &f.rd->m_lsDefault);
            ++printed;
            if (++offset >= span) {
                offset = 0;
                f.rd->m_rows.List()->GetNext(pos);
            }
        }
        const int bottom = origin.y + ScreenToPrinterY(doc, sum);
        if (!dataOnly && sum > 0) {
            std::vector<std::pair<int, const CLineStyle*>> printed;
            for (const auto& [formBottom, style] : bottoms)
                printed.emplace_back(origin.y + ScreenToPrinterY(doc, formBottom), style);
            ListLines(dc, lefts, origin.y, printed);
        }
        if (height)
            *height = bottom - origin.y;
    } catch (...) {
        ShowFormPrintFailure();
        result = 0;
    }
    dc->RestoreDC(saved);
    return result;
}
