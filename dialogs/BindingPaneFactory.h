// The panes the designer's form lists show beside the active unit.
#pragma once

#include "grid/InputPanel.h"

// Mode 1 the unit binding panel, mode 2 the field definition pane, created
// hidden for the list's document; null for another mode or when it fails.
IInputPanel* CreateBindingPane(int mode, CFormList* list, CWnd* parent);
