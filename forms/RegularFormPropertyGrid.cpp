// The record-bound form in the designer's property grid: the grid shows and
// edits the current column's binding, which the form's one editing unit
// only points at; a binding the grid makes becomes the column's. Every
// change is one undo step that names its column, so that undoing it leaves
// the form and its rows as they are.
#include "forms/RegularForm_p.h"

#include "grid/BindingBytes.h"
#include "grid/RecordHintValues.h"
#include "grid/UnitPropertyGrid.h"
#include "units/Unit.h"

struct CRegularForm::ColumnBindingCopy {
    int column = -1;
    BindingBytes definition; // empty: no field definition
    BindingBytes documentInfo;
    CString source;
    CString second;
};

namespace {

// A column's binding that is no field definition is kept as none.
BindingBytes ColumnDefinitionBytes(CUnitField* binding)
{
    return binding && binding->IsDefinition() ? DefinitionBytes(binding) : BindingBytes();
}

CRegularForm::ColumnBindingCopy CopyColumnBinding(int column, CUnitField* binding, CFormList* texts)
{
    CRegularForm::ColumnBindingCopy copy;
    copy.column = column;
    copy.definition = ColumnDefinitionBytes(binding);
    copy.documentInfo = DocumentInfoBytes(texts);
    if (binding) {
        copy.source = binding->Definition().textD;
        copy.second = binding->Definition().textF;
    }
    return copy;
}

} // namespace

CUnit* CRegularForm::PropertyGridUnit(int* index)
{
    if (!m_pActiveUnit || m_nCurCol < 0 || m_nCurCol >= m_aBindings.GetSize())
        return nullptr;
    BindUnitToColumn();
    *index = m_nCurCol;
    return m_pActiveUnit;
}

BOOL CRegularForm::ApplyGridEdits()
{
    return ApplyColumnEdits();
}

BOOL CRegularForm::ApplyColumnEdits()
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    int column = -1;
    CUnit* unit = GridShownUnit(grid, &column);
    if (!unit)
        return FALSE;
    const ColumnBindingCopy before = CopyColumnBinding(column, GetColumnBinding(column), PropertyTexts());
    if (!grid->ApplyEdits(unit->BindingSlot(), FALSE, PropertyTexts()))
        return FALSE;
    AdoptUnitBinding();
    ApplyColumnSourceEdits(before);
    return TRUE;
}

int CRegularForm::ApplyColumnSourceEdits(const ColumnBindingCopy& before)
{
    CUnitField* binding = GetColumnBinding(before.column);
    const BindingBytes definition = ColumnDefinitionBytes(binding);
    const BindingBytes info = DocumentInfoBytes(PropertyTexts());
    const bool infoChanged = info != before.documentInfo;
    if (definition == before.definition && !infoChanged)
        return 0;
    PushBindingRecord(before.column, before.definition, definition, infoChanged ? before.documentInfo : BindingBytes(),
                      infoChanged ? info : BindingBytes());
    const FieldDefinition* d = binding ? &binding->Definition() : nullptr;
    if (d && (d->textD != before.source || d->textF != before.second))
        BindColumnsToSource(d->textD, d->textF);
    return 1;
}

BOOL CRegularForm::SaveUnitInputList()
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    int column = -1;
    CUnit* unit = GridShownUnit(grid, &column);
    if (!unit)
        return FALSE;
    const BindingBytes before = InputListBytes(GetColumnBinding(column));
    if (!grid->SaveInputList(unit->BindingSlot()))
        return FALSE;
    AdoptUnitBinding();
    const BindingBytes after = InputListBytes(GetColumnBinding(column));
    if (after != before)
        CRegularFormBindingUndo(*this).PushInputList(column, before, after);
    return TRUE;
}

void CRegularForm::AdoptUnitBinding()
{
    if (!m_pActiveUnit || m_nCurCol < 0 || m_nCurCol >= m_aBindings.GetSize())
        return;
    CUnitField* made = m_pActiveUnit->GetBinding();
    if (made && !GetColumnBinding(m_nCurCol))
        m_aBindings[m_nCurCol] = made;
}

int CRegularForm::SetRecordHint(const CString* source, int flag, const CString* textA, const CString* textB,
                                int value)
{
    return source && textA && textB ? SetRecordHintSource(*source, flag, *textA, *textB, value) : 0;
}

int CRegularForm::SetRecordHintSource(const CString& source, int flag, const CString& textA, const CString& textB,
                                      int value)
{
    BindUnitToColumn();
    CUnitField* binding = GetColumnBinding(m_nCurCol);
    if (!binding || !CanSetRecordHint())
        return 0;
    const ColumnBindingCopy before = CopyColumnBinding(m_nCurCol, binding, PropertyTexts());
    if (!WriteRecordHintValues(binding->Definition(), source, flag, textA, textB, value))
        return 0;
    return ApplyColumnSourceEdits(before);
}
