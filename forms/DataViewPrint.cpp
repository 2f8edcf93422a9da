// Printing a view: the master records of the job's range go down the pages
// one line after another, each read from the record set; a line holds as
// many records as the view shows across when they fit the paper, else one.
// A master record brings its lines: the sub-view's after its plain forms,
// running down to the page's foot and on at the top of the following
// pages, before the next master follows; a detail form's in the form's
// block, which holds as many lines as it shows on the screen: a master
// with more lines prints again on the following pages, each time with the
// next block of them. With 只打印当前从视图 the sub-view prints the current
// master's lines as a list of its own; with 只打印当前标签 a view in tab
// mode prints its current tab's form alone, where the screen shows it.
//
// A master record taller than the page prints its template forms on pages
// of their own, as many whole forms to a page as fit; only a form taller
// than the page cannot print.
//
// A page's state: firstRow the page's first master record, further[0] the
// block of lines that record starts with, further[1] how many records the
// page prints, further[2] the part of a split record it starts with,
// rowCount the records that end on it; firstLine the sub-view line the
// first record starts with, lineCount the sub-view lines of the last record
// (-1 without a flowing sub-view). The layout goes page by page and keeps
// where its last page stopped.
#include "forms/DataViewForm.h"

#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "forms/SubStructForm.h"
#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrintInfo.h"
#include "units/UnitArray.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

enum PrintedPage { kFirstLineBlock = 0, kPrintedRecords = 1, kRecordPart = 2 };
// The form list's notice that a print layout starts.
constexpr int kLayoutStart = 1;

// While an inner form prints the lines of a printed master record, the
// values its lines read of their master are that record's.
class MasterRowOfPrint {
public:
    MasterRowOfPrint(CRegularForm& form, CUnitArray* master) : m_form(form), m_shown(form.GetRowRecord())
    {
        m_form.SetRowRecord(master);
    }
    ~MasterRowOfPrint() { m_form.SetRowRecord(m_shown); }
    MasterRowOfPrint(const MasterRowOfPrint&) = delete;
    MasterRowOfPrint& operator=(const MasterRowOfPrint&) = delete;

private:
    CRegularForm& m_form;
    CUnitArray* m_shown;
};

} // namespace

int CDataViewForm::PrintsMasterRecords() const
{
    return GetRecordset() && GetPrintJob().active;
}

int CDataViewForm::CountSubStructurePages(const FormPrintState& state) const
{
    // Printed from the record set, a master's further lines have pages of
    // their own in the layout already.
    return PrintsMasterRecords() ? 0 : CCombinedForm::CountSubStructurePages(state);
}

int CDataViewForm::PrintsSubViewOnly() const
{
    const CRegularForm* lines = GetSubViewForm();
    return m_bHasSubView && lines && lines->GetPrintJob().active;
}

void CDataViewForm::OnPrintNotify(int event, CDC* dc, CPrintInfo* info)
{
    CCombinedForm::OnPrintNotify(event, dc, info);
    if (event != kLayoutStart)
        return;
    const auto* settings = info ? static_cast<const PrintSettings*>(info->m_lpUserData) : nullptr;
    m_nPrintedTab = settings && settings->bCurrentTabOnly && IsTabMode() ? GetCurrentTab() : -1;
    BeginSubViewOnlyJob(settings);
}

void CDataViewForm::EndPrinting(CPrintInfo* info)
{
    EndSubViewOnlyJob();
    m_nPrintedTab = -1;
    CCombinedForm::EndPrinting(info);
}

void CDataViewForm::BeginSubViewOnlyJob(const PrintSettings* settings)
{
    EndSubViewOnlyJob();
    CRegularForm* lines = GetSubViewForm();
    if (!settings || !settings->bCurrentSubViewOnly || !m_bHasSubView || !lines || !GetRecordset())
        return;
    // On the new-line row the job starts at the last line.
    int current = 0;
    auto currentOf = [&](CRegularForm* shown) {
        current = shown->IsOnAppendRow() ? INT_MAX : shown->GetTopRecord() + shown->GetCurrentPosition().row;
    };
    // The cursor's line, or where the sub-view was left.
    if (IsInnerFormActive() && GetActiveInnerForm() == lines)
        currentOf(lines);
    else
        UseInnerFormAt(GetCurrentRow(), GetSubViewColumn(), 1, currentOf);
    m_printedLines.reset(OpenSubViewRecordset());
    int records = 0;
    if (m_printedLines && !m_printedLines->IsEOF()) {
        m_printedLines->MoveLast();
        records = int(m_printedLines->GetRecordCount());
    }
    lines->SetPrintJob(MakePrintJob(settings, records, std::min(current, records - 1)));
}

