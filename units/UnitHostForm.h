// What a unit asks of the form that shows it: whether it is the form's edited
// unit, a message box after which the form repaints what it covered, the move
// to the next unit, and a step through the document's undo log (a unit's
// group record replays its members through the form). The form classes
// implement it.
#pragma once

#include "platform/core/Types.h"

class CUnit;

class IUnitHostForm {
public:
    virtual ~IUnitHostForm() = default;

    // The unit in the form's edit box; null for none.
    virtual CUnit* GetActiveUnit() const = 0;
    // The box's answer.
    virtual int MessageBoxAndRepaint(UINT stringId, UINT type) = 0;
    virtual int MessageBoxTextAndRepaint(const char* text, UINT type) = 0;
    // Moves the edit box as the key does.
    virtual int MoveActiveByKey(UINT key, int unused) = 0;
    virtual int Undo() = 0;
    virtual int Redo() = 0;
};
