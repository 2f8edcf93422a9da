// What a unit reaches of the form that shows it.
#include "units/Unit.h"
#include "units/UnitHostDocument.h"
#include "units/UnitHostForm.h"

IUnitHostForm* CUnit::GetActiveForm() const
{
    if (!HostView())
        return nullptr;
    const IUnitHostDocument* doc = GetDocument();
    return doc ? doc->GetUnitHostForm() : nullptr;
}

int CUnit::IsInEditBox() const
{
    // A form's painters are attached to cells as its edited unit is, so only
    // the active form tells them apart.
    if (HostView() && GetDocument()) {
        const IUnitHostForm* form = GetActiveForm();
        return form && form->GetActiveUnit() == this;
    }
    return IsEditing();
}

int CUnit::ShowMessageId(int id, UINT type) const
{
    IUnitHostForm* form = GetActiveForm();
    return form ? form->MessageBoxAndRepaint(UINT(id), type) : -1;
}

int CUnit::ShowMessageText(const CString* text, UINT type) const
{
    IUnitHostForm* form = GetActiveForm();
    return form ? form->MessageBoxTextAndRepaint(text->GetString(), type) : -1;
}
