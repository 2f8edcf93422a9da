// What a unit lets the user change: the tests editing asks before it acts.
#include "units/Unit.h"

#include "units/UndoReplaying.h"
#include "units/UnitField.h"

int CUnit::IsReadOnlyByBinding()
{
    // A binding offering a closed list of choices makes the unit read-only;
    // bindings carry no input list yet, so none does.
    return 0;
}

int CUnit::CanCut()
{
    return !m_bReadOnly && !m_protection.content && !IsReadOnlyByBinding() && m_bSelecting && m_bSelectionMade;
}

int CUnit::CanDeleteText()
{
    if (m_bReadOnly || m_protection.content)
        return 0;
    if (g_bUndoReplaying)
        return 1;
    return !IsPictureBound() && !IsOleUnit() && !IsMetafileUnit();
}

int CUnit::IsFreeText()
{
    if (g_bUndoReplaying)
        return 1;
    if (m_bSingleLine || m_bReadOnly)
        return 0;
    if (m_pBinding) {
        if (m_pBinding->IsFieldDefinition())
            return 1;
        const int type = m_pBinding->GetContentType();
        if (type == CUnitField::kPicture || type == CUnitField::kNumber)
            return 0;
    }
    return m_dependents.GetSize() == 0 && !m_protection.content && !m_bSuppliedByForm;
}
