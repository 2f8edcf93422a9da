// The insert-form dialog asked for the shape of a new form: rows, columns,
// cell size and its place beside the current form.
#pragma once

#include "explorer/ItemDialogHooks.h"

class CWnd;

// `placementMode` as NewFormPlacementMode gives it, `value` the document's
// file-mode value; an empty or null title keeps the dialog's own. TRUE
// after OK with the settings.
BOOL AskNewFormShape(int placementMode, int value, const char* title, NewFormSettings& settings, CWnd* parent);
