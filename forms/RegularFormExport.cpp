// Records to spreadsheets: one row per record, the cells as the record area
// shows them (formats, lookups, calculations and independent statistics),
// the fields' stored values as the sheet's values, into a new workbook of
// the bridge library or into a file.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/FromSheetor.h"
#include "db/ProgressHolder.h"
#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "db/SheetRow.h"
#include "forms/ExportRange.h"
#include "forms/SheetorBridge.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoReadHold.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/WinApp.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Sends a title row and then the records through one reused row block and one reused SheetRow. For
// each record LoadRow fills and recalculates the block, AddCell picks a stored value or text for
// each column, and HandOnExportRow passes the finished row to its target and empties it. Sources
// is worked out once before the loop and tells AddCell where a column's stored value lies.
// ExportThroughOdbcSheet runs this over a recordset and target given by its caller, while
// ExportToSheetor opens its own target, shows progress and puts the form's recordset back where it
// was.
constexpr UINT kIdsBridgeFailed = 529;      // "调用动态连接库Sheetor.dll失败。"
constexpr UINT kIdsExportNoMemory = 235;    // "内存空间不够！"
constexpr UINT kIdsWritingFile = 703;       // "数据写入Excel文件，请稍候..."
constexpr UINT kIdsSendingToSheet = 704;    // "传输数据到Excel，请稍候..."
constexpr UINT kIdsSentToSheet = 705;       // "数据传输到Excel完毕!"
constexpr UINT kIdsFileWritten = 706;       // "写入到Excel文件完毕!"
// The one range value for which the range's row count limits the export.
constexpr int kRangeFromCurrent = 1;

// Hands a row on, to the open writer or else to the bridge, and empties it.
void HandOnExportRow(SheetRow& row, const SheetorBridge* bridge, CFromSheetor* writer)
{
    // An open writer wins over the bridge. The row is emptied even if neither takes it, so callers
    // can go on filling the same object.
    if (writer && writer->IsOpen())
        writer->AddRow(row);
    else if (bridge)
        bridge->Send(row, 0);
    row.Clear();
}

} // namespace

// The index in m_aColumnUnions is the union's head column, which stays in the export for the whole
// group. A group at index 2 holding 2, 3, 4 and its two closing entries marks columns 3 and 4.
std::vector<bool> CRegularFormExport::UnionMemberColumns(const CRegularForm& form)
{
    std::vector<bool> skipped(size_t(form.GetColumnCount()), false);
    for (size_t head = 0; head < form.rd->m_aColumnUnions.size(); ++head) {
        const CUIntArray* group = form.rd->m_aColumnUnions[head].get();
        if (!group)
            continue;
        // The members, then the union's code and style.
        for (int i = 0; i + 2 < group->GetSize(); ++i) {
            const size_t member = (*group)[i];
            if (member != head && member < skipped.size())
                skipped[member] = true;
        }
    }
    return skipped;
}

void CRegularFormExport::AddTitles(SheetRow& row, CDaoRecordset* rs, const std::vector<bool>* skipped) const
{
    // A column without a recordset field still adds an empty title, so that titles and cells stay
    // in step. With skipped null, every column gets one.
    for (int c = 0; c < m_form.GetColumnCount(); ++c) {
        if (skipped && (*skipped)[size_t(c)])
            continue;
        const int field = m_form.GetColumnRecordsetField(c);
        CString name;
        if (field >= 0) {
            CDaoFieldInfo info;
            rs->GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
            name = info.m_strName;
        }
        row.AddText(name);
    }
}

std::vector<CRegularFormExport::Source> CRegularFormExport::Sources() const
{
    std::vector<Source> sources(size_t(std::max(0, m_form.GetColumnCount())));
    const std::vector<bool> members = UnionMemberColumns(m_form);
    for (int c = 0; c < m_form.GetColumnCount(); ++c) {
        const size_t at = size_t(c);
        const bool inUnion = members[at] || (at < m_form.rd->m_aColumnUnions.size() && m_form.rd->m_aColumnUnions[at]);
        // Union columns and calculated columns get no field here: what they show is not one stored
        // field value, so AddCell has to work from their text.
        if (inUnion || m_form.IsColumnCalcTarget(c))
            continue;
        if (at < m_form.rd->m_aColumnField.size())
            sources[at].field = m_form.rd->m_aColumnField[at];
    }
    const CUIntArray& statistics = m_form.rd->m_pStatistics->Columns();
    // A statistic replaces the field found above. Its position in the list is kept, as it is also
    // the index into Values(): with statistics on columns 4 and 6, column 6 gets statistic 1.
    for (int i = 0; i < statistics.GetSize(); ++i)
        if (statistics[i] < sources.size() && !m_form.IsColumnCalcTarget(int(statistics[i])))
            sources[statistics[i]] = {-1, i};
    return sources;
}

