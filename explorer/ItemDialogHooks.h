// The shared dialogs that the design tree and its rename dialog open: the
// picker of the project's icons and the insert-form dialog of a new item's
// first form. The program installs them (they belong to the shared dialogs);
// without them the icon number is typed and a new item starts empty.
#pragma once

#include "platform/core/Types.h"

#include <functional>

class CWnd;
class CZarnDoc;

// TRUE after OK, with the chosen number in `icon` (set before to the one shown).
using IconPicker = std::function<BOOL(CZarnDoc* doc, BOOL editable, int& icon, CWnd* parent)>;

struct NewFormSettings {
    int rows = 5;
    int columns = 5;
    int rowHeight = 30;
    int columnWidth = 60;
    // 0 below the current form, 1 above it, -1 without one.
    int placement = -1;
};
// The insert-form dialog titled "初始化": the placement choice (-1 none, 0
// below only, 1 above only, 2 both) and the document's file-mode value;
// TRUE after OK with the settings.
using NewFormAsker = std::function<BOOL(int placementMode, int value, NewFormSettings& settings, CWnd* parent)>;

void SetIconPicker(IconPicker picker);
const IconPicker& GetIconPicker();
void SetNewFormAsker(NewFormAsker asker);
const NewFormAsker& GetNewFormAsker();
