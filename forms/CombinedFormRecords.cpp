// The combined form's columns as record fields: a plain template form's
// bound unit shows its field in every record row, in the column's cell.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"
#include "units/UnitFormat.h"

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

namespace {

// The design's place and look (fill, colours, alignment) on a unit made for
// the column's field; the binding stays the template unit's.
void TakeDesignLook(CUnit* unit, const CUnit& design)
{
    CUnitFormat format;
    design.GetFormat(&format);
    unit->SetFormat(&format);
    RECT rect;
    design.GetRect(&rect);
    unit->SetRect(rect, 1, 1, 1);
    unit->SetBinding(design.GetBinding());
    if (design.IsReadOnly())
        unit->SetReadOnly(1);
    unit->SetContentProtected(design.IsContentProtected());
}

} // namespace

CUnit* CCombinedForm::GetTemplatePainter(int column) const
{
    if (column >= 0 && column < m_aDesignPainters.GetSize() && m_aDesignUnits[column])
        return static_cast<CUnit*>(m_aDesignPainters[column]);
    return GetColumnPainter(column);
}

void CCombinedForm::CreateColumnUnits(const CStringArray* options)
{
    GiveBackDesignUnits();
    // A field's column edits and paints through units of its field's kind
    // (a date with its calendar, money with its digits, a picture); the
    // design gives them their place and look.
    m_aDesignUnits.SetSize(GetColumnCount());
    m_aDesignPainters.SetSize(GetColumnCount());
    CUnit* replacedActive = nullptr;
    for (int c = 0; c < GetColumnCount(); ++c) {
        CUnit* design = GetColumnUnit(c);
        if (!design || GetColumnRecordsetField(c) < 0)
            continue;
        CUnit* edit = nullptr;
        CUnit* paint = nullptr;
        MakeColumnUnits(c, options, &edit, &paint);
        TakeDesignLook(edit, *design);
        if (auto* painter = GetColumnPainter(c))
            TakeDesignLook(paint, *painter);
        else
            TakeDesignLook(paint, *design);
        paint->SetReadOnly(0);
        if (d->m_pActiveUnit == design)
            replacedActive = design;
        m_aDesignUnits.SetAt(c, design);
        m_aDesignPainters.SetAt(c, m_aColumnDrawUnits[c]);
        m_aColumnUnits.SetAt(c, edit);
        m_aColumnDrawUnits.SetAt(c, paint);
    }
    for (int c = 0; c < GetColumnCount(); ++c)
        if (CUnit* unit = GetColumnUnit(c); unit && !IsColumnEnabled(c))
            unit->SetReadOnly(1);
    if (replacedActive) {
        replacedActive->AttachContent(nullptr, nullptr, nullptr, nullptr);
        PlaceActiveUnit();
    }
}

void CCombinedForm::GiveBackDesignUnits()
{
    for (int c = 0; c < m_aDesignUnits.GetSize() && c < GetColumnCount(); ++c) {
        auto* design = static_cast<CUnit*>(m_aDesignUnits[c]);
        if (!design)
            continue;
        auto* made = static_cast<CUnit*>(m_aColumnUnits[c]);
        if (d->m_pActiveUnit == made)
            d->m_pActiveUnit = design;
        DeleteColumnUnit(made);
        DeleteColumnUnit(static_cast<CUnit*>(m_aColumnDrawUnits[c]));
        m_aColumnUnits.SetAt(c, design);
        m_aColumnDrawUnits.SetAt(c, m_aDesignPainters[c]);
    }
    m_aDesignUnits.RemoveAll();
    m_aDesignPainters.RemoveAll();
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
    rd->m_aColumnField.resize(size_t(GetColumnCount()), -1);
    while (rd->m_aColumnFormats.GetSize() < GetColumnCount())
        AddColumnFormat(CString(), 0, kFieldText);
    NoteFieldSlots();
    return GetFieldCount();
}

int CCombinedForm::ComputeVisibleRows() const
{
    const int height = std::max(1, rd->m_nRowHeight);
    return std::max(1, (rd->m_nAreaHeight + m_nSpacing) / height) * std::max(1, GetRecordsPerLine());
}
