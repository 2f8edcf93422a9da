// The program's text tip as the record forms use it for the unit tip: the
// main frame installs it while it lives; without one no tip shows.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/String.h"

class IUnitTipWindow {
public:
    virtual ~IUnitTipWindow() = default;
    // Shows the text beside a screen point.
    virtual void ShowTip(const CString& text, POINT screenPoint) = 0;
    virtual void HideTip() = 0;
    virtual BOOL IsTipShown() const = 0;
    // The pointer rests on the tip itself: the unit tip hides it at once.
    virtual BOOL IsTipHeld() const = 0;
};

void SetUnitTipWindow(IUnitTipWindow* window);
IUnitTipWindow* GetUnitTipWindow();
