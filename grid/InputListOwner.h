// The form whose active unit's input list the project window's 输入列表 page
// shows: the page hands its edits back through it, and the form records them
// for undo.
#pragma once

#include "platform/core/Types.h"

class IInputListOwner {
public:
    virtual ~IInputListOwner() = default;
    // Writes the page back into the unit's binding; TRUE when it wrote.
    virtual BOOL SaveUnitInputList() = 0;
};
