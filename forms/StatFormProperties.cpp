// The statistics' lines of the properties dialog: its kind, name and
// updatability, then the current column's content; a multi-query
// statistics shows the query of the current cell with the typed values in.
// A classified statistics names the part the person is in; a form worked
// in inside a row (the classification, a sub-structure) describes itself
// below the statistics.
#include "forms/StatForm.h"

#include "forms/SubStructForm.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"

namespace {

constexpr int kPropKindMask = 0xF000;
constexpr int kPropStatisticKind = 0x2000;

void AddUtf8Line(CStringArray* lines, const char* text) { lines->Add(CString::FromUtf8(text)); }

} // namespace

const char* CStatForm::PropertyKindText() const
{
    if (IsMultiQueryStatCode(m_nTypeCode))
        return "多查询统计";
    if (!IsClassifiedStatCode(m_nTypeCode))
        return "单一查询统计";
    return m_bHeaderMode ? "综合分类统计(表头)" : "综合分类统计(综合统计)";
}

void CStatForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    const CStatForm& self = *this;
    if (CRegularForm* inner = self.GetActiveInnerForm()) {
        // The form worked in describes itself; without its rows, nothing.
        CDaoRecordset* rs = inner->GetRecordset();
        if (!rs)
            return;
        AddUtf8Line(lines, dynamic_cast<CSubStructForm*>(inner) ? "单一查询统计之从属结构" : "综合分类统计(分类统计)");
        lines->Add(m_strName);
        lines->Add(UpdatableText(rs));
        inner->AppendPropertyLines(lines, query);
        return;
    }
    CDaoRecordset* rs = GetRecordset();
    const int column = GetCurrentColumnIndex();
    const StatColumn* current = CurrentColumn();
    if (IsMultiQueryStatCode(m_nTypeCode)) {
        AddUtf8Line(lines, PropertyKindText());
        lines->Add(m_strName);
        lines->Add(rs ? UpdatableText(rs) : CString());
        if (current && query && (current->kind & kPropKindMask) == kPropStatisticKind && !current->content.IsEmpty()) {
            CString sql = current->content;
            if (SubstituteTypedValues(sql))
                *query = sql;
        }
    } else {
        // Without its rows a single-query or classified statistics has
        // nothing to describe.
        if (!rs)
            return;
        AddUtf8Line(lines, PropertyKindText());
        lines->Add(m_strName);
        lines->Add(UpdatableText(rs));
    }
    if (!current)
        return;
    if (current->content.IsEmpty()) {
        // A column of no query: a calculation's, or none to describe.
        if (!FindCalcSetting(column))
            return;
        AddUtf8Line(lines, "计算");
        lines->Add(CString());
        lines->Add(GetFieldKindTitle(current->fieldKind));
        lines->Add(CString());
    } else if (!rs || GetColumnRecordsetField(column) < 0 || GetColumnRecordsetField(column) >= rs->GetFieldCount()) {
        AddUtf8Line(lines, "统计");
        for (int i = 0; i < 3; ++i)
            lines->Add(CString());
    } else {
        CDaoFieldInfo info;
        rs->GetFieldInfo(GetColumnRecordsetField(column), info);
        AddUtf8Line(lines, "字段/统计");
        lines->Add(current->content);
        lines->Add(GetFieldKindName(info.m_nType, TRUE));
        CString size;
        size.Format("%d", int(info.m_lSize));
        lines->Add(size);
    }
    lines->Add(current->title);
}