void CDataViewForm::EndSubViewOnlyJob()
{
    if (CRegularForm* lines = GetSubViewForm())
        lines->SetPrintJob(RecordPrintJob{});
    m_printedLines.reset();
}

void CDataViewForm::GetPrintedForms(int* first, int* last) const
{
    if (m_nPrintedTab >= 0 && m_nPrintedTab < GetTemplateFormCount()) {
        *first = *last = m_nPrintedTab;
        return;
    }
    *first = 0;
    *last = GetTemplateFormCount() - 1;
}

int CDataViewForm::GetPrintedRecordHeight() const
{
    int first = 0, last = 0;
    GetPrintedForms(&first, &last);
    return last >= first ? PrintedFormEdge(last, 1) - PrintedFormEdge(first, 0) : 0;
}

std::vector<int> CDataViewForm::SplitPrintedRecord(int pageHeight) const
{
    int first = 0, last = 0;
    GetPrintedForms(&first, &last);
    std::vector<int> parts;
    if (last < first || GetPrintedRecordHeight() <= pageHeight)
        return parts;
    int start = first;
    parts.push_back(start);
    for (int i = first; i <= last; ++i) {
        if (PrintedFormEdge(i, 1) - PrintedFormEdge(i, 0) > pageHeight)
            AfxThrowUserException(); // a form taller than a page
        if (i > start && PrintedFormEdge(i, 1) - PrintedFormEdge(start, 0) > pageHeight) {
            start = i;
            parts.push_back(start);
        }
    }
    return parts;
}

void CDataViewForm::GetPrintedPart(const std::vector<int>& parts, int part, int* first, int* last) const
{
    GetPrintedForms(first, last);
    if (parts.empty())
        return;
    const size_t at = size_t(std::clamp(part, 0, int(parts.size()) - 1));
    *first = parts[at];
    if (at + 1 < parts.size())
        *last = parts[at + 1] - 1;
}

int CDataViewForm::GetPrintedRecordWidth() const
{
    // In tab mode a record on the screen is one tab's form wide.
    return m_nPrintedTab >= 0 ? GetRecordWidth() : GetTemplateWidth();
}

int CDataViewForm::GetPrintedFormLeft(int form) const
{
    // The tab's form prints where the screen shows every tab's.
    return GetTemplateFormOffset(m_nPrintedTab >= 0 ? 0 : form).x;
}

int CDataViewForm::GetPrintedLinesPerBlock() const
{
    const CRegularForm* lines = GetSubViewForm();
    const int rowHeight = lines ? lines->GetRecordRowHeight() : 0;
    if (rowHeight <= 0)
        return 1;
    return std::max(1, GetInnerRecordArea(GetTemplateFormCount() - 1).Height() / rowHeight);
}

int CDataViewForm::GetFlowingLinesForm() const
{
    int first = 0, last = 0;
    GetPrintedForms(&first, &last);
    return GetSubViewForm() && last >= first && IsRegularTemplateKind(GetFormKind(last)) ? last : -1;
}

int CDataViewForm::GetPrintedLinesHeight(int lines) const
{
    const CRegularForm* form = GetSubViewForm();
    if (!form || lines <= 0)
        return 0;
    constexpr int kBottomSide = 3;
    const CFormDocument* doc = GetDocument();
    return ScreenToPrinterY(doc, lines * form->GetRecordRowHeight())
           + ScreenToPrinterY(doc, form->GetBorderStyle(kBottomSide).drawnWidth);
}

int CDataViewForm::FitPrintedLines(int room) const
{
    const CRegularForm* form = GetSubViewForm();
    const int row = form ? ScreenToPrinterY(GetDocument(), form->GetRecordRowHeight()) : 0;
    if (row <= 0 || room <= 0)
        return 0;
    int lines = room / row + 1;
    while (lines > 0 && GetPrintedLinesHeight(lines) > room)
        --lines;
    return lines;
}

int CDataViewForm::GetPrintedLinesDrop(int form) const
{
    return ScreenToPrinterY(GetDocument(), GetInnerRecordArea(form).top);
}

int CDataViewForm::GetFlowingPartHeight(int part, int firstLine, int lines) const
{
    const int form = GetFlowingLinesForm();
    if (firstLine > 0)
        return GetPrintedLinesHeight(lines);
    int first = 0, last = 0;
    GetPrintedPart(m_printedParts, part, &first, &last);
    return PrintedFormEdge(form, 0) - PrintedFormEdge(first, 0) + GetPrintedLinesDrop(form)
           + GetPrintedLinesHeight(lines);
}

