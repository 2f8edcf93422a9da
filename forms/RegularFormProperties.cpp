// The lines the properties dialog shows for a bound form: the record set's
// (in the forms that have one) and the current column's.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"

#include <iterator>

namespace {

constexpr UINT kIdsVariableLength = 567; // "可变长度"
// 数据表, 视图, 统计, 事件 by source kind.
constexpr UINT kSourceKindNames[] = {466, 467, 468, 469};
// A field whose size the design does not give: the record set's.
constexpr int kSizeFromRecordset = -1;

void AddUtf8(CStringArray* lines, const char* text) { lines->Add(CString::FromUtf8(text)); }

} // namespace

CString CRegularForm::RecordsetTypeText(CDaoRecordset* rs)
{
    switch (rs ? rs->GetType() : 0) {
    case dbOpenDynaset: return CString::FromUtf8("，动态集(Dynaset-type recordset)");
    case dbOpenSnapshot: return CString::FromUtf8("，快照(Snapshot-type recordset)");
    default: return CString::FromUtf8("，数据表(Table-type recordset)");
    }
}

CString CRegularForm::SourceKindText(int kind)
{
    return kind >= 0 && kind < int(std::size(kSourceKindNames)) ? LoadStringById(kSourceKindNames[kind]) : CString();
}

CString CRegularForm::UpdatableText(CDaoRecordset* rs)
{
    return CString::FromUtf8(rs && rs->CanUpdate() ? "可" : "否");
}

// A field column: 字段, its name, type, size and format; a column of no
// field says 计算 when it holds a calculation, else nothing.
void CRegularForm::AppendPropertyLines(CStringArray* lines, CString* query)
{
    (void)query;
    const int column = rd->m_nCurCol;
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    if (field < 0 || field >= GetFieldCount() || size_t(field) >= rd->m_aFieldKinds.size()) {
        if (!FindCalcSetting(column))
            return;
        const int valueType =
            column >= 0 && size_t(column) < rd->m_aColumnValueTypes.size() ? rd->m_aColumnValueTypes[size_t(column)] : -1;
        AddUtf8(lines, "计算");
        lines->Add(CString());
        lines->Add(GetFieldKindTitle(valueType));
        lines->Add(CString());
        lines->Add(GetColumnFormat(column));
        return;
    }
    AddUtf8(lines, "字段");
    lines->Add(rd->m_pFieldNames->GetAt(field));
    lines->Add(GetFieldKindTitle(rd->m_aFieldKinds[size_t(field)]));
    const int stored = size_t(field) < rd->m_aFieldSizes.size() ? rd->m_aFieldSizes[size_t(field)] : 0;
    CString size;
    if (stored == 0) {
        size = LoadStringById(kIdsVariableLength);
    } else if (stored == kSizeFromRecordset) {
        const int index = GetFieldToRecordset(field);
        if (rd->m_pRecordset && index >= 0 && index < rd->m_pRecordset->GetFieldCount()) {
            CDaoFieldInfo info;
            rd->m_pRecordset->GetFieldInfo(index, info);
            size.Format("%d", int(info.m_lSize));
        }
    } else {
        size.Format("%d", stored);
    }
    lines->Add(size);
    lines->Add(GetColumnFormat(column));
}
