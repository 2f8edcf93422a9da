// The statistics' lines of the properties dialog: its kind, name and
// updatability, then the current column's content; a multi-query
// statistics shows the query of the current cell with the typed values in.
#include "forms/StatForm.h"

#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"

namespace {

constexpr int kPropKindMask = 0xF000;
constexpr int kPropStatisticKind = 0x2000;

void AddUtf8Line(CStringArray* lines, const char* text) { lines->Add(CString::FromUtf8(text)); }

} // namespace

void CStatForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    CDaoRecordset* rs = GetRecordset();
    const int column = GetCurrentColumnIndex();
    const StatColumn* current =
        column >= 0 && size_t(column) < m_columns.size() ? &m_columns[size_t(column)] : nullptr;
    if (IsMultiQueryStatCode(m_nTypeCode)) {
        AddUtf8Line(lines, "多查询统计");
        lines->Add(m_strName);
        lines->Add(rs ? UpdatableText(rs) : CString());
        if (current && query && (current->kind & kPropKindMask) == kPropStatisticKind && !current->content.IsEmpty()) {
            CString sql = current->content;
            if (SubstituteTypedValues(sql))
                *query = sql;
        }
    } else {
        // Without its rows a single-query statistics has nothing to describe.
        if (!rs)
            return;
        AddUtf8Line(lines, "单一查询统计");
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
    } else if (!rs || column >= rs->GetFieldCount()) {
        AddUtf8Line(lines, "统计");
        for (int i = 0; i < 3; ++i)
            lines->Add(CString());
    } else {
        CDaoFieldInfo info;
        rs->GetFieldInfo(column, info);
        AddUtf8Line(lines, "字段/统计");
        lines->Add(current->content);
        lines->Add(GetFieldKindName(info.m_nType, TRUE));
        CString size;
        size.Format("%d", int(info.m_lSize));
        lines->Add(size);
    }
    lines->Add(current->title);
}