int CDataViewForm::CountSubViewLines()
{
    std::unique_ptr<CDaoRecordset> lines(OpenSubViewRecordset());
    if (!lines || lines->IsEOF())
        return 0;
    lines->MoveLast();
    return int(lines->GetRecordCount());
}

int CDataViewForm::FitRecordsPerLine(int pageWidth, int xOffset) const
{
    const int perLine = std::max(1, GetRecordsPerLine());
    if (perLine == 1)
        return 1;
    const int width =
        ScreenToPrinterX(GetDocument(), GetPrintedRecordWidth() * perLine + GetRecordGap() * (perLine - 1));
    return xOffset + width <= pageWidth ? perLine : 1;
}

void CDataViewForm::MoveToPrintedRecord(int record)
{
    // Table record sets have no absolute position.
    GetRecordset()->MoveFirst();
    if (record > 0)
        GetRecordset()->Move(record);
}

int CDataViewForm::CountLineBlocks()
{
    // A statistics' classification lists its lines as a sub-view does.
    if (!GetSubViewForm())
        return m_bHasDetailForms ? CountDetailBlocks() : 1;
    if (GetFlowingLinesForm() >= 0)
        return 1;
    const int perBlock = GetPrintedLinesPerBlock();
    return std::max(1, (CountSubViewLines() + perBlock - 1) / perBlock);
}

int CDataViewForm::CountDetailBlocks()
{
    int blocks = 1, firstForm = 0, lastForm = 0;
    GetPrintedForms(&firstForm, &lastForm);
    for (int i = 0; i < GetDetailCount(); ++i) {
        const int form = GetDetailTemplateForm(i);
        if (form < firstForm || form > lastForm)
            continue;
        const int perBlock = GetDetail(i)->GetRowCount();
        std::unique_ptr<CDaoRecordset> lines(OpenDetailRecordset(0, i));
        if (!lines || lines->IsEOF() || perBlock <= 0)
            continue;
        lines->MoveLast();
        blocks = std::max(blocks, (int(lines->GetRecordCount()) + perBlock - 1) / perBlock);
    }
    return blocks;
}

int CDataViewForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    if (PrintsSubViewOnly())
        return GetSubViewForm()->FitPrintJobOnPage(page, state, verticalCheck);
    if (!PrintsMasterRecords())
        return CCombinedForm::ComputePrintLayout(page, state, verticalCheck);
    CCombinedForm::ComputePrintLayout(page, state, 0);
    m_nPrintedPerLine = FitRecordsPerLine(CRect(page).Width(), state->xOffset);
    if (!verticalCheck)
        return -1;
    const int pageHeight = CRect(page).Height();
    m_printedParts = SplitPrintedRecord(pageHeight);
    if (!m_printedParts.empty())
        m_nPrintedPerLine = 1;
    const int height = GetPrintedRecordHeight();
    auto partHeight = [this](int part) {
        int first = 0, last = 0;
        GetPrintedPart(m_printedParts, part, &first, &last);
        return PrintedFormEdge(last, 1) - PrintedFormEdge(first, 0);
    };
    const RecordPrintJob& job = GetPrintJob();
    int record = state->continued ? state->firstRow : job.first;
    const bool resumed = state->continued && record == m_nLaidOutRecord;
    int block = resumed ? m_nLaidOutLineBlock : 0;
    int part = resumed ? m_nLaidOutPart : 0;
    int line = resumed ? m_nLaidOutLine : 0;
    if (state->continued)
        state->yOffset = 0;
    state->firstRow = record;
    state->further[kFirstLineBlock] = block;
    state->further[kRecordPart] = part;
    state->firstLine = line;
    state->lineCount = -1;
    const int linesForm = GetFlowingLinesForm();
    if (linesForm >= 0)
        m_nPrintedPerLine = 1;
    int y = state->yOffset, printed = 0, finished = 0;
    CDaoRecordset* rs = GetRecordset();
    const COleVariant bookmark = rs->IsBOF() || rs->IsEOF() ? COleVariant() : rs->GetBookmark();
    try {
        while (record < job.end) {
            int printedHeight = m_printedParts.empty() ? height : partHeight(part);
            int first = 0, last = 0;
            GetPrintedPart(m_printedParts, part, &first, &last);
            const bool flows = linesForm >= 0 && linesForm <= last && linesForm >= first;
            int lines = 0, total = 0;
            if (flows) {
                MoveToPrintedRecord(record);
                total = CountSubViewLines();
                // The forms above the lines go with at least their first line.
                lines = std::min(total - line, FitPrintedLines(pageHeight - y - GetFlowingPartHeight(part, line, 0)));
                if (lines <= 0 && line < total && (printed > 0 || y > 0))
                    break;
                lines = std::max(lines, std::min(1, total - line));
                printedHeight = GetFlowingPartHeight(part, line, lines);
            }
            // A line goes whole onto the next page, unless it starts one.
            if (y + printedHeight > pageHeight && (printed > 0 || y > 0))
                break;
            const int inLine = std::min(m_nPrintedPerLine, job.end - record);
            printed += inLine;
            y += printedHeight;
            if (flows) {
                state->lineCount = lines;
                if (line + lines < total) {
                    line += lines; // the record's further lines open the next page
                    break;
                }
                line = 0;
            }
            if (m_nPrintedPerLine == 1) {
                MoveToPrintedRecord(record);
                if (part + 1 < int(m_printedParts.size())) {
                    ++part; // the same master's next forms
                    break;
                }
                part = 0;
                if (block + 1 < CountLineBlocks()) {
                    ++block; // the same master again, with its next lines
                    break;
                }
            }
            block = 0;
            finished += inLine;
            record += inLine;
            if (record < job.end)
                y += job.spacing;
        }
    } catch (...) {
        if (bookmark.vt != VT_EMPTY)
            ReturnToBookmark(*rs, bookmark);
        throw;
    }
    if (bookmark.vt != VT_EMPTY)
        ReturnToBookmark(*rs, bookmark);
    state->rowCount = finished;
    state->further[kPrintedRecords] = printed;
    state->finishedVertically = record >= job.end;
    state->pageFull = !state->finishedVertically || y >= pageHeight;
    state->heightUsed = y + state->gapHandling;
    m_nLaidOutRecord = record;
    m_nLaidOutLineBlock = block;
    m_nLaidOutPart = part;
    m_nLaidOutLine = line;
    return -1;
}

