// The up-down arrows the number fields of the structure dialogs make for
// themselves: inside the right end of the edit field, 10 pixels wide and as
// high as the field, stepping the field's number with the arrows or keys.
#pragma once

class CDialog;
class CSpinButtonCtrl;

// The control id the dialogs give the arrows they make.
constexpr int kUpDownId = 153;
constexpr int kUpDownWidth = 10;

// Makes spin the arrows of the edit editId within [lower, upper]; FALSE
// when the dialog has no such edit.
bool AttachUpDown(CDialog* dlg, CSpinButtonCtrl& spin, int editId, int spinId, int lower, int upper);
