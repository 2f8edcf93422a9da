// The record-bound form in the designer's property grid: the grid shows and
// edits the current column's binding, which the form's one editing unit
// only points at; a binding the grid makes becomes the column's.
#include "forms/RegularForm.h"

#include "units/Unit.h"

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
    const BOOL applied = CTableForm::ApplyGridEdits();
    AdoptUnitBinding();
    return applied;
}

BOOL CRegularForm::SaveUnitInputList()
{
    const BOOL saved = CTableForm::SaveUnitInputList();
    AdoptUnitBinding();
    return saved;
}

void CRegularForm::AdoptUnitBinding()
{
    if (!m_pActiveUnit || m_nCurCol < 0 || m_nCurCol >= m_aBindings.GetSize())
        return;
    CUnitField* made = m_pActiveUnit->GetBinding();
    if (made && !GetColumnBinding(m_nCurCol))
        m_aBindings[m_nCurCol] = made;
}
