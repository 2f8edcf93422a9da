/*
 * Routes copy, cut and paste to the Qt line edit that has the focus. Each function looks the box
 * up afresh through FocusedEditBox and keeps no state, so an answer holds only until the focus
 * moves.
 */
#include "platform/ui/FocusEdit.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/StandardCommands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

QLineEdit* FocusedEditBox()
{
    QWidget* focus = QApplication::focusWidget();
    // An editable combo box takes the focus on behalf of its inner line edit, so the combo is
    // tested first.
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    auto* edit = qobject_cast<QLineEdit*>(focus);
    // A spin box's inner field is also a QLineEdit; only its parent tells it apart.
    if (!edit || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        return nullptr;
    return edit;
}

} // namespace

BOOL FocusIsEditBox()
{
    return FocusedEditBox() != nullptr;
}

BOOL FocusEditHasSelection()
{
    QLineEdit* edit = FocusedEditBox();
    return edit && edit->hasSelectedText();
}

BOOL RunFocusEditClipboard(EditClipboardAction action)
{
    QLineEdit* edit = FocusedEditBox();
    if (!edit)
        return FALSE;
    switch (action) {
    case EditClipboardAction::Copy: edit->copy(); break;
    case EditClipboardAction::Cut: edit->cut(); break;
    case EditClipboardAction::Paste: edit->paste(); break;
    }
    return TRUE;
}

BOOL RunFocusEditCommand(UINT id)
{
    if (!FocusIsEditBox())
        return FALSE;
    switch (id) {
    case Cmd::kEditCopy: return RunFocusEditClipboard(EditClipboardAction::Copy);
    case Cmd::kEditCut: return RunFocusEditClipboard(EditClipboardAction::Cut);
    case Cmd::kEditPaste: return RunFocusEditClipboard(EditClipboardAction::Paste);
    // Other commands answer FALSE even with an edit box focused.
    default: return FALSE;
    }
}

BOOL UpdateFocusEditCommand(CCmdUI* pCmdUI, UINT id)
{
    if (!FocusIsEditBox())
        return FALSE;
    switch (id) {
    case Cmd::kEditCopy:
    // TRUE means the state was decided here, even when the item ends up disabled for want of a
    // selection.
    case Cmd::kEditCut: pCmdUI->Enable(FocusEditHasSelection()); return TRUE;
    case Cmd::kEditPaste: {
        COleDataObject data;
        pCmdUI->Enable(data.AttachClipboard() && data.IsDataAvailable(CF_TEXT));
        return TRUE;
    }
    default: return FALSE;
    }
}
