// What a unit lets the user change: the tests editing asks before it acts.
#include "units/Unit.h"

#include "units/UndoReplaying.h"
#include "units/UnitClipboard.h"
#include "units/UnitField.h"

int CUnit::IsReadOnlyByBinding()
{
    // A closed list of choices: only the list may set the value.
    return m_pBinding && !m_pBinding->IsDefinition() && !m_pBinding->InputList().IsEmpty()
        && m_pBinding->Header().listEditable == 0;
}

int CUnit::CanCut()
{
    return !m_bReadOnly && !m_protection.content && !IsReadOnlyByBinding() && m_bSelecting && m_bSelectionMade;
}

int CUnit::CanPaste()
{
    if (m_bReadOnly || m_protection.content || IsReadOnlyByBinding())
        return 0;
    return GetUnitClipboard()->GetLineCount() <= 1 || IsFreeText();
}

int CUnit::CanDeleteText()
{
    if (m_bReadOnly || m_protection.content)
        return 0;
    if (g_bUndoReplaying)
        return 1;
    return !IsPictureBound() && !IsOleUnit() && !IsMetafileUnit();
}

int CUnit::CanClear()
{
    return !m_bReadOnly && !m_protection.content && !IsReadOnlyByBinding() && !IsEmpty();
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
        if (m_pBinding->Header().singleLine || type == CUnitField::kPicture || type == CUnitField::kNumber)
            return 0;
    }
    return m_dependents.GetSize() == 0 && !m_protection.content && !m_bSuppliedByForm;
}

int CUnit::TestBinding() const
{
    // The value-source test: an editable definition of a text or number value.
    return m_pBinding && m_pBinding->IsEditableTextOrNumberField();
}

int CUnit::IsUnboundOrFieldDefinition() const
{
    return !m_pBinding || m_pBinding->IsDefinition();
}
