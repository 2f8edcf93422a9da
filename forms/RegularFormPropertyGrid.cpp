// The record-bound form in the designer's property grid: the grid shows and
// edits the current column's binding, which the form's one editing unit
// only points at; a binding the grid makes becomes the column's. Every
// change is one undo step that names its column, so that undoing it leaves
// the form and its rows as they are.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "grid/BindingBytes.h"
#include "grid/RecordHintValues.h"
#include "grid/TableFormPrivate.h"
#include "grid/UnitPropertyGrid.h"
#include "units/Unit.h"

// Carries a change to a column's binding from the property grid, or from a record hint, into the
// column and the undo list. The grid writes straight into the active unit's binding slot, so a
// copy of the old state is taken as bytes before each write. Afterwards AdoptUnitBinding gives a
// newly made binding to the column, and ApplySourceEdits compares the column with this copy. A
// difference becomes an undo record. A changed source also goes to BindColumnsToSource, and that
// is why the two source texts are kept here beside the bytes.
struct CRegularFormGridEdits::BindingCopy {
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
    // Empty bytes stand both for no binding and for one that is no definition, so going from one
    // to the other does not count as a change.
    return binding && binding->IsDefinition() ? DefinitionBytes(binding) : BindingBytes();
}

CRegularFormGridEdits::BindingCopy CopyColumnBinding(int column, CUnitField* binding, CFormList* texts)
{
    CRegularFormGridEdits::BindingCopy copy;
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

// The unit is bound to the current column before it is handed out, so the grid never gets it
// pointing at the binding of a column left earlier. On a null return the index is left unwritten.
CUnit* CRegularForm::PropertyGridUnit(int* index)
{
    if (!d->m_pActiveUnit || rd->m_nCurCol < 0 || rd->m_nCurCol >= rd->m_aBindings.GetSize())
        return nullptr;
    BindUnitToColumn();
    *index = rd->m_nCurCol;
    return d->m_pActiveUnit;
}

BOOL CRegularForm::ApplyGridEdits()
{
    return CRegularFormGridEdits(*this).ApplyColumnEdits();
}

BOOL CRegularFormGridEdits::ApplyColumnEdits()
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    int column = -1;
    CUnit* unit = m_form.GridShownUnit(grid, &column);
    if (!unit)
        return FALSE;
    // The copy must come before ApplyEdits: the grid may change the binding in place, and the old
    // values would then be gone.
    const BindingCopy before = CopyColumnBinding(column, m_form.GetColumnBinding(column), m_form.PropertyTexts());
    if (!grid->ApplyEdits(unit->BindingSlot(), FALSE, m_form.PropertyTexts()))
        return FALSE;
    // Adoption comes before the comparison, which reads the column's slot. A binding the grid has
    // just made would otherwise still be missing there, and no undo record would be written.
    m_form.AdoptUnitBinding();
    ApplySourceEdits(before);
    return TRUE;
}

// Returns 1 when something changed and 0 when both the definition and the document info equal the
// copy. Unchanged document info goes into the record as empty bytes on both sides.
int CRegularFormGridEdits::ApplySourceEdits(const BindingCopy& before)
{
    CUnitField* binding = m_form.GetColumnBinding(before.column);
    const BindingBytes definition = ColumnDefinitionBytes(binding);
    const BindingBytes info = DocumentInfoBytes(m_form.PropertyTexts());
    const bool infoChanged = info != before.documentInfo;
    if (definition == before.definition && !infoChanged)
        return 0;
    m_form.PushBindingRecord(before.column, before.definition, definition,
                             infoChanged ? before.documentInfo : BindingBytes(), infoChanged ? info : BindingBytes());
    const FieldDefinition* d = binding ? &binding->Definition() : nullptr;
    // Only a new source text reaches the other columns; an edit to another part of the definition
    // stays with this one.
    if (d && (d->textD != before.source || d->textF != before.second))
        m_form.BindColumnsToSource(d->textD, d->textF);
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
    // Saving an unchanged list still returns TRUE but leaves no undo step.
    if (after != before)
        CRegularFormBindingUndo(*this).PushInputList(column, before, after);
    return TRUE;
}

void CRegularForm::AdoptUnitBinding()
{
    if (!d->m_pActiveUnit || rd->m_nCurCol < 0 || rd->m_nCurCol >= rd->m_aBindings.GetSize())
        return;
    CUnitField* made = d->m_pActiveUnit->GetBinding();
    // Only an empty slot takes the unit's binding. From then on the column owns it, and
    // RemoveColumnAt deletes it with the column.
    if (made && !GetColumnBinding(rd->m_nCurCol))
        rd->m_aBindings[rd->m_nCurCol] = made;
}

int CRegularForm::SetRecordHint(const CString* source, int flag, const CString* textA, const CString* textB,
                                int value)
{
    return source && textA && textB
               ? CRegularFormGridEdits(*this).SetRecordHintSource(*source, flag, *textA, *textB, value)
               : 0;
}

int CRegularFormGridEdits::SetRecordHintSource(const CString& source, int flag, const CString& textA,
                                               const CString& textB, int value)
{
    m_form.BindUnitToColumn();
    const int column = m_form.rd->m_nCurCol;
    CUnitField* binding = m_form.GetColumnBinding(column);
    // A hint needs an existing binding: unlike the grid path, this one makes none, so nothing has
    // to be adopted afterwards.
    if (!binding || !m_form.CanSetRecordHint())
        return 0;
    const BindingCopy before = CopyColumnBinding(column, binding, m_form.PropertyTexts());
    if (!WriteRecordHintValues(binding->Definition(), source, flag, textA, textB, value))
        return 0;
    return ApplySourceEdits(before);
}
