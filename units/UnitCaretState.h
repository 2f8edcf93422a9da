// Where a unit's caret stood in a content cell's text, so that the caret
// comes back there when the unit edits that cell again.
#pragma once

#include "platform/core/Types.h"

struct UnitCaretState {
    int caretInLine = 0;
    int caretInRun = 0;
    int lineIndex = 0;
    POSITION lineText = nullptr;
    POSITION line = nullptr;
    POSITION currentRun = nullptr;
    int textLeft = 0;
    int textTop = 0;
    int lineX = 0;
    int lineTop = 0;
    int selecting = 0;
    int selectionMade = 0;
    int caretX = 0;
    int caretY = 0;
};
