// The data view's detail forms (从属): sub-structures of the template whose
// columns name a table related to the master table. Every shown master row
// reads, into its own cell of each detail form, the records of that row's
// master record; only the rows on the screen read theirs.
#include "forms/DataViewForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/UserInfo.h"
#include "forms/DataViewSql.h"
#include "forms/FieldColumnBinding.h"
#include "forms/ProjectTableFields.h"
#include "forms/SubStructForm.h"
#include "platform/core/StringArrayContains.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ZarnDoc.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UINT kIdsDetailNoRightTo = 543; // "你无权访问“%”。"
constexpr UINT kIdsDetailNoFieldUnit = 496;

// The table the detail form's columns name: the first one that names any.
CString DetailTableOf(const CRegularForm& detail)
{
    for (int c = 0; c < detail.GetColumnCount(); ++c)
        if (const CUnitField* binding = detail.GetColumnBinding(c))
            if (!binding->Definition().tableName.IsEmpty())
                return binding->Definition().tableName;
    return CString();
}

// The detail's own fields, "table.field" in column order: a key it shows in
// no column is read after them, once, for a new line to store.
CStringArray DetailFieldsOf(const CRegularForm& detail, const CString& table,
                            const std::vector<TableFieldRecord>& fields)
{
    CStringArray qualified;
    for (int c = 0; c < detail.GetColumnCount(); ++c) {
        const CUnitField* binding = detail.GetColumnBinding(c);
        if (!binding || binding->Definition().tableName != table)
            continue;
        const CString& name = binding->Definition().fieldName;
        const bool known =
            std::any_of(fields.begin(), fields.end(), [&](const TableFieldRecord& f) { return f.name == name; });
        const CString field = table + "." + name;
        if (known && !Contains(qualified, field))
            qualified.Add(field);
    }
    return qualified;
}

} // namespace

BOOL CDataViewForm::CheckDetailRelation(CZarnDoc& doc, int index, CString* message)
{
    CSubStructForm* detail = GetDetail(index);
    if (!detail || size_t(index) >= m_detailLinks.size())
        return FALSE;
    std::unique_ptr<CDataViewDetails>& link = m_detailLinks[size_t(index)];
    if (link && link->IsResolved())
        return TRUE;
    const CString table = DetailTableOf(*detail);
    const int found = doc.GetTables().Find(table);
    if (found < 0)
        return FALSE;
    const CStringArray qualified = DetailFieldsOf(*detail, table, ProjectFieldsOf(doc, found));
    auto resolved = std::make_unique<CDataViewDetails>();
    auto* database = static_cast<CProjectDatabase*>(doc.GetDatabase());
    if (!resolved->Resolve(doc, database->GetDaoDatabase(), m_strTable, BuildTableSelect(qualified, table, CString()),
                           m_strInPath, message))
        return FALSE;
    link = std::move(resolved);
    return TRUE;
}

void CDataViewForm::CollectDetailKeys(int index)
{
    const CDataViewDetails* link = m_detailLinks[size_t(index)].get();
    m_detailLinks[size_t(index)]->TakeKeysIn(*GetDetail(index), [this, link](std::vector<COleVariant>& values) {
        return ReadKeyValuesOf(*link, values) != FALSE;
    });
}

// Each detail form that names a table shows that table's fields; a design
// whose detail cannot be read by the master's key is refused.
BOOL CDataViewForm::BindDetailForms(CZarnDoc& doc, const CStringArray& masterFields)
{
    m_detailLinks.clear();
    m_detailLinks.resize(size_t(GetDetailCount()));
    auto* database = static_cast<CProjectDatabase*>(doc.GetDatabase());
    for (int i = 0; i < GetDetailCount(); ++i) {
        CString message;
        if (!CheckDetailRelation(doc, i, &message)) {
            if (message.IsEmpty())
                continue;
            CMsgBatch::AddText(message);
            return FALSE;
        }
        const CDataViewDetails& link = *m_detailLinks[size_t(i)];
        if (!link.CoversMasterKeys(masterFields, &message)) {
            CMsgBatch::AddText(message);
            return FALSE;
        }
        const CString& table = link.GetDetailTable();
        CSubStructForm* detail = GetDetail(i);
        if (BindColumnsToFields(*detail, table, ProjectFieldsOf(doc, doc.GetTables().Find(table))) == 0) {
            CMsgBatch::AddStringId(kIdsDetailNoFieldUnit);
            return FALSE;
        }
        const int listed = doc.GetTables().Find(table);
        const WORD right = doc.GetObjectRight(table, doc.GetTables().m_kinds[listed], 0);
        if (right == CUserInfo::RIGHT_NO_ACCESS) {
            CString text = LoadStringById(kIdsDetailNoRightTo);
            text.Replace("%", table);
            CMsgBatch::AddText(text);
            return FALSE;
        }
        detail->SetProjectDatabase(database);
        detail->SetUserRight(
            short(rd->m_nUserRight == CUserInfo::RIGHT_READ_ONLY ? WORD(CUserInfo::RIGHT_READ_ONLY) : right));
        CollectDetailKeys(i);
        detail->SetUseTriggers(m_strInPath.IsEmpty()); // as the sub-view's lines
        detail->SetTriggerWriteListener(
            [this, detail](const CString& operation) { RefreshAfterTrigger(operation, detail); });
        m_bHasDetailForms = 1;
    }
    return TRUE;
}

CDaoRecordset* CDataViewForm::OpenDetailRecordset(int ignored, int index)
{
    (void)ignored;
    CProjectDatabase* database = GetProjectDatabase();
    CSubStructForm* detail = GetDetail(index);
    if (!detail || !database || !GetRecordset() || size_t(index) >= m_detailLinks.size() || !m_detailLinks[size_t(index)])
        return nullptr;
    const CString sql = m_detailLinks[size_t(index)]->SelectFor(*GetRecordset());
    if (sql.IsEmpty())
        return nullptr;
    const CString sort = detail->GetSortOrder();
    return database->OpenRecordset(dbOpenDynaset, sql, dbReadOnly, sort.IsEmpty() ? nullptr : sort.GetString(),
                                   nullptr);
}

int CDataViewForm::LoadDetailsForRow(int row, CString* message)
{
    (void)message;
    if (!m_bHasDetailForms)
        return 1;
    CUnitArray* record = LocateRow(row);
    if (!record || !GetRecordset())
        return 0;
    const int firstColumn = GetColumnCount() - GetDetailCount();
    int loaded = 1;
    for (int i = 0; i < GetDetailCount(); ++i) {
        const CDataViewDetails* link = m_detailLinks[size_t(i)].get();
        // A row's own cell holds its details; the shared blank one holds none.
        CContentBlock* cell = record->GetCell(firstColumn + i);
        if (!link || !cell)
            continue;
        // A master record without its key values has no details.
        const CString sql = link->SelectFor(*GetRecordset());
        UseInnerFormAt(row, firstColumn + i, 1, [&](CRegularForm* detail) {
            int failed = 0;
            if (!detail->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0) && !sql.IsEmpty())
                loaded = 0;
            static_cast<CSubStructForm*>(detail)->ComputeTotals(row);
        });
    }
    return loaded;
}
