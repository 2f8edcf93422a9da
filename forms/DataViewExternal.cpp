// A view over another database: its records come through " IN " and its
// connect text, from the one table its fields share.
#include "calc/MsgBatch.h"
#include "forms/DataViewForm.h"
#include "forms/DataViewSql.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RelationKeys.h"
#include "platform/core/StringArray.h"

#include <algorithm>
#include <vector>

void CDataViewForm::FindMainTable()
{
    std::vector<CString> tables;
    for (int j = 0; j < GetFieldCount(); ++j) {
        const CString table = TableNameOf(rd->m_pFieldNames->GetAt(j));
        if (table.IsEmpty())
            return;
        if (std::find(tables.begin(), tables.end(), table) == tables.end())
            tables.push_back(table);
    }
    // No unit of a stored design names a table it looks a field up in, so
    // no table drops out: several tables leave the view without a main one.
    if (tables.size() != 1)
        return;
    m_strTable = tables.front();
    for (int j = 0; j < GetFieldCount(); ++j)
        rd->m_aFieldPresent[size_t(j)] = TableNameOf(rd->m_pFieldNames->GetAt(j)) == m_strTable;
    MapFieldsToRecordset();
}

void CDataViewForm::PrepareAutoFillRules()
{
    CCombinedForm::PrepareAutoFillRules();
    for (AutoFillRule& rule : rd->m_aAutoFillRules)
        rule.inPath = m_strInPath;
}

CString CDataViewForm::BuildExternalSelect(const CString& inPath, const CString& condition, CStringArray& tables)
{
    if (condition.IsEmpty())
        FindMainTable();
    ExternalSelectParts parts;
    for (int j = 0; j < GetFieldCount(); ++j) {
        parts.fieldNames.Add(rd->m_pFieldNames->GetAt(j));
        parts.mainTableFlags.push_back(IsFieldPresent(j));
    }
    parts.inPath = inPath;
    parts.condition = condition;
    int single = 1;
    unsigned messageId = 0;
    const CString sql = BuildExternalSelectText(parts, tables, &single, &messageId);
    if (messageId)
        CMsgBatch::AddStringId(messageId);
    rd->m_bSingleTable = single;
    return sql;
}
