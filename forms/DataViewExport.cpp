// A data view's records to spreadsheets: each master record followed by the
// title row and the records of its sub-view, numbered on without gaps.
#include "forms/DataViewForm.h"

#include "db/DlgExcelRange.h"
#include "db/ProjectDatabase.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"

#include <algorithm>
#include <memory>

int CDataViewForm::ExportToSheetor(const CDlgListExcelRange* range, int statisticsRow, const CString* fileName)
{
    const auto* options = dynamic_cast<const CDlgExcelRange*>(range);
    // From within the sub-view: its own records, or else the whole view.
    if (options && options->m_bCurrentPartOnly) {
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

int CDataViewForm::ExportRowsBelowRecord(int firstRow, SheetorEntry sheetor, int statisticsRow, CFromSheetor* writer)
{
    (void)statisticsRow; // the sub-view's statistics read its own rows
    std::unique_ptr<CDaoRecordset> lines(OpenSubViewRecordset());
    return lines ? GetSubViewForm()->ExportThroughOdbcSheet(lines.get(), firstRow, sheetor, -1, writer) : 0;
}

int CDataViewForm::GetExportColumnCount() const
{
    // The master's bound fields, and as wide as the sub-view's.
    const CRegularForm* lines = GetSubViewForm();
    const int own = GetFieldCount();
    return lines ? std::max(own, lines->GetColumnCount()) : own;
}