// Tries the stored value first, then a value read back from the text, and plain text last, so each
// call adds exactly one cell.
void CRegularFormExport::AddCell(SheetRow& row, int column, const CString& text, const RecordRowLayout& layout,
                                 const Source& source) const
{
    // The stored value, not its text: a format's decimals and a single's
    // printed digits would change it.
    const COleVariant* stored = nullptr;
    if (source.field >= 0 && size_t(source.field) < layout.rowValues.size())
        stored = &layout.rowValues[size_t(source.field)];
    else if (source.statistic >= 0 && size_t(source.statistic) < m_form.rd->m_pStatistics->Values().size())
        stored = &m_form.rd->m_pStatistics->Values()[size_t(source.statistic)];
    // Only VT_EMPTY counts as having no stored value; a database null (VT_NULL) is still passed on
    // as a value.
    if (stored && stored->vt != VT_EMPTY) {
        row.AddValue(*stored, layout.FormatOf(column), text);
        return;
    }
    // A calculated cell holds its text: the value is read back from it; a
    // text that is no value of its kind stays text. A calculation's column
    // without a field of its own holds numbers.
    int kind = m_form.GetColumnFieldKind(column);
    const bool ownField = size_t(column) < m_form.rd->m_aColumnField.size() && m_form.rd->m_aColumnField[size_t(column)] >= 0;
    if (!ownField && kind != kFieldDate && !IsNumberOrCurrencyFieldKind(kind) && m_form.IsColumnCalcTarget(column))
        kind = kFieldDouble;
    if (!text.IsEmpty() && (IsNumberOrCurrencyFieldKind(kind) || kind == kFieldDate)) {
        const short type = short(FieldKindToDaoType(kind));
        const CString format = m_form.GetColumnFormat(column);
        COleVariant value;
        // The text must pass the check for its type and format and also convert; failing either,
        // it goes out as text below.
        if (RefusalOfText(text, type, format).IsEmpty()
            && TextToVariant(text, value, type, CString(), format, FALSE, FALSE)) {
            row.AddValue(value, format, text);
            return;
        }
    }
    row.AddText(text);
}

// Must run before the record's cells are added, and with the same layout object, since AddCell
// takes stored field values from that layout. Inner records come before the recalculation because
// the calculations use them.
void CRegularFormExport::LoadRow(CUnitArray* block, CDaoRecordset* rs, const RecordRowLayout& layout,
                                int statisticsRow)
{
    block->LoadFromRecord(rs, layout, m_form.rd->m_pProjectDb ? &m_form.rd->m_pProjectDb->GetDaoDatabase() : nullptr);
    // As printed: the row's calculations fold the inner lines its record shows.
    m_form.LoadOffRowInnerRecords(block);
    m_form.RecalcReadRow(block);
    m_form.rd->m_pStatistics->FillBlock(block, statisticsRow);
}

std::vector<bool> CRegularForm::ColumnsLeftOutOfExport() const
{
    return CRegularFormExport::UnionMemberColumns(*this);
}

// Starts at the recordset's present position and leaves it at the end; moving it before or after
// is the caller's task. The result counts the title row: with firstRow 10 and two records, rows 10
// to 12 are written and 3 is returned. A null recordset gives 0. Exceptions are not caught here.
int CRegularForm::ExportThroughOdbcSheet(CDaoRecordset* rs, int firstRow, const SheetorBridge* bridge,
                                         int statisticsRow, CFromSheetor* writer)
{
    if (!rs)
        return 0;
    const CDaoReadHold hold(rs->m_pDatabase);
    std::unique_ptr<CUnitArray> block(NewRowBlock(rd->m_nRowHeight, 0));
    const RecordRowLayout layout = MakeRowLayout();
    CRegularFormExport exporting(*this);
    const std::vector<CRegularFormExport::Source> sources = exporting.Sources();
    SheetRow row;
    row.sheetRow = firstRow;
    // No columns are left out in this export: union members get their own title and cell, unlike
    // in ExportToSheetor.
    exporting.AddTitles(row, rs, nullptr);
    HandOnExportRow(row, bridge, writer);
    int handed = 1;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        exporting.LoadRow(block.get(), rs, layout, statisticsRow);
        row.sheetRow = firstRow + handed;
        row.sequence = handed;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const CContentBlock* cell = block->GetCell(c);
            exporting.AddCell(row, c, cell ? cell->GetText() : CString(), layout, sources[size_t(c)]);
        }
        HandOnExportRow(row, bridge, writer);
        ++handed;
    }
    return handed;
}

