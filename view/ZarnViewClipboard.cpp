// 剪切, 复制 and 粘贴 of the form view: the current form cuts, copies and
// pastes with its active unit or its selected units; the clipboard is the
// desktop's. A bound form's picture and metafile cells copy and take
// pictures and metafiles, its formatted-text cells take pictures into their
// text; other units take unit text and plain text.
// Embedded objects have no holder here.
#include "view/ZarnView.h"

#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FocusEdit.h"
#include "platform/ui/OleDataObject.h"
#include "res/ResourceIds.h"
#include "units/Unit.h"
#include "units/UnitClipboard.h"

namespace {

// The edit mode a cut asks the form for: a record form refuses it where its
// record or unit cannot be changed.
constexpr int kCutEditMode = 32;

// The text the active unit could take, or no active unit to refuse it.
bool TakesText(const CTableForm& form)
{
    CUnit* unit = form.GetActiveUnit();
    return unit && !unit->IsPictureBound() && !unit->IsMetafileUnit() && !unit->IsOleUnit();
}

// The clipboard format a paste takes: the unit text first, else plain text; 0 for none.
UINT PasteFormat(const COleDataObject& data)
{
    if (data.IsDataAvailable(CUnitClipboard::PrivateFormat()))
        return CUnitClipboard::PrivateFormat();
    return data.IsDataAvailable(CF_TEXT) ? CF_TEXT : 0;
}

} // namespace

void CZarnView::MapClipboardCommands()
{
    MapCommand(Cmd::kEditCut, &CZarnView::OnEditCut);
    MapCommand(Cmd::kEditCopy, &CZarnView::OnEditCopy);
    MapCommand(Cmd::kEditPaste, &CZarnView::OnEditPaste);
    MapUpdateUI(Cmd::kEditCut, &CZarnView::OnUpdateEditCut);
    MapUpdateUI(Cmd::kEditCopy, &CZarnView::OnUpdateEditCopy);
    MapUpdateUI(Cmd::kEditPaste, &CZarnView::OnUpdateEditPaste);
}

void CZarnView::OnEditCut()
{
    if (RunFocusEditCommand(Cmd::kEditCut))
        return;
    CTableForm* form = GetCurrentForm();
    if (!form || !form->CanEditActiveUnit(kCutEditMode))
        return;
    RunOnCurrentForm([](CTableForm& f) { return f.CutActiveUnit(); });
}

void CZarnView::OnEditCopy()
{
    if (RunFocusEditCommand(Cmd::kEditCopy))
        return;
    CTableForm* form = GetCurrentForm();
    if (!form || !form->GetActiveUnit())
        return;
    if (CanCopyCellPicture()) {
        CopyCellPicture();
        return;
    }
    FormDC dc(this);
    form->CopyActiveUnit(nullptr);
}

void CZarnView::OnEditPaste()
{
    if (RunFocusEditCommand(Cmd::kEditPaste))
        return;
    CTableForm* form = GetCurrentForm();
    COleDataObject data;
    if (!form || !form->CanPaste() || !data.AttachClipboard())
        return;
    // A formatted-text cell takes a picture when one is there, else text.
    if (ClipboardPictureCell() && (CanPasteCellPicture(data) || !TakesText(*form))) {
        PasteCellPicture(data);
        return;
    }
    if (!TakesText(*form))
        return;
    const UINT format = PasteFormat(data);
    if (!format)
        return;
    RunOnCurrentForm([&data, format](CTableForm& f) { return f.PasteIntoActiveUnit(&data, int(format)); });
}

void CZarnView::OnUpdateEditCut(CCmdUI* pCmdUI)
{
    if (UpdateFocusEditCommand(pCmdUI, Cmd::kEditCut))
        return;
    CTableForm* form = GetCurrentForm();
    BOOL enable = FALSE;
    if (form && form->CanEditActiveUnit(kCutEditMode)) {
        CUnit* unit = form->GetActiveUnit();
        enable = form->CanCutSelection() ||
                 (form->ActiveUnitHasSelection() && form->IsActiveSelectionFormatUniform() && unit->CanCut());
    }
    pCmdUI->Enable(enable);
}

void CZarnView::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    if (UpdateFocusEditCommand(pCmdUI, Cmd::kEditCopy))
        return;
    CTableForm* form = GetCurrentForm();
    pCmdUI->Enable((form && form->ActiveUnitHasSelection() && form->IsActiveSelectionFormatUniform()) ||
                   CanCopyCellPicture());
}

void CZarnView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    if (UpdateFocusEditCommand(pCmdUI, Cmd::kEditPaste))
        return;
    CTableForm* form = GetCurrentForm();
    // The cell the cursor stands in, a view's inner one too, must take it.
    if (form && !form->CanPaste()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (form && ClipboardPictureCell()) {
        COleDataObject data;
        const BOOL picture = data.AttachClipboard() && CanPasteCellPicture(data);
        if (picture || !TakesText(*form)) {
            pCmdUI->Enable(picture);
            return;
        }
    }
    if (!form || !TakesText(*form) || (form->GetActiveUnit()->HasPictureContent() && !form->HasUnitSelection())) {
        pCmdUI->Enable(FALSE);
        return;
    }
    COleDataObject data;
    pCmdUI->Enable(data.AttachClipboard() && PasteFormat(data) != 0);
}
