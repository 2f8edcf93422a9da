// The combined form's columns as record fields: a plain template form's
// bound unit shows its field in every record row, in the column's cell.
#include "forms/CombinedForm.h"

#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

CUnit* CCombinedForm::GetColumnUnit(int column) const
{
    return column >= 0 && column < m_aColumnUnits.GetSize() ? static_cast<CUnit*>(m_aColumnUnits[column]) : nullptr;
}

CUnit* CCombinedForm::GetColumnPainter(int column) const
{
    return column >= 0 && column < m_aColumnDrawUnits.GetSize() ? static_cast<CUnit*>(m_aColumnDrawUnits[column])
                                                                 : nullptr;
}

void CCombinedForm::CreateColumnUnits(const CStringArray* options)
{
    (void)options;
    // The template's units stay; a column whose field may not be edited
    // locks its unit.
    for (int c = 0; c < GetColumnCount(); ++c)
        if (CUnit* unit = GetColumnUnit(c); unit && !IsColumnEnabled(c))
            unit->SetReadOnly(1);
}

// A template unit may be a plain one that shows any value: the field's
// designed kind must take the stored type too.
int CCombinedForm::ColumnAcceptsFieldType(int column, CUnit* unit, short daoType)
{
    return unit->IsFieldTypeSupported(daoType) && ColumnKindAcceptsFieldType(column, unit->GetBinding(), daoType);
}

CString CCombinedForm::GetColumnFieldName(int column, const CString& table) const
{
    if (column < 0 || column >= GetColumnCount())
        return CString();
    const auto* unit = static_cast<const CUnit*>(m_aColumnUnits[column]);
    const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
    if (!binding || binding->Definition().fieldName.IsEmpty())
        return CString();
    const FieldDefinition& d = binding->Definition();
    return (d.tableName.IsEmpty() ? table : d.tableName) + "." + d.fieldName;
}

int CCombinedForm::BindColumnFields(int formCount, const CString& table)
{
    ClearFieldBindings();
    const int forms = std::min(formCount, GetTemplateFormCount());
    int last = -1;
    for (int f = 0; f < forms; ++f) {
        int first = 0;
        GetFormColumnRange(f, &first, &last);
        for (int c = first; c <= last; ++c) {
            const CString name = GetColumnFieldName(c, table);
            const auto* unit = static_cast<const CUnit*>(m_aColumnUnits[c]);
            if (name.IsEmpty()) {
                AddColumnFormat(CString(), 0, kFieldText);
                continue;
            }
            const FieldDefinition& d = unit->GetBinding()->Definition();
            AddFieldBinding(name, d.fieldKind, IsTextFieldKind(d.fieldKind) ? d.length : -1, c, d.autoUser,
                            d.recordHintSource);
            AddColumnFormat(d.format, 0, d.fieldKind);
        }
    }
    // The columns left out (an inner form's, a detail form's) show no field.
    m_aColumnField.resize(size_t(GetColumnCount()), -1);
    while (m_aColumnFormats.GetSize() < GetColumnCount())
        AddColumnFormat(CString(), 0, kFieldText);
    NoteFieldSlots();
    return GetFieldCount();
}

int CCombinedForm::ComputeVisibleRows() const
{
    const int height = std::max(1, m_nRowHeight);
    return std::max(1, (m_nAreaHeight + m_nSpacing) / height) * std::max(1, GetRecordsPerLine());
}
