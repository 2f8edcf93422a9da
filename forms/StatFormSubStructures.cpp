// A single-query statistics with sub-structures: below each grouped row its
// detail forms run statements of their own, whose condition takes the
// row's values ([n] is the value of the row's unit numbered n).
#include "forms/StatForm.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/UserInfo.h"
#include "forms/SubStructForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ViewRequest.h"
#include "units/UnitArray.h"

namespace {

constexpr UINT kSubIdsIncomplete = 483;    // "统计设置不完整。"
constexpr UINT kSubIdsNotSingleItem = 522; // "一个单元不能对应多个字段或多个统计计算。"
constexpr UINT kSubIdsNoTable = 664;       // "没有为从属结构指定数据表。"

CString SubStructDetail(const CString& name, const char* reason)
{
    return CString::FromUtf8("当前统计类型: 单一查询统计\r\n当前统计名: ") + name + "\r\n" + CString::FromUtf8(reason);
}

} // namespace

// Checks each sub-structure and prepares the part of its statement that is the same for all rows,
// "SELECT contents FROM table"; BuildSubStructSelect adds the rest for each row. The first
// sub-structure that fails ends the work, so the later ones keep an empty base and
// NoteDetailFormsBound is not reached.
BOOL CStatForm::BindSubStructures()
{
    // Every detail index gets a slot, so a missing detail keeps an empty base, which
    // BuildSubStructSelect takes as no statement.
    m_subStructBases.assign(size_t(GetDetailCount()), CString());
    for (int i = 0; i < GetDetailCount(); ++i) {
        CSubStructForm* detail = GetDetail(i);
        if (!detail)
            continue;
        const std::vector<StatColumn> columns = ColumnsOf(*detail);
        if (BindContents(*detail, columns) == 0) {
            CMsgBatch::AddStringId(kSubIdsIncomplete);
            CMsgBatch::AddDetail(SubStructDetail(m_strName, "原因: 其中的从属结构没有一个有效字段或统计单元。"));
            return FALSE;
        }
        CString select;
        for (const StatColumn& c : columns) {
            if (c.content.IsEmpty())
                continue;
            // A comma outside parentheses would give the unit two result columns: "A,B" is
            // refused, while "IIf(a,b,c)" passes.
            if (!IsSingleSqlItem(c.content)) {
                CMsgBatch::AddStringId(kSubIdsNotSingleItem);
                CMsgBatch::AddDetail(SubStructDetail(m_strName, "此单元的\"统计内容\"为: ") + c.content);
                return FALSE;
            }
            // The first content brings the keyword and later ones a comma: "A" and "Sum(B)" give
            // "SELECT A,Sum(B)".
            select += (select.IsEmpty() ? "SELECT " : ",") + c.content;
        }
        // The designer gives each sub-structure its own table, preset with the statistics'.
        CString table = detail->GetLookupTable();
        table.Trim();
        if (table.IsEmpty())
            table = m_strTable;
        table.Trim();
        if (table.IsEmpty()) {
            CMsgBatch::AddStringId(kSubIdsNoTable);
            return FALSE;
        }
        m_subStructBases[size_t(i)] = select + " FROM " + table;
        detail->InitColumnStates();
        detail->CreateColumnUnits(nullptr);
        detail->SetProjectDatabase(GetProjectDatabase());
        detail->SetUserRight(short(CUserInfo::RIGHT_READ_ONLY));
        detail->SetOpenOptions(CViewRequest::OPEN_READ_ONLY);
        detail->PassFieldTypeCheck();
        for (int c = 0; c < detail->GetColumnCount(); ++c)
            detail->SetColumnReadOnly(c, 1);
    }
    NoteDetailFormsBound();
    return TRUE;
}

// Joins the base with the detail's condition, grouping and order, each only when not blank. With
// the base "SELECT A FROM T", the condition "B=5" and the grouping "A" it gives "SELECT A FROM T
// WHERE B=5 GROUP BY A". An empty result means there is nothing to run.
CString CStatForm::BuildSubStructSelect(int index)
{
    CSubStructForm* detail = GetDetail(index);
    if (!detail || size_t(index) >= m_subStructBases.size() || m_subStructBases[size_t(index)].IsEmpty())
        return CString();
    CString condition;
    // A condition whose row values cannot be put in would read other rows.
    if (!detail->GetLookupSql(condition))
        return CString();
    condition.Trim();
    CString sql = m_subStructBases[size_t(index)];
    if (!condition.IsEmpty())
        sql += " WHERE " + condition;
    // Despite their names, these two getters return the GROUP BY and the ORDER BY text; the WHERE
    // text came from GetLookupSql.
    CString grouping = detail->GetLookupCondition(), ordering = detail->GetLookupText();
    grouping.Trim();
    ordering.Trim();
    if (!grouping.IsEmpty())
        sql += " GROUP BY " + grouping;
    if (!ordering.IsEmpty())
        sql += " ORDER BY " + ordering;
    return sql;
}

// Null when there is no database, no record set of the statistics to take row values from, or no
// statement for the detail.
CDaoRecordset* CStatForm::OpenDetailRecordset(int ignored, int index)
{
    (void)ignored;
    CProjectDatabase* database = GetProjectDatabase();
    const CString sql = database && GetRecordset() ? BuildSubStructSelect(index) : CString();
    return sql.IsEmpty() ? nullptr : database->OpenRecordset(dbOpenDynaset, sql, dbReadOnly, nullptr, nullptr);
}

// The record set stands on the row's record while the row loads.
int CStatForm::LoadDetailsForRow(int row, CString* message)
{
    (void)message;
    // Without details there is nothing to load, which counts as success; 0 is kept for failure.
    if (!HasDetailForms())
        return 1;
    CUnitArray* record = LocateRow(row);
    if (!record || !GetRecordset())
        return 0;
    // The details take the last columns: with 6 columns and 2 details their cells are columns 4
    // and 5.
    const int firstColumn = GetColumnCount() - GetDetailCount();
    int loaded = 1;
    for (int i = 0; i < GetDetailCount() && loaded; ++i) {
        CContentBlock* cell = record->GetCell(firstColumn + i);
        if (!cell)
            continue;
        UseInnerFormAt(row, firstColumn + i, 1, [&](CRegularForm* detail) {
            const CString sql = BuildSubStructSelect(i);
            int failed = 0;
            // The order of the tests matters: an empty statement fails without opening anything,
            // and failed is read only after the call has set it. A 0 here also ends the loop, so
            // later details stay unloaded.
            loaded = !sql.IsEmpty() && detail->OpenRecordsetBySql(sql, cell, sql, 0, &failed, 1, nullptr, 0) && !failed;
        });
    }
    return loaded;
}
