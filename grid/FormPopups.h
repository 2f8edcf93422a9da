// The popups the main frame hangs beside the active unit, as the form's
// keyboard handling sees them: the simple-input list and the record-hint
// popup. The frame registers them; without one, none is visible.
#pragma once

#include "platform/core/String.h"

class ISimpleInputPopup {
public:
    virtual ~ISimpleInputPopup() = default;
    virtual int IsVisible() = 0;
    virtual CString GetCurrentText() = 0;
    virtual void SelectPrevious() = 0;
    virtual void SelectNext() = 0;
    virtual void Hide() = 0;
};

class IRecordHintPopup {
public:
    virtual ~IRecordHintPopup() = default;
    virtual int IsVisible() = 0;
    virtual void AcceptCurrent() = 0;
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    virtual void HidePopup() = 0;
};

namespace FormPopups {

void Register(ISimpleInputPopup* simpleInput, IRecordHintPopup* recordHint);
// Registered and shown now; null otherwise.
ISimpleInputPopup* VisibleSimpleInput();
IRecordHintPopup* VisibleRecordHint();

} // namespace FormPopups
