// The form's side of the designer's property grid: the active unit's binding
// is shown when the active unit changes, and the grid's edits and the input
// list come back into it as one undo step each.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/UnitPropertyGrid.h"
#include "platform/core/Exception.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kUndoBindingEdit = 0x19B0;
constexpr int kUndoInputList = 0x19C0;

using Bytes = std::vector<BYTE>;

Bytes TakeBlock(BYTE* block, UINT length)
{
    Bytes out;
    if (block)
        out.assign(block, block + length);
    std::free(block);
    return out;
}

Bytes DefinitionBytes(CUnitField* field)
{
    UINT length = 0;
    return field ? TakeBlock(field->SaveDefinitionToBuffer(&length), length) : Bytes();
}

Bytes InputListBytes(CUnitField* field)
{
    UINT length = 0;
    return field ? TakeBlock(field->SaveInputListToBuffer(&length), length) : Bytes();
}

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

std::vector<CString> ListTexts(const CFormList* list)
{
    std::vector<CString> texts;
    if (list)
        for (FormText t : {FormText::ItemTip, FormText::RecordRule, FormText::RecordRuleText})
            texts.push_back(list->DocumentText(t));
    return texts;
}

} // namespace

// The grid works for this form only while the project window follows the
// form's view in design mode.
IUnitPropertyGrid* CTableForm::FollowingPropertyGrid() const
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    return grid && m_pView && grid->FollowsView(m_pView) ? grid : nullptr;
}

CFormList* CTableForm::PropertyTexts() const { return m_pView ? m_pView->GetDocumentFormList() : nullptr; }

void CTableForm::ShowActiveUnitProperties(int fromSelection)
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    if (!grid || !m_bFocused || !m_pActiveUnit)
        return;
    grid->ShowUnitProperties(m_pActiveUnit->BindingSlot(), m_pActiveUnit->IsEmpty(), m_nActiveNode, this,
                             fromSelection, PropertyTexts(), this);
}

BOOL CTableForm::ApplyGridEdits()
{
    IUnitPropertyGrid* grid = GetUnitPropertyGrid();
    if (!grid || grid->GetShownForm() != this || !m_pActiveUnit)
        return FALSE;
    CUnitField** slot = m_pActiveUnit->BindingSlot();
    CFormList* texts = PropertyTexts();
    const Bytes before = DefinitionBytes(*slot);
    const std::vector<CString> textsBefore = ListTexts(texts);
    const bool hadBinding = *slot != nullptr;
    const Bytes image = ImageOrNone([this] { return SaveFormImage(); });
    const int applied = grid->ApplyEdits(slot, FALSE, texts);
    if (!applied)
        return FALSE;
    const bool changed =
        !hadBinding || DefinitionBytes(*slot) != before || ListTexts(texts) != textsBefore;
    if (changed && !image.empty())
        RecordStructuralUndo(kUndoBindingEdit, nullptr, nullptr, &image);
    return TRUE;
}

BOOL CTableForm::SaveUnitInputList()
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    if (!grid || !m_pActiveUnit || grid->GetShownForm() != this)
        return FALSE;
    CUnitField** slot = m_pActiveUnit->BindingSlot();
    const Bytes before = InputListBytes(*slot);
    const Bytes image = ImageOrNone([this] { return SaveFormImage(); });
    if (!grid->SaveInputList(slot))
        return FALSE;
    if (!image.empty() && InputListBytes(*slot) != before)
        RecordStructuralUndo(kUndoInputList, nullptr, nullptr, &image);
    return TRUE;
}

BOOL CTableForm::SetActiveUnitFormula(const CString& formula)
{
    IUnitPropertyGrid* grid = FollowingPropertyGrid();
    if (!grid || grid->GetShownForm() != this)
        return FALSE;
    grid->SetUnitTextRow(formula);
    return ApplyGridEdits();
}
