// What the writes of a view's lines (its sub-view's or its detail forms')
// read from the master and give back to it: the master record's key values
// that a new line stores, and the master row re-read when the triggers of a
// line's write reach the master table.
#include "forms/DataViewForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "forms/SubStructForm.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ZarnDoc.h"
#include "units/ContentBlock.h"
#include "units/UnitArray.h"

#include <memory>
#include <vector>

namespace {

constexpr UINT kIdsKeysOutOfMemory = 235;

} // namespace

BOOL CDataViewForm::ReadKeyValuesOf(const CDataViewDetails& link, std::vector<COleVariant>& values)
{
    values.clear();
    if (!GetRecordset() || IsOnAppendRow())
        return FALSE;
    try {
        return link.ReadMasterValues(*GetRecordset(), values);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsKeysOutOfMemory);
        e->Delete();
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    }
    return FALSE;
}

std::vector<COleVariant> CDataViewForm::ReadKeyValues()
{
    std::vector<COleVariant> values;
    ReadKeyValuesInto(values);
    return values;
}

// Only the cells of the master's fields: the row's sub-view cell holds the
// lines being edited, whose save is what ran the triggers.
void CDataViewForm::RefreshMasterCells()
{
    CUnitArray* row = LocateRow(rd->m_rows.Cur().row);
    if (!row)
        return;
    // Visited again, the record is read anew with the triggers' writes.
    ReturnToBookmark(*GetRecordset(), GetRecordset()->GetBookmark());
    CProjectDatabase* database = GetProjectDatabase();
    const RecordRowLayout layout = MakeRowLayout();
    std::unique_ptr<CUnitArray> fresh(NewRowBlock(rd->m_nRowHeight, 0));
    fresh->LoadFromRecord(GetRecordset(), layout, database ? &database->GetDaoDatabase() : nullptr);
    for (size_t j = 0; j < layout.columnRead.size(); ++j) {
        if (!layout.columnRead[j])
            continue;
        const int cell = j < layout.columnCells.size() ? layout.columnCells[j] : int(j);
        CContentBlock* shown = row->GetCell(cell);
        const CContentBlock* read = fresh->GetCell(cell);
        if (shown && read)
            shown->CopyFrom(*read);
    }
    row->TakeShownRecord(*fresh);
    RecalcReadRow(row);
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
}

const CString& CDataViewForm::InnerTableOf(const CTableForm* form) const
{
    for (int i = 0; form && i < GetDetailCount(); ++i)
        if (GetDetail(i) == form && size_t(i) < m_detailLinks.size() && m_detailLinks[size_t(i)])
            return m_detailLinks[size_t(i)]->GetDetailTable();
    return m_details.GetDetailTable();
}

int CDataViewForm::RefreshAfterTrigger(const CString& operation, CTableForm* detailForm)
{
    CProjectDatabase* database = GetProjectDatabase();
    CZarnDoc* doc = database ? database->m_pDoc : nullptr;
    const CString& inner = InnerTableOf(detailForm);
    if (!doc || inner.IsEmpty() || !GetRecordset() || IsOnAppendRow())
        return 0;
    if (!doc->IsFirstKindTriggerChain(inner, m_strTable, operation)
        && !doc->IsSecondKindTriggerChain(inner, m_strTable, operation))
        return 0;
    RefreshMasterCells();
    RecalcDependentCells(-1, nullptr, 1, nullptr);
    return 1;
}
