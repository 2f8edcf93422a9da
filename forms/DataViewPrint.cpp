// Printing a table or view in its design: the master records of the job's
// range go down the pages one after another, each read from the record set
// with the lines of its sub-view, if it has one. The sub-view's block holds as many lines as it
// shows on the screen; a master with more lines prints again on the
// following pages, each time with the next block of them, before the next
// master follows.
//
// A page's state: firstRow the page's first master record, further[0] the
// block of lines that record starts with, further[1] how many records the
// page prints, rowCount those that end on it. The layout goes page by page
// and keeps where its last page stopped.
#include "forms/DataViewForm.h"

#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "grid/UnitArray.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/gdi/DC.h"

#include <algorithm>
#include <memory>

namespace {

enum PrintedPage { kFirstLineBlock = 0, kPrintedRecords = 1 };

} // namespace

int CDataViewForm::PrintsMasterRecords() const
{
    // A plain master record set prints its range of records too; detail
    // forms print their blocks through the combined form.
    if (m_bHasDetailForms || (m_bHasSubView && !GetSubViewForm()))
        return 0;
    return GetRecordset() && GetPrintJob().active;
}

int CDataViewForm::GetPrintedRecordHeight() const
{
    const int forms = GetTemplateFormCount();
    return forms > 0 ? PrintedFormEdge(forms - 1, 1) : 0;
}

int CDataViewForm::GetPrintedLinesPerBlock() const
{
    const CRegularForm* lines = GetSubViewForm();
    const int rowHeight = lines ? lines->GetRecordRowHeight() : 0;
    if (rowHeight <= 0)
        return 1;
    return std::max(1, GetInnerRecordArea(GetTemplateFormCount() - 1).Height() / rowHeight);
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
    std::unique_ptr<CDaoRecordset> lines(OpenSubViewRecordset());
    if (!lines || lines->IsEOF())
        return 1;
    lines->MoveLast();
    const int perBlock = GetPrintedLinesPerBlock();
    return std::max(1, (int(lines->GetRecordCount()) + perBlock - 1) / perBlock);
}

int CDataViewForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    if (!PrintsMasterRecords())
        return CCombinedForm::ComputePrintLayout(page, state, verticalCheck);
    CCombinedForm::ComputePrintLayout(page, state, 0);
    if (!verticalCheck)
        return -1;
    const int pageHeight = CRect(page).Height();
    const int height = GetPrintedRecordHeight();
    if (height > pageHeight)
        AfxThrowUserException(); // a record taller than a page
    const RecordPrintJob& job = GetPrintJob();
    int record = state->continued ? state->firstRow : job.first;
    int block = state->continued && record == m_nLaidOutRecord ? m_nLaidOutLineBlock : 0;
    if (state->continued)
        state->yOffset = 0;
    state->firstRow = record;
    state->further[kFirstLineBlock] = block;
    state->further[2] = 0;
    int y = state->yOffset, printed = 0, finished = 0;
    CDaoRecordset* rs = GetRecordset();
    const COleVariant bookmark = rs->IsBOF() || rs->IsEOF() ? COleVariant() : rs->GetBookmark();
    try {
        while (record < job.end) {
            // A record goes whole onto the next page, unless it starts one.
            if (y + height > pageHeight && (printed > 0 || y > 0))
                break;
            ++printed;
            y += height;
            MoveToPrintedRecord(record);
            if (block + 1 < CountLineBlocks()) {
                ++block; // the same master again, with its next lines
                break;
            }
            block = 0;
            ++finished;
            if (++record < job.end)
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
    return -1;
}

void CDataViewForm::PrintSubViewLines(CDC* dc, const RECT* clip, const FormPrintContext& context, int form, int top,
                                      int xOffset, int lineBlock, int dataOnly)
{
    std::unique_ptr<CDaoRecordset> records(OpenSubViewRecordset());
    if (!records || records->IsEOF())
        return;
    const CRect area = GetInnerRecordArea(form);
    FormPrintState lines;
    lines.xOffset = xOffset + ScreenToPrinterX(GetDocument(), area.left);
    lines.yOffset = top + ScreenToPrinterY(GetDocument(), area.top);
    lines.rowCount = GetPrintedLinesPerBlock();
    lines.firstRow = lineBlock * lines.rowCount;
    GetSubViewForm()->PrintRecordsOf(records.get(), dc, clip, &context, &lines, dataOnly);
}

int CDataViewForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                             int* height, int dataOnly)
{
    if (!PrintsMasterRecords())
        return CCombinedForm::PrintForm(dc, clip, context, state, height, dataOnly);
    PrintSettings settings = context && context->settings ? *context->settings : PrintSettings{};
    // The template's bound units print the record's cells through their companions.
    settings.bPrintCompanions = 1;
    FormPrintContext own = context ? *context : FormPrintContext{};
    own.settings = &settings;
    const int forms = GetTemplateFormCount();
    const int pitch = GetPrintedRecordHeight() + GetPrintJob().spacing;
    CDaoRecordset* rs = GetRecordset();
    const bool marked = !rs->IsBOF() && !rs->IsEOF();
    COleVariant bookmark;
    int result = 1, y = state->yOffset;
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
            for (int i = 0; i < forms; ++i) {
                const int top = y + PrintedFormEdge(i, 0);
                if (IsRegularTemplateKind(GetFormKind(i)))
                    PrintSubViewLines(dc, clip, own, i, top, state->xOffset, lineBlock, dataOnly);
                else
                    PrintPlainTemplateForm(dc, clip, own, block.get(), i, top, state->xOffset, dataOnly);
            }
            PrintExtra(dc, block.get(), clip, const_cast<FormPrintState*>(state));
            y += pitch;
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
        *height = y - state->yOffset;
    return result;
}
