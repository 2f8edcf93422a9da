// The edit box that has the keyboard focus, when it is one: a single-line
// text box, or the text field of an editable combo box (what the window classes call
// the "Edit" class). Spin boxes and multi-line boxes are not.
#pragma once

#include "platform/core/Types.h"

enum class EditClipboardAction { Copy, Cut, Paste };

BOOL FocusIsEditBox();
// The box's selection is not empty; FALSE without a focused edit box.
BOOL FocusEditHasSelection();
// Copies, cuts or pastes in the focused edit box, as its own keys would;
// FALSE (doing nothing) without one.
BOOL RunFocusEditClipboard(EditClipboardAction action);

class CCmdUI;

// With the focus in an edit box, 复制, 剪切 and 粘贴 (by command id) act on it,
// in every view: TRUE when the command went there.
BOOL RunFocusEditCommand(UINT id);
// The update of those commands for a focused edit box: TRUE when it decided.
BOOL UpdateFocusEditCommand(CCmdUI* pCmdUI, UINT id);
