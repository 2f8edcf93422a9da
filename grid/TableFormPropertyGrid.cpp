// The form's side of the designer's property grid: the active unit's binding
// is shown when the active unit changes, and the grid's edits and the input
// list come back into it as one undo step each.
#include "grid/TableForm_p.h"

#include "grid/BindingBytes.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/UnitPropertyGrid.h"
#include "platform/core/Exception.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <functional>
#include <vector>

namespace {

constexpr int kUndoBindingEdit = 0x19B0;
constexpr int kUndoInputList = 0x19C0;

using Bytes = BindingBytes;

// The form's image for the undo record; none when it cannot be taken.
Bytes ImageOrNone(const std::function<Bytes()>& save)
{
    try {
        return save();
    } catch (CException* e) {
        e->Delete();
        return Bytes();
    }
}


} // namespace

// The grid works for this form only while the project window follows the
// form's view in design mode.
IUnitPropertyGrid* CTableForm::FollowingPropertyGrid() const
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    return grid && d->m_pView && grid->FollowsView(d->m_pView) ? grid : nullptr;
}

CUnit* CTableForm::GridShownUnit(IUnitPropertyGrid* grid, int* index)
{
    return grid && grid->GetShownForm() == this ? PropertyGridUnit(index) : nullptr;
}

CFormList* CTableForm::PropertyTexts() const { return d->m_pView ? d->m_pView->GetDocumentFormList() : nullptr; }

// A cell in a lower row of a sub-structure stands for its column, whose
// definition the cell of the block's first row holds: walking up the column,
// the bound unit that many rows above it.
CUnit* CTableForm::PropertyGridUnit(int* index)
{
    if (!d->m_pActiveUnit || d->m_nActiveNode < 0)
        return nullptr;
    int node = d->m_nActiveNode;
    int rowsAbove = 0;
    if (d->m_pActiveUnit->GetSubStructMark(&rowsAbove) && rowsAbove > 0) {
        for (int n = Node(node).up; n >= 0 && rowsAbove > 0; n = Node(n).up) {
            const CGridNode& above = Node(n);
            if (above.inUse == 1 && above.holdsUnit && above.unit && above.unit->GetBinding() && --rowsAbove == 0)
                node = n;
        }
    }
    *index = node;
    return Node(node).unit;
}

void CTableForm::ShowActiveUnitProperties(int fromSelection)
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    int index = -1;
    CUnit* unit = grid && d->m_bFocused ? PropertyGridUnit(&index) : nullptr;
    if (!unit)
        return;
    // A record-bound form's columns are fields whatever their cell holds.
    const BOOL empty = IsRecordBoundForm() ? FALSE : unit->IsEmpty();
    grid->ShowUnitProperties(unit->BindingSlot(), empty, index, this, fromSelection, PropertyTexts(), this);
}

BOOL CTableForm::ApplyGridEdits()
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    int index = -1;
    CUnit* unit = GridShownUnit(grid, &index);
    if (!unit)
        return FALSE;
    CUnitField** slot = unit->BindingSlot();
    CFormList* texts = PropertyTexts();
    const Bytes before = DefinitionBytes(*slot);
    // The item's texts live in the form list, outside the form's image: the
    // step keeps them before and after, so 撤消 and 重复 bring them back too.
    FormTextsEdit itemTexts;
    itemTexts.before = DocumentInfoBytes(texts);
    const bool hadBinding = *slot != nullptr;
    const Bytes image = ImageOrNone([this] { return CTableFormUndoReplay::SaveFormImage(*this); });
    const int applied = grid->ApplyEdits(slot, FALSE, texts);
    if (!applied)
        return FALSE;
    itemTexts.after = DocumentInfoBytes(texts);
    const bool changed = !hadBinding || DefinitionBytes(*slot) != before || itemTexts.after != itemTexts.before;
    if (changed && !image.empty())
        CTableFormUndoReplay::RecordStructuralUndo(*this, kUndoBindingEdit, &itemTexts, nullptr, &image);
    return TRUE;
}

BOOL CTableForm::SaveUnitInputList()
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    int index = -1;
    CUnit* unit = GridShownUnit(grid, &index);
    if (!unit)
        return FALSE;
    CUnitField** slot = unit->BindingSlot();
    const Bytes before = InputListBytes(*slot);
    const Bytes image = ImageOrNone([this] { return CTableFormUndoReplay::SaveFormImage(*this); });
    if (!grid->SaveInputList(slot))
        return FALSE;
    if (!image.empty() && InputListBytes(*slot) != before)
        CTableFormUndoReplay::RecordStructuralUndo(*this, kUndoInputList, nullptr, nullptr, &image);
    return TRUE;
}

BOOL CTableFormUnitEdits::SetActiveUnitFormula(CTableForm& form, const CString& formula)
{
    IUnitPropertyGrid* grid = form.FollowingPropertyGrid();
    if (!grid || grid->GetShownForm() != &form)
        return FALSE;
    grid->SetUnitTextRow(formula);
    return form.ApplyGridEdits();
}
