// What a trigger object asks of the form whose edit fired it. The forms
// implement it; the trigger code lies below them.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class ITriggerForm {
public:
    virtual ~ITriggerForm() = default;
    // A yes/no question of a second-kind trigger through the form's box;
    // the message-box result (IDYES, IDNO).
    virtual int AskTriggerQuestion(const CString& text) = 0;
    // The operation ("添加", "更改", "删除") succeeded: its triggers wrote
    // into `passiveTables`, and an update expression changed the active
    // record when `activeChanged`.
    virtual void TriggersWrote(const CString& operation, const CStringArray& passiveTables, BOOL activeChanged) = 0;
};
