// The import source of a detail form and the least of the import itself:
// records are written only through the triggers of their table, so until
// that writing exists an import writes nothing. It still tells an empty
// source apart, as the user is told there is nothing to import.
#include "forms/RegularForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "platform/dao/DaoConstants.h"

#include <memory>

namespace {

constexpr UINT kIdsNothingToImport = 608; // "没有可以导入的数据。"

} // namespace

void CRegularForm::SetImportSource(const CString& source, const CString& condition)
{
    const int open = source.Find("<SQL>");
    const int close = open < 0 ? -1 : source.Find("</SQL>", open);
    if (close < 0)
        return;
    m_strImportSql = source.Mid(open + 5, close - open - 5);
    m_strImportCondition = condition;
}

int CRegularForm::ImportRecords(CDaoRecordset* destination, const CString& source)
{
    if (!destination || !m_pProjectDb)
        return 0;
    std::unique_ptr<CZarnRecordset> records(m_pProjectDb->OpenRecordset(dbOpenDynaset, source, dbReadOnly, nullptr,
                                                                        nullptr));
    if (!records)
        return 1;
    if (records->IsBOF() && records->IsEOF())
        CMsgBatch::AddStringId(kIdsNothingToImport);
    return 0;
}
