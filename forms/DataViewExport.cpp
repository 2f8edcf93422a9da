// A data view's records to spreadsheets: each master record followed by the
// title row and the records of its sub-view or of each detail form, numbered
// on without gaps.
#include "forms/DataViewForm.h"

#include "db/ProjectDatabase.h"
#include "forms/ExportRange.h"
#include "forms/SubStructForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <memory>
#include <vector>

int CDataViewForm::ExportToSheetor(const ExportRange* range, int statisticsRow, const CString* fileName)
{
    // From within the sub-view: its own records, or else the whole view.
    if (range && range->currentPartOnly) {
        CRegularForm* inner = ShownInnerForm();
        return inner ? inner->ExportToSheetor(range, statisticsRow, fileName) : 0;
    }
    return CRegularForm::ExportToSheetor(range, statisticsRow, fileName);
}

CDaoRecordset* CDataViewForm::OpenSubViewRecordset()
{
    CProjectDatabase* database = GetProjectDatabase();
    CRegularForm* lines = GetSubViewForm();
    if (!lines || !database || !GetRecordset())
        return nullptr;
    const CString sql = m_details.SelectFor(*GetRecordset());
    if (sql.IsEmpty())
        return nullptr;
    const CString sort = lines->GetSortOrder();
    return database->OpenRecordset(dbOpenDynaset, sql, dbReadOnly, sort.IsEmpty() ? nullptr : sort.GetString(),
                                   nullptr);
}

int CDataViewForm::ExportRowsBelowRecord(int firstRow, const SheetorBridge* bridge, int statisticsRow,
                                         CFromSheetor* writer)
{
    (void)statisticsRow; // the inner forms' statistics read their own rows
    int handed = 0;
    if (std::unique_ptr<CDaoRecordset> lines{OpenSubViewRecordset()})
        handed += GetSubViewForm()->ExportThroughOdbcSheet(lines.get(), firstRow, bridge, -1, writer);
    for (int i = 0; m_bHasDetailForms && i < GetDetailCount(); ++i)
        if (std::unique_ptr<CDaoRecordset> lines{OpenDetailRecordset(0, i)})
            handed += GetDetail(i)->ExportThroughOdbcSheet(lines.get(), firstRow + handed, bridge, -1, writer);
    return handed;
}

std::vector<bool> CDataViewForm::ColumnsLeftOutOfExport() const
{
    // The design's titles say the same in every record; the inner parts
    // write their own rows below the master's.
    std::vector<bool> left = CCombinedForm::ColumnsLeftOutOfExport();
    for (int c = 0; c < GetColumnCount(); ++c)
        if (IsFixedColumn(c) || IsInnerPartColumn(c))
            left[size_t(c)] = true;
    return left;
}

int CDataViewForm::IsInnerPartColumn(int column) const
{
    if (m_bHasSubView && column == GetSubViewColumn())
        return 1;
    return m_bHasDetailForms && column >= GetColumnCount() - GetDetailCount();
}

int CDataViewForm::GetExportColumnCount() const
{
    // As wide as the master's exported cells and as the widest inner part.
    const std::vector<bool> left = ColumnsLeftOutOfExport();
    int widest = int(std::count(left.begin(), left.end(), false));
    if (const CRegularForm* lines = GetSubViewForm())
        widest = std::max(widest, lines->GetColumnCount());
    for (int i = 0; m_bHasDetailForms && i < GetDetailCount(); ++i)
        widest = std::max(widest, GetDetail(i)->GetColumnCount());
    return widest;
}
