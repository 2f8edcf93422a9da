/*
 * Moves a unit's input list between its CUnitField and a multi-line edit box. LoadInputList fills
 * the box and notes the owner, SaveInputList writes the lines into a binding, and SaveThroughOwner
 * leaves the saving to the noted owner. The modify flag ties them together: loading clears it, and
 * a save without it writes nothing.
 */
#include "explorer/ZarnEdit.h"

#include "explorer/PropertyPane.h"
#include "grid/InputListOwner.h"
#include "platform/core/StringList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/StandardCommands.h"
#include "units/UnitField.h"

CZarnEdit::CZarnEdit()
{
    MapCommand(Cmd::kEditCopy, &CZarnEdit::OnCopy);
    MapCommand(Cmd::kEditCut, &CZarnEdit::OnCut);
    MapCommand(Cmd::kEditPaste, &CZarnEdit::OnPaste);
    MapUpdateUI(Cmd::kEditCopy, &CZarnEdit::OnUpdateCopyCut);
    MapUpdateUI(Cmd::kEditCut, &CZarnEdit::OnUpdateCopyCut);
    MapUpdateUI(Cmd::kEditPaste, &CZarnEdit::OnUpdatePaste);
}

BOOL CZarnEdit::CreatePane(CWnd* parent, UINT nID)
{
    return Create(WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_BORDER, CRect(0, 0, 0, 0), parent, nID);
}

// Table fields, view fields, events and view units take an input list; statistics columns do not.
BOOL CZarnEdit::TakesInputList(const CUnitField* field)
{
    // A unit without a binding still takes a list; SaveInputList makes the binding.
    if (!field)
        return TRUE;
    const int kind = field->Definition().sourceKind;
    return kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 5;
}

void CZarnEdit::LoadInputList(CUnitField** binding, int unitIndex, IInputListOwner* owner)
{
    CUnitField* field = binding ? *binding : nullptr;
    if (!TakesInputList(field)) {
        // Without an owner, SaveThroughOwner does nothing, so text left from an earlier unit is
        // not saved through it.
        m_pOwner = nullptr;
        return;
    }
    m_nUnitIndex = unitIndex;
    m_pOwner = owner;
    CString text;
    if (field) {
        for (POSITION pos = field->InputList().GetHeadPosition(); pos;) {
            text += field->InputList().GetNext(pos);
            // GetNext has already advanced pos, so the break goes between values and not after the
            // last.
            if (pos)
                text += "\r\n";
        }
    }
    SetText(text);
    SetModify(FALSE);
}

BOOL CZarnEdit::SaveInputList(CUnitField** binding)
{
    if (!binding || !TakesInputList(*binding) || !GetModify())
        return FALSE;
    if (!*binding) {
        *binding = new CUnitField(1, TRUE);
        if (m_pPropertyPane)
            m_pPropertyPane->ApplyEdits(*binding, TRUE);
    }
    CUnitField* field = *binding;
    field->ClearInputList();
    for (int i = 0; i < GetLineCount(); ++i) {
        const CString line = GetLine(i);
        // Blank lines are dropped: "a", an empty line and "b" store two values.
        if (!line.IsEmpty())
            field->InputList().AddTail(line);
    }
    SetModify(FALSE);
    return TRUE;
}

BOOL CZarnEdit::SaveThroughOwner() { return m_pOwner ? m_pOwner->SaveUnitInputList() : FALSE; }

void CZarnEdit::OnUpdateCopyCut(CCmdUI* pCmdUI) { pCmdUI->Enable(HasSelection()); }

void CZarnEdit::OnUpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsClipboardFormatAvailable(CF_TEXT));
}