void CDataViewForm::PrintSubViewLines(CDC* dc, const RECT* clip, const FormPrintContext& context, int form,
                                      int linesTop, int xOffset, int firstLine, int count, int dataOnly,
                                      CUnitArray* master)
{
    std::unique_ptr<CDaoRecordset> records(OpenSubViewRecordset());
    if (!records || records->IsEOF())
        return;
    FormPrintState lines;
    lines.xOffset = xOffset + ScreenToPrinterX(GetDocument(), GetInnerRecordArea(form).left);
    lines.yOffset = linesTop;
    lines.rowCount = count;
    lines.firstRow = firstLine;
    CRegularForm* printedLines = GetSubViewForm();
    const MasterRowOfPrint printed(*printedLines, master);
    printedLines->PrintRecordsOf(records.get(), dc, clip, &context, &lines, dataOnly);
}

void CDataViewForm::PrintDetailForms(CDC* dc, const RECT* clip, int form, POINT corner, int lineBlock, int dataOnly,
                                     CUnitArray* master)
{
    if (!m_bHasDetailForms)
        return;
    const int saved = dc->SaveDC();
    if (clip)
        dc->IntersectClipRect(clip);
    try {
        for (int i = 0; i < GetDetailCount(); ++i) {
            if (GetDetailTemplateForm(i) != form)
                continue;
            CSubStructForm* detail = GetDetail(i);
            // A detail whose condition reads its master's cells lists the printed record's lines.
            const MasterRowOfPrint printed(*detail, master);
            std::unique_ptr<CDaoRecordset> lines(OpenDetailRecordset(0, i));
            detail->PrintRecordsAt(lines.get(), dc, lineBlock * std::max(0, detail->GetRowCount()), corner, dataOnly);
        }
    } catch (CDaoException* e) {
        // The master prints without the lines that could not be read.
        e->Delete();
    }
    dc->RestoreDC(saved);
}

int CDataViewForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                             int* height, int dataOnly)
{
    if (PrintsSubViewOnly())
        return GetSubViewForm()->PrintRecordsOf(m_printedLines.get(), dc, clip, context, state, dataOnly, height);
    if (!PrintsMasterRecords())
        return CCombinedForm::PrintForm(dc, clip, context, state, height, dataOnly);
    PrintSettings settings = context && context->settings ? *context->settings : PrintSettings{};
    // The template's bound units print the record's cells through their companions.
    settings.bPrintCompanions = 1;
    FormPrintContext own = context ? *context : FormPrintContext{};
    own.settings = &settings;
    const int pitch = GetPrintedRecordHeight() + GetPrintJob().spacing;
    const int perLine = std::max(1, m_nPrintedPerLine);
    const CFormDocument* doc = GetDocument();
    CDaoRecordset* rs = GetRecordset();
    const bool marked = !rs->IsBOF() && !rs->IsEOF();
    COleVariant bookmark;
    int result = 1, lines = 0;
    int top = state->yOffset; // of the next record when one goes to a line
    const int linesForm = GetFlowingLinesForm();
    try {
        if (marked)
            bookmark = rs->GetBookmark();
        CProjectDatabase* database = GetProjectDatabase();
        const RecordRowLayout layout = MakeRowLayout();
        for (int k = 0; k < state->further[kPrintedRecords]; ++k) {
            const int record = state->firstRow + k;
            MoveToPrintedRecord(record);
            if (rs->IsEOF())
                break;
            std::unique_ptr<CUnitArray> block(
                LoadPrintedRecord(layout, database ? &database->GetDaoDatabase() : nullptr, record + 1));
            const int lineBlock = k == 0 ? state->further[kFirstLineBlock] : 0;
            // A split record prints the page's part of its forms.
            const int part = k == 0 ? state->further[kRecordPart] : 0;
            int firstForm = 0, lastForm = 0;
            GetPrintedPart(m_printedParts, part, &firstForm, &lastForm);
            const int y = perLine == 1 ? top : state->yOffset + (k / perLine) * pitch;
            const bool flows = linesForm >= firstForm && linesForm <= lastForm;
            const int firstLine = k == 0 ? std::max(0, state->firstLine) : 0;
            int lineCount = 0;
            if (flows) {
                // The last record stops where its page does; the others print their lines to the end.
                lineCount = k + 1 == state->further[kPrintedRecords] && state->lineCount >= 0
                                ? state->lineCount
                                : std::max(0, CountSubViewLines() - firstLine);
                top += GetFlowingPartHeight(part, firstLine, lineCount) + GetPrintJob().spacing;
                // Further lines of a record open their page alone.
                if (firstLine > 0)
                    firstForm = linesForm;
            } else {
                top += PrintedFormEdge(lastForm, 1) - PrintedFormEdge(firstForm, 0) + GetPrintJob().spacing;
            }
            const int x =
                state->xOffset + ScreenToPrinterX(doc, (k % perLine) * (GetPrintedRecordWidth() + GetRecordGap()));
            lines = k / perLine + 1;
            for (int i = firstForm; i <= lastForm; ++i) {
                const int top = y + PrintedFormEdge(i, 0) - PrintedFormEdge(firstForm, 0);
                if (IsRegularTemplateKind(GetFormKind(i))) {
                    const int perBlock = GetPrintedLinesPerBlock();
                    if (i != linesForm)
                        PrintSubViewLines(dc, clip, own, i, top + GetPrintedLinesDrop(i), x, lineBlock * perBlock,
                                          perBlock, dataOnly, block.get());
                    else
                        PrintSubViewLines(dc, clip, own, i, firstLine > 0 ? y : top + GetPrintedLinesDrop(i), x,
                                          firstLine, lineCount, dataOnly, block.get());
                    continue;
                }
                const int left = x + ScreenToPrinterX(doc, GetPrintedFormLeft(i));
                // The template form adds its own place to the record's left.
                PrintPlainTemplateForm(dc, clip, own, block.get(), i, top,
                                       left - ScreenToPrinterX(doc, GetTemplateFormOffset(i).x), dataOnly);
                PrintDetailForms(dc, clip, i, POINT{own.pageOrigin.x + left, own.pageOrigin.y + top}, lineBlock,
                                 dataOnly, block.get());
            }
            // Where the record's place stands: its first form's place less that form's offset.
            const POINT corner{own.pageOrigin.x + x,
                               own.pageOrigin.y + y + PrintedFormEdge(0, 0) - PrintedFormEdge(firstForm, 0)
                                   - ScreenToPrinterY(doc, GetTemplateFormOffset(0).y)};
            PrintExtra(dc, block.get(), clip, const_cast<FormPrintState*>(state), corner);
        }
    } catch (CDaoException* e) {
        AfxMessageBox(DaoErrorText(e, 0).GetString());
        e->Delete();
        result = 0;
    } catch (...) {
        ShowFormPrintFailure();
        result = 0;
    }
    if (marked)
        ReturnToBookmark(*rs, bookmark);
    if (height)
        *height = perLine == 1 ? top - state->yOffset : lines * pitch;
    return result;
}