// Returns 1 on success and also when there are no records, in which case no target is opened; 0
// means that opening, reading or closing failed. A file name selects the writer, null the bridge.
int CRegularForm::ExportToSheetor(const ExportRange* range, int statisticsRow, const CString* fileName)
{
    if (!rd->m_pRecordset || (rd->m_pRecordset->IsBOF() && rd->m_pRecordset->IsEOF()))
        return 1;
    CFromSheetor writer;
    SheetorBridge bridge;
    const bool toFile = fileName != nullptr;
    if (toFile) {
        CString name = *fileName;
        if (!writer.Open(&name, GetExportColumnCount() + 1))
            return 0;
    } else {
        if (!bridge.Load()) {
            AfxMessageBox(kIdsBridgeFailed, MB_OK);
            return 0;
        }
        if (!bridge.bringTop())
            return 0;
    }
    auto progress = std::make_unique<CProgressHolder>();
    COleVariant bookmark;
    bool marked = false;
    int result = 1;
    try {
        const CDaoReadHold hold(rd->m_pRecordset->m_pDatabase);
        bookmark = rd->m_pRecordset->GetBookmark();
        // Set only after the bookmark has been read, so that a failure in reading it does not lead
        // to a move to an empty bookmark later.
        marked = true;
        // Comes before m_nRowCount is used, as the number of records and the progress steps are
        // taken from it.
        FinishCount();
        const int records = std::max(0, rd->m_nRowCount - rd->m_nAppendRows);
        const bool fromCurrent = range && range->range == kRangeFromCurrent;
        const int limit = range ? range->rows : 0;
        // From the current record, no more steps are planned than records remain: of 50 records
        // with the current one at index 45, a limit of 10 gives 5 steps.
        const int steps = fromCurrent ? std::min(limit, records - rd->m_nCurRecord) : records;
        progress->Start(LoadStringById(toFile ? kIdsWritingFile : kIdsSendingToSheet),
                        LoadStringById(toFile ? kIdsFileWritten : kIdsSentToSheet), steps, AfxGetMainWnd());
        // An export from the current record relies on the recordset already standing there.
        if (!fromCurrent)
            rd->m_pRecordset->MoveFirst();
        std::unique_ptr<CUnitArray> block(NewRowBlock(rd->m_nRowHeight, 0));
        const RecordRowLayout layout = MakeRowLayout();
        const std::vector<bool> skipped = ColumnsLeftOutOfExport();
        CRegularFormExport exporting(*this);
        const std::vector<CRegularFormExport::Source> sources = exporting.Sources();
        SheetRow row;
        row.sheetRow = 1;
        exporting.AddTitles(row, rd->m_pRecordset, &skipped);
        HandOnExportRow(row, &bridge, &writer);
        int sheetRow = 2;
        // The row limit counts records, not sheet rows, and ends the loop only for an export from
        // the current record; a limit of 0 writes just the titles.
        for (int written = 0; !rd->m_pRecordset->IsEOF() && !(fromCurrent && written >= limit); ++written) {
            exporting.LoadRow(block.get(), rd->m_pRecordset, layout, statisticsRow);
            // Moves on at once, so that the rows below a record start on the next line. If the
            // record is in row 2 and four rows follow it, they take 3 to 6 and the next record
            // goes to row 7, though its sequence is 2.
            row.sheetRow = sheetRow++;
            row.sequence = written + 1;
            for (int c = 0; c < GetColumnCount(); ++c) {
                if (skipped[size_t(c)])
                    continue;
                CString text;
                GetRowCellText(text, block.get(), c, nullptr, nullptr, &layout);
                exporting.AddCell(row, c, text, layout, sources[size_t(c)]);
            }
            HandOnExportRow(row, &bridge, &writer);
            sheetRow += ExportRowsBelowRecord(sheetRow, &bridge, statisticsRow, &writer);
            progress->SetPos(written);
            rd->m_pRecordset->MoveNext();
        }
    } catch (CDaoException* e) {
        // Library exceptions are caught by pointer and must be freed with Delete(). The message
        // goes into the batch and control falls through to the clean-up below.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsExportNoMemory);
        e->Delete();
        result = 0;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(kIdsExportNoMemory);
        result = 0;
    }
    // Done after a failure as well, so the form's recordset is not left where the loop stopped.
    if (marked)
        ReturnToBookmark(*rd->m_pRecordset, bookmark);
    // The pointer stays unset when the export goes to a file. The call has to come before Free(),
    // because the function lives in the library being released.
    if (bridge.finish)
        bridge.finish();
    bridge.library.Free();
    // The file is whole before the final message says so.
    if (!writer.Close()) {
        // Marks the progress as failed before it is destroyed, so its closing message does not
        // report a finished file.
        result = 0;
        progress->Fail();
    }
    progress.reset();
    return result;
}
